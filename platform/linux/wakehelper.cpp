#include "platform/linux/wakehelper.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

constexpr int kReplyTimeoutMs = 3000;

// The helper's first byte: 0 once its timer is made, else why not.
int firstReply(int sock) {
    pollfd p{sock, POLLIN, 0};
    if (poll(&p, 1, kReplyTimeoutMs) != 1) {
        return ETIMEDOUT;
    }
    char status = EIO;
    if (recv(sock, &status, 1, 0) != 1) {
        return EIO;
    }
    return status;
}

}  // namespace

QString wakeHelperPath() {
    // Beside the program in a build tree; under its prefix wherever it was installed.
    const QString dir = QCoreApplication::applicationDirPath();
    for (const QString& path : {dir + QStringLiteral("/tivora-wake-alarm"),
                                dir + QStringLiteral("/../libexec/tivora/tivora-wake-alarm")}) {
        if (!dir.isEmpty() && QFileInfo(path).isExecutable()) {
            return path;
        }
    }
    return QStringLiteral(TIVORA_INSTALLED_WAKE_HELPER);
}

int startWakeHelper(const QString& path) {
    const QByteArray file = QFile::encodeName(path);
    if (access(file.constData(), X_OK) != 0) {
        errno = ENOENT;
        return -1;
    }
    int pair[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) {
        return -1;
    }
    // dup2 onto itself would keep close-on-exec set, so the helper's end must not be 3.
    int theirs = pair[1];
    if (theirs == kWakeHelperSocketFd) {
        theirs = fcntl(pair[1], F_DUPFD_CLOEXEC, kWakeHelperSocketFd + 1);
        close(pair[1]);
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, theirs, kWakeHelperSocketFd);
    char* const argv[] = {const_cast<char*>(file.constData()), nullptr};
    char* const envp[] = {nullptr};
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, file.constData(), &actions, nullptr, argv, envp);
    posix_spawn_file_actions_destroy(&actions);
    close(theirs);
    const int error = spawned != 0 ? spawned : firstReply(pair[0]);
    if (error != 0) {
        close(pair[0]);
        if (spawned == 0) {
            kill(pid, SIGKILL);  // harmless once it has exited; ends it if it hangs
            while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
            }
        }
        errno = error;
        return -1;
    }
    // It runs as long as the program: the socket closing with the program ends it.
    return pair[0];
}
