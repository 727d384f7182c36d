#pragma once

// Command identifiers of the menus, toolbar and accelerators, and the status bar panes. The
// numbers follow the reader's resource table so saved accelerators and tool tips stay aligned.
enum ShellCommandId : int {
    ID_FILE_OPEN = 57601,
    ID_FILE_CLOSE = 57602,
    ID_APP_ABOUT = 57664,
    ID_APP_EXIT = 57665,
    ID_FILE_MRU_FIRST = 57616,  // the recent file list takes this id and the next three
    ID_INFORMATION = 32773,
    ID_FIND = 32774,
    ID_ZOOM_IN = 32775,
    ID_ZOOM_OUT = 32776,
    ID_PREVIOUS_PAGE = 32778,
    ID_NEXT_PAGE = 32780,
    ID_FIRST_PAGE = 32781,
    ID_LAST_PAGE = 32783,
    ID_COPY = 32788,
    ID_SELECT_ALL = 32793,
    // Our own: the view mode switch of the View menu.
    ID_PAGE_VIEW = 32800,
    // The Bookmarks menu: set one at this page (Ctrl+B), remove those of this page, and the list
    // of the book's numbered bookmarks, ID_BOOKMARK_FIRST + number opening bookmark `number`.
    ID_ADD_BOOKMARK = 32801,
    ID_REMOVE_BOOKMARK = 32802,
    ID_BOOKMARK_LIST = 32803,   // the menu slot the list fills
    ID_BOOKMARK_FIRST = 32810,  // + 1..63
    // The View menu's switch of the contents panel (F9).
    ID_CONTENTS_PANEL = 32900,
    // The Tools menu: the Settings dialog.
    ID_SETTINGS = 32901,
    // The View menu: full screen (F11, Escape leaves it) and the default text size (Ctrl+0).
    ID_FULL_SCREEN = 32902,
    ID_ZOOM_DEFAULT = 32903,
    // The View menu's repeats of the last search with the search dialog closed (F3, Shift+F3).
    ID_FIND_NEXT = 32904,
    ID_FIND_PREVIOUS = 32905,
};

// Status bar panes: the first shows the page text; 310 hosts the link to the reader's README.
constexpr int kStatusPaneText = 0;
constexpr int kStatusPaneLinkId = 310;
constexpr int kStatusPaneLinkWidth = 120;

// The recent file list has this many entries.
constexpr int kRecentFileCount = 4;
