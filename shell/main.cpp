// quillet: the reader window.
#include <clocale>
#include <memory>

#include "shell/CPagorelApp.h"

int main(int argc, char** argv) {
    std::setlocale(LC_ALL, "");
    return RunPlatformApp(argc, argv, std::make_unique<CPagorelApp>());
}
