/*
 * Builds the reader's main window from fixed tables of menus, toolbar tools and window-wide keys,
 * then connects window events to the application. Commands and dropped files go to the Handlers
 * callbacks. The placement is read from the profile after creation and written back before
 * destruction, and a close request first asks the optional advertisement library whether to stay
 * open. OnCreate must run first, because it makes the window that RestorePlacement and the command
 * states act on.
 */
#include "shell/CMainFrame.h"

#include "shell/ShellCommandIds.h"
#include "shell/ShellTrace.h"
#include "shell/StatusText.h"
#include "shell/platform/Profile.h"
#include "shell/platform/SpecialFolders.h"
#ifdef QUILLET_PROMO
#include "shell/platform/OptionalLibrary.h"
#endif

// Key of the binary placement record, kept in the profile's "" section.
const char* const CMainFrame::kPlacementKey = "MAIN_WP";

namespace {

// The AskPromoLibrary answer that keeps the window open; any other value lets it close.
constexpr int kPromoKeepOpen = 2;

// Each item holds a kind, a command id, a caption (accelerator text after a tab) and a status
// text. Separators have id 0 and empty texts.
std::vector<MenuSpec> Menus() {
    using Item = MenuItemSpec;
    const Item separator{Item::Separator, 0, "", ""};
    return {
        {"&File",
         {
             {Item::Normal, ID_FILE_OPEN, "&Open...\tCtrl+O", "Open a book"},
             {Item::Normal, ID_FILE_CLOSE, "&Close\tCtrl+W", "Close the book"},
             {Item::Normal, ID_INFORMATION, "&Information\tCtrl+I", "Information"},
             separator,
             {Item::RecentFiles, 0, "Recent File", ""},
             separator,
             {Item::Normal, ID_APP_EXIT, "E&xit\tCtrl+Q", "Quit the application"},
         }},
        {"&View",
         {
             {Item::Normal, ID_FIND, "&Find...\tCtrl+F", "Find"},
             {Item::Normal, ID_FIND_NEXT, "Find &Next\tF3", "Find the next hit"},
             {Item::Normal, ID_FIND_PREVIOUS, "Find Pre&vious\tShift+F3", "Find the previous hit"},
             {Item::Normal, ID_COPY, "&Copy\tCtrl+C", "Copy selected text"},
             separator,
             {Item::Normal, ID_FIRST_PAGE, "First Page\tHome", "Go to first page"},
             {Item::Normal, ID_PREVIOUS_PAGE, "Previous Page\tPgUp", "Previous Page"},
             {Item::Normal, ID_NEXT_PAGE, "Next Page\tPgDn", "Next Page"},
             {Item::Normal, ID_LAST_PAGE, "Last Page\tEnd", "Go to last page"},
             separator,
             {Item::Normal, ID_ZOOM_IN, "Zoom in\tCtrl++", "Zoom in"},
             {Item::Normal, ID_ZOOM_OUT, "Zoom out\tCtrl+-", "Zoom out"},
             {Item::Normal, ID_ZOOM_DEFAULT, "Default Size\tCtrl+0", "The default text size"},
             {Item::Normal, ID_SELECT_ALL, "Select All\tCtrl+A", "Select All"},
             separator,
             {Item::Check, ID_CONTENTS_PANEL, "Contents\tF9",
              "Show the table of contents beside the pages"},
             {Item::Check, ID_FULL_SCREEN, "Full Screen\tF11",
              "Fill the screen with the book (Escape leaves it)"},
             {Item::Check, ID_PAGE_VIEW, "Page View", "Show the book page by page"},
         }},
        {"&Bookmarks",
         {
             {Item::Normal, ID_ADD_BOOKMARK, "&Add Bookmark\tCtrl+B",
              "Set a numbered bookmark at this page"},
             {Item::Normal, ID_REMOVE_BOOKMARK, "&Remove Bookmark Here",
              "Remove the bookmarks of this page"},
             separator,
             {Item::List, ID_BOOKMARK_LIST, "No Bookmarks", ""},
         }},
        {"&Tools",
         {
             {Item::Normal, ID_SETTINGS, "&Settings...",
              "Colours, font, line spacing and margins for every book"},
         }},
        {"&Help",
         {
             {Item::Normal, ID_APP_ABOUT, "&About Quillet", "Version and licence"},
         }},
    };
}

// The keys that work wherever the focus is in the window (the menus' keys stop working while
// full screen hides the menu bar), with the usual spellings of plus, minus and zero.
std::vector<ShortcutKeys> Shortcuts() {
    // Zoom keys are listed under several spellings, so main-keyboard and keypad keys reach the
    // same command. Escape shares the full screen command and sets a third field that the other
    // entries omit.
    return {
        {"Ctrl+O", ID_FILE_OPEN},         {"Ctrl+W", ID_FILE_CLOSE},
        {"Ctrl+Q", ID_APP_EXIT},          {"F11", ID_FULL_SCREEN},
        {"Escape", ID_FULL_SCREEN, true}, {"Ctrl++", ID_ZOOM_IN},
        {"Ctrl+=", ID_ZOOM_IN},           {"Ctrl+KP_Add", ID_ZOOM_IN},
        {"Ctrl+-", ID_ZOOM_OUT},          {"Ctrl+KP_Subtract", ID_ZOOM_OUT},
        {"Ctrl+0", ID_ZOOM_DEFAULT},      {"Ctrl+KP_0", ID_ZOOM_DEFAULT},
    };
}

// Entries with id 0 and empty texts stand between the groups of tools; the last field names a
// wxWidgets stock art identifier.
std::vector<ToolSpec> Tools() {
    return {
        {ID_FILE_OPEN, "Open", "Open", "wxART_FILE_OPEN"},
        {ID_INFORMATION, "Info", "Information", "wxART_INFORMATION"},
        {0, "", "", ""},
        {ID_FIRST_PAGE, "First", "Go to first page", "wxART_GOTO_FIRST"},
        {ID_PREVIOUS_PAGE, "Prev", "Previous Page", "wxART_GO_BACK"},
        {ID_NEXT_PAGE, "Next", "Next Page", "wxART_GO_FORWARD"},
        {ID_LAST_PAGE, "Last", "Go to last page", "wxART_GOTO_LAST"},
        {0, "", "", ""},
        {ID_ZOOM_IN, "+", "Zoom in", "wxART_PLUS"},
        {ID_ZOOM_OUT, "-", "Zoom out", "wxART_MINUS"},
    };
}

}  // namespace

