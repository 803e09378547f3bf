#pragma once

#include "alarms/alarmentry.h"
#include "platform/datafile.h"

#include <QAbstractListModel>
#include <QList>

// The alarms: row i is the time text of alarm i, `m_freqs[i]` its frequency text. The alarm
// file in the data directory follows the list: an alarm added by the user is appended to it,
// and every deletion rewrites it whole.
class AlarmListModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { FreqRole = Qt::UserRole + 1 };

    explicit AlarmListModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    void setDataDir(const QString& dir) { m_sDataDir = dir; }
    QString dataDir() const { return m_sDataDir; }
    QString filePath() const;

    int count() const { return static_cast<int>(m_times.size()); }
    // Empty for a row that does not exist.
    QString timeAt(int row) const;
    QString freqAt(int row) const;

    // Start-up: adds the value of every line that starts with "TIME=" (in any case). Returns
    // false when the file cannot be opened; the list is then left as it is.
    bool ReadAlarmFile();
    // The same from a file's bytes.
    void readContent(const QByteArray& content);
    // What the file holds after a rewrite from the list.
    QByteArray fileContent() const;
    // Adds one alarm from a stored value (time ";FREQ=" frequency) in memory only.
    void AddAlarmEntry(const QString& value);
    // Adds one alarm and appends its line to the file. Returns false when the file could not
    // be written; the alarm stays in the list.
    bool AddStoredAlarm(const AlarmEntry& entry);
    // Removes the row, when there is one, and rewrites the file from the list either way.
    // Returns false when the file could not be rewritten; it then keeps its old lines.
    bool deleteAt(int row);
    bool RewriteAlarmFile();

Q_SIGNALS:
    // The file could not be written: the list in memory and the file now differ.
    void saveFailed(const QString& reason);

private:
    struct AlarmText {
        QString text;
        QByteArray raw;
    };
    static AlarmText fromRaw(const QByteArray& raw) { return {QString::fromUtf8(raw), raw}; }

    void append(const AlarmEntryBytes& entry);
    void appendAll(const QList<AlarmEntryBytes>& entries);
    bool appendLine(const QByteArray& line);
    bool announce(const SaveResult& result);

    QList<AlarmText> m_times;
    QList<AlarmText> m_freqs;
    QString m_sDataDir;
};
