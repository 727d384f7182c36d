/*
 * Runs the reader's whole session: startup builds, in order, the fonts, folders, profile, recent
 * list, document, main frame, view and contents panel, then opens any book named on the command
 * line. Menu commands from the frame arrive in OnCommand and go either to the handlers here or to
 * the view. The profile is shared by the recent list, the reader settings, the page-view flag and
 * the panel, and most changes are flushed at once. closeAfterDialog_ links a terminate request to
 * whichever modal dialog was open. ExitInstance saves state first and then releases objects in the
 * reverse order of their dependencies.
 */
#include "shell/CPagorelApp.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "engine/graphics/KsFontManager.h"
#include "engine/view/DocViewCommands.h"
#include "shell/AppInfo.h"
#include "shell/BookExtensions.h"
#include "shell/BookmarkMenu.h"
#include "shell/CInfoDlg.h"
#include "shell/CMainFrame.h"
#include "shell/CPagorelDoc.h"
#include "shell/CPagorelView.h"
#include "shell/CSearchDlg.h"
#include "shell/CSettingsDlg.h"
#include "shell/ContentsPanel.h"
#include "shell/DocViewDriver.h"
#include "shell/ReaderFolders.h"
#include "shell/ReaderSettings.h"
#include "shell/ReadingHistoryFile.h"
#include "shell/ShellCommandIds.h"
#include "shell/ShellFonts.h"
#include "shell/ShellTrace.h"
#include "shell/StatusText.h"
#include "shell/WorkFolder.h"
#include "shell/platform/BookDialogs.h"
#include "shell/platform/Dialogs.h"
#include "shell/platform/Profile.h"
#include "shell/platform/SpecialFolders.h"

#ifndef QUILLET_INSTALLED_README
// An empty default means the installed candidate passed to FindReadme is the empty string; the
// same pattern applies to the fonts folder below.
#define QUILLET_INSTALLED_README ""
#endif
#ifndef QUILLET_INSTALLED_FONTS_DIR
#define QUILLET_INSTALLED_FONTS_DIR ""
#endif

const char* const CPagorelApp::kProfileName = "quillet";
const char* const CPagorelApp::kSettingsGroup = "Settings";
const char* const CPagorelApp::kPageViewKey = "PageView";

namespace {

// Returns the absolute, lexically normalised form of the path, or the path unchanged if the
// filesystem call reports an error. For example, with working folder /tmp, "books/../a.epub"
// becomes "/tmp/a.epub".
std::string AbsolutePath(const std::string& path) {
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    return error ? path : absolute.lexically_normal().string();
}

}  // namespace

// The recent list is created with room for kRecentFileCount entries, the same count used for its
// menu ids and profile slots.
CPagorelApp::CPagorelApp() : recentFiles_(kRecentFileCount) {}

CPagorelApp::~CPagorelApp() = default;

// When no candidate font folder is found, the problem goes to stderr and the program folder is
// still handed to RegisterShippedFonts as the folder to use.
void CPagorelApp::StartFonts() {
    const std::string programFolder = ExecutableFolder();
    const std::string folder =
        FindFontFolder(FontFolderCandidates(programFolder, QUILLET_INSTALLED_FONTS_DIR));
    if (folder.empty())
        std::fprintf(stderr, "quillet: no fonts/ folder beside the program or installed\n");
    // The fonts are listed only in the trace: standard output stays quiet.
    RegisterShippedFonts(folder.empty() ? programFolder : folder,
                         ShellTrace::Get().Enabled() ? stderr : nullptr);
}

// Problems from moving old folders are only printed; they never stop startup, and the new folders
// are returned either way.
ReaderFolders CPagorelApp::PrepareFolders() {
    const ReaderFolders folders = ReaderFoldersIn(ConfigHome(), StateHome(), CacheHome());
    // The folders of earlier versions: their files move to the new ones, once.
    for (const FolderMove& move : OldFolderMoves(ConfigHome(), StateHome(), DataHome(), folders))
        for (const std::string& problem : MoveOldFolder(move).problems)
            std::fprintf(stderr, "quillet: %s\n", problem.c_str());
    return folders;
}

