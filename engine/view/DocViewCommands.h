#pragma once

// The commands of KsDocView::doCommand(code, param). The shell and quillet-cli send these codes;
// the numbers are part of the view's interface and never change.
enum DocViewCommand : int {
    DCMD_TO_START = 100,
    DCMD_LINE_BACK = 101,     // param: lines (scroll mode); one screen in page mode
    DCMD_PAGE_BACK = 102,     // param: screens, at least 1
    DCMD_PAGE_FORWARD = 103,  // param: screens, at least 1
    DCMD_LINE_FORWARD = 104,  // param: lines (scroll mode); one screen in page mode
    DCMD_NAV_FORWARD = 105,
    DCMD_NAV_BACK = 106,
    DCMD_NEXT_LINK = 107,
    DCMD_PREV_LINK = 108,
    DCMD_OPEN_LINK = 109,
    DCMD_TO_END = 110,
    DCMD_TO_POSITION = 111,  // param: document y in pixels
    DCMD_TO_PAGE = 112,      // param: page index
    DCMD_FONT_UP = 113,
    DCMD_FONT_DOWN = 114,
    DCMD_SWITCH_TEXT_FORMAT = 115,
    DCMD_SET_BOOKMARK = 116,   // param: bookmark number
    DCMD_OPEN_BOOKMARK = 117,  // param: bookmark number
    DCMD_CHAPTER_STEP = 118,   // param: direction
    DCMD_TO_SCROLL_VALUE = 119,
    DCMD_SWITCH_VIEW_MODE = 120,
    DCMD_FIRST_LINK = 121,
    DCMD_TURN_BY = 122,  // param: quarter turns, 0 meaning 1
    DCMD_TURN_TO = 123,  // param: angle 0..3
    // 124 and 125 do nothing.
    DCMD_SWITCH_BOLD = 126,
    DCMD_SCROLL_BY = 127,  // param: pixels (scroll mode only)
    DCMD_RELAYOUT = 128,
    DCMD_TO_PAGE_QUIET = 129,  // param: page index; no history entry
    DCMD_SET_INTERNAL_STYLES = 130,
    // The selection changes word by word; param: words (0 meaning 1).
    DCMD_WORD_SELECT_START_BACK = 131,     // its start moves back
    DCMD_WORD_SELECT_START_FORWARD = 132,  // its start moves forward
    DCMD_WORD_SELECT_END_BACK = 133,       // its end moves back
    DCMD_WORD_SELECT_END_FORWARD = 134,    // its end moves forward
    DCMD_WORD_SELECT_MOVE = 135,           // the whole selection moves (param may be negative)
    DCMD_SET_TEXT_FORMAT = 136,
    DCMD_SET_DOC_FONTS = 137,
};
