#include "platform/datafile.h"

#include <QFile>
#include <QSaveFile>

namespace {

bool lastLineOpen(QFile& file) {
    if (file.size() == 0 || !file.seek(file.size() - 1)) {
        return false;
    }
    return file.read(1) != "\n";
}

}  // namespace

bool replaceFileContents(const QString& path, const QByteArray& content) {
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
            return false;
        }
        qWarning("Cannot make a temporary file beside %s; rewriting it in place",
                 qUtf8Printable(path));
    }
    if (file.write(content) != content.size()) {
        file.cancelWriting();
    }
    return file.commit();
}

bool appendFileLine(const QString& path, const QByteArray& line) {
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite | QIODevice::Append | QIODevice::Unbuffered)) {
        return false;
    }
    const qint64 before = file.size();
    const QByteArray out = lastLineOpen(file) ? "\r\n" + line : line;
    if (file.write(out) == out.size()) {
        return true;
    }
    // Half a line would glue itself to the next one added; take it back off.
    file.resize(before);
    return false;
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