// Fonts start before the document exists, because LoadReaderSettings later reads the font
// manager's face list to check the stored face.
bool CPagorelApp::InitInstance(const std::vector<std::string>& arguments) {
    ShellTrace::Get();  // the trace clock starts with the program
    StartFonts();
    const ReaderFolders folders = PrepareFolders();

    // The profile is quillet.conf in the reader's config folder.
    profile_ = std::make_unique<Profile>(folders.config.empty() ? std::string() : ConfigHome(),
                                         kProfileName);
    // Every slot is read in index order, so position i in `saved` matches ProfileKey(i) as written
    // back by SaveRecentFiles.
    std::vector<std::string> saved;
    for (int i = 0; i < kRecentFileCount; ++i)
        saved.push_back(
            profile_->ReadText(RecentFileList::kProfileGroup, RecentFileList::ProfileKey(i)));
    recentFiles_.Load(saved);
    // Any nonzero stored value turns page view on; a missing value reads as 0, which means scroll
    // view.
    pageView_ = profile_->ReadInt(kSettingsGroup, kPageViewKey, 0) != 0;

    const std::string bookToOpen = ParseCommandLine(arguments).book;

    document_ = std::make_unique<CPagorelDoc>();
    std::string historyProblem;
    const std::string historyPath = ReadingHistoryFile::PathIn(folders.state);
    // A damaged history file is only reported here, and startup goes on.
    if (!document_->UseReadingHistory(historyPath, historyProblem))
        std::fprintf(stderr,
                     "quillet: reading history %s ignored (rewritten at the next save): %s\n",
                     historyPath.c_str(), historyProblem.c_str());
    // The size of a view before any setting: Ctrl+0 goes back to it.
    defaultFontSize_ = document_->GetDocView().getFontSize();
    // The default size is captured before the profile's settings are applied, so Ctrl+0 returns to
    // the engine's own size rather than the stored one.
    LoadReaderSettings();
    CMainFrame::Handlers handlers;
    // Both handlers capture `this`, so the frame must not outlive the app; ExitInstance resets the
    // frame before returning.
    handlers.command = [this](int id) { OnCommand(id); };
    handlers.filesDropped = [this](const std::vector<std::string>& paths) {
        // Several files dropped at once: the first is opened.
        if (!paths.empty()) OpenDocumentFile(paths.front());
    };
    readmePath_ = FindReadme(ExecutableFolder(), QUILLET_INSTALLED_README);
    frame_ = std::make_unique<CMainFrame>(*profile_, std::move(handlers), readmePath_);
    // Creation order matters: the view is built on the frame and the panel on the view. The first
    // failure ends startup with false.
    if (!frame_->OnCreate()) return false;
    view_ = std::make_unique<CPagorelView>(*document_, *frame_);
    if (!view_->Create(*frame_)) return false;
    contents_ = std::make_unique<ContentsPanel>(*document_, *view_);
    if (!contents_->Create(*frame_)) return false;
    // Each view Refresh tells the panel whether a document is shown, so the panel follows every
    // page change.
    view_->SetRefreshListener([this](bool hasDocument) { contents_->Follow(hasDocument); });
    // The keys go to the pages, which the panel's creation moved.
    view_->SetFocus();
    // The panel's restored visibility is read back for the menu check rather than assumed.
    contents_->Restore(*profile_, kSettingsGroup);
    frame_->SetMenuCheck(ID_CONTENTS_PANEL, contents_->IsShown());
    frame_->SetRecentFiles(recentFiles_.Entries(), ID_FILE_MRU_FIRST);
    frame_->SetMenuCheck(ID_PAGE_VIEW, pageView_);

    // The window is shown before a book loads, so a long load shows its progress in a window
    // of its final size (and the book is laid out once, at that size).
    frame_->Show();
    frame_->AcceptDroppedFiles();
    // Pending paints are handled so the shown window is drawn before a long book open blocks the
    // loop.
    PumpPaintEvents();
    view_->OnInitialUpdate();
    if (!bookToOpen.empty()) OpenDocumentFile(bookToOpen);

    // Cleaning runs after the book opens; a refusal is only reported.
    const WorkFolderCleaning cleaning = CleanWorkFolder(folders.cache);
    if (!cleaning.refusal.empty())
        std::fprintf(stderr, "quillet: work folder not cleaned: %s\n", cleaning.refusal.c_str());
    return true;
}

