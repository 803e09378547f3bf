/*
 * Backs the alarm list with two parallel lists, m_times and m_freqs, whose entries keep both the
 * display text and the original bytes. Reading the file and adding alarms both go through
 * appendAll, which announces all new rows in one insertion. Adding also appends one line to the
 * file, while deleting rewrites the whole file from the raw bytes. Every write result passes
 * through announce, which warns and emits saveFailed on failure.
 */
#include "alarms/alarmlistmodel.h"

#include "platform/datafile.h"

namespace {

// Lines end in LF or CR LF; a line is taken whole, whatever its length.
QList<QByteArray> storedValues(const QByteArray& content) {
    QList<QByteArray> values;
    for (const QByteArray& line : splitFileLines(content)) {
        // The key is matched case-insensitively, and lines without it are dropped.
        if (line.size() >= 5 && qstrnicmp(line.constData(), "TIME=", 5) == 0) {
            values.append(line.mid(5));
        }
    }
    return values;
}

}  // namespace

AlarmListModel::AlarmListModel(QObject* parent) : QAbstractListModel(parent) {}

int AlarmListModel::rowCount(const QModelIndex& parent) const {
    // A flat list: no row has children.
    return parent.isValid() ? 0 : count();
}

QVariant AlarmListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= count()) {
        return {};
    }
    switch (role) {
        case Qt::DisplayRole:
            return m_times[index.row()].text;
        case FreqRole:
            return m_freqs[index.row()].text;
        case Qt::AccessibleTextRole:
            // The whole row, so that two alarms at one time can be told apart by ear.
            return m_freqs[index.row()].text.isEmpty()
                       ? m_times[index.row()].text
                       : m_times[index.row()].text + QStringLiteral(", ") +
                             m_freqs[index.row()].text;
        default:
            return {};
    }
}

QString AlarmListModel::filePath() const {
    return m_sDataDir + QLatin1Char('/') + QLatin1String(kAlarmFileName);
}

QString AlarmListModel::timeAt(int row) const {
    return row >= 0 && row < count() ? m_times[row].text : QString();
}

QString AlarmListModel::freqAt(int row) const {
    return row >= 0 && row < count() ? m_freqs[row].text : QString();
}

bool AlarmListModel::ReadAlarmFile() {
    const std::optional<QByteArray> content = readDataFile(filePath());
    // An unreadable file leaves the rows as they were; a readable one is appended to the existing
    // rows, not swapped in for them.
    if (!content) {
        return false;
    }
    readContent(*content);
    return true;
}

void AlarmListModel::readContent(const QByteArray& content) {
    QList<AlarmEntryBytes> entries;
    for (const QByteArray& value : storedValues(content)) {
        entries.append(SplitAlarmValue(value));
    }
    appendAll(entries);
}

void AlarmListModel::AddAlarmEntry(const QString& value) {
    append(SplitAlarmValue(value.toUtf8()));
}

bool AlarmListModel::AddStoredAlarm(const AlarmEntry& entry) {
    const AlarmEntryBytes bytes{entry.sTime.toUtf8(), entry.sFreq.toUtf8()};
    // The row is added before the write, so the alarm stays listed even when the file cannot be
    // written; the return value is the write's.
    append(bytes);
    return appendLine(AlarmFileLine(bytes.time, bytes.freq));
}

bool AlarmListModel::deleteAt(int row) {
    // An out-of-range row, such as -1 when nothing is selected, removes nothing, but the file is
    // still rewritten.
    if (row >= 0 && row < count()) {
        beginRemoveRows(QModelIndex(), row, row);
        m_freqs.removeAt(row);
        m_times.removeAt(row);
        endRemoveRows();
    }
    return RewriteAlarmFile();
}

bool AlarmListModel::RewriteAlarmFile() {
    return announce(replaceFileContents(filePath(), fileContent()));
}

QByteArray AlarmListModel::fileContent() const {
    QByteArray content;
    for (int i = 0; i < count(); ++i) {
        // Written from the raw bytes as they were read or added.
        content.append(AlarmFileLine(m_times[i].raw, m_freqs[i].raw));
    }
    return content;
}

void AlarmListModel::append(const AlarmEntryBytes& entry) {
    appendAll({entry});
}

void AlarmListModel::appendAll(const QList<AlarmEntryBytes>& entries) {
    // Empty input returns before beginInsertRows, whose last row would otherwise fall before its
    // first.
    if (entries.isEmpty()) {
        return;
    }
    // With 3 rows and 2 entries, rows 3 to 4 are announced.
    beginInsertRows(QModelIndex(), count(), count() + static_cast<int>(entries.size()) - 1);
    for (const AlarmEntryBytes& entry : entries) {
        m_times.append(fromRaw(entry.time));
        m_freqs.append(fromRaw(entry.freq));
    }
    endInsertRows();
}

bool AlarmListModel::appendLine(const QByteArray& line) {
    return announce(appendFileLine(filePath(), line));
}

bool AlarmListModel::announce(const SaveResult& result) {
    if (!result) {
        warnSaveFailed(filePath(), result);
        Q_EMIT saveFailed(result.reason);
    }
    return result;
}
