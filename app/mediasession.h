#pragma once

#include "platform/mediacontrols.h"

#include <QObject>
#include <QString>

class AlarmTicker;
class Player;
class Playlist;

// The clock as the desktop's media controls see it. While an alarm rings it is that alarm,
// "Playing": stopping or pausing it is Stop Alarm and the next track is Snooze, so the lock
// screen and the media keys can end it. While the playlist plays without an alarm it is an
// ordinary player of the playlist, which has no pause: pausing stops. Otherwise "Stopped".
class MediaSession : public QObject {
    Q_OBJECT
public:
    MediaSession(AlarmTicker& ticker, Player& player, Playlist& playlist, MediaControls& controls,
                 QObject* parent = nullptr);

    // Shuffle or Repeat changed elsewhere (the playlist's menu, the options).
    void playOrderChanged() { update(); }

Q_SIGNALS:
    // The user asked for the windows.
    void raiseRequested();
    // Shuffle or Repeat was changed here: the settings are to be saved.
    void playOrderSet();

private:
    void update();
    void onRingingStarted(const QString& time);
    void onRingingEnded();
    void onStop();
    void onPlay();
    void onNext();
    void onPlayPause();
    void onShuffle(bool on);
    void onLoop(bool on);

    AlarmTicker& m_ticker;
    Player& m_player;
    Playlist& m_playlist;
    MediaControls& m_controls;
    bool m_ringing = false;
    QString m_alarmTime;      // "7:30 AM" while ringing
    QString m_fallbackTitle;  // the alarm's own sound, when it fell back on it
};
