/*
 * Keeps one running copy per data directory. A lock file and a local socket sit side by side in
 * the runtime directory, both named by a hash of that directory. The copy whose acquire() succeeds
 * must call listen() after it, and then answers each one-line command with one line. Other copies
 * use send() to reach it.
 */
#include "platform/singleinstance.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>

#include <unistd.h>

namespace {

// For example, a runtime directory /run/user/1000 gives /run/user/1000/tivora- followed by 16 hex
// digits.
QString pathIn(const QString& runtimeDir, const QString& dataDir) {
    const QString dir = runtimeDir.isEmpty() ? SingleInstance::userRuntimeDir() : runtimeDir;
    return dir + QStringLiteral("/tivora-") + SingleInstance::keyOf(dataDir);
}

}  // namespace

SingleInstance::SingleInstance(const QString& dataDir, const QString& runtimeDir, QObject* parent)
    : QObject(parent),
      m_socketPath(pathIn(runtimeDir, dataDir)),
      m_lock(m_socketPath + QStringLiteral(".lock")) {
    // A copy may run for months: only a lock whose process is gone is stale, never an old one.
    m_lock.setStaleLockTime(0);
}

SingleInstance::~SingleInstance() {
    if (m_server) {
        m_server->close();
    }
}

// Resolving symlinks lets two spellings of one directory share a key. A directory that does not
// exist yet has no canonical path, so its cleaned absolute path is hashed instead. 16 hex digits
// keep 64 bits of the SHA-256.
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
    // Without a session's runtime directory, one of the user's own in the temporary folder.
    const QString dir = QDir::tempPath() + QStringLiteral("/tivora-%1").arg(getuid());
    QDir().mkpath(dir);
    // Owner-only access, so another user cannot reach this user's lock or socket there.
    QFile::setPermissions(dir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return dir;
}

bool SingleInstance::acquire() {
    // Waits not at all: false at once while a live process holds the lock.
    return m_lock.tryLock(0);
}

bool SingleInstance::listen(std::function<QString(const QString&)> handler) {
    m_handler = std::move(handler);
    // Holding the lock, any socket file left here belongs to a copy that is gone.
    QLocalServer::removeServer(m_socketPath);
    m_server = std::make_unique<QLocalServer>();
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server.get(), &QLocalServer::newConnection, this, &SingleInstance::serveNext);
    return m_server->listen(m_socketPath);
}

void SingleInstance::serveNext() {
    // Drains every pending connection, since one newConnection signal may stand for several.
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            // A command is handled only once its whole line has arrived. A client that sends more
            // than 256 bytes without a newline is cut off.
            if (!socket->canReadLine()) {
                if (socket->bytesAvailable() > 256) {
                    socket->abort();  // not one of ours
                }
                return;
            }
            const QString command = QString::fromUtf8(socket->readLine()).trimmed();
            const QString reply = m_handler ? m_handler(command) : QStringLiteral("unknown");
            socket->write(reply.toUtf8() + '\n');
            // One command per connection: after the reply the socket closes and deletes itself
            // through the disconnected connection.
            socket->disconnectFromServer();
        });
    }
}

// One deadline covers connecting and the reply. Connecting is retried every 50 ms, and any timeout
// gives nullopt.
std::optional<QString> SingleInstance::send(const QString& command, int timeoutMs) const {
    const QDeadlineTimer deadline(timeoutMs);
    QLocalSocket socket;
    // The owner may still be starting and not yet listening.
    for (;;) {
        socket.connectToServer(m_socketPath);
        if (socket.waitForConnected(static_cast<int>(deadline.remainingTime()))) {
            break;
        }
        if (deadline.hasExpired()) {
            return std::nullopt;
        }
        QThread::msleep(50);
    }
    socket.write(command.toUtf8() + '\n');
    while (!socket.canReadLine()) {
        if (deadline.hasExpired() ||
            !socket.waitForReadyRead(static_cast<int>(deadline.remainingTime()))) {
            return std::nullopt;
        }
    }
    return QString::fromUtf8(socket.readLine()).trimmed();
}
