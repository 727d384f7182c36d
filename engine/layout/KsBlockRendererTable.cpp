// Tables: rows and cells on a grid of columns, column widths, row heights with cells spanning
// rows, and one page-context line per row.
#include <algorithm>
#include <utility>
#include <vector>

#include "engine/core/Limits.h"
#include "engine/core/Log.h"
#include "engine/css/ldomDocumentStyles.h"
#include "engine/dom/BuiltinNameTables.h"
#include "engine/dom/ldomDocument.h"
#include "engine/layout/BlockBox.h"
#include "engine/layout/CssLength.h"
#include "engine/layout/KsBlockRenderer.h"
#include "engine/layout/KsPageContext.h"
#include "engine/layout/TableColumnWidths.h"

namespace {

// Characters of a cell's text measured for its content weight.
constexpr int kMeasuredCellUnits = 2048;

struct TableCell {
    ldomNode* element = nullptr;
    int column = 0;
    int colSpan = 1;
    int rowSpan = 1;
    int height = 0;  // laid out, margins included
};

struct TableRow {
    ldomNode* element = nullptr;
    std::vector<TableCell> cells;
    int64_t height = 0;
    int64_t offset = 0;
};

bool IsRowGroup(RenderMethod m) {
    return m == RenderMethod::TableRowGroup || m == RenderMethod::TableHeaderGroup ||
           m == RenderMethod::TableFooterGroup;
}

// Width of the longest word of a text (words end at spaces, tabs and line feeds).
int64_t LongestWordWidth(KsFont& font, const unit16* text, int length) {
    int64_t longest = 0;
    int start = 0;
    for (int i = 0; i <= length; ++i) {
        if (i < length && text[i] != ' ' && text[i] != '\t' && text[i] != '\n' && text[i] != '\r')
            continue;
        if (i > start)
            longest = std::max<int64_t>(longest, font.getTextWidth(text + start, i - start));
        start = i + 1;
    }
    return longest;
}

int ClampLength(int64_t value) {
    return static_cast<int>(std::clamp<int64_t>(value, INT32_MIN / 4, INT32_MAX / 4));
}

int SpanAttr(const ldomNode* element, uint16_t attrId, int limit) {
    int32_t value = 1;
    const string16& text = element->attrValue(kAnyNamespace, attrId);
    if (text.Empty() || !string16(text).Trim().ParseInt(value)) return 1;
    return std::clamp<int32_t>(value, 1, std::max(limit, 1));
}

TableColumnRequest RequestOf(const CssValue& width) {
    if (width.type == CssValueType::Px) return {TableColumnRequest::Kind::Px, width.value, 0};
    if (width.type == CssValueType::Percent)
        return {TableColumnRequest::Kind::Percent, width.value, 0};
    return {};
}

}  // namespace

