#include "support/coreaccess.h"
#include "support/fakeclock.h"
#include "support/fakeplayer.h"
#include "support/faketray.h"
#include "support/filecontent.h"
#include "support/testwindows.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <thread>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// A socket in place of a bus, which counts who connects. It turns every caller away at once:
// a bus that never answered would hold the caller in the bus library's connection thread
// until its timeout.
class CountingBus {
public:
    ~CountingBus() {
        if (m_fd >= 0) {
            ::shutdown(m_fd, SHUT_RDWR);  // ends the doorkeeper's accept()
            m_doorkeeper.join();
            ::close(m_fd);
        }
    }
    // The address to give the bus library, or empty when the socket could not be made.
    QByteArray listen(const QString& path) {
        const QByteArray name = QFile::encodeName(path);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        if (name.size() >= static_cast<int>(sizeof address.sun_path)) {
            return {};
        }
        std::copy(name.begin(), name.end(), address.sun_path);
        m_fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (m_fd < 0 ||
            ::bind(m_fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(m_fd, 8) != 0) {
            return {};
        }
        m_doorkeeper = std::thread([this] {
            for (int caller; (caller = ::accept(m_fd, nullptr, nullptr)) >= 0;) {
                ++m_callers;
                ::close(caller);
            }
        });
        return "unix:path=" + name;
    }
    int callers() const { return m_callers; }

private:
    int m_fd = -1;
    std::atomic<int> m_callers{0};
    std::thread m_doorkeeper;
};

// Timers of the clocks that wake a sleeping machine, open in this process.
QStringList wakeClockTimers() {
    QStringList found;
    const QDir fds(QStringLiteral("/proc/self/fdinfo"));
    for (const QString& fd : fds.entryList(QDir::Files)) {
        QFile info(fds.filePath(fd));
        if (!info.open(QIODevice::ReadOnly)) {
            continue;  // closed since the listing
        }
        for (const QByteArray& line : info.readAll().split('\n')) {
            const QByteArray field = line.simplified();
            if (field == "clockid: 8" || field == "clockid: 9") {
                found << fd + QLatin1Char(' ') + QString::fromLatin1(field);
            }
        }
    }
    return found;
}

}  // namespace

// The windows as the other widget tests open them reach no service of the machine: run as
// root, as CI runs them, a real wake timer could wake the machine, and the system bus is the
// machine's own; the session bus is the desktop's of whoever runs them.
class TestTestServices : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    CountingBus m_systemBus;
    CountingBus m_sessionBus;
    FakeClock m_clock{1765440000000};  // 2025-12-11 8:00:00 AM UTC
    FakePlayerFactory m_players;
    ScriptedRandom m_random{{0}};
    FakeTray* m_tray = nullptr;

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        // Before anything in this process asks for a bus: whoever connects knocks here.
        const QByteArray system = m_systemBus.listen(m_dir.filePath(QStringLiteral("system")));
        const QByteArray session = m_sessionBus.listen(m_dir.filePath(QStringLiteral("session")));
        QVERIFY(!system.isEmpty() && !session.isEmpty());
        qputenv("DBUS_SYSTEM_BUS_ADDRESS", system);
        qputenv("DBUS_SESSION_BUS_ADDRESS", session);
        QVERIFY(wakeClockTimers().isEmpty());
    }

    void aWindowWithAnAlarmDueArmsNoWakeTimerAndCallsNoBus() {
        // An alarm a minute away: the wake guard arms for it and takes the sleep lock.
        QVERIFY(writeAll(m_dir.filePath("orvik.al"), "TIME=8:01 AM;FREQ=Once\r\n"));
        TestClockWindow dlg(m_dir.path(), m_clock, m_players, m_random, m_tray);
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        // The guard arms and the lock connects on the loop's first turns after start-up.
        for (int turn = 0; turn < 3; ++turn) {
            QCoreApplication::processEvents();
        }
        CoreAccess::tickTo(dlg.core(), m_clock, 1765440000000 + 60000);
        QVERIFY(dlg.core().ticker().isRinging());
        QCoreApplication::processEvents();
        QCOMPARE(wakeClockTimers(), QStringList());
        QCOMPARE(m_systemBus.callers(), 0);
        QCOMPARE(m_sessionBus.callers(), 0);
        dlg.core().stopAlarm();
    }
};

QTEST_MAIN(TestTestServices)
#include "tst_testservices.moc"
