#include "platform/linux/timerfdwaketimer.h"
#include "platform/linux/wakehelper.h"
#include "support/eventloop.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QFile>
#include <QTemporaryDir>

#include <grp.h>
#include <linux/capability.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/timerfd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <limits>

namespace {

const QString kHelper = QStringLiteral(TIVORA_WAKE_HELPER_BUILT);

bool mayWake() {
    const int fd = timerfd_create(CLOCK_REALTIME_ALARM, TFD_CLOEXEC);
    if (fd >= 0) {
        close(fd);
    }
    return fd >= 0;
}

void dropAllCapabilities() {
    __user_cap_header_struct header{};
    header.version = _LINUX_CAPABILITY_VERSION_3;
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3]{};
    syscall(SYS_capset, &header, data);
}

// Runs `body` in a child process and gives its exit status, so a test can give up
// privileges without giving them up for the tests after it.
int inChild(const std::function<int()>& body) {
    const pid_t pid = fork();
    if (pid == 0) {
        _exit(body());
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 100;
}

// The fields of /proc/self/fdinfo/<fd>, such as "clockid" and "it_value".
QString fdinfo(int fd, const char* field) {
    QFile f(QStringLiteral("/proc/self/fdinfo/%1").arg(fd));
    if (!f.open(QIODevice::ReadOnly)) {
        return {};
    }
    for (const QByteArray& line : f.readAll().split('\n')) {
        if (line.startsWith(QByteArray(field) + ':')) {
            return QString::fromLatin1(line.mid(line.indexOf(':') + 1).trimmed());
        }
    }
    return {};
}

// Asks the helper behind `sock` for an expiry a second ago and waits for it to report it.
bool helperWakes(int sock) {
    const WakeHelperExpiry at = std::time(nullptr) - 1;
    if (send(sock, &at, sizeof(at), MSG_NOSIGNAL) != sizeof(at)) {
        return false;
    }
    pollfd p{sock, POLLIN, 0};
    char byte = 0;
    return poll(&p, 1, 5000) == 1 && recv(sock, &byte, 1, 0) == 1 && byte == kWakeHelperExpired;
}

// Why the helper stays beside the program rather than handing over a timer it made: the
// kernel checks the capability each time the timer is set, not only when it is made.
TEST(WakeHelper, TimerMadeWithTheCapabilityCannotBeSetWithoutIt) {
    const int fd = timerfd_create(CLOCK_REALTIME_ALARM, TFD_CLOEXEC);
    if (fd < 0) {
        GTEST_SKIP() << "this process may not make wake timers";
    }
    EXPECT_EQ(inChild([fd] {
                  dropAllCapabilities();
                  itimerspec expiry{};
                  expiry.it_value.tv_sec = std::time(nullptr) + 600;
                  return timerfd_settime(fd, TFD_TIMER_ABSTIME, &expiry, nullptr) != 0 &&
                                 errno == EPERM
                             ? 0
                             : 1;
              }),
              0);
    close(fd);
}

TEST(WakeHelper, SetsTheWakeTimerForAProcessWithoutTheCapability) {
    if (!mayWake()) {
        GTEST_SKIP() << "this process may not make wake timers";
    }
    EXPECT_EQ(inChild([] {
                  dropAllCapabilities();  // the helper, run as root, gets them back
                  if (mayWake()) {
                      return 1;
                  }
                  const int sock = startWakeHelper(kHelper);
                  return sock >= 0 && helperWakes(sock) ? 0 : 2;
              }),
              0);
}

TEST(WakeHelper, RefusedWithoutTheCapabilityInItsBoundingSet) {
    if (!mayWake()) {
        GTEST_SKIP() << "this process may not make wake timers";
    }
    EXPECT_EQ(inChild([] {
                  prctl(PR_CAPBSET_DROP, CAP_WAKE_ALARM, 0, 0, 0);
                  dropAllCapabilities();
                  const int sock = startWakeHelper(kHelper);
                  return sock < 0 && errno == EPERM ? 0 : 1;
              }),
              0);
}

TEST(WakeHelper, MissingHelperIsReportedAsMissing) {
    errno = 0;
    EXPECT_EQ(startWakeHelper(QStringLiteral("/nonexistent/tivora-wake-alarm")), -1);
    EXPECT_EQ(errno, ENOENT);
}

// What the package sets up: an unprivileged user, and the helper with the one file
// capability. The user's own process cannot set the timer; through the helper it can.
TEST(WakeHelper, FileCapabilityOnTheHelperAloneLetsAnUnprivilegedUserWake) {
    if (geteuid() != 0 || !mayWake() || std::system("command -v setcap >/dev/null") != 0) {
        GTEST_SKIP() << "needs root and setcap to set up the file capability";
    }
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString copy = dir.filePath(QStringLiteral("tivora-wake-alarm"));
    ASSERT_TRUE(QFile::copy(kHelper, copy));
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                          QFile::ReadOther | QFile::ExeOther);
    const QByteArray command = "setcap cap_wake_alarm+ep '" + QFile::encodeName(copy) + "'";
    if (std::system(command.constData()) != 0) {
        GTEST_SKIP() << "this file system takes no file capabilities";
    }
    EXPECT_EQ(inChild([&copy] {
                  const uid_t nobody = 65534;
                  if (setgroups(0, nullptr) != 0 || setgid(nobody) != 0 || setuid(nobody) != 0) {
                      return 3;
                  }
                  if (mayWake()) {
                      return 1;
                  }
                  const int sock = startWakeHelper(copy);
                  return sock >= 0 && helperWakes(sock) ? 0 : 2;
              }),
              0);
}

