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
    m_playlist.ClearStatus();
    m_sCurrentTitle.clear();
    Q_EMIT titleChanged(QString());
    Q_EMIT playingChanged(false);
}

void Player::AdvanceTrack() {
    if (!m_hPlayer) {
        return;
    }
    if (!trackEnded()) {
        Q_EMIT positionUpdate();
        return;
    }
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

void Player::closePlayer() {
    m_hPlayer.reset();
}

void Player::startRow(int row) {
    m_playlist.ClearStatus();
    // Each row plays its own entry, even where several share a display name.
    const PlaylistEntry& entry = m_playlist.entries().at(row);
    m_hPlayer = m_factory ? m_factory(entry.sPath) : nullptr;
    if (m_hPlayer) {
        m_hPlayer->setFailureHandler([this] { Q_EMIT trackFailed(); });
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
