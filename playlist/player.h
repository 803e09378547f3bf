#pragma once

#include "platform/mediaplayer.h"
#include "platform/randomsource.h"
#include "playlist/playlist.h"

#include <QObject>
#include <QString>

#include <memory>

// Plays one playlist entry at a time and moves on when a track has ended: in list order or
// shuffled, once through or over and over. The main window's one-second tick drives it.
class Player : public QObject {
    Q_OBJECT
public:
    Player(Playlist& playlist, MediaPlayerFactory factory, RandomSource& random,
           QObject* parent = nullptr);
    ~Player() override;

    // Opens and starts row `n`. False, changing nothing, when `n` is not a row.
    bool PlayTrack(int n);
    // The user's choice of row `current`: a new shuffle cycle over the other rows begins.
    void PlaySelected(int current);
    void StopPlayback();
    // The end-of-track step, once a second while a track is loaded.
    void AdvanceTrack();
    // The same step now, as though the track had ended: the next track of the playlist.
    void SkipTrack();

    // An alarm fires: an empty playlist gets `defaultSoundPath` (in memory only) and repeat;
    // then the first track is chosen. Returns the row to hand to PlayTrack.
    int startAlarm(const QString& defaultSoundPath);
    // The first track of an alarm: a random row with shuffle on (a new cycle), else row 0.
    int chooseFirstTrack();
    // Opens, ahead of an alarm, the track it will most likely start with: loading the
    // decoders and connecting to the sound server takes a good part of a second, several
    // seconds the first time GStreamer runs after an install or an upgrade, and would make
    // the alarm late. A `volume` below 0 leaves the player's own. The next alarm start
    // takes it when it starts that track; anything else that starts a track drops it.
    void prepareAlarm(const QString& defaultSoundPath, int volume);
    void dropPrepared() { m_prepared.reset(); }

    // A sound this player does not hold rings (an alarm's fallback): "Stop" shows, as for a
    // track, so the user can stop it from the playlist window.
    void showOtherSoundPlaying() {
        m_otherSoundPlaying = true;
        Q_EMIT playingChanged(true);
    }
    // What "Play"/"Stop" shows now: a track of its own or another sound is playing.
    bool showsPlaying() const { return m_hPlayer != nullptr || m_otherSoundPlaying; }

    MediaPlayer* currentPlayer() const { return m_hPlayer.get(); }
    bool isPlaying() const { return m_hPlayer != nullptr; }
    int currentIndex() const { return m_currentIndex; }
    QString currentTitle() const { return m_sCurrentTitle; }

    // LOOP ("Repeat") and SHUFFLE, 0 or 1.
    qint32 loop() const { return m_loop; }
    qint32 shuffle() const { return m_shuffle; }
    void setLoop(qint32 value) { m_loop = value; }
    void setShuffle(qint32 value) { m_shuffle = value; }
    void toggleLoop() { m_loop = m_loop != 0 ? 0 : 1; }
    void toggleShuffle() { m_shuffle = m_shuffle != 0 ? 0 : 1; }

Q_SIGNALS:
    // The ticker text: the name of the entry now playing, "" when stopped.
    void titleChanged(const QString& title);
    // True shows "Stop", false shows "Play".
    void playingChanged(bool playing);
    // The position display should read the player again.
    void positionUpdate();
    // The band of the main window that holds the position display needs repainting.
    void positionBandRepaint();
    // The loaded track turned out to be unplayable while it was under way.
    void trackFailed();
    // A track has been opened and is about to play, whoever started it.
    void trackOpening(MediaPlayer* player);
    // Playback was stopped, whoever stopped it.
    void stopped();

private:
    void closePlayer();
    void moveOn();
    void startRow(int row);
    bool trackEnded() const;
    int takeFromShufflePool();

    Playlist& m_playlist;
    MediaPlayerFactory m_factory;
    RandomSource& m_random;
    std::unique_ptr<MediaPlayer> m_hPlayer;
    std::unique_ptr<MediaPlayer> m_prepared;
    QString m_preparedPath;
    bool m_alarmStarting = false;  // from startAlarm to the track it starts
    bool m_otherSoundPlaying = false;
    int m_currentIndex = 0;
    QString m_sCurrentTitle;
    qint32 m_loop = 0;
    qint32 m_shuffle = 0;
};
