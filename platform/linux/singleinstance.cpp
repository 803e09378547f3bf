#include "platform/linux/singleinstance.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

QString pathIn(const QString& runtimeDir, const QString& dataDir) {
    const QString dir = runtimeDir.isEmpty() ? SingleInstance::userRuntimeDir() : runtimeDir;
    return dir + QStringLiteral("/tivora-") + SingleInstance::keyOf(dataDir);
}

// Plain sockets, not QtNetwork's local sockets: that library and the ten it loads (Kerberos,
// libproxy and the rest) cost every start-up over a megabyte for one line each way.
std::optional<sockaddr_un> addressOf(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    sockaddr_un address{};
    if (name.size() >= qsizetype(sizeof(address.sun_path))) {
        return std::nullopt;
    }
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
    return address;
}

int remainingMs(const QDeadlineTimer& deadline) {
    return int(std::clamp<qint64>(deadline.remainingTime(), 0, 60000));
}

// Both ends' sockets never block: a peer that stops reading must not hang either program.
bool sendAll(int fd, const QByteArray& bytes, const QDeadlineTimer& deadline) {
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n =
            ::send(fd, bytes.constData() + done, size_t(bytes.size() - done), MSG_NOSIGNAL);
        if (n > 0) {
            done += n;
            continue;
        }
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n == 0 || errno != EAGAIN || deadline.hasExpired()) {
            return false;
        }
        pollfd wait{fd, POLLOUT, 0};
        ::poll(&wait, 1, remainingMs(deadline));
    }
    return true;
}

// One later start's connection: reads its line, answers and closes. A connection that says
// nothing in time is dropped: a later start writes its line at once.
class Connection : public QObject {
public:
    Connection(int fd, const std::function<QString(const QString&)>& handler, QObject* parent)
        : QObject(parent), m_fd(fd), m_handler(handler), m_notifier(fd, QSocketNotifier::Read) {
        connect(&m_notifier, &QSocketNotifier::activated, this, &Connection::readMore);
        m_silence.setSingleShot(true);
        connect(&m_silence, &QTimer::timeout, this, &Connection::drop);
        m_silence.start(kSilenceMs);
    }
    ~Connection() override { ::close(m_fd); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    static constexpr int kSilenceMs = 3000;

    void drop() {
        m_notifier.setEnabled(false);
        m_silence.stop();
        deleteLater();
    }

private:
    void readMore() {
        char chunk[256];
        const ssize_t n = ::read(m_fd, chunk, sizeof(chunk));
        if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
            return;
        }
        if (n > 0) {
            m_buffer.append(chunk, n);
        }
        const qsizetype end = m_buffer.indexOf('\n');
        if (end >= 0) {
            const QString command = QString::fromUtf8(m_buffer.left(end)).trimmed();
            const QString reply = m_handler ? m_handler(command) : QStringLiteral("unknown");
            sendAll(m_fd, reply.toUtf8() + '\n', QDeadlineTimer(0));
        } else if (n > 0 && m_buffer.size() <= 256) {
            return;  // the rest of the line is still on its way
        }
        // Answered, gone, failed, or too long to be one of ours.
        drop();
    }

    int m_fd;
    const std::function<QString(const QString&)>& m_handler;
    QSocketNotifier m_notifier;
    QTimer m_silence;
    QByteArray m_buffer;
};

}  // namespace

SingleInstance::SingleInstance(const QString& dataDir, const QString& runtimeDir, QObject* parent)
    : QObject(parent),
      m_socketPath(pathIn(runtimeDir, dataDir)),
      m_lock(m_socketPath + QStringLiteral(".lock")) {
    // A copy may run for months: only a lock whose process is gone is stale, never an old one.
    m_lock.setStaleLockTime(0);
}

SingleInstance::~SingleInstance() {
    m_listening.reset();
    if (m_listener >= 0) {
        ::close(m_listener);
    }
}

QString SingleInstance::keyOf(const QString& dataDir) {
    const QFileInfo info(dataDir);
    QString path = info.canonicalFilePath();
    if (path.isEmpty()) {
        path = QDir::cleanPath(info.absoluteFilePath());
    }
    const QByteArray hash = QCryptographicHash::hash(path.toUtf8(), QCryptographicHash::Sha256);
    return QString::fromLatin1(hash.toHex().left(16));
}

