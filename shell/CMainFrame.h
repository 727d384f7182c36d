#pragma once

#include <functional>
#include <string>

#include "shell/platform/FrameWindow.h"

class Profile;

// The reader's main window: menus, toolbar, keys, status bar with the link to the README, the
// saved placement ("MAIN_WP" in the profile) and, in a build that asks for it, the advertisement
// asked before closing.
class CMainFrame final : public FrameWindow {
public:
    // Commands and dropped files go to the application.
    struct Handlers {
        std::function<void(int commandId)> command;
        std::function<void(const std::vector<std::string>& paths)> filesDropped;
    };

    // `readmePath`: the README the status bar links to ("" for no link).
    CMainFrame(Profile& profile, Handlers handlers, std::string readmePath);

    // Creates the window with title "Quillet" and restores the saved placement. False when the
    // toolkit could not make it.
    bool OnCreate();

    // The profile value of the placement.
    static const char* const kPlacementKey;

protected:
    void OnCommand(int commandId) override;
    bool OnCloseRequest() override;
    void OnBeforeDestroy() override;
    void OnFilesDropped(const std::vector<std::string>& paths) override;

private:
    void RestorePlacement();

    Profile& profile_;
    Handlers handlers_;
    std::string readmePath_;
};

// The optional advertisement library, only in a build with QUILLET_PROMO: "libpromo.so" beside
// the program or on the library path, with
// `int promo_show(void* window, const char16_t* product, const char16_t* address)`. Its answer,
// or 0 when the library or the function is missing (and always 0 in the default build); 2 means
// "do not close".
int AskPromoLibrary(void* window);
