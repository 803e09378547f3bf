#include "platform/datafile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

void reportUnreadable(const QString& path, const char* reason) {
    qWarning("Cannot read %s: %s; going on without it", qUtf8Printable(path), reason);
}

// Reads to the end, or to one byte past the bound.
std::optional<QByteArray> readBounded(int fd) {
    QByteArray content;
    char chunk[64 * 1024];
    while (content.size() <= kMaxDataFileSize) {
        const ssize_t n = ::read(fd, chunk, sizeof(chunk));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            return std::nullopt;
        }
        if (n == 0) {
            return content;
        }
        content.append(chunk, n);
    }
    return content;
}

bool lastLineOpen(QFile& file) {
    if (file.size() == 0 || !file.seek(file.size() - 1)) {
        return false;
    }
    return file.read(1) != "\n";
}

// A name that leads to a device, a pipe or a directory is not rewritten: a rename would put a
// file in its place (in /dev, for root), and a write would go to the device.
bool notRegular(const QString& path) {
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 && !S_ISREG(info.st_mode);
}

// Overwrites the file where it lies, only where the new content needs no block the file does
// not have; on a failed write the old bytes go back. Never makes the file.
bool rewriteInPlace(const QString& path, const QByteArray& content) {
    QFile file(path);
    if (!file.exists() || file.size() < content.size() ||
        !file.open(QIODevice::ReadWrite | QIODevice::Unbuffered)) {
        return false;
    }
    const QByteArray old = file.readAll();
    if (old.size() < content.size() || !file.seek(0)) {
        return false;
    }
    if (file.write(content) == content.size() && file.resize(content.size()) && file.flush() &&
        ::fsync(file.handle()) == 0) {
        return true;
    }
    file.seek(0);
    file.write(old);
    file.resize(old.size());
    return false;
}

// The system's words for why a file cannot be written, where Qt's would name the file again
// ("Existing file ... is not writable"); `otherwise` when no reason shows.
QString whyNotWritable(const QString& path, const QString& otherwise) {
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_WRONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd >= 0) {
        ::close(fd);
    } else if (errno != ENOENT) {
        return QString::fromLocal8Bit(std::strerror(errno));
    }
    const QByteArray dir = QFile::encodeName(QFileInfo(path).absolutePath());
    if (fd < 0 && ::access(dir.constData(), W_OK) != 0) {
        return QString::fromLocal8Bit(std::strerror(errno));
    }
    return otherwise;
}

}  // namespace

std::optional<QByteArray> readDataFile(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    struct stat info {};
    // Looked at before it is opened: opening a device or a pipe can block or have effects.
    if (::stat(name.constData(), &info) != 0) {
        if (errno != ENOENT) {
            reportUnreadable(path, std::strerror(errno));
        }
        return std::nullopt;
    }
    if (!S_ISREG(info.st_mode)) {
        reportUnreadable(path, "it is not a regular file");
        return std::nullopt;
    }
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        reportUnreadable(path, std::strerror(errno));
        return std::nullopt;
    }
    std::optional<QByteArray> content;
    // Checked again on what was opened: the name may have been pointed elsewhere since.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        reportUnreadable(path, "it is not a regular file");
    } else if (!(content = readBounded(fd))) {
        reportUnreadable(path, std::strerror(errno));
    } else if (content->size() > kMaxDataFileSize) {
        reportUnreadable(path, "it is larger than 64 MB");
        content.reset();
    }
    ::close(fd);
    return content;
}

void warnSaveFailed(const QString& path, const SaveResult& result) {
    qWarning("Could not save %s: %s", qUtf8Printable(path), qUtf8Printable(result.reason));
}

SaveResult replaceFileContents(const QString& path, const QByteArray& content) {
    if (notRegular(path)) {
        return SaveResult::failed(QStringLiteral("it is not a regular file"));
    }
    // Unbuffered, so that a short write (a full disk) is seen here: the engine reports it only
    // as a byte count, and a buffered flush would take it for success.
    const QIODevice::OpenMode mode = QIODevice::WriteOnly | QIODevice::Unbuffered;
    QSaveFile file(path);
    if (!file.open(mode)) {
        // A directory that cannot be written while its files can has no room for the
        // temporary file. Writing in place risks half a file on a crash; not writing at all
        // loses every change for certain.
        file.setDirectWriteFallback(true);
        if (!file.open(mode)) {
            return SaveResult::failed(whyNotWritable(path, file.errorString()));
        }
        qWarning("Cannot make a temporary file beside %s; rewriting it in place",
                 qUtf8Printable(path));
    }
    QString reason;
    if (file.write(content) != content.size()) {
        reason = file.errorString();
        file.cancelWriting();
        file.commit();  // takes the temporary file away
    } else if (file.commit()) {
        return {};
    } else {
        reason = file.errorString();
    }
    // A full disk has no room for a second copy, but a file that shrinks or keeps its size
    // (an alarm deleted, a setting changed) fits in the blocks it already has.
    if (rewriteInPlace(path, content)) {
        qWarning("No room for a temporary file beside %s; rewrote it in place",
                 qUtf8Printable(path));
        return {};
    }
    return SaveResult::failed(reason);
}

SaveResult appendFileLine(const QString& path, const QByteArray& line) {
    if (notRegular(path)) {
        return SaveResult::failed(QStringLiteral("it is not a regular file"));
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite | QIODevice::Append | QIODevice::Unbuffered)) {
        return SaveResult::failed(file.errorString());
    }
    const qint64 before = file.size();
    const QByteArray out = lastLineOpen(file) ? "\r\n" + line : line;
    if (file.write(out) == out.size()) {
        return {};
    }
    const QString reason = file.errorString();
    // Half a line would glue itself to the next one added; take it back off.
    file.resize(before);
    return SaveResult::failed(reason);
}

QList<QByteArray> splitFileLines(const QByteArray& content) {
    QList<QByteArray> lines;
    qsizetype start = 0;
    while (start < content.size()) {
        qsizetype end = content.indexOf('\n', start);
        const bool ended = end >= 0;
        if (!ended) {
            end = content.size();
        }
        QByteArray line = content.mid(start, end - start);
        if (ended && line.endsWith('\r')) {
            line.chop(1);
        }
        lines.append(line);
        start = end + 1;
    }
    return lines;
}
