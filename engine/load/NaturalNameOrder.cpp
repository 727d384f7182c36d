#include "engine/load/NaturalNameOrder.h"

namespace {

bool IsDigit(unit16 c) {
    return c >= u'0' && c <= u'9';
}

unit16 FoldAsciiCase(unit16 c) {
    return c >= u'A' && c <= u'Z' ? unit16(c - u'A' + u'a') : c;
}

// -1, 0 or 1 as the digit runs [a, aEnd) and [b, bEnd) compare by value; no number is built, so
// a run of any length compares without overflow.
int CompareDigitRuns(const unit16* a, const unit16* aEnd, const unit16* b, const unit16* bEnd) {
    while (a < aEnd && *a == u'0')
        ++a;
    while (b < bEnd && *b == u'0')
        ++b;
    if (aEnd - a != bEnd - b) return aEnd - a < bEnd - b ? -1 : 1;
    for (; a < aEnd; ++a, ++b)
        if (*a != *b) return *a < *b ? -1 : 1;
    return 0;
}

// Natural comparison, blind to case and leading zeros.
int CompareNaturally(const string16& left, const string16& right) {
    const unit16* a = left.CStr();
    const unit16* b = right.CStr();
    const unit16* aEnd = a + left.Length();
    const unit16* bEnd = b + right.Length();
    // Of names equal by value, the one with fewer leading zeros comes first.
    int zeros = 0;
    while (a < aEnd && b < bEnd) {
        if (IsDigit(*a) && IsDigit(*b)) {
            const unit16* aRun = a;
            const unit16* bRun = b;
            while (a < aEnd && IsDigit(*a))
                ++a;
            while (b < bEnd && IsDigit(*b))
                ++b;
            if (const int order = CompareDigitRuns(aRun, a, bRun, b)) return order;
            if (zeros == 0 && a - aRun != b - bRun) zeros = a - aRun < b - bRun ? -1 : 1;
            continue;
        }
        const unit16 ca = FoldAsciiCase(*a++);
        const unit16 cb = FoldAsciiCase(*b++);
        if (ca != cb) return ca < cb ? -1 : 1;
    }
    if (a < aEnd || b < bEnd) return a < aEnd ? 1 : -1;
    return zeros;
}

}  // namespace

bool NaturalNameLess(const string16& a, const string16& b) {
    if (const int order = CompareNaturally(a, b)) return order < 0;
    return a < b;
}
