#include "engine/core/BookMetadata.h"

#include <utility>

#include "engine/core/TnPropContainer.h"

namespace {

constexpr unit16 kEllipsis = 0x2026;

// C0 and C1 controls, DEL, the Unicode line and paragraph separators and the byte order mark:
// nothing a single-line field can show.
bool IsControl(unit16 unit) {
    return unit < 0x20 || (unit >= 0x7F && unit <= 0x9F) || unit == 0x2028 || unit == 0x2029 ||
           unit == 0xFEFF;
}

bool IsHighSurrogate(unit16 unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}
bool IsLowSurrogate(unit16 unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

// Ends the text in an ellipsis within `limit` units, cutting it where needed, never between a
// surrogate pair and never after a blank.
void EndWithEllipsis(string16& text, int32_t limit) {
    int32_t keep = text.Length() < limit ? text.Length() : limit - 1;
    if (keep > 0 && IsHighSurrogate(text[keep - 1])) --keep;
    while (keep > 0 && text[keep - 1] == ' ')
        --keep;
    text = text.Left(keep);
    text.Append(kEllipsis);
}

const char* const kShownKeys[] = {"doc.title", "doc.authors",     "doc.publisher", "doc.date",
                                  "doc.ibsn",  "doc.contributor", "doc.rights"};

}  // namespace

string16 CleanMetadataText(const string16& text) {
    // Only a little more than the limit is looked at: blanks collapse, so a few more units than
    // the limit show whether the value is cut.
    const int32_t scanned =
        text.Length() < 4 * kMaxBookMetadataUnits ? text.Length() : 4 * kMaxBookMetadataUnits;
    string16 clean;
    clean.Reserve(scanned < kMaxBookMetadataUnits + 1 ? scanned : kMaxBookMetadataUnits + 1);
    bool blank = true;  // drops leading blanks and collapses runs
    for (int32_t i = 0; i < scanned && clean.Length() <= kMaxBookMetadataUnits; ++i) {
        unit16 unit = text[i];
        if (IsControl(unit)) unit = ' ';
        // A lone surrogate half shows as the replacement character.
        if (IsHighSurrogate(unit) && !IsLowSurrogate(text[i + 1])) unit = 0xFFFD;
        if (IsLowSurrogate(unit) && (i == 0 || !IsHighSurrogate(text[i - 1]))) unit = 0xFFFD;
        if (unit == ' ') {
            if (blank) continue;
            blank = true;
        } else {
            blank = false;
        }
        clean.Append(unit);
    }
    const bool cut = clean.Length() > kMaxBookMetadataUnits || scanned < text.Length();
    while (!clean.Empty() && clean[clean.Length() - 1] == ' ')
        clean = clean.Left(clean.Length() - 1);
    if (cut) EndWithEllipsis(clean, kMaxBookMetadataUnits);
    return clean;
}

bool AppendMetadataName(string16& list, const string16& name, const char* separator) {
    if (list.Length() >= kMaxBookMetadataUnits ||
        (!list.Empty() && list[list.Length() - 1] == kEllipsis))
        return false;
    const string16 clean = CleanMetadataText(name);
    if (clean.Empty()) return true;
    if (!list.Empty()) list.AppendLatin1(separator);
    list.Append(clean);
    if (list.Length() <= kMaxBookMetadataUnits && clean[clean.Length() - 1] != kEllipsis)
        return true;
    if (list.Length() > kMaxBookMetadataUnits) EndWithEllipsis(list, kMaxBookMetadataUnits);
    return false;
}

void WriteBookMetadata(TnPropContainer& properties, const BookMetadataFields& fields) {
    const std::pair<const char*, const string16*> values[] = {
        {"doc.publisher", &fields.publisher}, {"doc.date", &fields.date},
        {"doc.ibsn", &fields.isbn},           {"doc.contributor", &fields.contributor},
        {"doc.rights", &fields.rights},
    };
    for (const auto& [key, value] : values) {
        const string16 clean = CleanMetadataText(*value);
        if (!clean.Empty()) properties.writeText(key, clean);
    }
}

void CleanBookMetadata(TnPropContainer& properties) {
    for (const char* key : kShownKeys) {
        string16 value;
        if (!properties.readText(key, value) || value.Empty()) continue;
        const string16 clean = CleanMetadataText(value);
        if (clean != value) properties.writeText(key, clean);
    }
}
