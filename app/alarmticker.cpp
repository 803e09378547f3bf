#include "app/alarmticker.h"

#include "alarms/alarmlistmodel.h"
#include "alarms/alarmschedule.h"
#include "app/alarmsound.h"
#include "app/timetexts.h"
#include "playlist/player.h"
#include "playlist/playlist.h"

#include <cstdio>
#include <cstdlib>

namespace {
constexpr qint64 kSnoozeSeconds = 300;
// Long enough for GStreamer to rebuild its plugin registry, which it does after an upgrade.
constexpr qint64 kPrepareAheadSeconds = 10;
// More than a tick's jitter and NTP's slewing, less than any change worth noticing.
constexpr qint64 kClockChangeMs = 2000;
// An alarm slept through still wakes its sleeper this long after its minute.
constexpr qint64 kLateRingSeconds = 600;
constexpr qsizetype kRangMemory = 64;
}  // namespace

AlarmTicker::AlarmTicker(const Clock& clock, AlarmListModel& alarms, Playlist& playlist,
                         Player& player, MediaPlayerFactory factory, QObject* parent)
    : QObject(parent),
      m_clock(clock),
      m_alarms(alarms),
      m_playlist(playlist),
      m_player(player),
      m_sound(playlist, player, std::move(factory)) {
    connect(&m_sound, &RingingSound::fallbackStarted, this, &AlarmTicker::fallbackStarted);
    connect(&m_sound, &RingingSound::outputMissing, this, &AlarmTicker::outputMissing);
}

AlarmTicker::~AlarmTicker() = default;

int AlarmTicker::dueAlarm(const AlarmListModel& alarms, qint64 secondsSinceEpoch) {
    return firstDueRow(alarms, secondsSinceEpoch);
}

void AlarmTicker::prepareAhead(qint64 now) {
    // Opening a track takes long enough to be heard as a late alarm, so the track an alarm
    // due at the coming minute starts with is opened a few seconds before it.
    const qint64 next = now - localTimeAt(now).second + 60;
    if (next == m_preparedFor || next - now > kPrepareAheadSeconds) {
        return;
    }
    m_preparedFor = next;
    if (dueAlarm(m_alarms, next) >= 0) {
        m_player.prepareAlarm(defaultAlarmSoundPath(m_dataDir), m_fadeAlarm ? 0 : -1);
    }
}

void AlarmTicker::setDataDir(const QString& dir) {
    m_dataDir = dir;
    m_sound.setDataDir(dir);
}

void AlarmTicker::tick() {
    const qint64 now = checkClock();
    if (!m_bRinging) {
        prepareAhead(now);
    }
    if (m_bRinging && m_sound.isActive()) {
        m_bWasPlaying = true;
        m_sound.step();
        return;
    }
    if (!m_bRinging && m_player.currentPlayer()) {
        m_bWasPlaying = true;
        m_player.AdvanceTrack();
        return;
    }
    if (m_bWasPlaying) {
        m_bWasPlaying = false;
        const bool wasRinging = m_bRinging;
        m_bRinging = false;
        if (wasRinging) {
            m_sound.finish();
            Q_EMIT ringingEnded();
        }
        Q_EMIT playbackEnded();
    }
}

void AlarmTicker::checkNow() {
    checkClock();
}

qint64 AlarmTicker::checkClock() {
    const qint64 wallMs = m_clock.nowMs();
    const qint64 monoMs = m_clock.monotonicMs();
    const qint64 now = wallMs / 1000;
    const qint64 minute = now - localTimeAt(now).second;
    if (!m_started) {
        // The minute the program starts in is never checked.
        m_started = true;
        m_checkedMinute = minute;
        m_lastWallMs = wallMs;
        m_lastMonoMs = monoMs;
    }
    const bool changed =
        std::llabs((wallMs - m_lastWallMs) - (monoMs - m_lastMonoMs)) > kClockChangeMs;
    m_lastWallMs = wallMs;
    m_lastMonoMs = monoMs;
    if (minute != m_checkedMinute) {
        // Set back, only the minute it now is is looked at; forward, every minute passed.
        const qint64 after = minute > m_checkedMinute ? m_checkedMinute : minute - 1;
        m_checkedMinute = minute;
        checkMinutes(after, minute);
        m_player.dropPrepared();  // its minute has gone
    }
    if (changed) {
        Q_EMIT clockChanged();
    }
    return now;
}

