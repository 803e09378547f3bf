// Tells when a program's first frame reaches the screen: polls one pixel of the root window
// until it changes from what it showed at start, then prints the CLOCK_MONOTONIC time of the
// change in seconds. Prints "ready" once it has read the pixel, so the caller can start the
// program after it.
//
//     first_frame X Y [TIMEOUT_SECONDS]
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

double monotonicSeconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

unsigned long pixelAt(Display* display, Window root, int x, int y) {
    XImage* image = XGetImage(display, root, x, y, 1, 1, AllPlanes, ZPixmap);
    if (!image) {
        return ~0ul;
    }
    const unsigned long pixel = XGetPixel(image, 0, 0);
    XDestroyImage(image);
    return pixel;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: first_frame X Y [TIMEOUT_SECONDS]\n");
        return 2;
    }
    const int x = std::atoi(argv[1]);
    const int y = std::atoi(argv[2]);
    const double timeout = argc > 3 ? std::atof(argv[3]) : 20.0;
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "first_frame: cannot open the display\n");
        return 1;
    }
    const Window root = DefaultRootWindow(display);
    const unsigned long before = pixelAt(display, root, x, y);
    std::printf("ready %lx\n", before);
    std::fflush(stdout);
    const double deadline = monotonicSeconds() + timeout;
    const timespec pause{0, 500000};  // 0.5 ms: fine enough, and light on the X server
    while (monotonicSeconds() < deadline) {
        const unsigned long now = pixelAt(display, root, x, y);
        if (now != before) {
            std::printf("%.6f %lx\n", monotonicSeconds(), now);
            XCloseDisplay(display);
            return 0;
        }
        nanosleep(&pause, nullptr);
    }
    XCloseDisplay(display);
    std::fprintf(stderr, "first_frame: the pixel did not change\n");
    return 1;
}