TEST(WakeHelper, EndsWhenTheProgramCloses) {
    if (!mayWake()) {
        GTEST_SKIP() << "this process may not make wake timers";
    }
    EXPECT_EQ(inChild([] {
                  const int sock = startWakeHelper(kHelper);
                  if (sock < 0) {
                      return 2;
                  }
                  close(sock);
                  int status = 0;
                  return wait(&status) > 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0 ? 0 : 1;
              }),
              0);
}

// Whether the helper behind `sock` reports an expiry within `ms`.
bool expiryWithin(int sock, int ms) {
    pollfd p{sock, POLLIN, 0};
    char byte = 0;
    return poll(&p, 1, ms) == 1 && recv(sock, &byte, 1, 0) == 1 && byte == kWakeHelperExpired;
}

bool sendExpiry(int sock, WakeHelperExpiry at, std::size_t bytes = sizeof(WakeHelperExpiry),
                std::size_t from = 0) {
    const auto* data = reinterpret_cast<const char*>(&at) + from;
    return send(sock, data, bytes, MSG_NOSIGNAL) == static_cast<ssize_t>(bytes);
}

// A program that stalls halfway through a message (or a slow socket) must not silence the
// alarm that is already set.
TEST(WakeHelper, HalfAMessageDoesNotHoldUpAnExpiry) {
    if (!mayWake()) {
        GTEST_SKIP() << "this process may not make wake timers";
    }
    EXPECT_EQ(
        inChild([] {
            const int sock = startWakeHelper(kHelper);
            const WakeHelperExpiry next = std::time(nullptr) - 1;
            if (sock < 0 || !sendExpiry(sock, std::time(nullptr) + 1) ||
                !sendExpiry(sock, next, 3)) {
                return 2;
            }
            if (!expiryWithin(sock, 5000)) {
                return 3;
            }
            return sendExpiry(sock, next, sizeof(next) - 3, 3) && expiryWithin(sock, 5000) ? 0 : 4;
        }),
        0);
}

// A time no program means leaves the timer alone; before, a negative one woke at once.
TEST(WakeHelper, IgnoresATimeOutOfRange) {
    if (!mayWake()) {
        GTEST_SKIP() << "this process may not make wake timers";
    }
    EXPECT_EQ(inChild([] {
                  const int sock = startWakeHelper(kHelper);
                  if (sock < 0) {
                      return 2;
                  }
                  for (const WakeHelperExpiry bad :
                       {WakeHelperExpiry(-5), std::numeric_limits<WakeHelperExpiry>::min(),
                        std::numeric_limits<WakeHelperExpiry>::max(), kWakeHelperLatest + 1}) {
                      if (!sendExpiry(sock, bad)) {
                          return 3;
                      }
                  }
                  if (expiryWithin(sock, 1500)) {
                      return 4;
                  }
                  return helperWakes(sock) ? 0 : 5;  // and it still listens
              }),
              0);
}

TEST(TimerfdWakeTimer, ArmsAnAbsoluteAlarmClockTimerAndSaysWhenItExpires) {
    if (!mayWake()) {
        GTEST_SKIP() << "this process may not make wake timers";
    }
    ensureCoreApplication();
    TimerfdWakeTimer timer;
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    ASSERT_TRUE(timer.arm(now + 3600));
    bool sawAlarmClock = false;
    for (int fd = 3; fd < 1024; ++fd) {
        sawAlarmClock = sawAlarmClock || fdinfo(fd, "clockid") == QStringLiteral("8");
    }
    EXPECT_TRUE(sawAlarmClock);
    int expiries = 0;
    QObject::connect(&timer, &WakeTimer::expired, [&expiries] { ++expiries; });
    ASSERT_TRUE(timer.arm(now - 5));  // already past: expires at once
    QDeadlineTimer deadline(5000);
    while (expiries == 0 && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
    EXPECT_EQ(expiries, 1);
    timer.disarm();
}

// The user reads the same words on standard error as in the README.
TEST(TimerfdWakeTimer, HintIsTheReadmesWords) {
    QFile readme(QStringLiteral(TIVORA_TEST_DATA "/../../README.md"));
    ASSERT_TRUE(readme.open(QIODevice::ReadOnly));
    QString hint = TimerfdWakeTimer::enableHint();
    hint.replace(QStringLiteral(TIVORA_INSTALLED_WAKE_HELPER),
                 QStringLiteral("/usr/libexec/tivora/tivora-wake-alarm"));  // the package's
    EXPECT_TRUE(QString::fromUtf8(readme.readAll()).contains(hint)) << qPrintable(hint);
}

}  // namespace
