#include "playlist/playlist.h"

#include "platform/datafile.h"

#include <QDir>
#include <QFile>

#include <algorithm>

namespace {

QByteArray fileLine(const QByteArray& rawPath) {
    return "FILE=" + rawPath + "\r\n";
}

// A hand-edited file may lack its last line end; an append must not run into that line.
}  // namespace

PathParts SplitPath(const QString& path) {
    PathParts parts;
    QString rest = path;
    if (rest.size() >= 2 && rest.at(1) == QLatin1Char(':')) {
        parts.drive = rest.left(2);
        rest.remove(0, 2);
    }
    const qsizetype slash =
        std::max(rest.lastIndexOf(QLatin1Char('\\')), rest.lastIndexOf(QLatin1Char('/')));
    parts.folder = rest.left(slash + 1);
    rest.remove(0, slash + 1);
    const qsizetype dot = rest.lastIndexOf(QLatin1Char('.'));
    if (dot >= 0) {
        parts.ext = rest.mid(dot);
        rest.truncate(dot);
    }
    parts.name = rest;
    return parts;
}

bool IsM3uPath(const QString& path) {
    return SplitPath(path).ext.left(4).compare(QLatin1String(".m3u"), Qt::CaseInsensitive) == 0;
}

QList<QByteArray> ParseM3u(const QByteArray& content, const QString& m3uPath) {
    const PathParts where = SplitPath(m3uPath);
    const QByteArray folder = (where.drive + where.folder).toUtf8();
    QByteArray text = content;
    if (text.startsWith("\xEF\xBB\xBF")) {
        text.remove(0, 3);
    }
    QList<QByteArray> paths;
    for (QByteArray line : splitFileLines(text)) {
        if (QString::fromUtf8(line).size() < 4 || line.startsWith('#')) {
            continue;
        }
        if (line.startsWith('/')) {
            paths.append(line);
        } else {
            paths.append(folder + line.replace('\\', '/'));
        }
    }
    return paths;
}

Playlist::Playlist(QObject* parent) : QAbstractListModel(parent) {}

int Playlist::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : count();
}

QVariant Playlist::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= count()) {
        return {};
    }
    const PlaylistEntry& entry = m_entries.at(index.row());
    switch (role) {
        case Qt::DisplayRole:
            return entry.sName;
        case StatusRole:
            return m_status.at(index.row());
        case PathRole:
            return entry.sPath;
        default:
            return {};
    }
}

QString Playlist::filePath() const {
    return QDir(m_sDataDir).filePath(QLatin1String(kPlaylistFileName));
}

bool Playlist::ReadPlaylistFile() {
    QFile file(filePath());
    if (!file.open(QIODevice::ReadOnly)) {
        return false;
    }
    for (const QByteArray& line : splitFileLines(file.readAll())) {
        if (line.size() >= 5 && qstrnicmp(line.constData(), "FILE=", 5) == 0) {
            appendEntry(line.mid(5));
        }
    }
    return true;
}

void Playlist::AddPlaylistFile(const QString& path) {
    appendEntry(path.toUtf8());
}

int Playlist::AddChosenFile(const QString& path) {
    if (IsM3uPath(path)) {
        return ImportM3u(path);
    }
    return AddEntry(path) >= 0 ? 1 : 0;
}

int Playlist::AddEntry(const QString& path) {
    return addSingle(path.toUtf8());
}

int Playlist::ImportM3u(const QString& m3uPath) {
    QFile file(m3uPath);
    if (!file.open(QIODevice::ReadOnly)) {
        return 0;
    }
    int added = 0;
    for (const QByteArray& path : ParseM3u(file.readAll(), m3uPath)) {
        added += addSingle(path) >= 0 ? 1 : 0;
    }
    return added;
}

void Playlist::appendEntry(const QByteArray& rawPath) {
    const int row = count();
    beginInsertRows(QModelIndex(), row, row);
    const QString path = QString::fromUtf8(rawPath);
    m_entries.append(PlaylistEntry{SplitPath(path).name, path, rawPath});
    m_status.append(QString());
    endInsertRows();
}

int Playlist::addSingle(const QByteArray& rawPath) {
    // A line feed would split the entry into two lines of the file.
    if (rawPath.contains('\n')) {
        return -1;
    }
    const int row = count();
    appendEntry(rawPath);
    appendFileLine(filePath(), fileLine(rawPath));
    m_shufflePool.append(row);
    return row;
}

bool Playlist::RemoveSelected(QList<int> rows) {
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    int removed = 0;
    for (const int s : rows) {
        const int k = s - removed;
        if (s < 0 || k >= count()) {
            continue;
        }
        m_shufflePool.removeAll(k);
        for (qint32& value : m_shufflePool) {
            value -= value > k ? 1 : 0;
        }
        beginRemoveRows(QModelIndex(), k, k);
        m_entries.removeAt(k);
        m_status.removeAt(k);
        endRemoveRows();
        ++removed;
    }
    return rewriteFile();
}

bool Playlist::rewriteFile() const {
    QByteArray content;
    for (const PlaylistEntry& entry : m_entries) {
        content += fileLine(entry.rawPath);
    }
    return replaceFileContents(filePath(), content);
}

QString Playlist::status(int row) const {
    return row >= 0 && row < m_status.size() ? m_status.at(row) : QString();
}

void Playlist::SetItemStatus(int row, const QString& text) {
    if (row < 0 || row >= m_status.size() || m_status.at(row) == text) {
        return;
    }
    m_status[row] = text;
    const QModelIndex at = index(row);
    Q_EMIT dataChanged(at, at, {StatusRole});
}

void Playlist::ClearStatus() {
    for (int row = 0; row < m_status.size(); ++row) {
        SetItemStatus(row, QString());
    }
}

void Playlist::RefillShufflePool() {
    m_shufflePool.clear();
    for (int row = 0; row < count(); ++row) {
        m_shufflePool.append(row);
    }
}
