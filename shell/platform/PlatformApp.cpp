#include "shell/platform/PlatformApp.h"

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/log.h>

#include <csignal>
#include <cstdio>

namespace {

PlatformApp* g_app = nullptr;

class WxShellApp : public wxApp {
public:
    bool OnInit() override {
        // wxApp::OnInit would parse the command line itself and refuse a book's name that
        // starts with "-"; the reader takes its one argument as it is.
        // A failed toolkit check is our fault: reported on standard error, never as a modal
        // box that would stop the window (and every test driving it).
        wxSetAssertHandler(&WxShellApp::OnAssert);
#ifdef NDEBUG
        // The toolkit's own debug messages ("... lost focus even though it didn't have it") are
        // for its developers: a release build keeps standard error for the reader's messages.
        wxLog::SetLogLevel(wxLOG_Info);
#endif
        SetAppName("quillet");
        SetAppDisplayName("Quillet");
        // Ending by signal goes through the main loop, so the window closes as the user would
        // close it (placement saved, memory released and checked).
        SetSignalHandler(SIGTERM, &WxShellApp::OnSignal);
        SetSignalHandler(SIGINT, &WxShellApp::OnSignal);
        std::vector<std::string> arguments;
        for (int i = 1; i < argc; ++i)
            arguments.push_back(argv[i].utf8_string());
        initialised_ = g_app->InitInstance(arguments);
        return initialised_;
    }

    int OnExit() override {
        const int status = initialised_ ? g_app->ExitInstance() : 1;
        wxApp::OnExit();
        return status;
    }

private:
    static void OnAssert(const wxString& file, int line, const wxString& func, const wxString& cond,
                         const wxString& msg) {
        std::fprintf(stderr, "quillet: toolkit check failed: %s:%d %s: %s %s\n",
                     file.utf8_string().c_str(), line, func.utf8_string().c_str(),
                     cond.utf8_string().c_str(), msg.utf8_string().c_str());
    }

    static void OnSignal(int) {
        if (g_app) g_app->OnTerminateRequest();
    }

    bool initialised_ = false;
};

}  // namespace

wxIMPLEMENT_APP_NO_MAIN(WxShellApp);

int RunPlatformApp(int argc, char** argv, std::unique_ptr<PlatformApp> app) {
    g_app = app.get();
    const int status = wxEntry(argc, argv);
    g_app = nullptr;
    return status;
}

void PumpPaintEvents() {
    if (wxEventLoopBase* loop = wxEventLoopBase::GetActive()) loop->YieldFor(wxEVT_CATEGORY_UI);
}
