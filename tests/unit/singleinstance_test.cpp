/*
 * Tests the Linux single-instance guard, which keeps one owner per data directory through a lock
 * file and a Unix socket placed in a runtime directory. The fixture gives each test fresh runtime
 * and data temporary directories and a core application, which the owner's listener needs to
 * receive events. The tests go from the static checks (`isPrivateDir`, `keyOf`) to `acquire`, then
 * `listen` and `send` between an owner and a later start, and finally to limits on silent
 * connections. A second copy's `send` blocks, so the owner's events are pumped on the test thread
 * while the sender runs on another.
 */
#include "platform/linux/singleinstance.h"
#include "support/eventloop.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <cstring>
#include <future>
#include <vector>

#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

class SingleInstanceTest : public ::testing::Test {
protected:
    // Creates the core application if none exists yet, and stops the test if either temporary
    // directory could not be made.
    void SetUp() override {
        ensureCoreApplication();
        ASSERT_TRUE(m_runtime.isValid());
        ASSERT_TRUE(m_data.isValid());
    }

    QString runtime() const { return m_runtime.path(); }
    QString data() const { return m_data.path(); }

    QTemporaryDir m_runtime;
    QTemporaryDir m_data;
};

// Without a runtime directory the lock and socket go in a folder of the user's own; one
// another user made first must not be taken for it.
TEST_F(SingleInstanceTest, ARuntimeFolderIsTheUsersAlone) {
    const QString mine = runtime() + QStringLiteral("/mine");
    // A path under the test's own runtime directory must be accepted as private, with no read bit
    // for group or others.
    EXPECT_TRUE(SingleInstance::isPrivateDir(mine));
    EXPECT_EQ(QFileInfo(mine).permissions() & (QFile::ReadOther | QFile::ReadGroup), 0);
    const QString theirs = runtime() + QStringLiteral("/theirs");
    ASSERT_TRUE(QDir().mkpath(theirs));
    // Only root can give the folder to another uid, which the refusal check below needs.
    if (::getuid() != 0) {
        GTEST_SKIP() << "handing a folder to another user needs root";
    }
    // The folder now belongs to a different uid, so it must not count as this user's.
    ASSERT_EQ(::chown(QFile::encodeName(theirs).constData(), 65534, 65534), 0);
    EXPECT_FALSE(SingleInstance::isPrivateDir(theirs));
    const QString link = runtime() + QStringLiteral("/link");
    ASSERT_TRUE(QFile::link(theirs, link));
    // Going through a symbolic link must not make the other user's folder acceptable.
    EXPECT_FALSE(SingleInstance::isPrivateDir(link));
}

TEST_F(SingleInstanceTest, EverySpellingOfADirectoryHasOneKey) {
    // "sub" has to exist for "sub/.." to resolve back to the data directory.
    QDir(data()).mkdir(QStringLiteral("sub"));
    const QString link = runtime() + QStringLiteral("/link");
    ASSERT_TRUE(QFile::link(data(), link));
    // The key must depend on the directory actually reached, so a trailing slash, a ".." step and
    // a link all give the same key, while a real subdirectory gives another.
    const QString key = SingleInstance::keyOf(data());
    EXPECT_EQ(SingleInstance::keyOf(data() + QStringLiteral("/")), key);
    EXPECT_EQ(SingleInstance::keyOf(data() + QStringLiteral("/sub/..")), key);
    EXPECT_EQ(SingleInstance::keyOf(link), key);
    EXPECT_NE(SingleInstance::keyOf(data() + QStringLiteral("/sub")), key);
}

TEST_F(SingleInstanceTest, OneOwnerPerDirectoryAndOthersBesideIt) {
    SingleInstance first(data(), runtime());
    SingleInstance second(data(), runtime());
    QTemporaryDir other;
    SingleInstance elsewhere(other.path(), runtime());
    EXPECT_TRUE(first.acquire());
    // The second copy for the same data directory is refused while the first holds the lock; a
    // copy for another data directory in the same runtime directory is not affected.
    EXPECT_FALSE(second.acquire());
    EXPECT_TRUE(elsewhere.acquire());
}

TEST_F(SingleInstanceTest, NobodyAnswersWhenNoCopyRuns) {
    const SingleInstance lone(data(), runtime());
    // With no owner listening, `send` returns no reply instead of waiting forever.
    EXPECT_EQ(lone.send(QStringLiteral("show"), 200), std::nullopt);
}

