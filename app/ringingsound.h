#pragma once

#include "platform/mediaplayer.h"

#include <QObject>
#include <QSet>
#include <QString>

#include <memory>

class AlarmAudibility;
class Player;
class Playlist;
class SoundServer;

// The sound of a ringing alarm, and the proof that it is heard.
//
// It plays the playlist through the player. A track counts as heard once its meter has read
// two seconds of sound while the sound server showed the stream on an unmuted, audible output
// (where there is no server to ask, the meter alone decides). A track that cannot be opened,
// that stays silent for ten seconds, or that ends having given less than two seconds of sound
// is passed over; when nothing of the playlist has been heard since the alarm fired, the
// default alarm sound plays over and over, and failing that a tone that needs no file.
//
// An output that cannot be opened or goes away is no fault of the file: the sound that was
// cut off is opened again from its start, at the next second or as soon as the server is back,
// for as long as the alarm rings, and the user is told that no sound output could be opened.
class RingingSound : public QObject {
    Q_OBJECT
public:
    RingingSound(Playlist& playlist, Player& player, MediaPlayerFactory factory,
                 QObject* parent = nullptr);
    ~RingingSound() override;

    void setDataDir(const QString& dir) { m_dataDir = dir; }
    // Null: no server to ask, nor any output level to raise.
    void setSoundServer(SoundServer* server);
    void setFade(bool on);
    void setUnmuteForAlarms(bool on);

    // An alarm has fired and the player chose row `first`: the ringing's sound starts.
    void start(int first);
    // Stop Alarm, Snooze: every sound of the alarm stops.
    void stop();
    // The ringing is over, however it ended: the outputs raised for it are put back.
    void finish();
    // Once a second while ringing: the fade-in, the watch on what is heard, the next track.
    void step();
    // Whether the alarm still has a sound, playing or waiting for an output.
    bool isActive() const { return m_active; }

    int fadeVolume() const { return m_nFadeVolume; }
    MediaPlayer* fallbackPlayer() const { return m_fallback.get(); }
    // Whether the playlist or a fallback has been heard since the alarm fired.
    bool isHeard() const { return m_heard; }

Q_SIGNALS:
    // Nothing of the playlist could be heard, so the alarm rings a sound of its own.
    void fallbackStarted(const QString& title);
    // No sound output could be opened for the ringing (true), or one is heard again (false).
    void outputMissing(bool missing);

private:
    MediaPlayer* current() const;
    void startTrack(int row);
    void stepTrack();
    void watch(MediaPlayer* player);
    bool outputFailed(MediaPlayer* player) const;
    void retry();
    void skipUnplayable();
    void passOver();
    bool giveUpOnRow();
    void startFallback();
    void stepFallback();
    void openFallback(bool tone);
    void applyFade(MediaPlayer* player);
    void onTrackFailed();
    void onTrackOpening(MediaPlayer* player);
    void onStopped();
    void reportNoOutput();
    void setHeard();
    void resetWatch();
    // Drives the player from here: what it announces meanwhile is this object's own doing.
    template <typename Call>
    void drive(Call call) {
        ++m_inside;
        call();
        --m_inside;
    }

    Playlist& m_playlist;
    Player& m_player;
    MediaPlayerFactory m_factory;
    QString m_dataDir;
    SoundServer* m_server = nullptr;
    std::unique_ptr<AlarmAudibility> m_audibility;
    bool m_unmute = true;
    bool m_fade = false;

    bool m_active = false;
    int m_nFadeVolume = 0;
    bool m_heard = false;
    int m_inside = 0;        // the player is being driven from here: its news is ours
    QSet<int> m_failedRows;  // rows passed over since the alarm fired or since a sound was heard
    std::unique_ptr<MediaPlayer> m_fallback;
    bool m_fallbackIsTone = false;
    bool m_noOutput = false;  // told that no output could be opened

    // The sound playing now, as measured so far.
    const MediaPlayer* m_watched = nullptr;
    qint64 m_lastSoundMs = 0;
    qint64 m_heardMs = 0;
};
