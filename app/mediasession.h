#pragma once

#include "platform/mediacontrols.h"

#include <QObject>
#include <QString>

class ClockCore;

// The clock as the desktop's media controls see it. While an alarm rings it is that alarm,
// "Playing": stopping or pausing it is Stop Alarm and the next track is Snooze, so the lock
// screen and the media keys can end it. While the playlist plays without an alarm it is an
// ordinary player of the playlist, which has no pause: pausing stops. Otherwise "Stopped".
class MediaSession : public QObject {
    Q_OBJECT
public:
    // Observes `core` and carries the controls' requests out through its commands.
    MediaSession(ClockCore& core, MediaControls& controls, QObject* parent = nullptr);

Q_SIGNALS:
    // The user asked for the windows.
    void raiseRequested();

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

    ClockCore& m_core;
    MediaControls& m_controls;
    bool m_ringing = false;
    QString m_alarmTime;      // "7:30 AM" while ringing
    QString m_fallbackTitle;  // the alarm's own sound, when it fell back on it
};
