#include "app/alarmticker.h"

#include "alarms/alarmlistmodel.h"
#include "app/alarmsound.h"
#include "app/timetexts.h"
#include "platform/gsttone.h"
#include "playlist/player.h"
#include "playlist/playlist.h"

namespace {
constexpr int kFadeStep = 5;
constexpr int kFullVolume = 1000;
constexpr qint64 kSnoozeSeconds = 300;
// Long enough for GStreamer to rebuild its plugin registry, which it does after an upgrade.
constexpr qint64 kPrepareAheadSeconds = 10;
}  // namespace

AlarmTicker::AlarmTicker(const Clock& clock, const AlarmListModel& alarms, Playlist& playlist,
                         Player& player, MediaPlayerFactory factory, AlarmWindowHooks hooks,
                         QObject* parent)
    : QObject(parent),
      m_clock(clock),
      m_alarms(alarms),
      m_playlist(playlist),
      m_player(player),
      m_factory(std::move(factory)),
      m_hooks(std::move(hooks)) {
    // A failure found while the track is already under way: move on now, not a second later.
    connect(
        &m_player, &Player::trackFailed, this,
        [this] {
            if (m_bRinging) {
                skipUnplayable();
            }
        },
        Qt::QueuedConnection);
    // Direct, so that the volume is set before the track sounds.
    connect(&m_player, &Player::trackOpening, this, &AlarmTicker::onTrackOpening);
    connect(&m_player, &Player::stopped, this, &AlarmTicker::onStopped);
}

AlarmTicker::~AlarmTicker() = default;

