#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <unistd.h>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

// One scratch directory per fuzzing process, on a RAM disk where there is one, so that
// every input can go through the real file readers without wearing out a disk.
inline const QString& fuzzDataDir() {
    static const QString dir = [] {
        const char* base = std::getenv("TIVORA_FUZZ_DIR");
        QString root = QString::fromLocal8Bit(base ? base : "");
        if (root.isEmpty()) {
            root = QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm")
                                                             : QDir::tempPath();
        }
        const QString path = root + QStringLiteral("/tivora-fuzz-%1").arg(getpid());
        QDir().mkpath(path);
        return path;
    }();
    return dir;
}

inline void writeWhole(const QString& path, const QByteArray& content) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(content) != content.size()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        std::abort();
    }
}

inline QByteArray readWhole(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline QByteArray fuzzBytes(const uint8_t* data, size_t size) {
    return QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
}

// A broken promise of a reader: abort, so libFuzzer keeps the input.
#define FUZZ_CHECK(condition)                                                                  \
    do {                                                                                       \
        if (!(condition)) {                                                                    \
            std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition); \
            std::abort();                                                                      \
        }                                                                                      \
    } while (false)

// Whether an input also takes the way through real files. The readers and writers are first
// run on bytes in memory for every input; files cost a dozen system calls and a sync each, so
// only one input in sixteen, picked by its content so that a finding replays, goes through
// them.
inline bool throughFiles(const QByteArray& input) {
    quint32 hash = 2166136261u;  // FNV-1a
    for (const char byte : input) {
        hash = (hash ^ static_cast<quint8>(byte)) * 16777619u;
    }
    return hash % 16 == 0;
}
