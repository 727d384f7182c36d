#pragma once

#include <cstdint>
#include <vector>

// What a table column asks for: a width in pixels or percent (or none), how much content its
// cells hold (their widest measured content, shared over the columns a cell spans) and the
// narrowest it can be without cutting a word (its cells' longest words).
struct TableColumnRequest {
    enum class Kind { Free, Px, Percent };
    Kind kind = Kind::Free;
    int value = 0;
    int64_t contentWeight = 0;
    int64_t minWidth = 0;
};

// Narrowest a column without a requested width becomes, in pixels.
constexpr int kMinFreeColumnWidth = 8;

// The pixel widths of the columns of a table `tableWidth` wide (its 1-pixel frame on each side
// takes 2 pixels). Requested widths are kept while they fit: pixel widths that, with 5 % for
// every free column and the percentages, ask for more than the whole are turned into
// percentages; the percentages together leave at least 3 % to every free column; the free
// columns get their narrowest width first when there is room for it and share the rest by
// content weight, at least 8 pixels each. The result always fills the
// inner width exactly (requests of 0 or less count as none): wider sums shrink proportionally,
// leftover pixels are spread evenly (one more each for the first columns). No width is ever
// negative; a table with no inner width gives columns of width 0.
std::vector<int> ComputeColumnWidths(int tableWidth,
                                     const std::vector<TableColumnRequest>& columns);