namespace {

struct DueAlarm {
    int row;
    DueMoment when;
    AlarmRule rule;
};

// The alarms due in the minutes (after, upTo], each at its latest, but for those already
// rung or missed at that local date and time.
QList<DueAlarm> alarmsDueIn(const AlarmListModel& alarms, qint64 after, qint64 upTo,
                            const QList<qint64>& rang) {
    QList<DueAlarm> due;
    const DueWindow window(after, upTo);
    AlarmRule rule;
    for (int row = 0; row < alarms.count(); ++row) {
        const DueMoment when = window.lastDue(alarms.timeAt(row), alarms.freqAt(row), rule);
        if (when.at != -1 && !rang.contains(when.wall)) {
            due.append({row, when, rule});
        }
    }
    return due;
}

}  // namespace

// The minutes in (after, upTo]. In the run of time that is one minute, and the first alarm
// due in it fires unless one rings already. After a gap the latest alarm due rings if it is
// recent enough; every other one passed over is reported missed, and goes if it was "Once".
void AlarmTicker::checkMinutes(qint64 after, qint64 upTo) {
    const QList<DueAlarm> due = alarmsDueIn(m_alarms, after, upTo, m_rang);
    qint64 latest = -1;
    for (const DueAlarm& d : due) {
        latest = std::max(latest, d.when.at);
    }
    const bool ringLate = !due.isEmpty() && upTo - latest <= kLateRingSeconds;
    int ringRow = -1;
    QList<int> gone;  // missed "Once" rows, in ascending order
    for (const DueAlarm& d : due) {
        if (ringLate && d.when.at == latest) {
            // The one that rings, and those of its minute, which it stands for.
            if (!m_bRinging) {
                remember(d.when.wall);
                ringRow = ringRow == -1 ? d.row : ringRow;
            }
            continue;
        }
        reportMissed(ruleTimeText(d.rule));
        remember(d.when.wall);
        if (d.rule.frequency == AlarmFrequency::Once) {
            gone.append(d.row);
        }
    }
    for (qsizetype i = gone.size() - 1; i >= 0; --i) {
        m_alarms.deleteAt(gone[i]);
        ringRow -= gone[i] < ringRow ? 1 : 0;
    }
    if (ringRow != -1) {
        const QString time = m_alarms.timeAt(ringRow);
        const QString freq = m_alarms.freqAt(ringRow);
        fire(ringRow);
        Q_EMIT ringingStarted(ringRow, time, freq);
    }
}

void AlarmTicker::reportMissed(const QString& time) {
    std::fprintf(stderr, "Missed alarm: %s\n", time.toUtf8().constData());
    std::fflush(stderr);
    Q_EMIT alarmMissed(time);
}

void AlarmTicker::remember(qint64 wall) {
    if (!m_rang.contains(wall)) {
        m_rang.append(wall);
    }
    if (m_rang.size() > kRangMemory) {
        m_rang.removeFirst();
    }
}

void AlarmTicker::fire(int row) {
    Q_EMIT alarmFiring(row);
    const int first = m_player.startAlarm(defaultAlarmSoundPath(m_dataDir));
    m_bRinging = true;
    if (m_alarms.freqAt(row) == QLatin1String("Once")) {
        m_alarms.deleteAt(row);  // gone from the file before the music starts
    }
    m_sound.start(first);
}

void AlarmTicker::StopAlarm() {
    m_sound.stop();
}

void AlarmTicker::Snooze() {
    const qint64 later = m_clock.nowMs() / 1000 + kSnoozeSeconds;
    m_alarms.AddAlarmEntry(timeText(localTimeAt(later)) + QStringLiteral(";FREQ=Once"));
    m_sound.stop();
}
