/*
 * Mirrors the clock's state into the desktop media controls and carries their requests back to
 * ClockCore as its commands. The constructor ties the ticker, player, playlist and core signals to
 * update(), which builds a whole MediaControlsState from scratch each time and hands it to the
 * controls. The ringing flag, alarm time and fallback title live here between ringingStarted and
 * ringingEnded. Each request first checks whether an alarm rings, then whether the player plays.
 */
#include "app/mediasession.h"

#include "app/clockcore.h"

MediaSession::MediaSession(ClockCore& core, MediaControls& controls, QObject* parent)
    : QObject(parent), m_core(core), m_controls(controls) {
    const AlarmTicker* ticker = &std::as_const(m_core).ticker();
    // Only the time is kept; the first and third arguments of ringingStarted are dropped.
    connect(ticker, &AlarmTicker::ringingStarted, this,
            [this](int, const QString& time, const QString&) { onRingingStarted(time); });
    connect(ticker, &AlarmTicker::ringingEnded, this, &MediaSession::onRingingEnded);
    connect(ticker, &AlarmTicker::fallbackStarted, this, [this](const QString& title) {
        // Kept until ringingEnded, so update() shows this title in place of the player's.
        m_fallbackTitle = title;
        update();
    });
    const Player* player = &std::as_const(m_core).player();
    connect(player, &Player::titleChanged, this, &MediaSession::update);
    connect(player, &Player::playingChanged, this, &MediaSession::update);
    connect(player, &Player::stopped, this, &MediaSession::update);
    // Whether there is anything to play.
    const Playlist* playlist = &std::as_const(m_core).playlist();
    connect(playlist, &QAbstractItemModel::rowsInserted, this, &MediaSession::update);
    connect(playlist, &QAbstractItemModel::rowsRemoved, this, &MediaSession::update);
    connect(playlist, &QAbstractItemModel::modelReset, this, &MediaSession::update);
    // Shuffle or Repeat changed here or elsewhere (the playlist's menu, the options).
    connect(&m_core, &ClockCore::playOrderChanged, this, &MediaSession::update);
    connect(&m_core, &ClockCore::settingsChanged, this, &MediaSession::update);
    connect(&m_controls, &MediaControls::stopRequested, this, &MediaSession::onStop);
    connect(&m_controls, &MediaControls::pauseRequested, this, &MediaSession::onStop);
    connect(&m_controls, &MediaControls::playPauseRequested, this, &MediaSession::onPlayPause);
    connect(&m_controls, &MediaControls::playRequested, this, &MediaSession::onPlay);
    connect(&m_controls, &MediaControls::nextRequested, this, &MediaSession::onNext);
    connect(&m_controls, &MediaControls::shuffleRequested, this, &MediaSession::onShuffle);
    connect(&m_controls, &MediaControls::loopRequested, this, &MediaSession::onLoop);
    connect(&m_controls, &MediaControls::raiseRequested, this, &MediaSession::raiseRequested);
    // Sets the controls' state at once, before any signal has come.
    update();
}

void MediaSession::onRingingStarted(const QString& time) {
    m_ringing = true;
    m_alarmTime = time;
    update();
}

void MediaSession::onRingingEnded() {
    m_ringing = false;
    m_alarmTime.clear();
    m_fallbackTitle.clear();
    update();
}

void MediaSession::update() {
    const Player& player = std::as_const(m_core).player();
    MediaControlsState state;
    state.shuffle = player.shuffle() != 0;
    state.loop = player.loop() != 0;
    if (m_ringing) {
        state.status = MediaControlsState::Status::Playing;
        state.title = m_fallbackTitle.isEmpty() ? player.currentTitle() : m_fallbackTitle;
        state.artists = {QStringLiteral("Alarm ") + m_alarmTime};
        // The fallback sound is no playlist row, so no track number is shown for it.
        state.track = m_fallbackTitle.isEmpty() ? player.currentIndex() : -1;
        state.canPause = state.canGoNext = true;
    } else if (player.isPlaying()) {
        state.status = MediaControlsState::Status::Playing;
        state.title = player.currentTitle();
        state.track = player.currentIndex();
        state.canPause = state.canGoNext = true;
    } else {
        // Nothing plays: the status is left at its default, and Play is offered only when there is
        // a row to play.
        state.canPlay = m_core.playlist().count() > 0;
    }
    m_controls.show(state);
}

void MediaSession::onStop() {
    if (m_ringing) {
        m_core.stopAlarm();
    } else {
        m_core.stopPlayback();
    }
}

void MediaSession::onPlayPause() {
    // While ringing, play/pause counts as pausing, which stops the alarm.
    if (m_ringing || m_core.player().isPlaying()) {
        onStop();
    } else {
        onPlay();
    }
}

void MediaSession::onPlay() {
    // The playlist window's Play without a row chosen: where the playlist last was.
    if (m_ringing || m_core.player().isPlaying()) {
        return;
    }
    const int row = m_core.player().currentIndex();
    // A remembered row outside the list falls back to the first row; for example, with three rows,
    // an index of -1 or 5 plays row 0.
    m_core.playRow(row >= 0 && row < m_core.playlist().count() ? row : 0);
}

void MediaSession::onNext() {
    // With nothing ringing or playing, Next does nothing.
    if (m_ringing) {
        m_core.snooze();
    } else if (m_core.player().isPlaying()) {
        m_core.skipTrack();
    }
}

void MediaSession::onShuffle(bool on) {
    m_core.setShuffle(on);
}

void MediaSession::onLoop(bool on) {
    m_core.setLoop(on);
}
