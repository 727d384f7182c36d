#pragma once

#include <memory>
#include <string>
#include <vector>

#include "shell/RecentFileList.h"
#include "shell/SearchPair.h"
#include "shell/platform/PlatformApp.h"

struct ReaderFolders;
class CMainFrame;
class ContentsPanel;
class CPagorelDoc;
class CPagorelView;
class Profile;

// The reader application: starts the engine's fonts, the profile, the main window with its
// document and view, opens a book named on the command line, cleans the work folder, and shuts
// everything down in order at the end. It writes nothing outside its three folders
// (ReaderFolders.h); registering with the desktop belongs to installation.
class CPagorelApp final : public PlatformApp {
public:
    CPagorelApp();
    ~CPagorelApp() override;

    bool InitInstance(const std::vector<std::string>& arguments) override;
    int ExitInstance() override;
    void OnTerminateRequest() override;

    // Opens a book from the command line, the open dialog, the recent list or a drop. False
    // when it was refused or missing (the open book then stays as it was).
    bool OpenDocumentFile(const std::string& path);

    // The profile's name ("quillet"), its group of the reader's own settings, and the value
    // that keeps the View menu's "Page View" choice.
    static const char* const kProfileName;
    static const char* const kSettingsGroup;
    static const char* const kPageViewKey;

private:
    void OnCommand(int commandId);
    void OnFileOpen();
    void OnRecentFile(int index);
    void OnPageView();
    void OnContentsPanel();
    void OnInformation();
    void OnFind();
    // F3, Shift+F3: a step of the last search with the dialog closed; messages in the status bar.
    void OnFindAgain(SearchButton button);
    void OnSettings();
    // The reader's own settings: read from the profile (bounded) into the document at start,
    // written back after the Settings dialog applied them and at the end (the zoom too).
    void LoadReaderSettings();
    void SaveReaderSettings();
    // The book dialogs open only while a document is loaded.
    void EnableBookCommands();
    // Bookmarks menu: set, remove, open; the list follows the open book's record.
    void OnBookmarkCommand(int commandId);
    void UpdateBookmarkMenu();
    void ApplyPageViewChoice();
    void SaveRecentFiles();
    // A message box; the caption is the program's name unless given.
    void ShowMessage(const std::string& text, const std::string& caption = "");
    // File > Close (Ctrl+W): the window shows no book afterwards.
    void OnCloseBook();
    // View > Default Size (Ctrl+0).
    void OnDefaultSize();
    void StartFonts();
    // The reader's folders, with the files of earlier versions' folders moved in.
    static ReaderFolders PrepareFolders();

    std::unique_ptr<Profile> profile_;
    RecentFileList recentFiles_;
    std::unique_ptr<CPagorelDoc> document_;
    std::unique_ptr<CMainFrame> frame_;
    std::unique_ptr<CPagorelView> view_;
    std::unique_ptr<ContentsPanel> contents_;
    bool pageView_ = false;
    int defaultFontSize_ = 0;
    // The README the status bar and Help > About point to ("" when none was found).
    std::string readmePath_;
    // The search dialog's text and check box, kept between openings.
    std::string searchText_;
    bool searchCaseSensitive_ = false;
    // A request to end came while a dialog was open: the window closes once it has returned.
    bool closeAfterDialog_ = false;
};