TEST_F(SingleInstanceTest, TakesOverTheLockAndSocketOfACrashedCopy) {
    SingleInstance probe(data(), runtime());
    const QString socket = probe.socketPath();
    // What a killed copy leaves: a lock held by a process that is gone, and a socket file
    // nobody listens on.
    const pid_t child = fork();
    // The child takes the lock and binds the socket path, then calls `_exit`, which skips every
    // destructor, so nothing is cleaned up, as in a crash. The child's exit status reports whether
    // both steps worked.
    if (child == 0) {
        SingleInstance crashed(data(), runtime());
        const bool locked = crashed.acquire();
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // `address` is zero-initialised and at most size minus 1 bytes are copied, so `sun_path`
        // stays NUL-terminated.
        std::strncpy(address.sun_path, QFile::encodeName(socket).constData(),
                     sizeof(address.sun_path) - 1);
        const bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
        _exit(locked && bound ? 0 : 1);
    }
    int status = -1;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // Status 0 means the child both locked and bound before exiting.
    ASSERT_EQ(status, 0);
    ASSERT_TRUE(QFile::exists(socket));
    ASSERT_TRUE(QFile::exists(socket + QStringLiteral(".lock")));

    SingleInstance owner(data(), runtime());
    // The new owner must take the lock the dead process held and listen, even though a socket file
    // from the crashed copy is still on disk.
    ASSERT_TRUE(owner.acquire());
    EXPECT_TRUE(owner.listen([](const QString&) { return QStringLiteral("ok"); }));
}

TEST_F(SingleInstanceTest, ALaterStartGetsTheOwnersReply) {
    SingleInstance owner(data(), runtime());
    ASSERT_TRUE(owner.acquire());
    QStringList heard;
    ASSERT_TRUE(owner.listen([&heard](const QString& command) {
        heard << command;
        return QStringLiteral("ok");
    }));
    // The sender blocks, so it runs on a thread of its own while this one serves.
    auto reply = std::async(std::launch::async, [this] {
        return SingleInstance(data(), runtime()).send(QStringLiteral("snooze"), 5000);
    });
    while (reply.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready) {
        // Events are pumped in slices of up to 10 ms so the owner can accept the connection, call
        // the handler and reply.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    EXPECT_EQ(reply.get(), std::optional<QString>(QStringLiteral("ok")));
    // The handler sees exactly the command text that was sent.
    EXPECT_EQ(heard, QStringList{QStringLiteral("snooze")});
}

// Whether the owner has closed its end of `fd`.
bool closedByPeer(int fd) {
    // With MSG_DONTWAIT, `recv` returns 0 only when the peer has shut down; an open but silent
    // socket gives -1 instead.
    char byte = 0;
    return ::recv(fd, &byte, 1, MSG_DONTWAIT) == 0;
}

// Any program of the user can connect and say nothing. The owner holds only so many such
// connections, the oldest going first, drops each after a few seconds of silence, and still
// answers a later start.
TEST_F(SingleInstanceTest, IdleConnectionsAreCappedAndDropped) {
    SingleInstance owner(data(), runtime());
    ASSERT_TRUE(owner.acquire());
    ASSERT_TRUE(owner.listen([](const QString&) { return QStringLiteral("ok"); }));
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray path = QFile::encodeName(owner.socketPath());
    // This relies on the zero-initialised address to end the path, which holds while the path is
    // shorter than `sun_path`.
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));

    std::vector<int> idle;
    const qsizetype extra = 8;
    // Opens 8 more connections than the cap allows.
    while (qsizetype(idle.size()) < SingleInstance::kMaxConnections + extra) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
        idle.push_back(fd);
        pumpEvents(std::chrono::milliseconds(2));  // accepted in turn
    }
    // When the eighth-oldest connection is closed, the 8 oldest have been dropped to make room and
    // the ninth is still open, so eviction goes oldest first.
    ASSERT_TRUE(runUntil([&] { return closedByPeer(idle[extra - 1]); }));
    for (qsizetype i = 0; i < extra; ++i) {
        EXPECT_TRUE(closedByPeer(idle[size_t(i)])) << i;
    }
    EXPECT_FALSE(closedByPeer(idle[extra]));

    auto reply = std::async(std::launch::async, [this] {
        return SingleInstance(data(), runtime()).send(QStringLiteral("show"), 5000);
    });
    // A full table of silent connections must not stop a new start from getting its reply.
    ASSERT_TRUE(runUntil(
        [&] { return reply.wait_for(std::chrono::milliseconds(0)) == std::future_status::ready; }));
    EXPECT_EQ(reply.get(), std::optional<QString>(QStringLiteral("ok")));

    // Waits up to 10 seconds for the silence timeout to drop the last connection, then checks that
    // every connection was closed and releases the test's descriptors.
    ASSERT_TRUE(runUntil([&] { return closedByPeer(idle.back()); }, std::chrono::seconds(10)));
    for (const int fd : idle) {
        EXPECT_TRUE(closedByPeer(fd));
        ::close(fd);
    }
}

}  // namespace
