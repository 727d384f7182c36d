#pragma once

#include <memory>
#include <string>
#include <vector>

// The application object of the toolkit, reduced to what the reader needs: a start that may
// fail, an end, and a request to end from outside (SIGTERM or SIGINT, e.g. a test stopping the
// window). The toolkit's main loop runs between InitInstance and ExitInstance.
class PlatformApp {
public:
    virtual ~PlatformApp() = default;
    // `arguments` are the command line words after the program name, in UTF-8. False ends the
    // program at once (ExitInstance is not called then).
    virtual bool InitInstance(const std::vector<std::string>& arguments) = 0;
    // After the last window is gone; returns the exit status.
    virtual int ExitInstance() = 0;
    // The process was asked to end: close the main window without asking the user.
    virtual void OnTerminateRequest() = 0;
};

// Runs the toolkit with the application and returns the exit status.
int RunPlatformApp(int argc, char** argv, std::unique_ptr<PlatformApp> app);

// Lets the toolkit repaint windows (paint and size events only; user input waits) in the middle
// of long work on the user-interface thread, such as loading a huge book.
void PumpPaintEvents();
