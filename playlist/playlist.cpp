#include "playlist/playlist.h"

#include "platform/datafile.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <utility>

namespace {

QByteArray fileLine(const QByteArray& rawPath) {
    return "FILE=" + rawPath + "\r\n";
}

// A hand-edited file may lack its last line end; an append must not run into that line.

// SplitPath(path).name without building the other parts: a start-up with a long playlist
// does this for every entry.
// Whether a path, stored in a line of the file, reads back as the same file and can be
// played: a line feed would split the line, a last CR would go with the line end, and a name
// that is not valid UTF-8 reaches the player with U+FFFD in it.
bool storable(const QByteArray& rawPath) {
    return !rawPath.contains('\n') && !rawPath.endsWith('\r') &&
           QByteArrayView(rawPath).isValidUtf8();
}

QString entryName(const QString& path) {
    qsizetype start = path.size() >= 2 && path.at(1) == QLatin1Char(':') ? 2 : 0;
    const qsizetype slash =
        std::max(path.lastIndexOf(QLatin1Char('\\')), path.lastIndexOf(QLatin1Char('/')));
    start = std::max(start, slash + 1);
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    const qsizetype end = dot >= start ? dot : path.size();
    return path.mid(start, end - start);
}

// Where a row ends up once `removedRows` (ascending) are gone: it moves down by the number of
// them below it. -1 for a removed row.
int rowAfterRemoval(const QList<int>& removedRows, int row) {
    const auto below = std::lower_bound(removedRows.begin(), removedRows.end(), row);
    if (below != removedRows.end() && *below == row) {
        return -1;
    }
    return row - static_cast<int>(below - removedRows.begin());
}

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
        case Qt::AccessibleTextRole:
            // A screen reader reads the whole row, the status with the name.
            return m_status.at(index.row()).isEmpty()
                       ? entry.sName
                       : entry.sName + QStringLiteral(", ") + m_status.at(index.row());
        default:
            return {};
    }
}

QString Playlist::filePath() const {
    return QDir(m_sDataDir).filePath(QLatin1String(kPlaylistFileName));
}

bool Playlist::ReadPlaylistFile() {
    const std::optional<QByteArray> content = readDataFile(filePath());
    if (!content) {
        return false;
    }
    readContent(*content);
    return true;
}

void Playlist::readContent(const QByteArray& content) {
    QList<QByteArray> paths;
    for (const QByteArray& line : splitFileLines(content)) {
        if (line.size() >= 5 && qstrnicmp(line.constData(), "FILE=", 5) == 0) {
            paths.append(line.mid(5));
        }
    }
    appendEntries(paths);
}

void Playlist::AddPlaylistFile(const QString& path) {
    appendEntry(path.toUtf8());
}

int Playlist::AddChosenFile(const QString& path) {
    if (IsM3uPath(path)) {
        return ImportM3u(path);
    }
    // A name that is not valid UTF-8 comes from the dialog with U+FFFD in place of its odd
    // bytes: it names no file, and could never be played.
    if (!QFileInfo::exists(path)) {
        Q_EMIT entriesRefused({path});
        return 0;
    }
    return AddEntry(path) >= 0 ? 1 : 0;
}

int Playlist::AddEntry(const QString& path) {
    return addSingle(path.toUtf8());
}

int Playlist::ImportM3u(const QString& m3uPath) {
    const std::optional<QByteArray> content = readDataFile(m3uPath);
    if (!content) {
        return 0;
    }
    QList<QByteArray> paths = ParseM3u(*content, m3uPath);
    QStringList refused;
    paths.removeIf([&refused](const QByteArray& path) {
        if (storable(path)) {
            return false;
        }
        refused << QString::fromUtf8(path);
        return true;
    });
    if (!refused.isEmpty()) {
        Q_EMIT entriesRefused(refused);
    }
    // One insertion and one write for the whole file: a large playlist would otherwise
    // open the playlist file and notify the list once per entry.
    const int first = count();
    appendEntries(paths);
    QByteArray lines;
    for (int i = 0; i < paths.size(); ++i) {
        lines += fileLine(paths.at(i));
        m_shufflePool.append(first + i);
    }
    if (!lines.isEmpty()) {
        announce(appendFileLine(filePath(), lines));
    }
    return static_cast<int>(paths.size());
}

void Playlist::appendEntry(const QByteArray& rawPath) {
    appendEntries({rawPath});
}

void Playlist::appendEntries(const QList<QByteArray>& rawPaths) {
    if (rawPaths.isEmpty()) {
        return;
    }
    const int row = count();
    beginInsertRows(QModelIndex(), row, row + static_cast<int>(rawPaths.size()) - 1);
    m_entries.reserve(m_entries.size() + rawPaths.size());
    m_status.reserve(m_status.size() + rawPaths.size());
    for (const QByteArray& rawPath : rawPaths) {
        const QString path = QString::fromUtf8(rawPath);
        m_entries.append(PlaylistEntry{entryName(path), path, rawPath});
        m_status.append(QString());
    }
    endInsertRows();
}

