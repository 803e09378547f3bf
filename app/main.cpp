#include "app/clockapp.h"
#include "app/commandline.h"
#include "platform/desktopid.h"
#include "platform/linux/quitsignals.h"
#include "platform/linux/singleinstance.h"

#include <QCoreApplication>
#include <QDir>

#include <cstdio>
#include <cstdlib>

#include <sys/resource.h>

namespace {

void printError(const QString& message) {
    std::fprintf(stderr, "tivora: %s\n", message.toLocal8Bit().constData());
}

QStringList argumentsOf(int argc, char** argv) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i) {
        arguments << QString::fromLocal8Bit(argv[i]);
    }
    return arguments;
}

// The soft limit of 1,024 descriptors only guards select(), which nothing here uses; a busy
// session (many connections to the one-copy socket, the sound server, the bus) can reach it,
// and then the audio module cannot even be loaded.
void raiseDescriptorLimit() {
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        ::setrlimit(RLIMIT_NOFILE, &limit);
    }
}

}  // namespace

int main(int argc, char** argv) {
    // The list windows hang below the main window, which Wayland does not let a program
    // arrange; XWayland does.
    if (std::getenv("WAYLAND_DISPLAY") && std::getenv("DISPLAY") &&
        !std::getenv("QT_QPA_PLATFORM")) {
        setenv("QT_QPA_PLATFORM", "xcb", 0);
    }
    raiseDescriptorLimit();
    // Before any application object: --help, --version and commands for a running copy
    // need no display.
    const StartRequest request = parseCommandLine(argumentsOf(argc, argv));
    switch (request.action) {
        case StartAction::Help:
        case StartAction::Version:
            std::fputs(request.text.toLocal8Bit().constData(), stdout);
            return 0;
        case StartAction::Error:
            printError(request.text);
            return 1;
        default:
            break;
    }

    // Two copies in one directory would ring the same alarms and rewrite the same files.
    SingleInstance instance(QDir::currentPath());
    if (!instance.acquire()) {
        if (request.hidden) {
            return 0;  // a start at login finds the clock already running: leave it be
        }
        QCoreApplication core(argc, argv);
        QString message;
        const int code = exitCodeOfReply(instance.send(instanceCommandOf(request.action)), message);
        if (!message.isEmpty()) {
            printError(message);
        }
        return code;
    }
    if (request.action != StartAction::Run) {
        printError(QStringLiteral("No copy of Tivora is running in %1.").arg(QDir::currentPath()));
        return 1;
    }
    // From here on a signal to end waits for the event loop, which ends the program properly.
    QuitSignals::catchSignals();
    // The window class's instance half, which X11 takes from the program's file name.
    if (!qEnvironmentVariableIsSet("RESOURCE_NAME")) {
        qputenv("RESOURCE_NAME", kDesktopId);
    }
    // The window changes a strip of a few kilobytes at a time (the title, 20 frames a second
    // while a track plays). Through shared memory each frame costs the X server's completion
    // event and a second wake-up of the program; sent plainly it costs neither. Read when the
    // connection opens, and not passed on to programs started from here.
    const bool ownShmChoice = !qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM");
    if (ownShmChoice) {
        qputenv("QT_XCB_NO_MITSHM", "1");
    }
    CClockApp app(argc, argv);
    if (ownShmChoice) {
        qunsetenv("QT_XCB_NO_MITSHM");
    }
    return app.InitInstance(request, instance);
}
