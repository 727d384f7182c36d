// The command dispatcher through which the shell and quillet-cli drive the view.
#include <algorithm>

#include "engine/core/Log.h"
#include "engine/css/ldomDocumentStyles.h"
#include "engine/dom/ldomDocument.h"
#include "engine/graphics/KsFontManager.h"
#include "engine/view/DocViewCommands.h"
#include "engine/view/KsDocView.h"
#include "engine/view/ViewSettingsKeys.h"

namespace {

// Extra font weight while "bold" is switched on.
constexpr int kEmboldenWeight = 300;

}  // namespace

void KsDocView::setDocumentFlag(uint32_t flag, bool on) {
    // Without a document this does nothing. Only the given bits are set or cleared, and the other
    // document flags keep their values.
    if (!doc_) return;
    ldomDocumentStyles& styles = doc_->styles();
    styles.setDocFlags(on ? styles.getDocFlags() | flag : styles.getDocFlags() & ~flag);
}

// Unknown commands also return 1. Most cases return 1 whatever happened, while others return the
// helper's result or true/false.
int KsDocView::doCommand(int command, int param) {
    LogInfo("doCommand(%d, %d)", command, param);
    switch (command) {
        case DCMD_TO_START: {
            // Scroll mode asks for the top of the document, not of the first page, which may be
            // taller than the view.
            const bool atStart = pageMode() ? currentPageIndex() <= 0 : currentY() <= 0;
            if (!atStart) {
                (void)savePosToNavigationHistory();
                scrollTo(0, Remember::Yes);
            }
            return 1;
        }
        case DCMD_LINE_BACK:
        case DCMD_LINE_FORWARD: {
            // In page mode param is ignored and one full screen of pages is turned. In scroll mode
            // a line is 1.5×fontSize_ in integer math, so font 20 with param 2 scrolls 2×30 = 60.
            const int sign = command == DCMD_LINE_BACK ? -1 : 1;
            if (pageMode())
                showPage(currentPageIndex() + sign * visiblePages(), Remember::Yes);
            else
                scrollTo(currentY() + sign * param * (fontSize_ * 3 / 2), Remember::Yes);
            return 1;
        }
        case DCMD_PAGE_BACK:
            // A param below 1 counts as 1.
            return turnPages(-std::max(param, 1));
        case DCMD_PAGE_FORWARD:
            return turnPages(std::max(param, 1));
        case DCMD_NAV_FORWARD:
            return historyForward();
        case DCMD_NAV_BACK:
            return historyBack();
        case DCMD_NEXT_LINK:
            (void)nextPageLink(true);
            return 1;
        case DCMD_PREV_LINK:
            (void)prevPageLink(true);
            return 1;
        case DCMD_OPEN_LINK:
            (void)followActiveLink();
            return 1;
        case DCMD_TO_END: {
            // Already showing the end: the last screen of pages, or the bottom of the strip.
            const bool atEnd = pageMode() ? currentPageIndex() >= pageTotal() - visiblePages()
                                          : currentY() >= documentHeight() - dy_;
            if (!atEnd) {
                (void)savePosToNavigationHistory();
                scrollTo(documentHeight(), Remember::Yes);
            }
            return 1;
        }
        case DCMD_TO_POSITION:
            // param is a y coordinate. In page mode the layout is checked before the y is mapped
            // to a page.
            if (pageMode()) {
                checkRender();
                return showPage(pageIndexForY(param), Remember::Yes);
            }
            scrollTo(param, Remember::Yes);
            return 1;
        case DCMD_TO_PAGE:
        case DCMD_TO_PAGE_QUIET:
            // Returns false when the page is already shown. The QUIET variant skips navigation
            // history.
            if (param == currentPageIndex()) return false;
            if (command == DCMD_TO_PAGE) (void)savePosToNavigationHistory();
            return showPage(param, Remember::Yes);
        case DCMD_FONT_UP:
            stepFontSize(1);
            return 1;
        case DCMD_FONT_DOWN:
            stepFontSize(-1);
            return 1;
        case DCMD_SWITCH_TEXT_FORMAT:
            setTextFormatOptions(settings_->readIntOr(PROP_TXT_OPTION_PREFORMATTED, 0) ? 1 : 0);
            return 1;
        case DCMD_SET_BOOKMARK:
            (void)storeNumberedBookmark(param);
            return 1;
        case DCMD_OPEN_BOOKMARK:
            // When recall fails because there is no such bookmark or its position does not
            // resolve, the same number is stored instead. So one key both sets and opens a slot.
            if (!recallNumberedBookmark(param)) (void)storeNumberedBookmark(param);
            return 1;
        case DCMD_CHAPTER_STEP:
            return stepChapter(param);
        case DCMD_TO_SCROLL_VALUE: {
            if (!pageMode()) {
                scrollTo(scrollValueToY(param), Remember::Yes);
                return true;
            }
            const int count = pageTotal();
            if (count <= 0) return false;
            // The product is computed in 64 bits and clamped to a valid page. For example, param 7
            // with 2 visible pages and 10 pages gives 14, clamped to 9.
            const int target = static_cast<int>(
                std::clamp<int64_t>(int64_t{param} * visiblePages(), 0, count - 1));
            if (target == currentPageIndex()) return false;
            showPage(target, Remember::Yes);
            return true;
        }
        case DCMD_SWITCH_VIEW_MODE:
            toggleViewMode();
            return 1;
        case DCMD_FIRST_LINK:
            (void)firstPageLink();
            return 1;
        case DCMD_TURN_BY:
            // The angle stays within 0..3 through the mask, and a zero param counts as 1. Angle 3
            // plus 1 gives 4 & 3 = 0, and angle 0 with param -1 gives 3.
            rotateTo((rotateAngle_ + (param ? param : 1)) & 3);
            return 1;
        case DCMD_TURN_TO:
            rotateTo(param & 3);
            return 1;
        case DCMD_SWITCH_BOLD: {
            // Bold is turned on when the stored setting is currently off, and the reverse. The
            // weight is applied globally and then layout is redone.
            const bool bold = settings_->readIntOr(PROP_FONT_WEIGHT_EMBOLDEN, 0) == 0;
            settings_->writeInt(PROP_FONT_WEIGHT_EMBOLDEN, bold ? 1 : 0);
            SetGlobalFontWeightAdjustment(bold ? kEmboldenWeight : 0);
            invalidateLayout();
            return 1;
        }
        case DCMD_SCROLL_BY:
            if (pageMode()) {
                // In page mode the command is ignored but still reports 1.
                LogInfo("DCMD_SCROLL_BY ignored: not in SCROLL mode");
                return 1;
            }
            LogInfo("DCMD_SCROLL_BY %d", param);
            scrollTo(currentY() + param, Remember::Yes);
            return 1;
        case DCMD_RELAYOUT:
            invalidateLayout();
            return 1;
        case DCMD_SET_INTERNAL_STYLES:
            LogInfo("DCMD_SET_INTERNAL_STYLES(%d)", param);
            // The setting and the document flag are both updated before relayout, so the next
            // layout uses the new style choice.
            settings_->writeBool(PROP_EMBEDDED_STYLES, (param & 1) != 0);
            setDocumentFlag(DOC_FLAG_ENABLE_INTERNAL_STYLES, param != 0);
            invalidateLayout();
            return 1;
        case DCMD_WORD_SELECT_START_BACK:
            (void)moveSelectionBound(SelectionBound::Start, -std::max(param, 1));
            return 1;
        case DCMD_WORD_SELECT_START_FORWARD:
            (void)moveSelectionBound(SelectionBound::Start, std::max(param, 1));
            return 1;
        case DCMD_WORD_SELECT_END_BACK:
            (void)moveSelectionBound(SelectionBound::End, -std::max(param, 1));
            return 1;
        case DCMD_WORD_SELECT_END_FORWARD:
            (void)moveSelectionBound(SelectionBound::End, std::max(param, 1));
            return 1;
        case DCMD_WORD_SELECT_MOVE:
            (void)moveSelectionByWords(param);
            return 1;
        case DCMD_SET_TEXT_FORMAT:
            LogInfo("DCMD_SET_TEXT_FORMAT(%d)", param);
            // Any nonzero param selects format option 1.
            setTextFormatOptions(param != 0 ? 1 : 0);
            invalidateLayout();
            return 1;
        case DCMD_SET_DOC_FONTS:
            LogInfo("DCMD_SET_DOC_FONTS(%d)", param);
            settings_->writeBool(PROP_EMBEDDED_FONTS, (param & 1) != 0);
            setDocumentFlag(DOC_FLAG_ENABLE_DOC_FONTS, param != 0);
            invalidateLayout();
            return 1;
        default:
            return 1;
    }
}