CMainFrame::CMainFrame(Profile& profile, Handlers handlers, std::string readmePath)
    : profile_(profile), handlers_(std::move(handlers)), readmePath_(std::move(readmePath)) {}

bool CMainFrame::OnCreate() {
    // Two status panes are made, the text pane and the fixed-width link pane. If Create fails, the
    // function returns here before keys, link or placement are touched.
    if (!Create(kAppTitle, Menus(), Tools(),
                {{kStatusPaneText, -1}, {kStatusPaneLinkId, kStatusPaneLinkWidth}}))
        return false;
    (void)SetShortcuts(Shortcuts());
    const std::string readme = readmePath_.empty() ? "" : "file://" + readmePath_;
    if (!readme.empty() && AddPaneLink(kStatusPaneLinkId, "Read me", readme))
        ShellTrace::Get().PaneControl(kStatusPaneLinkId, "link", readme);
    // The book dialogs open only while a document is loaded; the application enables them.
    EnableCommand(ID_INFORMATION, false);
    EnableCommand(ID_FIND, false);
    EnableCommand(ID_FIND_NEXT, false);
    EnableCommand(ID_FIND_PREVIOUS, false);
    // Placement is restored last, once the window and its panes exist.
    RestorePlacement();
    return true;
}

void CMainFrame::RestorePlacement() {
    std::string record;
    // If there is no saved record, or FromRecord rejects it, the window stays where Create put it.
    if (!profile_.ReadBinary("", kPlacementKey, record)) return;
    if (const auto placement = WindowPlacement::FromRecord(record)) SetPlacement(*placement);
}

void CMainFrame::OnCommand(int commandId) {
    // With no command handler the command is dropped.
    if (handlers_.command) handlers_.command(commandId);
}

bool CMainFrame::OnCloseRequest() {
    // Closing is refused only when the answer is 2. The default build always answers 0, so it
    // always closes.
    return AskPromoLibrary(NativeHandle()) != kPromoKeepOpen;
}

void CMainFrame::OnBeforeDestroy() {
    // Written and flushed before the window goes, so the placement outlasts the exit.
    profile_.WriteBinary("", kPlacementKey, GetPlacement().ToRecord());
    profile_.Flush();
}

void CMainFrame::OnFilesDropped(const std::vector<std::string>& paths) {
    if (handlers_.filesDropped) handlers_.filesDropped(paths);
}

#ifndef QUILLET_PROMO
int AskPromoLibrary(void*) {
    return 0;
}
#else
int AskPromoLibrary(void* window) {
    static const char16_t kPromoProduct[] = u"Quillet";
    // The advertisement service the library is pointed at: the builder's own choice.
    static const char16_t kPromoAddress[] = u"" QUILLET_PROMO_ADDRESS;
    using PromoShow = int (*)(void*, const char16_t*, const char16_t*);
    // The copy beside the program is tried first. The bare name, found through the library path,
    // is loaded only when that fails. A missing library or a missing promo_show symbol gives 0.
    const std::string besideProgram = ExecutableFolder() + "/libpromo.so";
    OptionalLibrary beside(besideProgram);
    OptionalLibrary onPath(beside.IsLoaded() ? std::string() : "libpromo.so");
    const OptionalLibrary& library = beside.IsLoaded() ? beside : onPath;
    auto show = reinterpret_cast<PromoShow>(library.Symbol("promo_show"));
    return show ? show(window, kPromoProduct, kPromoAddress) : 0;
}
#endif
