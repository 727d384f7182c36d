// quillet: the reader window. `--help`, `--version` and `--register-desktop` are answered
// before the toolkit starts, so they need no display.
#include <clocale>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "shell/AppInfo.h"
#include "shell/CPagorelApp.h"
#include "shell/DesktopRegistration.h"

#ifndef QUILLET_INSTALLED_ICON
// An empty icon path when the build sets none; it is passed to CurrentDesktopPlaces as the
// installed icon.
#define QUILLET_INSTALLED_ICON ""
#endif

namespace {

// Registers the reader with the desktop and reports each step on stdout; it returns 1 when there
// is no data folder or any step failed, otherwise 0.
int RegisterDesktop() {
    const DesktopPlaces places = CurrentDesktopPlaces(QUILLET_INSTALLED_ICON);
    const DesktopRegistration result = RegisterWithDesktop(places, RunDesktopTool);
    // The check comes after the registration call, so RegisterWithDesktop runs even without a data
    // folder; only the report is skipped.
    if (places.dataHome.empty()) {
        std::fprintf(stderr, "quillet: no data folder ($XDG_DATA_HOME or $HOME) to register in\n");
        return 1;
    }
    std::printf("desktop entry: %s/applications/quillet.desktop (%s)\n", places.dataHome.c_str(),
                result.entryWritten ? "written" : "unchanged");
    std::printf("book types: %s/mime/packages/quillet.xml (%s)\n", places.dataHome.c_str(),
                result.mimePackageWritten ? "written" : "unchanged");
    for (const std::string& type : result.madeDefaultFor)
        std::printf("default program for %s (it had none)\n", type.c_str());
    if (result.failed) std::fprintf(stderr, "quillet: some registration steps failed\n");
    return result.failed ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
    // Takes the user's locale from the environment for the C library's text functions.
    std::setlocale(LC_ALL, "");
    // argv[0], the program's own path, is left out of the parsed arguments.
    const CommandLine line = ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    switch (line.action) {
        case CommandLine::Action::Help:
            std::fputs(HelpText().c_str(), stdout);
            return 0;
        case CommandLine::Action::Version:
            std::fputs(VersionText().c_str(), stdout);
            return 0;
        case CommandLine::Action::RegisterDesktop:
            return RegisterDesktop();
        // Exit status 2 marks a usage error, distinct from 1 for a failed registration.
        case CommandLine::Action::Wrong:
            std::fprintf(stderr, "quillet: %s (quillet --help tells the usage)\n",
                         line.wrong.c_str());
            return 2;
        case CommandLine::Action::Read:
            break;
    }
    // Only the Read action reaches the toolkit, which is given the unchanged argc and argv.
    return RunPlatformApp(argc, argv, std::make_unique<CPagorelApp>());
}
