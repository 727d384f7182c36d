// quillet-test-drop WINDOW X Y PATH: drops a file on an X window as a file manager does (the
// XDND protocol, version 5), so the window tests can drop a book onto the reader. X and Y are
// root coordinates. Exits 0 when the target took the drop, 1 when it refused or did not answer
// within 5 seconds, 2 on bad arguments.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>

#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr long kVersion = 5;
constexpr int kTimeoutMs = 5000;

std::string FileUri(const std::string& path) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string uri = "file://";
    for (const unsigned char c : path) {
        if (std::isalnum(c) || std::strchr("/-._~", c)) {
            uri += static_cast<char>(c);
        } else {
            uri += '%';
            uri += kHex[c >> 4];
            uri += kHex[c & 15];
        }
    }
    return uri + "\r\n";
}

struct Atoms {
    Atom aware, enter, position, status, drop, finished, leave, selection, copy, uriList;
    explicit Atoms(Display* d)
        : aware(XInternAtom(d, "XdndAware", False)),
          enter(XInternAtom(d, "XdndEnter", False)),
          position(XInternAtom(d, "XdndPosition", False)),
          status(XInternAtom(d, "XdndStatus", False)),
          drop(XInternAtom(d, "XdndDrop", False)),
          finished(XInternAtom(d, "XdndFinished", False)),
          leave(XInternAtom(d, "XdndLeave", False)),
          selection(XInternAtom(d, "XdndSelection", False)),
          copy(XInternAtom(d, "XdndActionCopy", False)),
          uriList(XInternAtom(d, "text/uri-list", False)) {}
};

void Send(Display* display, Window target, Atom type, long l0, long l1, long l2, long l3, long l4) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.display = display;
    event.xclient.window = target;
    event.xclient.message_type = type;
    event.xclient.format = 32;
    event.xclient.data.l[0] = l0;
    event.xclient.data.l[1] = l1;
    event.xclient.data.l[2] = l2;
    event.xclient.data.l[3] = l3;
    event.xclient.data.l[4] = l4;
    XSendEvent(display, target, False, NoEventMask, &event);
    XFlush(display);
}

// The window's XDND version, 0 when it takes no drops.
long AwareVersion(Display* display, Window window, const Atoms& atoms) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    long version = 0;
    if (XGetWindowProperty(display, window, atoms.aware, 0, 1, False, AnyPropertyType, &type,
                           &format, &count, &after, &data) == Success &&
        data && count == 1 && format == 32)
        version = *reinterpret_cast<long*>(data);
    if (data) XFree(data);
    return version;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: quillet-test-drop WINDOW X Y PATH\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "quillet-test-drop: no display\n");
        return 2;
    }
    const Window target = std::strtoul(argv[1], nullptr, 0);
    const long x = std::atol(argv[2]);
    const long y = std::atol(argv[3]);
    const std::string uri = FileUri(argv[4]);
    const Atoms atoms(display);
    const long version = AwareVersion(display, target, atoms);
    if (version < 3) {
        std::fprintf(stderr, "quillet-test-drop: window 0x%lx takes no drops\n", target);
        return 1;
    }
    const long used = version < kVersion ? version : kVersion;
    const Window source =
        XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    XSetSelectionOwner(display, atoms.selection, source, CurrentTime);
    Send(display, target, atoms.enter, static_cast<long>(source), used << 24,
         static_cast<long>(atoms.uriList), None, None);
    Send(display, target, atoms.position, static_cast<long>(source), 0, (x << 16) | y, CurrentTime,
         static_cast<long>(atoms.copy));

    int result = 1;
    bool dropped = false;
    const auto start = std::chrono::steady_clock::now();
    const int fd = ConnectionNumber(display);
    for (;;) {
        const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
                                 std::chrono::steady_clock::now() - start)
                                 .count();
        if (elapsed > kTimeoutMs) break;
        if (!XPending(display)) {
            pollfd p{fd, POLLIN, 0};
            poll(&p, 1, 50);
            continue;
        }
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == ClientMessage && event.xclient.message_type == atoms.status) {
            if (dropped) continue;
            if (!(event.xclient.data.l[1] & 1)) {
                std::fprintf(stderr, "quillet-test-drop: the window refused the file\n");
                Send(display, target, atoms.leave, static_cast<long>(source), 0, 0, 0, 0);
                break;
            }
            Send(display, target, atoms.drop, static_cast<long>(source), 0, CurrentTime, 0, 0);
            dropped = true;
        } else if (event.type == ClientMessage && event.xclient.message_type == atoms.finished) {
            result = 0;
            break;
        } else if (event.type == SelectionRequest) {
            const XSelectionRequestEvent& request = event.xselectionrequest;
            XEvent reply{};
            reply.xselection.type = SelectionNotify;
            reply.xselection.display = display;
            reply.xselection.requestor = request.requestor;
            reply.xselection.selection = request.selection;
            reply.xselection.target = request.target;
            reply.xselection.time = request.time;
            reply.xselection.property = None;
            if (request.target == atoms.uriList) {
                XChangeProperty(display, request.requestor, request.property, atoms.uriList, 8,
                                PropModeReplace, reinterpret_cast<const unsigned char*>(uri.data()),
                                static_cast<int>(uri.size()));
                reply.xselection.property = request.property;
            }
            XSendEvent(display, request.requestor, False, NoEventMask, &reply);
            XFlush(display);
        }
    }
    XDestroyWindow(display, source);
    XCloseDisplay(display);
    if (result != 0 && !dropped) std::fprintf(stderr, "quillet-test-drop: no answer\n");
    return result;
}
