#include "engine/layout/TableColumnWidths.h"

#include <algorithm>

std::vector<int> ComputeColumnWidths(int tableWidth,
                                     const std::vector<TableColumnRequest>& columns) {
    const size_t count = columns.size();
    std::vector<int64_t> widths(count, 0);
    if (count == 0) return {};
    // The frame takes one pixel on each side; a table narrower than that has no room at all.
    const int64_t inner = std::max(tableWidth - 2, 0);
    if (inner == 0) return std::vector<int>(count, 0);

    using Kind = TableColumnRequest::Kind;
    std::vector<Kind> kinds(count);
    std::vector<int64_t> values(count);
    int64_t pxSum = 0, percentSum = 0, freeCount = 0;
    for (size_t i = 0; i < count; ++i) {
        // A width of 0 or less asks for nothing: the column is free.
        kinds[i] = columns[i].value > 0 ? columns[i].kind : Kind::Free;
        values[i] = std::max<int64_t>(columns[i].value, 0);
        if (kinds[i] == Kind::Px)
            pxSum += values[i];
        else if (kinds[i] == Kind::Percent)
            percentSum += values[i];
        else
            ++freeCount;
    }
    // Pixel widths that ask for more than there is become shares of the inner width.
    if (pxSum != 0 && freeCount * 5 + pxSum * 100 / inner + percentSum > 100) {
        for (size_t i = 0; i < count; ++i) {
            if (kinds[i] != Kind::Px) continue;
            kinds[i] = Kind::Percent;
            values[i] = values[i] * 100 / inner;
            percentSum += values[i];
        }
        pxSum = 0;
    }
    // Every free column keeps at least 3 %; with more than 33 of them nothing is left.
    const int64_t maxPercent = std::max<int64_t>(100 - 3 * freeCount, 0);
    if (percentSum > maxPercent) {
        for (size_t i = 0; i < count; ++i)
            if (kinds[i] == Kind::Percent) values[i] = values[i] * maxPercent / percentSum;
    }
    int64_t assigned = 0;
    for (size_t i = 0; i < count; ++i) {
        if (kinds[i] == Kind::Percent)
            widths[i] = values[i] * tableWidth / 100;
        else if (kinds[i] == Kind::Px)
            widths[i] = values[i];
        assigned += widths[i];
    }
    if (freeCount > 0) {
        const int64_t rest = std::max<int64_t>(inner - assigned, 0);
        int64_t weightSum = 0, reserved = 0;
        for (size_t i = 0; i < count; ++i) {
            if (kinds[i] != Kind::Free) continue;
            weightSum += std::max<int64_t>(columns[i].contentWeight, 0);
            reserved += std::max<int64_t>(columns[i].minWidth, 0);
        }
        // Narrowest widths first (when they all fit), then the rest by content weight.
        const bool floors = reserved <= rest;
        const int64_t shared = floors ? rest - reserved : rest;
        for (size_t i = 0; i < count; ++i) {
            if (kinds[i] != Kind::Free) continue;
            const int64_t weight = std::max<int64_t>(columns[i].contentWeight, 0);
            int64_t share = weightSum > 0 ? shared * weight / weightSum : shared / freeCount;
            if (floors) share += std::max<int64_t>(columns[i].minWidth, 0);
            widths[i] = std::max<int64_t>(share, kMinFreeColumnWidth);
        }
    }
    int64_t total = 0;
    for (int64_t w : widths)
        total += w;
    if (total > inner) {
        for (int64_t& w : widths)
            w = w * inner / total;
        total = 0;
        for (int64_t w : widths)
            total += w;
    }
    const int64_t leftover = inner - total;
    const int64_t n = static_cast<int64_t>(count);
    for (size_t i = 0; i < count; ++i)
        widths[i] += leftover / n + (static_cast<int64_t>(i) < leftover % n ? 1 : 0);
    return std::vector<int>(widths.begin(), widths.end());
}
