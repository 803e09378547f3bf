#include "app/clockapp.h"

#include <cstdlib>

int main(int argc, char** argv) {
    // The list windows hang below the main window, which Wayland does not let a program
    // arrange; XWayland does.
    if (std::getenv("WAYLAND_DISPLAY") && std::getenv("DISPLAY") &&
        !std::getenv("QT_QPA_PLATFORM")) {
        setenv("QT_QPA_PLATFORM", "xcb", 0);
    }
    CClockApp app(argc, argv);
    return app.InitInstance();
}
