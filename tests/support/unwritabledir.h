#pragma once

#include <QFile>
#include <QString>

#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

// Runs `body` in a child process that cannot create files in `dir` but can still write the
// files in it: the directory is made read-only for its owner, and the child gives up the
// capabilities that let root write anywhere, so this holds when the tests run as root too.
// Returns `body`'s result; kNotUnwritable when the child could still create a file there, so
// a test never passes without having met the fault.
class UnwritableDir {
public:
    static constexpr int kNotUnwritable = 90;

    // Messages the child wrote to standard error go to `stderrPath` when it is given.
    static int run(const QString& dir, const std::function<bool()>& body,
                   const QString& stderrPath = {}) {
        const QByteArray path = QFile::encodeName(dir);
        struct stat before {};
        if (stat(path.constData(), &before) != 0 || chmod(path.constData(), 0555) != 0) {
            return -1;
        }
        const pid_t child = fork();
        if (child == 0) {
            _exit(childMain(dir, body, stderrPath));
        }
        int status = -1;
        waitpid(child, &status, 0);
        chmod(path.constData(), before.st_mode & 07777);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    static int childMain(const QString& dir, const std::function<bool()>& body,
                         const QString& stderrPath) {
        if (!stderrPath.isEmpty() &&
            !freopen(QFile::encodeName(stderrPath).constData(), "w", stderr)) {
            return 91;
        }
        if (!dropFileOverrides()) {
            return 92;
        }
        QFile probe(dir + QStringLiteral("/probe"));
        if (probe.open(QIODevice::WriteOnly)) {
            return kNotUnwritable;
        }
        const bool ok = body();
        fflush(stderr);
        return ok ? 0 : 1;
    }

    static bool dropFileOverrides() {
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        __user_cap_data_struct data[2]{};
        if (syscall(SYS_capget, &header, data) != 0) {
            return false;
        }
        for (const int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER}) {
            data[cap / 32].effective &= ~(1U << (cap % 32));
        }
        return syscall(SYS_capset, &header, data) == 0;
    }
};
