/*
 * Maps Windows locale identifiers (LCIDs) to ANSI code pages and to language names. LcidToCodePage
 * scans a table of inclusive LCID ranges in order and falls back to 1251. LcidToLanguage
 * binary-searches the entries included from LcidLanguages.inc, which must stay sorted by LCID for
 * the search to work.
 */
#include <algorithm>
#include <iterator>

#include "engine/text/CodePages.h"

namespace {

struct LcidLanguage {
    int lcid;
    const char* language;
};

// Sorted by LCID.
constexpr LcidLanguage kLcidLanguages[] = {
#include "engine/text/LcidLanguages.inc"
};

// An inclusive range of LCIDs that share one code page: {1061, 1063, 1257} covers 1061, 1062 and
// 1063.
struct LcidRange {
    int first;
    int last;
    int codePage;
};

// ANSI code pages of the locales that do not use windows-1251. Simplified Chinese (4, 2052 and
// Singapore's 4100) writes GBK, code page 936; traditional Chinese (1028, Hong Kong's 3076,
// Macao's 5124, the neutral 31748) Big5, code page 950; Korean (1042) the Unified Hangul Code,
// code page 949.
constexpr LcidRange kLcidCodePages[] = {
    {1041, 1041, 932},    {4, 4, 936},          {2052, 2052, 936},    {4100, 4100, 936},
    {1028, 1028, 950},    {3076, 3076, 950},    {5124, 5124, 950},    {31748, 31748, 950},
    {1042, 1042, 949},    {1029, 1029, 1250},   {1045, 1045, 1250},   {1050, 1050, 1250},
    {1032, 1032, 1253},   {1055, 1055, 1254},   {1037, 1037, 1255},   {1, 1, 1256},
    {1025, 1025, 1256},   {2049, 2049, 1256},   {3073, 3073, 1256},   {4097, 4097, 1256},
    {5121, 5121, 1256},   {6145, 6145, 1256},   {7169, 7169, 1256},   {8193, 8193, 1256},
    {9217, 9217, 1256},   {10241, 10241, 1256}, {11265, 11265, 1256}, {12289, 12289, 1256},
    {13313, 13313, 1256}, {14337, 14337, 1256}, {15361, 15361, 1256}, {16385, 16385, 1256},
    {1061, 1063, 1257},   {2087, 2087, 1257},   {9, 9, 1252},         {1027, 1027, 1252},
    {1030, 1031, 1252},   {1033, 1036, 1252},   {1038, 1040, 1252},   {1043, 1044, 1252},
    {1046, 1048, 1252},   {1051, 1054, 1252},   {1056, 1057, 1252},   {1060, 1060, 1252},
    {1064, 1070, 1252},   {1072, 1086, 1252},   {1088, 1089, 1252},   {1091, 1091, 1252},
    {1093, 1113, 1252},   {1120, 1122, 1252},   {2055, 2055, 1252},   {2057, 2058, 1252},
    {2060, 2060, 1252},   {2064, 2064, 1252},   {2066, 2068, 1252},   {2070, 2070, 1252},
    {2072, 2072, 1252},   {2074, 2074, 1252},   {2077, 2077, 1252},   {2080, 2080, 1252},
    {2108, 2108, 1252},   {2110, 2110, 1252},   {2144, 2145, 1252},   {3079, 3079, 1252},
    {3081, 3082, 1252},   {3084, 3084, 1252},   {4103, 4103, 1252},   {4105, 4106, 1252},
    {4108, 4108, 1252},   {4122, 4122, 1252},   {5127, 5127, 1252},   {5129, 5130, 1252},
    {5132, 5132, 1252},   {6153, 6154, 1252},   {6156, 6156, 1252},   {7177, 7178, 1252},
    {7180, 7180, 1252},   {8201, 8202, 1252},   {8204, 8204, 1252},   {9225, 9226, 1252},
    {9228, 9228, 1252},   {10249, 10250, 1252}, {10252, 10252, 1252}, {11273, 11274, 1252},
    {11276, 11276, 1252}, {12298, 12298, 1252}, {12300, 12300, 1252}, {13321, 13322, 1252},
    {13324, 13324, 1252}, {14346, 14346, 1252}, {15370, 15370, 1252}, {16394, 16394, 1252},
    {17418, 17418, 1252}, {18442, 18442, 1252}, {19466, 19466, 1252}, {20490, 20490, 1252},
};

}  // namespace

// Linear scan in which the first range that holds the LCID wins. 1041 gives 932 and 1062 gives
// 1257. An LCID in no range, such as 1049, 0 or a negative value, gives 1251.
int LcidToCodePage(int lcid) {
    for (const LcidRange& range : kLcidCodePages)
        if (lcid >= range.first && lcid <= range.last) return range.codePage;
    return 1251;
}

const char* LcidToLanguage(int lcid) {
    const LcidLanguage* end = std::end(kLcidLanguages);
    // lower_bound returns the first entry whose LCID is not less than the one asked for, so it
    // relies on the table's ascending order. When several entries share an LCID, the first of them
    // is returned.
    const LcidLanguage* found =
        std::lower_bound(std::begin(kLcidLanguages), end, lcid,
                         [](const LcidLanguage& entry, int value) { return entry.lcid < value; });
    // Null when the LCID is past the last entry or falls between two entries.
    return (found != end && found->lcid == lcid) ? found->language : nullptr;
}