// Settings and the recent list are saved while the document still exists, since SaveReaderSettings
// reads the present settings from its view. OnCloseDocument first writes the reading history.
int CPagorelApp::ExitInstance() {
    if (document_) document_->OnCloseDocument();
    SaveRecentFiles();
    SaveReaderSettings();
    if (profile_ && contents_) contents_->Save(*profile_, kSettingsGroup);
    if (profile_) profile_->Flush();
    // The view's pages hold fonts: the document goes before the font manager.
    view_.reset();
    // The panel and frame go after the view; the view and panel were created on the frame.
    contents_.reset();
    frame_.reset();
    document_.reset();
    // The font manager is destroyed only after every object that can hold fonts is gone; the
    // profile is released last.
    DestroyFontManager();
    profile_.reset();
    return 0;
}

void CPagorelApp::OnTerminateRequest() {
    // A dialog runs its own loop on the stack: it is ended first, and the window closes after it
    // has returned.
    if (EndOpenBookDialogs()) {
        closeAfterDialog_ = true;
        return;
    }
    // A forced close, unlike File > Exit, which passes force=false.
    if (frame_) frame_->Close(/*force=*/true);
}

bool CPagorelApp::OpenDocumentFile(const std::string& requested) {
    // The absolute path is what the document, the title and the recent list all receive, so a
    // relative command-line name is stored in full.
    const std::string path = AbsolutePath(requested);
    // The view receives load progress only during this open. BeginLoading makes the view's
    // IsLoaded false, so keys and clicks are ignored until EndLoading.
    document_->SetLoadingCallback(view_.get());
    view_->BeginLoading();
    const CPagorelDoc::OpenResult result =
        document_->OnOpenDocument(path, view_->ClientWidth(), view_->ClientHeight(),
                                  pageView_ ? KsViewMode::Pages : KsViewMode::Scroll);
    view_->EndLoading();
    document_->SetLoadingCallback(nullptr);
    // On Missing, the document keeps its previous book, so the refresh redraws that book along
    // with any status change.
    if (result == CPagorelDoc::OpenResult::Missing) {
        ShowMessage("Cannot open file " + path);
        view_->Refresh();
        return false;
    }
    // A file that could not be read shows its error document (the status bar says why) and
    // stays out of the recent files.
    const bool readable = result == CPagorelDoc::OpenResult::Opened;
    if (readable) {
        recentFiles_.Add(path);
        SaveRecentFiles();
        frame_->SetRecentFiles(recentFiles_.Entries(), ID_FILE_MRU_FIRST);
    } else {
        std::fprintf(stderr, "quillet: cannot open %s: %s\n", path.c_str(),
                     document_->LoadError().c_str());
    }
    // GetTitle falls back to the file name when the book has no title or failed to load.
    frame_->SetTitle(FrameTitleFor(document_->GetTitle()));
    // These updates run for both Opened and Unreadable, because either way the view now holds a
    // new document.
    EnableBookCommands();
    contents_->BookOpened();
    view_->OnInitialUpdate();
    UpdateBookmarkMenu();
    return readable;
}

void CPagorelApp::OnCloseBook() {
    // Does nothing when no document is in the view, so a repeated Ctrl+W causes no redundant view
    // update.
    if (!document_->IsLoaded()) return;
    document_->CloseBook();
    frame_->SetTitle(kAppTitle);
    EnableBookCommands();
    view_->OnInitialUpdate();
    UpdateBookmarkMenu();
}

void CPagorelApp::OnDefaultSize() {
    KsDocView& view = document_->GetDocView();
    // Returns early with no document, or when the size is already the default, avoiding a needless
    // relayout.
    if (!view.getDocument() || view.getFontSize() == defaultFontSize_) return;
    view.chooseFontSize(defaultFontSize_);
    view_->LayOutShowingProgress();
    view_->Refresh();
}

