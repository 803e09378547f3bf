#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

// The data files are rewritten whole or appended to a line at a time. Either way a crash or
// a full disk leaves the old content: never half a file, never half a line (except for a
// rewrite in a directory that only lets its files be written, below).

// Far above any real data file (a million alarms take some 30 MB), and low enough that a file
// pointed at something endless cannot eat the memory.
inline constexpr qint64 kMaxDataFileSize = 64 * 1024 * 1024;

// The content of a data file, read only when it is a regular file of at most kMaxDataFileSize
// bytes. Anything else (a link to a device, a pipe, a directory, a huge file) or a file that
// cannot be read gives nothing, with one line on standard error naming it; a missing file
// gives nothing silently, as it is the first start's.
std::optional<QByteArray> readDataFile(const QString& path);

// The outcome of a save: done, or why not, in words for the user ("No space left on device").
struct SaveResult {
    bool done = true;
    QString reason;

    operator bool() const { return done; }  // NOLINT: read as "saved?" wherever a bool was
    static SaveResult failed(const QString& why) { return {false, why}; }
};

// The line on standard error for a save that failed, naming the file.
void warnSaveFailed(const QString& path, const SaveResult& result);

// Replaces the file through a temporary file and a rename; in place, with a warning on
// standard error, where no temporary file can be made beside it, or where a full disk has no
// room for one and the new content fits in the old file's place.
SaveResult replaceFileContents(const QString& path, const QByteArray& content);

// Appends one line (its line end included). A file whose last line lacks its line end, as a
// hand edit may leave it, gets one first, so the two lines stay apart.
SaveResult appendFileLine(const QString& path, const QByteArray& line);

// The lines of a file, whatever their length, without their LF or CR LF.
QList<QByteArray> splitFileLines(const QByteArray& content);
