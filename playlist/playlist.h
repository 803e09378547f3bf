#pragma once

#include "platform/datafile.h"

#include <QAbstractListModel>
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// One music file of the playlist. The path is kept as the bytes it was stored with as well,
// so a name that is not valid UTF-8 is written back unchanged.
struct PlaylistEntry {
    QString sName;
    QString sPath;
    QByteArray rawPath;
};
// Its members may be moved in memory as bytes, which lets removals from a long list shift
// the rows after them with one memmove.
Q_DECLARE_TYPEINFO(PlaylistEntry, Q_RELOCATABLE_TYPE);

// A path cut into drive ("C:" or empty), folder (up to and including the last "\" or "/"),
// name and extension (from the last ".", dot included).
struct PathParts {
    QString drive;
    QString folder;
    QString name;
    QString ext;
};

PathParts SplitPath(const QString& path);

// True for ".m3u", ".m3u8" and any extension beginning with ".m3u", without regard to case.
bool IsM3uPath(const QString& path);

// The entries an M3U file names, as raw path bytes, in the order of its lines. `m3uPath` is
// the file's own path: relative lines are taken from its folder.
QList<QByteArray> ParseM3u(const QByteArray& content, const QString& m3uPath);

inline constexpr const char* kPlaylistFileName = "orvik.pl";

// The playlist: its entries, the status text of each row ("" or "Playing"), the shuffle pool
// and the playlist file in the data directory.
class Playlist : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { StatusRole = Qt::UserRole + 1 };

    explicit Playlist(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    void setDataDir(const QString& dir) { m_sDataDir = dir; }
    QString dataDir() const { return m_sDataDir; }
    QString filePath() const;

    int count() const { return static_cast<int>(m_entries.size()); }
    const QList<PlaylistEntry>& entries() const { return m_entries; }

    // Start-up: adds every "FILE=" line of the playlist file. Returns false when the file
    // cannot be opened; the playlist is then left as it is.
    bool ReadPlaylistFile();
    // The same from a file's bytes.
    void readContent(const QByteArray& content);
    // What the file holds after a rewrite from the list.
    QByteArray fileContent() const;
    // Adds an entry in memory only: neither the file nor the shuffle pool changes.
    void AddPlaylistFile(const QString& path);
    // A file the user chose: imported line by line when it is an M3U file, else added as one
    // entry. Returns the number of entries added.
    int AddChosenFile(const QString& path);
    // One entry that joins the file (appended) and the shuffle pool. Returns its row, or -1,
    // with entriesRefused(), for a path that cannot be stored in a line of the file.
    int AddEntry(const QString& path);
    int ImportM3u(const QString& m3uPath);
    // Removes the given rows, renumbers the shuffle pool and rewrites the file, even when no
    // row is given. Returns false when the file could not be rewritten.
    bool RemoveSelected(QList<int> rows);

    QString status(int row) const;
    void SetItemStatus(int row, const QString& text);
    void ClearStatus();

    QList<qint32>& shufflePool() { return m_shufflePool; }
    const QList<qint32>& shufflePool() const { return m_shufflePool; }
    // Every row, ascending.
    void RefillShufflePool();

Q_SIGNALS:
    // The file could not be written: the list in memory and the file now differ.
    void saveFailed(const QString& reason);
    // Files the user chose that were not added: their names cannot be stored in the file
    // and read back, or name no file.
    void entriesRefused(const QStringList& names);

private:
    void appendEntry(const QByteArray& rawPath);
    void appendEntries(const QList<QByteArray>& rawPaths);
    // `rows` ascending, in more than one run.
    void removeScattered(const QList<int>& rows);
    // `removedRows` ascending.
    void dropFromShufflePool(const QList<int>& removedRows);
    int addSingle(const QByteArray& rawPath);
    bool rewriteFile();
    bool announce(const SaveResult& result);
    // Rebuilds m_marked after rows have moved.
    void remark();

    QList<PlaylistEntry> m_entries;
    QStringList m_status;
    QList<int> m_marked;  // the rows whose status is not empty, a few at most
    QList<qint32> m_shufflePool;
    QString m_sDataDir;
};
