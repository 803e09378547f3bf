#pragma once

#include "app/ringingsound.h"
#include "platform/clock.h"
#include "platform/mediaplayer.h"

#include <QList>
#include <QObject>
#include <QString>

#include <memory>

class AlarmListModel;
class Player;
class Playlist;

// The one-second tick: at each change of minute it compares the alarms with the time and
// fires the first one due; while a track is loaded it fades a ringing alarm in and moves
// the player on; when playback has gone it ends the ringing.
//
// Minutes the tick did not see (the machine slept, the clock was set forward) are caught
// up: the latest alarm due in them rings late, up to ten minutes after its minute, and the
// others are reported missed. A date and time that has rung does not ring again when the
// clock is set back over it.
//
// What a ringing alarm plays, and the proof that it is heard, are the ringing sound's
// (ringingsound.h).
class AlarmTicker : public QObject {
    Q_OBJECT
public:
    AlarmTicker(const Clock& clock, AlarmListModel& alarms, Playlist& playlist, Player& player,
                MediaPlayerFactory factory, QObject* parent = nullptr);
    ~AlarmTicker() override;

    void setDataDir(const QString& dir);
    void setFadeAlarm(bool on) {
        m_fadeAlarm = on;
        m_sound.setFade(on);
    }

    void tick();

    bool isRinging() const { return m_bRinging; }
    int fadeVolume() const { return m_sound.fadeVolume(); }
    // The player a ringing alarm falls back on, when it does.
    MediaPlayer* fallbackPlayer() const { return m_sound.fallbackPlayer(); }
    RingingSound& sound() { return m_sound; }

    // The row of the first alarm due at `secondsSinceEpoch`, or -1.
    static int dueAlarm(const AlarmListModel& alarms, qint64 secondsSinceEpoch);

public Q_SLOTS:
    // Looks at the clock now rather than at the next tick: on resume from sleep.
    void checkNow();
    void StopAlarm();
    // Stops, and adds a "Once" alarm five minutes ahead (to the list only, not the file).
    void Snooze();

Q_SIGNALS:
    // An alarm's minute has come, before anything is removed or played: the windows come
    // back from the notification area first.
    void alarmFiring(int row);
    // Its first sound is playing. `row` is where the alarm was when it fired; a "Once" alarm
    // has left it since.
    void ringingStarted(int row, const QString& time, const QString& freq);
    // The ringing is over: stopped, snoozed, or the playlist has run out.
    void ringingEnded();
    // Whatever played has gone, ringing or not: the title goes blank.
    void playbackEnded();
    // Nothing of the playlist could be heard, so the alarm rings a sound of its own.
    void fallbackStarted(const QString& title);
    // No sound output could be opened for the ringing alarm (true), or one is heard (false).
    void outputMissing(bool missing);
    void alarmMissed(const QString& time);
    // The wall clock moved other than with time: a resume, a step, a change by hand.
    void clockChanged();

private:
    qint64 checkClock();
    void checkMinutes(qint64 after, qint64 upTo);
    void reportMissed(const QString& time);
    void remember(qint64 wall);

    void fire(int row);
    void prepareAhead(qint64 now);

    const Clock& m_clock;
    AlarmListModel& m_alarms;
    Playlist& m_playlist;
    Player& m_player;
    RingingSound m_sound;
    QString m_dataDir;
    bool m_fadeAlarm = false;

    bool m_started = false;
    qint64 m_checkedMinute = 0;  // the start of the last minute looked at, seconds
    qint64 m_lastWallMs = 0;     // the clocks at the last look
    qint64 m_lastMonoMs = 0;
    QList<qint64> m_rang;       // local date and time (DueMoment::wall) of alarms rung or missed
    qint64 m_preparedFor = -1;  // the minute, in seconds, looked at ahead last
    bool m_bWasPlaying = false;
    bool m_bRinging = false;
};
