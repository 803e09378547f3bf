#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// The data files are rewritten whole or appended to a line at a time. Either way a crash or
// a full disk leaves the old content: never half a file, never half a line (except for a
// rewrite in a directory that only lets its files be written, below).

// Replaces the file through a temporary file and a rename; in place, with a warning on
// standard error, where no temporary file can be made beside it.
bool replaceFileContents(const QString& path, const QByteArray& content);

// Appends one line (its line end included). A file whose last line lacks its line end, as a
// hand edit may leave it, gets one first, so the two lines stay apart.
bool appendFileLine(const QString& path, const QByteArray& line);

// The lines of a file, whatever their length, without their LF or CR LF.
QList<QByteArray> splitFileLines(const QByteArray& content);
