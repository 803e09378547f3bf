#include "playlist/player.h"

Player::Player(Playlist& playlist, MediaPlayerFactory factory, RandomSource& random,
               QObject* parent)
    : QObject(parent), m_playlist(playlist), m_factory(std::move(factory)), m_random(random) {}

Player::~Player() = default;

bool Player::PlayTrack(int n) {
    if (n < 0 || n >= m_playlist.count()) {
        return false;
    }
    closePlayer();
    startRow(n);
    return true;
}

void Player::PlaySelected(int current) {
    if (current < 0 || current >= m_playlist.count()) {
        return;
    }
    closePlayer();
    m_playlist.RefillShufflePool();
    m_playlist.shufflePool().removeAll(current);
    m_currentIndex = current;
    startRow(current);
}

void Player::StopPlayback() {
    closePlayer();
    m_otherSoundPlaying = false;
    m_playlist.ClearStatus();
    m_sCurrentTitle.clear();
    Q_EMIT titleChanged(QString());
    Q_EMIT playingChanged(false);
    Q_EMIT stopped();
}

void Player::AdvanceTrack() {
    if (!m_hPlayer) {
        return;
    }
    if (!trackEnded()) {
        Q_EMIT positionUpdate();
        return;
    }
    moveOn();
}

void Player::SkipTrack() {
    if (m_hPlayer) {
        moveOn();
    }
}

void Player::moveOn() {
    if (m_shuffle != 0) {
        if (m_playlist.shufflePool().isEmpty()) {
            if (m_loop == 0) {
                StopPlayback();
                Q_EMIT positionBandRepaint();
                return;
            }
            m_playlist.RefillShufflePool();
        }
        if (m_playlist.shufflePool().isEmpty()) {
            StopPlayback();
            Q_EMIT positionUpdate();
            return;
        }
        m_currentIndex = takeFromShufflePool();
    } else {
        ++m_currentIndex;
    }
    if (PlayTrack(m_currentIndex)) {
        return;
    }
    // Past the last row. With repeat on start again at the top; a playlist emptied while the
    // last track played has no top, and the ended track must not stay loaded for ever.
    if (m_loop != 0) {
        m_currentIndex = 0;
        if (PlayTrack(0)) {
            return;
        }
    }
    StopPlayback();
    Q_EMIT positionUpdate();
}

int Player::startAlarm(const QString& defaultSoundPath) {
    m_alarmStarting = true;
    if (m_playlist.count() == 0) {
        m_playlist.AddPlaylistFile(defaultSoundPath);
        m_loop = 1;
    }
    return chooseFirstTrack();
}

int Player::chooseFirstTrack() {
    m_currentIndex = 0;
    if (m_shuffle != 0) {
        m_playlist.RefillShufflePool();
        if (!m_playlist.shufflePool().isEmpty()) {
            m_currentIndex = takeFromShufflePool();
        }
    }
    return m_currentIndex;
}

void Player::prepareAlarm(const QString& defaultSoundPath, int volume) {
    // With shuffle on the first track is drawn at the minute; row 0 still loads the
    // decoders and opens the connection to the sound server that the drawn one will use.
    m_preparedPath = m_playlist.count() == 0 ? defaultSoundPath : m_playlist.entries().at(0).sPath;
    m_prepared = m_factory ? m_factory(m_preparedPath) : nullptr;
    if (m_prepared && volume >= 0) {
        m_prepared->setVolume(volume);
    }
}

void Player::closePlayer() {
    m_hPlayer.reset();
}

void Player::startRow(int row) {
    m_playlist.ClearStatus();
    // Each row plays its own entry, even where several share a display name.
    const PlaylistEntry& entry = m_playlist.entries().at(row);
    // One that does not fit goes only after the new player has opened, so the new one
    // finds the sound server's connection still open.
    std::unique_ptr<MediaPlayer> prepared = std::move(m_prepared);
    if (prepared && m_alarmStarting && m_preparedPath == entry.sPath) {
        m_hPlayer = std::move(prepared);
    } else {
        m_hPlayer = m_factory ? m_factory(entry.sPath) : nullptr;
    }
    m_alarmStarting = false;
    m_otherSoundPlaying = false;
    if (m_hPlayer) {
        m_hPlayer->setFailureHandler([this] { Q_EMIT trackFailed(); });
        Q_EMIT trackOpening(m_hPlayer.get());  // before a sound is heard, so its volume can be set
        m_hPlayer->play();
    }
    m_sCurrentTitle = entry.sName;
    Q_EMIT titleChanged(m_sCurrentTitle);
    m_playlist.SetItemStatus(row, QStringLiteral("Playing"));
    Q_EMIT playingChanged(true);
}

bool Player::trackEnded() const {
    return m_hPlayer->hasFailed() || m_hPlayer->endMs() == m_hPlayer->positionMs();
}

int Player::takeFromShufflePool() {
    QList<qint32>& pool = m_playlist.shufflePool();
    const int size = static_cast<int>(pool.size());
    const int position = ((m_random.next() % size) + size) % size;
    return pool.takeAt(position);
}
