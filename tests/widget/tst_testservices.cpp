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

// The windows as the other widget tests open them reach no service of the machine: run as
// root, as CI runs them, a real wake timer could wake the machine, and the system bus is the
// machine's own.
class TestTestServices : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    int m_systemBus = -1;  // a listening socket standing in for the system bus
    std::atomic<int> m_callers{0};
    // Turns every caller away at once: a bus that never answers would hold a caller in the
    // bus library's connection thread until its timeout.
    std::thread m_doorkeeper;
    FakeClock m_clock{1765440000000};  // 2025-12-11 8:00:00 AM UTC
    FakePlayerFactory m_players;
    ScriptedRandom m_random{{0}};
    FakeTray* m_tray = nullptr;

    // Timers of the clocks that wake a sleeping machine, open in this process.
    static QStringList wakeClockTimers() {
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

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        // Before anything in this process asks for the system bus: whoever connects to it
        // knocks here.
        const QString socket = m_dir.filePath(QStringLiteral("system_bus_socket"));
        m_systemBus = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        QVERIFY(m_systemBus >= 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray path = QFile::encodeName(socket);
        QVERIFY(path.size() < static_cast<int>(sizeof address.sun_path));
        std::copy(path.begin(), path.end(), address.sun_path);
        QCOMPARE(::bind(m_systemBus, reinterpret_cast<const sockaddr*>(&address), sizeof address),
                 0);
        QCOMPARE(::listen(m_systemBus, 8), 0);
        m_doorkeeper = std::thread([this] {
            for (int caller; (caller = ::accept(m_systemBus, nullptr, nullptr)) >= 0;) {
                ++m_callers;
                ::close(caller);
            }
        });
        qputenv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=" + path);
        QVERIFY(wakeClockTimers().isEmpty());
    }

    void cleanupTestCase() {
        ::shutdown(m_systemBus, SHUT_RDWR);  // ends the doorkeeper's accept()
        m_doorkeeper.join();
        ::close(m_systemBus);
    }

    void aWindowWithAnAlarmDueArmsNoWakeTimerAndCallsNoSystemBus() {
        // An alarm a minute away: the wake guard arms for it and takes the sleep lock.
        QVERIFY(writeAll(m_dir.filePath("orvik.al"), "TIME=8:01 AM;FREQ=Once\r\n"));
        TestClockWindow dlg(m_dir.path(), m_clock, m_players, m_random, m_tray);
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        // The guard arms and the lock connects on the loop's first turns after start-up.
        for (int turn = 0; turn < 3; ++turn) {
            QCoreApplication::processEvents();
        }
        dlg.core().ticker().tick();
        m_clock.set(1765440000000 + 60000);
        dlg.core().ticker().tick();
        QVERIFY(dlg.core().ticker().isRinging());
        QCoreApplication::processEvents();
        QCOMPARE(wakeClockTimers(), QStringList());
        QCOMPARE(m_callers.load(), 0);
        dlg.core().ticker().StopAlarm();
    }
};

QTEST_MAIN(TestTestServices)
#include "tst_testservices.moc"