QString SingleInstance::userRuntimeDir() {
    const QString xdg = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!xdg.isEmpty() && QFileInfo(xdg).isDir()) {
        return xdg;
    }
    // Without a session's runtime directory, one of the user's own in the temporary folder,
    // unless someone else made it first: then one under the home directory.
    const QString dir = QDir::tempPath() + QStringLiteral("/tivora-%1").arg(getuid());
    if (isPrivateDir(dir)) {
        return dir;
    }
    const QString home = QDir::homePath() + QStringLiteral("/.cache/tivora-run");
    isPrivateDir(home);
    return home;
}

bool SingleInstance::isPrivateDir(const QString& dir) {
    QDir().mkpath(dir);
    struct stat info {};
    if (::lstat(QFile::encodeName(dir).constData(), &info) != 0 || !S_ISDIR(info.st_mode) ||
        info.st_uid != ::getuid()) {
        return false;
    }
    return ::chmod(QFile::encodeName(dir).constData(), S_IRWXU) == 0;
}

bool SingleInstance::acquire() {
    return m_lock.tryLock(0);
}

bool SingleInstance::listen(std::function<QString(const QString&)> handler) {
    m_handler = std::move(handler);
    const std::optional<sockaddr_un> address = addressOf(m_socketPath);
    if (!address || m_listener >= 0) {
        return false;
    }
    // Holding the lock, any socket file left here belongs to a copy that is gone.
    ::unlink(address->sun_path);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return false;
    }
    // Only this user may connect. Nobody can before listen(), so the mode is set in time.
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&*address), sizeof(*address)) != 0 ||
        ::chmod(address->sun_path, S_IRUSR | S_IWUSR) != 0 || ::listen(fd, 8) != 0) {
        ::close(fd);
        return false;
    }
    m_listener = fd;
    m_listening = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
    connect(m_listening.get(), &QSocketNotifier::activated, this, &SingleInstance::serveNext);
    m_resume.setSingleShot(true);
    connect(&m_resume, &QTimer::timeout, this, [this] { m_listening->setEnabled(true); });
    return true;
}

void SingleInstance::serveNext() {
    for (;;) {
        const int fd = ::accept4(m_listener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd >= 0) {
            hold(fd);
            continue;
        }
        if (errno == EINTR || errno == ECONNABORTED) {
            continue;
        }
        if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
            // The connection stays queued and the socket readable: asking again at once would
            // spin. Wait for descriptors to come free.
            m_listening->setEnabled(false);
            m_resume.start(kResumeMs);
        }
        return;
    }
}

void SingleInstance::hold(int fd) {
    // Past the cap, the oldest goes: it has had the longest to say its line, and a later
    // start says it at once. A flood of idle connections thus never takes every descriptor.
    m_connections.removeIf([](const QPointer<QObject>& c) { return c.isNull(); });
    if (m_connections.size() >= kMaxConnections) {
        if (auto* oldest = static_cast<Connection*>(m_connections.takeFirst().data())) {
            oldest->drop();
        }
    }
    m_connections.append(new Connection(fd, m_handler, this));
}

std::optional<QString> SingleInstance::send(const QString& command, int timeoutMs) const {
    const QDeadlineTimer deadline(timeoutMs);
    const std::optional<sockaddr_un> address = addressOf(m_socketPath);
    if (!address) {
        return std::nullopt;
    }
    int fd = -1;
    // The owner may still be starting and not yet listening, or its queue may be full: a
    // blocking connect would then wait for as long as it stays full, past any deadline.
    for (;;) {
        fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (fd >= 0 &&
            ::connect(fd, reinterpret_cast<const sockaddr*>(&*address), sizeof(*address)) == 0) {
            break;
        }
        if (fd >= 0) {
            ::close(fd);
        }
        if (deadline.hasExpired()) {
            return std::nullopt;
        }
        QThread::msleep(std::min(50, remainingMs(deadline)));
    }
    const std::unique_ptr<int, void (*)(int*)> closer(&fd, [](int* f) { ::close(*f); });
    if (!sendAll(fd, command.toUtf8() + '\n', deadline)) {
        return std::nullopt;
    }
    QByteArray answer;
    while (!answer.contains('\n')) {
        pollfd wait{fd, POLLIN, 0};
        const int ready = ::poll(&wait, 1, remainingMs(deadline));
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        char chunk[256];
        const ssize_t n = ready > 0 ? ::read(fd, chunk, sizeof(chunk)) : 0;
        if (n <= 0) {
            return std::nullopt;
        }
        answer.append(chunk, n);
    }
    return QString::fromUtf8(answer.left(answer.indexOf('\n'))).trimmed();
}
