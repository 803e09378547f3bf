#pragma once

#include <QList>
#include <QLockFile>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

class QSocketNotifier;

// One copy of the program per data directory. The first start takes a lock named after the
// directory and listens on a local socket beside it; a later start finds the lock held and
// sends its command line over the socket instead. Works without any message bus.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    // An empty `runtimeDir` means the user's runtime directory.
    explicit SingleInstance(const QString& dataDir, const QString& runtimeDir = {},
                            QObject* parent = nullptr);
    ~SingleInstance() override;

    // True when this copy now owns the directory. A lock that a crashed copy left behind is
    // taken over. Needs no application object.
    bool acquire();
    // Answers each command a later start sends with the handler's reply; after acquire(),
    // once the application object exists. A socket a crashed copy left is replaced.
    bool listen(std::function<QString(const QString&)> handler);
    // Asks the copy that owns the directory; nothing when no copy answers in time.
    std::optional<QString> send(const QString& command, int timeoutMs = 5000) const;

    QString socketPath() const { return m_socketPath; }
    // The same for every spelling of one directory (relative, links, trailing slash).
    static QString keyOf(const QString& dataDir);
    static QString userRuntimeDir();
    // Makes `dir` if need be; whether it is a directory of this user's alone (it is made so).
    static bool isPrivateDir(const QString& dir);

    // Connections held at once; past it the oldest is dropped.
    static constexpr qsizetype kMaxConnections = 32;
    // How long the socket is left alone when the program has no descriptor to spare.
    static constexpr int kResumeMs = 1000;

private:
    void serveNext();
    void hold(int fd);

    QString m_socketPath;
    QLockFile m_lock;
    int m_listener = -1;
    std::unique_ptr<QSocketNotifier> m_listening;
    std::function<QString(const QString&)> m_handler;
    QList<QPointer<QObject>> m_connections;
    QTimer m_resume;
};