int KsBlockRenderer::layoutTable(KsPageContext& context, ldomNode* table, int width, int tableTop,
                                 int depth) {
    // Cells, captions and nested tables are laid out in a context of their own: the page
    // splitter sees the table as its rows.
    KsPageContext inner(nullptr, context.pageHeight());
    ldomNode* caption = nullptr;
    std::vector<TableRow> rows;
    std::vector<TableColumnRequest> columns;
    std::vector<ldomNode*> groups;
    const uint16_t spanAttr = document_.findAttrNameIndex(string16("span"));

    auto addRow = [&](ldomNode* row) {
        TableRow r;
        r.element = row;
        rows.push_back(std::move(r));
    };
    for (int i = 0; i < table->childCount(); ++i) {
        ldomNode* child = table->childAt(i);
        if (!child || !child->isElement()) continue;
        const RenderMethod m = child->renderMethod();
        if (m == RenderMethod::TableCaption && !caption) {
            caption = child;
        } else if (m == RenderMethod::TableRow) {
            addRow(child);
        } else if (IsRowGroup(m)) {
            groups.push_back(child);
            for (int j = 0; j < child->childCount(); ++j) {
                ldomNode* row = child->childAt(j);
                if (row && row->isElement() && row->renderMethod() == RenderMethod::TableRow)
                    addRow(row);
                else if (row && row->isElement())
                    row->setRenderRect({});
            }
        } else if (m == RenderMethod::TableColumnGroup || m == RenderMethod::TableColumn) {
            // Columns: a column group's columns, or the group itself standing for `span` columns.
            auto addColumns = [&](ldomNode* col) {
                const int span = spanAttr ? SpanAttr(col, spanAttr, kMaxTableColSpan) : 1;
                const TableColumnRequest request = RequestOf(styleOf(col)->width);
                for (int k = 0; k < span && int(columns.size()) < kMaxTableColumns; ++k)
                    columns.push_back(request);
                col->setRenderRect({});
            };
            bool hasColumns = false;
            for (int j = 0; j < child->childCount(); ++j) {
                ldomNode* col = child->childAt(j);
                if (col && col->isElement() && col->renderMethod() == RenderMethod::TableColumn) {
                    addColumns(col);
                    hasColumns = true;
                }
            }
            if (!hasColumns) addColumns(child);
            child->setRenderRect({});
        } else {
            child->setRenderRect({});
        }
    }
    const size_t explicitColumns = columns.size();

    // The grid: each cell takes the first free column of its row; cells spanning rows keep
    // their columns taken in the rows below (`busyUntil` is the first row where a column is
    // free again).
    std::vector<int> busyUntil;
    for (size_t r = 0; r < rows.size(); ++r) {
        ldomNode* row = rows[r].element;
        int column = 0;
        for (int i = 0; i < row->childCount(); ++i) {
            ldomNode* cell = row->childAt(i);
            if (!cell || !cell->isElement()) continue;
            if (cell->renderMethod() != RenderMethod::TableCell) {
                cell->setRenderRect({});
                continue;
            }
            while (column < int(busyUntil.size()) && busyUntil[size_t(column)] > int(r))
                ++column;
            if (column >= kMaxTableColumns) {
                cell->setRenderRect({});
                continue;
            }
            TableCell c;
            c.element = cell;
            c.column = column;
            c.colSpan =
                std::min(SpanAttr(cell, attr_colspan, kMaxTableColSpan), kMaxTableColumns - column);
            c.rowSpan = SpanAttr(cell, attr_rowspan, int(rows.size() - r));
            if (busyUntil.size() < size_t(column + c.colSpan))
                busyUntil.resize(size_t(column + c.colSpan), 0);
            for (int k = 0; k < c.colSpan; ++k)
                busyUntil[size_t(column + k)] = int(r) + c.rowSpan;
            column += c.colSpan;
            rows[r].cells.push_back(c);
        }
    }
    if (columns.size() < busyUntil.size()) columns.resize(busyUntil.size());

    // What the cells ask for: widths of single-column cells where the columns give none, and
    // the content weight of every cell shared over the columns it spans.
    for (TableRow& row : rows) {
        for (const TableCell& cell : row.cells) {
            KsRef<CssStyleRecord> style = styleOf(cell.element);
            if (cell.colSpan == 1 && size_t(cell.column) >= explicitColumns &&
                columns[size_t(cell.column)].kind == TableColumnRequest::Kind::Free) {
                const TableColumnRequest request = RequestOf(style->width);
                columns[size_t(cell.column)].kind = request.kind;
                columns[size_t(cell.column)].value = request.value;
            }
            KsRef<KsFont> font = styles_.getFont(cell.element);
            if (!font) font = styles_.defaultFont();
            const CssLengthBase base{width, font ? font->getSize() : defaultFontPx_,
                                     defaultFontPx_};
            // The box around the text: margins and paddings left and right.
            const int64_t frame = std::max(LengthToPx(style->paddingLeft, base), 0) +
                                  std::max(LengthToPx(style->paddingRight, base), 0) +
                                  std::max(LengthToPx(style->marginLeft, base), 0) +
                                  std::max(LengthToPx(style->marginRight, base), 0);
            int64_t weight = 0, narrowest = 0;
            if (font) {
                const string16 text = cell.element->text(' ', kMeasuredCellUnits);
                const int units = std::min(text.Length(), kMeasuredCellUnits);
                weight = font->getTextWidth(text.CStr(), units);
                narrowest = LongestWordWidth(*font, text.CStr(), units);
            }
            const int64_t share = (weight + frame) / cell.colSpan;
            const int64_t floor = (narrowest + frame) / cell.colSpan;
            for (int k = 0; k < cell.colSpan; ++k) {
                TableColumnRequest& column = columns[size_t(cell.column + k)];
                column.contentWeight = std::max(column.contentWeight, share);
                column.minWidth = std::max(column.minWidth, floor);
            }
        }
    }
    const std::vector<int> widths = ComputeColumnWidths(width, columns);
    std::vector<int64_t> columnX(widths.size() + 1, 0);
    for (size_t c = 0; c < widths.size(); ++c)
        columnX[c + 1] = columnX[c] + widths[c];
    const int innerWidth = std::max(width - 2, 0);

    int64_t offset = 0;
    if (caption) {
        const int h =
            layout(inner, caption, 1, 1, innerWidth, tableTop, depth + 1, As::Final, PageBreaks());
        offset = std::max(h, 0);
        if (offset > 0)
            context.AddLine(tableTop + 1, static_cast<int32_t>(tableTop + 1 + offset),
                            PageLineFlags(PageSplitRule::Auto, PageSplitRule::Avoid));
    }
    // Where each row's lines end in the inner context (they start where the previous row's end).
    const size_t captionLinesEnd = inner.lines().size();
    std::vector<size_t> rowLinesEnd(rows.size(), captionLinesEnd);

    // Cells at their columns; a row is as tall as its tallest cell that spans it alone.
    for (size_t r = 0; r < rows.size(); ++r) {
        for (TableCell& cell : rows[r].cells) {
            const int cellWidth = static_cast<int>(columnX[size_t(cell.column + cell.colSpan)] -
                                                   columnX[size_t(cell.column)]);
            const As as = CellHasBlockContent(cell.element) ? As::Block : As::Final;
            // Cell tops are refined below once the row offsets are known; the lines of the
            // inner context are not split into pages.
            cell.height =
                std::max(layout(inner, cell.element, static_cast<int>(columnX[size_t(cell.column)]),
                                0, cellWidth, tableTop, depth + 2, as, PageBreaks()),
                         0);
            if (cell.rowSpan == 1) rows[r].height = std::max<int64_t>(rows[r].height, cell.height);
        }
        rowLinesEnd[r] = inner.lines().size();
    }
    // Cells spanning rows: the rows they span grow evenly by what they lack.
    for (size_t r = 0; r < rows.size(); ++r) {
        for (const TableCell& cell : rows[r].cells) {
            if (cell.rowSpan <= 1) continue;
            int64_t have = 0;
            for (int k = 0; k < cell.rowSpan; ++k)
                have += rows[r + size_t(k)].height;
            const int64_t lack = cell.height - have;
            if (lack <= 0) continue;
            for (int k = 0; k < cell.rowSpan; ++k)
                rows[r + size_t(k)].height +=
                    lack / cell.rowSpan + (k < lack % cell.rowSpan ? 1 : 0);
        }
    }
    for (TableRow& row : rows) {
        row.offset = offset;
        offset += row.height;
    }

    // Rectangles: rows below the frame's top pixel, relative to their group when they have one;
    // groups around their rows; cells to the bottom of the last row they span.
    auto rowTop = [&](size_t r) { return rows[r].offset + 1; };
    for (ldomNode* group : groups) {
        int64_t groupTop = -1, groupBottom = -1;
        for (size_t r = 0; r < rows.size(); ++r) {
            if (rows[r].element->parent() != group) continue;
            if (groupTop < 0) groupTop = rowTop(r);
            groupBottom = rowTop(r) + rows[r].height;
        }
        if (groupTop < 0) groupTop = groupBottom = offset + 1;
        group->setRenderRect(
            {0, width, ClampLength(groupTop), ClampLength(groupBottom - groupTop)});
    }
    for (size_t r = 0; r < rows.size(); ++r) {
        const ldomNode* parent = rows[r].element->parent();
        const int64_t parentY = parent == table ? 0 : parent->renderRect().y;
        const int64_t parentX = parent == table ? 0 : parent->renderRect().x;
        rows[r].element->setRenderRect({ClampLength(1 - parentX), innerWidth,
                                        ClampLength(rowTop(r) - parentY),
                                        ClampLength(rows[r].height)});
        for (const TableCell& cell : rows[r].cells) {
            int64_t spanned = 0;
            for (int k = 0; k < cell.rowSpan; ++k)
                spanned += rows[r + size_t(k)].height;
            ldomRenderRect rect = cell.element->renderRect();
            rect.height = ClampLength(std::max<int64_t>(spanned - rect.y, rect.height));
            cell.element->setRenderRect(rect);
        }
    }

    // The page splitter sees one line per row; the first row stays with the caption and the
    // second row, the last with the row before it. A row taller than a page (a table that lays
    // out a whole chapter) is given as the bands of its cells' lines instead, so that it breaks
    // between lines rather than being cut off at the page's end.
    for (size_t r = 0; r < rows.size(); ++r) {
        const int64_t top = int64_t(tableTop) + rowTop(r);
        const int64_t bottom = top + rows[r].height + (r + 1 == rows.size() ? 1 : 0);
        const PageSplitRule before =
            r + 1 == rows.size() ? PageSplitRule::Avoid : PageSplitRule::Auto;
        const PageSplitRule after = r == 0 ? PageSplitRule::Avoid : PageSplitRule::Auto;
        std::vector<std::pair<int64_t, int64_t>> bands;
        if (rows[r].height > context.pageHeight()) {
            const size_t first = r == 0 ? captionLinesEnd : rowLinesEnd[r - 1];
            // The cells' lines were reported with the row's top at the table's top.
            for (size_t i = first; i < rowLinesEnd[r]; ++i) {
                const KsPageLine& line = inner.lines()[i];
                const int64_t start = std::max<int64_t>(line.start + rowTop(r), top);
                const int64_t end = std::min<int64_t>(int64_t(line.end()) + rowTop(r), bottom);
                if (end > start) bands.push_back({start, end});
            }
            // Lines of cells side by side overlap: merged, they give the places where every
            // cell of the row may break.
            std::sort(bands.begin(), bands.end());
            size_t merged = 0;
            for (size_t i = 1; i < bands.size(); ++i) {
                if (bands[i].first < bands[merged].second)
                    bands[merged].second = std::max(bands[merged].second, bands[i].second);
                else
                    bands[++merged] = bands[i];
            }
            if (!bands.empty()) bands.resize(merged + 1);
        }
        if (bands.empty()) bands.push_back({top, bottom});
        bands.front().first = top;
        bands.back().second = bottom;
        for (size_t i = 0; i < bands.size(); ++i) {
            const PageSplitRule b = i == 0 ? before : PageSplitRule::Auto;
            const PageSplitRule a = i + 1 == bands.size() ? after : PageSplitRule::Auto;
            context.AddLine(ClampLength(bands[i].first), ClampLength(bands[i].second),
                            PageLineFlags(b, a));
        }
    }
    return ClampLength(offset + 2);
}