void CPagorelApp::ApplyPageViewChoice() {
    DocViewDriver driver(document_->GetDocView());
    // Applies only to the open book; later opens take the mode from pageView_ in OpenDocumentFile.
    if (driver.HasDocument()) driver.SetPageMode(pageView_);
}

void CPagorelApp::OnCommand(int commandId) {
    // Recent-file ids map to list indices: ID_FILE_MRU_FIRST+2 opens entry 2. Bounds against the
    // list's actual length are checked in OnRecentFile.
    if (commandId >= ID_FILE_MRU_FIRST && commandId < ID_FILE_MRU_FIRST + kRecentFileCount) {
        OnRecentFile(commandId - ID_FILE_MRU_FIRST);
        return;
    }
    // Numbered bookmark ids run from ID_BOOKMARK_FIRST+1 to
    // ID_BOOKMARK_FIRST+kMaxNumberedBookmarks; for example, ID_BOOKMARK_FIRST+3 opens bookmark 3.
    // ID_BOOKMARK_FIRST itself is not routed here.
    if (commandId == ID_ADD_BOOKMARK || commandId == ID_REMOVE_BOOKMARK ||
        (commandId > ID_BOOKMARK_FIRST && commandId <= ID_BOOKMARK_FIRST + kMaxNumberedBookmarks)) {
        OnBookmarkCommand(commandId);
        return;
    }
    switch (commandId) {
        case ID_FILE_OPEN:
            OnFileOpen();
            return;
        case ID_FILE_CLOSE:
            OnCloseBook();
            return;
        case ID_APP_EXIT:
            frame_->Close(/*force=*/false);
            return;
        case ID_APP_ABOUT:
            ShowMessage(AboutText(readmePath_), "About Quillet");
            return;
        case ID_FULL_SCREEN:
            // The menu check and trace read the frame's state back after the toggle rather than
            // assuming it changed.
            frame_->SetFullScreen(!frame_->IsFullScreen());
            frame_->SetMenuCheck(ID_FULL_SCREEN, frame_->IsFullScreen());
            ShellTrace::Get().FullScreen(frame_->IsFullScreen());
            view_->SetFocus();
            return;
        case ID_ZOOM_DEFAULT:
            OnDefaultSize();
            return;
        case ID_COPY:
            view_->OnCopy();
            return;
        case ID_SELECT_ALL:
            view_->OnSelectAll();
            return;
        case ID_PAGE_VIEW:
            OnPageView();
            return;
        case ID_CONTENTS_PANEL:
            OnContentsPanel();
            return;
        case ID_INFORMATION:
            OnInformation();
            return;
        case ID_FIND:
            OnFind();
            return;
        case ID_FIND_NEXT:
            OnFindAgain(SearchButton::Next);
            return;
        case ID_FIND_PREVIOUS:
            OnFindAgain(SearchButton::Previous);
            return;
        case ID_SETTINGS:
            OnSettings();
            return;
        default:
            // Any other id goes to the view's menu mapping, which ignores ids it does not map.
            view_->OnViewCommand(commandId);
            return;
    }
}

void CPagorelApp::EnableBookCommands() {
    // IsLoaded is true for an error document too, so Information and Find stay enabled after an
    // unreadable open.
    const bool loaded = document_ && document_->IsLoaded();
    frame_->EnableCommand(ID_INFORMATION, loaded);
    frame_->EnableCommand(ID_FIND, loaded);
    frame_->EnableCommand(ID_FIND_NEXT, loaded);
    frame_->EnableCommand(ID_FIND_PREVIOUS, loaded);
}

void CPagorelApp::OnInformation() {
    if (!document_->IsLoaded()) return;
    CInfoDlg dialog(document_->GetDocView(), *frame_);
    dialog.DoModal();
    // A terminate request that arrived while the modal dialog was open is carried out only now,
    // after DoModal has returned.
    if (closeAfterDialog_) frame_->Close(/*force=*/true);
}

