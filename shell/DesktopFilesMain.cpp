// Writes the desktop entry and the MIME package of an installed reader:
//   quillet-desktop-files PROGRAM DATA_FOLDER
// gives DATA_FOLDER/applications/quillet.desktop and DATA_FOLDER/mime/packages/quillet.xml, the
// same texts `quillet --register-desktop` writes for a reader run from its build folder.
#include <cstdio>
#include <string>

#include "shell/DesktopEntry.h"
#include "shell/DesktopRegistration.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: quillet-desktop-files PROGRAM DATA_FOLDER\n");
        return 2;
    }
    const std::string program = argv[1];
    const std::string data = argv[2];
    bool failed = false;
    (void)WriteFileWhenChanged(data + "/applications/" + kDesktopFileName,
                               DesktopEntryText(program, kDesktopIconName), failed);
    (void)WriteFileWhenChanged(data + "/mime/packages/" + kMimePackageName, MimePackageText(),
                               failed);
    return failed ? 1 : 0;
}
