#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

// Registers a reader that was not installed (run from its build folder) with the user's desktop,
// when asked to (`quillet --register-desktop`; an installed reader is registered by its package),
// after the freedesktop.org conventions: its desktop entry in the user's applications folder (so
// "Open with" offers it for its books), the declaration of the book types the shared database
// lacks in the user's MIME packages, and the reader as the default program only for the types
// that have no default yet: another program's place is never taken. Files are written only when
// missing or different, so a second run changes nothing. The result tells what happened.

struct DesktopPlaces {
    std::string dataHome;     // $XDG_DATA_HOME or ~/.local/share; "" registers nothing
    std::string programPath;  // absolute path of the running program
    std::string icon;         // a theme icon name or an absolute icon file path
};

// Runs an outside tool (xdg-mime, update-mime-database ...): its standard output when it ran
// and succeeded, nothing otherwise.
using DesktopToolRunner =
    std::function<std::optional<std::string>(const std::vector<std::string>&)>;

struct DesktopRegistration {
    bool entryWritten = false;        // quillet.desktop was missing or different
    bool mimePackageWritten = false;  // the reader's MIME package was missing or different
    bool mimeDatabaseUpdated = false;
    // The types that had no default program, for which the reader was made the default.
    std::vector<std::string> madeDefaultFor;
    bool failed = false;  // some step failed (and was skipped)
};

DesktopRegistration RegisterWithDesktop(const DesktopPlaces& places,
                                        const DesktopToolRunner& runTool);

// The places of the running program: the data folder of the XDG rules, the program's path, and
// the icon found beside the program (installed, or in the source tree seen from a build folder),
// else the theme name.
DesktopPlaces CurrentDesktopPlaces(const std::string& installedIconPath);

// The real runner: the tool from $PATH, a few seconds at most.
std::optional<std::string> RunDesktopTool(const std::vector<std::string>& arguments);

// Writes `text` to `path` only when the file is missing or holds something else (through a
// temporary file renamed over it). True when the file was written; `failed` set on an error.
bool WriteFileWhenChanged(const std::string& path, const std::string& text, bool& failed);