int AlarmTicker::dueAlarm(const AlarmListModel& alarms, qint64 secondsSinceEpoch) {
    const LocalTime now = localTimeAt(secondsSinceEpoch);
    const QString time = timeText(now);
    const QString date = dateText(now);
    const QString day = dayText(now);
    for (int i = 0; i < alarms.count(); ++i) {
        if (alarms.timeAt(i).compare(time, Qt::CaseInsensitive) != 0) {
            continue;
        }
        const QString freq = alarms.freqAt(i);
        if (freq == QLatin1String("Once") || freq == QLatin1String("Every Day") || freq == date ||
            freq == day) {
            return i;
        }
    }
    return -1;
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

void AlarmTicker::setFadeAlarm(bool on) {
    const bool stopsFading = m_fadeAlarm && !on;
    m_fadeAlarm = on;
    if (stopsFading && m_bRinging) {
        // No fade any more: what rings now plays at full volume, as a new track would.
        m_nFadeVolume = kFullVolume;
        applyFade(loadedPlayer());
    }
}

MediaPlayer* AlarmTicker::loadedPlayer() const {
    return m_fallback ? m_fallback.get() : m_player.currentPlayer();
}

void AlarmTicker::tick() {
    const qint64 now = m_clock.nowMs() / 1000;
    if (!m_started) {
        // The minute the program starts in is never checked.
        m_started = true;
        m_ctLast = now;
    }
    if (localTimeAt(now).minute != localTimeAt(m_ctLast).minute) {
        m_ctLast = now;
        if (m_hooks.refreshClock) {
            m_hooks.refreshClock();
        }
        if (!m_bRinging) {
            const int row = dueAlarm(m_alarms, now);
            if (row >= 0) {
                fire(row);
            }
        }
        m_player.dropPrepared();  // its minute has gone
    }
    if (!m_bRinging) {
        prepareAhead(now);
    }
    if (MediaPlayer* loaded = loadedPlayer()) {
        if (m_bRinging && m_fadeAlarm && m_nFadeVolume < kFullVolume) {
            m_nFadeVolume += kFadeStep;
            loaded->setVolume(m_nFadeVolume);
        }
        m_bWasPlaying = true;
        stepLoaded();
        return;
    }
    if (m_bWasPlaying) {
        m_bWasPlaying = false;
        m_bRinging = false;
        if (m_hooks.showRingingButtons) {
            m_hooks.showRingingButtons(false);
        }
        if (m_hooks.playbackEnded) {
            m_hooks.playbackEnded();
        }
    }
}

void AlarmTicker::fire(int row) {
    if (m_hooks.isMainWindowVisible && !m_hooks.isMainWindowVisible() && m_hooks.restoreFromTray) {
        m_hooks.restoreFromTray();
    }
    const int first = m_player.startAlarm(defaultAlarmSoundPath(m_dataDir));
    m_bRinging = true;
    m_heard = false;
    m_failedRows.clear();
    m_fallback.reset();
    if (m_alarms.freqAt(row) == QLatin1String("Once") && m_hooks.deleteAlarm) {
        m_hooks.deleteAlarm(row);  // gone from the file before the music starts
    }
    if (m_hooks.showRingingButtons) {
        m_hooks.showRingingButtons(true);
    }
    // The track opened ahead of the minute has the volume the setting gave then; opening it
    // here sets the one the setting gives now (onTrackOpening).
    m_nFadeVolume = m_fadeAlarm ? 0 : kFullVolume;
    m_player.PlayTrack(first);
    skipUnplayable();
}

void AlarmTicker::stepLoaded() {
    if (m_fallback) {
        stepFallback();
        return;
    }
    noteProgress();
    const MediaPlayer* before = m_player.currentPlayer();
    m_player.AdvanceTrack();
    if (m_bRinging && m_player.currentPlayer() != before) {
        skipUnplayable();
    }
}

void AlarmTicker::noteProgress() {
    const MediaPlayer* loaded = m_player.currentPlayer();
    if (loaded && !loaded->hasFailed() && loaded->positionMs() > 0) {
        m_heard = true;
        m_failedRows.clear();
    }
}

void AlarmTicker::applyFade(MediaPlayer* player) {
    // Every sound of a ringing alarm starts at the volume the fade setting gives now: in the
    // middle of a fade at the level reached, not at full blast; without fade at full volume,
    // whatever volume it was opened with.
    if (player && m_bRinging) {
        player->setVolume(m_fadeAlarm ? m_nFadeVolume : kFullVolume);
    }
}

void AlarmTicker::onTrackOpening(MediaPlayer* player) {
    // The ticker opens no track while the fallback rings, so this one is the user's choice:
    // it replaces the fallback, and the ringing carries on with it.
    m_fallback.reset();
    applyFade(player);
}

void AlarmTicker::onStopped() {
    // Whoever stopped the player (the playlist window's "Stop" too) stops every sound of the
    // alarm, and the next tick ends the ringing, even if no sound was ever loaded.
    m_fallback.reset();
    if (m_bRinging) {
        m_bWasPlaying = true;
    }
}

void AlarmTicker::skipUnplayable() {
    if (m_fallback) {
        stepFallback();
        return;
    }
    // Each row is tried at most once here, so a playlist of broken files cannot spin.
    for (int tries = 0; tries <= m_playlist.count(); ++tries) {
        MediaPlayer* loaded = m_player.currentPlayer();
        if (!loaded) {
            if (!m_heard) {
                startFallback();  // the list ran out without a sound
            }
            return;
        }
        if (!loaded->hasFailed()) {
            return;
        }
        m_failedRows.insert(m_player.currentIndex());
        if (!m_heard && m_failedRows.size() >= m_playlist.count()) {
            startFallback();
            return;
        }
        m_player.AdvanceTrack();
    }
}

void AlarmTicker::startFallback() {
    m_player.StopPlayback();
    m_fallbackIsTone = false;
    m_fallback = m_factory(defaultAlarmSoundPath(m_dataDir));
    if (!m_fallback || m_fallback->hasFailed()) {
        m_fallbackIsTone = true;
        m_fallback = m_factory(QLatin1String(kBuiltInTonePath));
    }
    if (!m_fallback) {
        return;
    }
    m_fallback->setFailureHandler([this] {
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (m_fallback && m_fallback->hasFailed()) {
                    stepFallback();
                }
            },
            Qt::QueuedConnection);
    });
    applyFade(m_fallback.get());
    m_fallback->play();
    m_player.showOtherSoundPlaying();
    if (m_hooks.showTitle) {
        m_hooks.showTitle(QStringLiteral("Default Alarm Sound 1"));
    }
}

void AlarmTicker::stepFallback() {
    if (m_fallback->hasFailed()) {
        if (m_fallbackIsTone) {
            return;  // nothing left to try; the ringing stands until it is stopped
        }
        m_fallbackIsTone = true;
        m_fallback = m_factory(QLatin1String(kBuiltInTonePath));
        if (m_fallback) {
            applyFade(m_fallback.get());
            m_fallback->play();
        }
        return;
    }
    if (m_fallback->endMs() == m_fallback->positionMs()) {
        m_fallback->play();  // over and over until stopped
        applyFade(m_fallback.get());
    }
}

void AlarmTicker::stopAll() {
    m_fallback.reset();
    m_player.StopPlayback();
}

void AlarmTicker::StopAlarm() {
    stopAll();
}

void AlarmTicker::Snooze() {
    const qint64 later = m_clock.nowMs() / 1000 + kSnoozeSeconds;
    if (m_hooks.addAlarmEntry) {
        m_hooks.addAlarmEntry(timeText(localTimeAt(later)) + QStringLiteral(";FREQ=Once"));
    }
    stopAll();
}