void CPagorelApp::OnFind() {
    if (!document_->IsLoaded()) return;
    // The dialog receives a callback that refreshes the view, and each search it runs is reported
    // to the contents panel.
    CSearchDlg dialog(document_->GetDocView(), *frame_, [this] { view_->Refresh(); });
    dialog.SetSearchListener(
        [this](const std::string& text, bool caseSensitive) { contents_->SearchRan(text, caseSensitive); });
    dialog.SetText(searchText_, searchCaseSensitive_);
    dialog.DoModal();
    // The text and case choice are kept however the dialog closed, and they seed the next F3 or
    // Shift+F3.
    searchText_ = dialog.Text();
    searchCaseSensitive_ = dialog.CaseSensitive();
    if (closeAfterDialog_) frame_->Close(/*force=*/true);
}

void CPagorelApp::OnFindAgain(SearchButton button) {
    if (!document_->IsLoaded()) return;
    // Nothing searched yet: the dialog asks for the text.
    if (searchText_.empty()) return OnFind();
    // The dialog is built but never shown: OnButton runs one search step with the kept text. No
    // DoModal runs, so there is no closeAfterDialog_ check here.
    CSearchDlg dialog(document_->GetDocView(), *frame_, [this] { view_->Refresh(); });
    dialog.SetSearchListener(
        [this](const std::string& text, bool caseSensitive) { contents_->SearchRan(text, caseSensitive); });
    const std::string message = dialog.OnButton(button, searchText_, searchCaseSensitive_);
    if (!message.empty()) frame_->SetPaneText(kStatusPaneText, message);
}

void CPagorelApp::OnSettings() {
    // The dialog calls this after applying settings: the effective settings are traced, the book
    // is laid out again, and the result is saved to the profile.
    CSettingsDlg dialog(*document_, *frame_, [this] {
        KsRef<TnPropContainer> present = CreatePropContainer();
        document_->GetReaderSettings(*present);
        ShellTrace::Get().Settings(DescribeReaderSettings(*present));
        view_->LayOutShowingProgress();
        view_->Refresh();
        SaveReaderSettings();
    });
    dialog.DoModal();
    if (closeAfterDialog_) frame_->Close(/*force=*/true);
}

void CPagorelApp::LoadReaderSettings() {
    KsString16Collection faces;
    // Without a font manager the face list stays empty when it is passed to ReadReaderSettings.
    if (KsFontManager* manager = GetFontManager()) manager->getFaceList(faces);
    std::vector<std::string> ignored;
    // Values outside their bounds are listed in `ignored` and replaced by defaults; the profile
    // itself is not changed here.
    const KsRef<TnPropContainer> stored = ReadReaderSettings(
        [this](const char* key) -> std::optional<std::string> {
            // An empty value is no value.
            const std::string text = profile_->ReadText(kSettingsGroup, key);
            return text.empty() ? std::nullopt : std::optional<std::string>(text);
        },
        faces, document_->GetDocView().getFontSizes(), ignored);
    for (const std::string& value : ignored)
        std::fprintf(stderr, "quillet: profile value %s/%s ignored, the default is used\n",
                     kSettingsGroup, value.c_str());
    (void)document_->ApplyReaderSettings(*stored);
    KsRef<TnPropContainer> present = CreatePropContainer();
    document_->GetReaderSettings(*present);
    ShellTrace::Get().Settings(DescribeReaderSettings(*present));
}

void CPagorelApp::SaveReaderSettings() {
    // Guards against running from ExitInstance after a startup that failed part-way.
    if (!profile_ || !document_) return;
    KsRef<TnPropContainer> present = CreatePropContainer();
    document_->GetReaderSettings(*present);
    WriteReaderSettings(*present, [this](const char* key, const std::string& value) {
        profile_->WriteText(kSettingsGroup, key, value);
    });
    profile_->Flush();
}

void CPagorelApp::OnFileOpen() {
    const std::vector<std::string> chosen =
        ChooseFilesToOpen(frame_.get(), "Open", OpenDialogFilters());
    // Only the first chosen file opens, as with several dropped files.
    if (!chosen.empty()) OpenDocumentFile(chosen.front());
}

