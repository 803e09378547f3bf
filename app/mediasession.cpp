#include "app/mediasession.h"

#include "app/alarmticker.h"
#include "playlist/player.h"
#include "playlist/playlist.h"

MediaSession::MediaSession(AlarmTicker& ticker, Player& player, Playlist& playlist,
                           MediaControls& controls, QObject* parent)
    : QObject(parent),
      m_ticker(ticker),
      m_player(player),
      m_playlist(playlist),
      m_controls(controls) {
    connect(&m_ticker, &AlarmTicker::ringingStarted, this,
            [this](int, const QString& time, const QString&) { onRingingStarted(time); });
    connect(&m_ticker, &AlarmTicker::ringingEnded, this, &MediaSession::onRingingEnded);
    connect(&m_ticker, &AlarmTicker::fallbackStarted, this, [this](const QString& title) {
        m_fallbackTitle = title;
        update();
    });
    connect(&m_player, &Player::titleChanged, this, &MediaSession::update);
    connect(&m_player, &Player::playingChanged, this, &MediaSession::update);
    connect(&m_player, &Player::stopped, this, &MediaSession::update);
    // Whether there is anything to play.
    connect(&m_playlist, &QAbstractItemModel::rowsInserted, this, &MediaSession::update);
    connect(&m_playlist, &QAbstractItemModel::rowsRemoved, this, &MediaSession::update);
    connect(&m_playlist, &QAbstractItemModel::modelReset, this, &MediaSession::update);
    connect(&m_controls, &MediaControls::stopRequested, this, &MediaSession::onStop);
    connect(&m_controls, &MediaControls::pauseRequested, this, &MediaSession::onStop);
    connect(&m_controls, &MediaControls::playPauseRequested, this, &MediaSession::onPlayPause);
    connect(&m_controls, &MediaControls::playRequested, this, &MediaSession::onPlay);
    connect(&m_controls, &MediaControls::nextRequested, this, &MediaSession::onNext);
    connect(&m_controls, &MediaControls::shuffleRequested, this, &MediaSession::onShuffle);
    connect(&m_controls, &MediaControls::loopRequested, this, &MediaSession::onLoop);
    connect(&m_controls, &MediaControls::raiseRequested, this, &MediaSession::raiseRequested);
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
    MediaControlsState state;
    state.shuffle = m_player.shuffle() != 0;
    state.loop = m_player.loop() != 0;
    if (m_ringing) {
        state.status = MediaControlsState::Status::Playing;
        state.title = m_fallbackTitle.isEmpty() ? m_player.currentTitle() : m_fallbackTitle;
        state.artists = {QStringLiteral("Alarm ") + m_alarmTime};
        state.track = m_fallbackTitle.isEmpty() ? m_player.currentIndex() : -1;
        state.canPause = state.canGoNext = true;
    } else if (m_player.isPlaying()) {
        state.status = MediaControlsState::Status::Playing;
        state.title = m_player.currentTitle();
        state.track = m_player.currentIndex();
        state.canPause = state.canGoNext = true;
    } else {
        state.canPlay = m_playlist.count() > 0;
    }
    m_controls.show(state);
}

void MediaSession::onStop() {
    if (m_ringing) {
        m_ticker.StopAlarm();
    } else {
        m_player.StopPlayback();
    }
}

void MediaSession::onPlayPause() {
    if (m_ringing || m_player.isPlaying()) {
        onStop();
    } else {
        onPlay();
    }
}

void MediaSession::onPlay() {
    // The playlist window's Play without a row chosen: where the playlist last was.
    if (m_ringing || m_player.isPlaying()) {
        return;
    }
    const int row = m_player.currentIndex();
    m_player.PlaySelected(row >= 0 && row < m_playlist.count() ? row : 0);
}

void MediaSession::onNext() {
    if (m_ringing) {
        m_ticker.Snooze();
    } else if (m_player.isPlaying()) {
        m_player.SkipTrack();
    }
}

void MediaSession::onShuffle(bool on) {
    m_player.setShuffle(on ? 1 : 0);
    update();
    Q_EMIT playOrderSet();
}

void MediaSession::onLoop(bool on) {
    m_player.setLoop(on ? 1 : 0);
    update();
    Q_EMIT playOrderSet();
}