int Playlist::addSingle(const QByteArray& rawPath) {
    if (!storable(rawPath)) {
        Q_EMIT entriesRefused({QString::fromUtf8(rawPath)});
        return -1;
    }
    const int row = count();
    appendEntry(rawPath);
    announce(appendFileLine(filePath(), fileLine(rawPath)));
    m_shufflePool.append(row);
    return row;
}

bool Playlist::RemoveSelected(QList<int> rows) {
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    rows.removeIf([this](int row) { return row < 0 || row >= count(); });
    dropFromShufflePool(rows);
    if (rows.isEmpty()) {
        // nothing to take out, but the file is still rewritten from the list
    } else if (rows.last() - rows.first() + 1 == rows.size()) {
        beginRemoveRows(QModelIndex(), rows.first(), rows.last());
        m_entries.remove(rows.first(), rows.size());
        m_status.remove(rows.first(), rows.size());
        remark();
        endRemoveRows();
    } else {
        removeScattered(rows);
    }
    return rewriteFile();
}

void Playlist::removeScattered(const QList<int>& rows) {
    // Rows picked one by one. A removal signal per run would make Qt walk the table of
    // persistent indexes, sized for the largest selection there ever was, once per run:
    // seconds for thousands of runs. One layout change moves the few indexes there are.
    Q_EMIT layoutAboutToBeChanged();
    const QModelIndexList from = persistentIndexList();
    QModelIndexList to;
    to.reserve(from.size());
    for (const QModelIndex& index : from) {
        const int row = rowAfterRemoval(rows, index.row());
        to.append(row < 0 ? QModelIndex() : createIndex(row, index.column()));
    }
    QList<PlaylistEntry> entries;
    QStringList status;
    entries.reserve(count() - rows.size());
    status.reserve(count() - rows.size());
    auto next = rows.cbegin();
    for (int row = 0; row < count(); ++row) {
        if (next != rows.cend() && *next == row) {
            ++next;
            continue;
        }
        entries.append(std::move(m_entries[row]));
        status.append(m_status.value(row));
    }
    m_entries = std::move(entries);
    m_status = std::move(status);
    remark();
    changePersistentIndexList(from, to);
    Q_EMIT layoutChanged();
}

void Playlist::dropFromShufflePool(const QList<int>& removedRows) {
    QList<qint32> kept;
    kept.reserve(m_shufflePool.size());
    for (const qint32 value : std::as_const(m_shufflePool)) {
        const int row = rowAfterRemoval(removedRows, value);
        if (row >= 0) {
            kept.append(row);
        }
    }
    m_shufflePool = std::move(kept);
}

bool Playlist::rewriteFile() {
    return announce(replaceFileContents(filePath(), fileContent()));
}

bool Playlist::announce(const SaveResult& result) {
    if (!result) {
        warnSaveFailed(filePath(), result);
        Q_EMIT saveFailed(result.reason);
    }
    return result;
}

QByteArray Playlist::fileContent() const {
    QByteArray content;
    for (const PlaylistEntry& entry : m_entries) {
        content += fileLine(entry.rawPath);
    }
    return content;
}

QString Playlist::status(int row) const {
    return row >= 0 && row < m_status.size() ? m_status.at(row) : QString();
}

void Playlist::SetItemStatus(int row, const QString& text) {
    if (row < 0 || row >= m_status.size() || m_status.at(row) == text) {
        return;
    }
    m_status[row] = text;
    if (text.isEmpty()) {
        m_marked.removeOne(row);
    } else {
        m_marked.append(row);
    }
    const QModelIndex at = index(row);
    Q_EMIT dataChanged(at, at, {StatusRole, Qt::AccessibleTextRole});
}

void Playlist::ClearStatus() {
    // Only the rows that show something: an alarm skipping a long list of missing files
    // clears the status once per row it tries.
    const QList<int> marked = std::exchange(m_marked, {});
    for (const int row : marked) {
        m_status[row].clear();
        const QModelIndex at = index(row);
        Q_EMIT dataChanged(at, at, {StatusRole});
    }
}

void Playlist::remark() {
    m_marked.clear();
    for (int row = 0; row < m_status.size(); ++row) {
        if (!m_status.at(row).isEmpty()) {
            m_marked.append(row);
        }
    }
}

void Playlist::RefillShufflePool() {
    m_shufflePool.clear();
    for (int row = 0; row < count(); ++row) {
        m_shufflePool.append(row);
    }
}