void CPagorelApp::OnRecentFile(int index) {
    // The list can be shorter than kRecentFileCount, so the menu index is checked against its
    // actual length.
    if (index < 0 || index >= static_cast<int>(recentFiles_.Entries().size())) return;
    const std::string path = recentFiles_.Entries()[index];
    // A false result means Missing or Unreadable, and either case removes the entry.
    if (OpenDocumentFile(path)) return;
    // A listed file that can no longer be opened leaves the list.
    recentFiles_.Remove(path);
    SaveRecentFiles();
    frame_->SetRecentFiles(recentFiles_.Entries(), ID_FILE_MRU_FIRST);
}

void CPagorelApp::OnPageView() {
    pageView_ = !pageView_;
    // The choice is written and flushed at once, then applied to the open book and laid out again.
    profile_->WriteInt(kSettingsGroup, kPageViewKey, pageView_ ? 1 : 0);
    profile_->Flush();
    frame_->SetMenuCheck(ID_PAGE_VIEW, pageView_);
    ApplyPageViewChoice();
    view_->LayOutShowingProgress();
    view_->Refresh();
}

void CPagorelApp::OnContentsPanel() {
    const bool shown = !contents_->IsShown();
    // F9 brings the table of contents.
    if (shown) contents_->ShowTab(ContentsTree::Tab::Contents);
    contents_->SetShown(shown);
    // Visibility is saved and flushed on each toggle, not only at exit.
    contents_->Save(*profile_, kSettingsGroup);
    profile_->Flush();
    frame_->SetMenuCheck(ID_CONTENTS_PANEL, contents_->IsShown());
    view_->SetFocus();
}

void CPagorelApp::OnBookmarkCommand(int commandId) {
    KsDocView& view = document_->GetDocView();
    DocViewDriver driver(view);
    if (!driver.HasDocument()) return;
    if (commandId == ID_ADD_BOOKMARK)
        (void)driver.DoCommand(DCMD_SET_BOOKMARK, 0);  // 0: the next free number
    else if (commandId == ID_REMOVE_BOOKMARK)
        (void)view.removeNumberedBookmarksOnPage();
    else
        (void)driver.DoCommand(DCMD_OPEN_BOOKMARK, commandId - ID_BOOKMARK_FIRST);
    UpdateBookmarkMenu();
    view_->Refresh();
}

void CPagorelApp::UpdateBookmarkMenu() {
    std::vector<std::pair<int, std::string>> items;
    KsDocView& view = document_->GetDocView();
    // With no document, the record passed to BookmarkMenuEntries is null.
    const TnFileHistRecord* record = view.getDocument() ? view.findFileRecord() : nullptr;
    for (const BookmarkMenuEntry& entry : BookmarkMenuEntries(record))
        items.emplace_back(ID_BOOKMARK_FIRST + entry.number, entry.label);
    frame_->SetMenuList(ID_BOOKMARK_LIST, items);
    ShellTrace::Get().Bookmarks(static_cast<int>(items.size()));
}

void CPagorelApp::SaveRecentFiles() {
    if (!profile_) return;
    const auto& entries = recentFiles_.Entries();
    for (int i = 0; i < kRecentFileCount; ++i) {
        const std::string key = RecentFileList::ProfileKey(i);
        // Slots past the list's end are deleted, so a list that shrank leaves no old entries. For
        // example, with 3 entries, slots 3 to kRecentFileCount-1 are removed.
        if (i < static_cast<int>(entries.size()))
            profile_->WriteText(RecentFileList::kProfileGroup, key, entries[i]);
        else
            profile_->DeleteValue(RecentFileList::kProfileGroup, key);
    }
    profile_->Flush();
}

void CPagorelApp::ShowMessage(const std::string& text, const std::string& caption) {
    ShellTrace::Get().Message(text);
    // An empty caption is replaced by kAppTitle; every message is traced before the box is shown.
    ShowMessageBox(frame_.get(), text, caption.empty() ? std::string(kAppTitle) : caption);
}
