#include "app/ringingsound.h"

#include "app/alarmaudibility.h"
#include "app/alarmsound.h"
#include "platform/soundserver.h"
#include "playlist/player.h"
#include "playlist/playlist.h"

#include <cstdio>

namespace {
constexpr int kFadeStep = 5;
constexpr int kFullVolume = 1000;
// A sound proves itself heard after this much of it; a track that gives less is passed over.
constexpr qint64 kHeardMs = 2000;
// Longer than any quiet intro: a track silent this long holds nothing to wake anyone.
constexpr qint64 kSilentMs = 10000;
const QString kFallbackTitle = QStringLiteral("Default Alarm Sound 1");
}  // namespace

RingingSound::RingingSound(Playlist& playlist, Player& player, MediaPlayerFactory factory,
                           QObject* parent)
    : QObject(parent), m_playlist(playlist), m_player(player), m_factory(std::move(factory)) {
    // A failure found while the track is under way: move on now, not a second later.
    connect(&m_player, &Player::trackFailed, this, &RingingSound::onTrackFailed,
            Qt::QueuedConnection);
    // Direct, so that the volume is set before the track sounds.
    connect(&m_player, &Player::trackOpening, this, &RingingSound::onTrackOpening);
    connect(&m_player, &Player::stopped, this, &RingingSound::onStopped);
}

RingingSound::~RingingSound() = default;

void RingingSound::setSoundServer(SoundServer* server) {
    m_server = server;
    m_audibility.reset();
    if (!m_server) {
        return;
    }
    m_audibility = std::make_unique<AlarmAudibility>(*m_server);
    m_audibility->setEnabled(m_unmute);
    // A server back after it went away: what it cut off plays again at once.
    connect(m_server, &SoundServer::connectedChanged, this, [this](bool connected) {
        MediaPlayer* playing = current();
        if (connected && m_active && playing && outputFailed(playing)) {
            retry();
        }
    });
}

void RingingSound::setFade(bool on) {
    const bool stopsFading = m_fade && !on;
    m_fade = on;
    if (stopsFading && m_active) {
        // No fade any more: what rings now plays at full volume, as a new track would.
        m_nFadeVolume = kFullVolume;
        applyFade(current());
    }
}

void RingingSound::setUnmuteForAlarms(bool on) {
    m_unmute = on;
    if (m_audibility) {
        m_audibility->setEnabled(on);
    }
}

MediaPlayer* RingingSound::current() const {
    return m_fallback ? m_fallback.get() : m_player.currentPlayer();
}

void RingingSound::start(int first) {
    m_active = true;
    m_heard = false;
    m_noOutput = false;
    m_failedRows.clear();
    m_fallback.reset();
    m_nFadeVolume = m_fade ? 0 : kFullVolume;
    if (m_server) {
        m_server->setWatching(true);
    }
    if (m_audibility) {
        m_audibility->ringingStarted();
    }
    startTrack(first);
}

void RingingSound::stop() {
    m_active = false;
    m_fallback.reset();
    m_player.StopPlayback();
}

void RingingSound::finish() {
    if (m_audibility) {
        m_audibility->ringingEnded();
    }
    if (m_server) {
        m_server->setWatching(false);
    }
}

void RingingSound::startTrack(int row) {
    drive([this, row] { m_player.PlayTrack(row); });
    resetWatch();
    skipUnplayable();
}

void RingingSound::step() {
    if (!m_active) {
        return;
    }
    MediaPlayer* playing = current();
    if (playing && m_fade && m_nFadeVolume < kFullVolume) {
        m_nFadeVolume += kFadeStep;
        playing->setVolume(m_nFadeVolume);
    }
    if (m_fallback) {
        stepFallback();
    } else {
        stepTrack();
    }
}

void RingingSound::stepTrack() {
    MediaPlayer* track = m_player.currentPlayer();
    if (!track) {
        skipUnplayable();
        return;
    }
    if (outputFailed(track)) {
        retry();
        return;
    }
    watch(track);
    if (track->quietMs() >= kSilentMs) {
        passOver();
        return;
    }
    const bool ended = track->hasFailed() || track->endMs() == track->positionMs();
    if (ended && track->soundMs() >= 0 && m_heardMs < kHeardMs) {
        m_failedRows.insert(m_player.currentIndex());
    }
    drive([this] { m_player.AdvanceTrack(); });
    if (m_player.currentPlayer() != track) {
        resetWatch();
        skipUnplayable();
    }
}

void RingingSound::resetWatch() {
    m_watched = current();
    m_lastSoundMs = 0;
    m_heardMs = 0;
}

// Credits what the meter heard since the last look, unless the server shows the stream where
// nobody can hear it (paused, on a muted output, turned down to nothing).
void RingingSound::watch(MediaPlayer* player) {
    if (player != m_watched) {
        resetWatch();
    }
    const qint64 sound = player->soundMs();
    if (sound < 0) {
        // Without a meter, a track that moves is taken as heard.
        if (!player->hasFailed() && player->positionMs() > 0) {
            setHeard();
        }
        return;
    }
    const qint64 gained = sound - m_lastSoundMs;
    m_lastSoundMs = sound;
    const std::optional<StreamView> view =
        m_server && m_server->isConnected() ? m_server->stream() : std::nullopt;
    if (gained > 0 && (!view || view->audible())) {
        m_heardMs += gained;
    }
    if (m_heardMs >= kHeardMs) {
        setHeard();
    }
}

void RingingSound::setHeard() {
    m_heard = true;
    m_failedRows.clear();
    if (m_noOutput) {
        m_noOutput = false;
        Q_EMIT outputMissing(false);
    }
}

bool RingingSound::outputFailed(MediaPlayer* player) const {
    return player->failure() == MediaPlayer::Failure::Output;
}

// The sound that lost its output is opened again, from its start.
void RingingSound::retry() {
    reportNoOutput();
    if (m_fallback) {
        openFallback(m_fallbackIsTone);
    } else {
        startTrack(m_player.currentIndex());
    }
}

void RingingSound::reportNoOutput() {
    if (m_noOutput || m_heard) {
        return;
    }
    m_noOutput = true;
    std::fprintf(stderr,
                 "tivora: the alarm rings, but no sound output could be opened; "
                 "trying again\n");
    std::fflush(stderr);
    Q_EMIT outputMissing(true);
}

// The current row will not be heard; once no row is left and nothing was heard, the alarm's
// own sound takes over, and this says so.
bool RingingSound::giveUpOnRow() {
    m_failedRows.insert(m_player.currentIndex());
    if (!m_heard && m_failedRows.size() >= m_playlist.count()) {
        startFallback();
        return true;
    }
    return false;
}

// A silent track: the next one plays, as after one that cannot be opened.
void RingingSound::passOver() {
    if (giveUpOnRow()) {
        return;
    }
    drive([this] { m_player.SkipTrack(); });
    resetWatch();
    skipUnplayable();
}

void RingingSound::skipUnplayable() {
    if (m_fallback) {
        return;
    }
    // Each row is tried at most once here, so a playlist of broken files cannot spin.
    for (int tries = 0; tries <= m_playlist.count(); ++tries) {
        MediaPlayer* track = m_player.currentPlayer();
        if (!track) {
            if (m_heard) {
                m_active = false;  // the playlist has played out
            } else {
                startFallback();  // the list ran out without a sound
            }
            return;
        }
        if (!track->hasFailed()) {
            return;
        }
        if (outputFailed(track)) {
            // A track that was sounding lost its way out (an output unplugged, a server that
            // went): the server may have another, so it is opened again now. One that found
            // none waits for the next second, or for the server to come back.
            if (track->soundMs() > 0) {
                retry();
            } else {
                reportNoOutput();
            }
            return;
        }
        if (giveUpOnRow()) {
            return;
        }
        drive([this] { m_player.AdvanceTrack(); });
        resetWatch();
    }
}

void RingingSound::startFallback() {
    drive([this] { m_player.StopPlayback(); });
    openFallback(false);
    m_player.showOtherSoundPlaying();
    Q_EMIT fallbackStarted(kFallbackTitle);
}

// The default alarm sound, or the tone when that cannot be played or `tone` asks for it.
void RingingSound::openFallback(bool tone) {
    m_fallbackIsTone = tone;
    m_fallback = tone ? nullptr : m_factory(defaultAlarmSoundPath(m_dataDir));
    if (!m_fallback || m_fallback->failure() == MediaPlayer::Failure::File) {
        m_fallbackIsTone = true;
        m_fallback = m_factory(QLatin1String(kBuiltInTonePath));
    }
    resetWatch();
    if (!m_fallback) {
        return;
    }
    m_fallback->setFailureHandler([this] {
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (!m_fallback || !m_fallback->hasFailed()) {
                    return;
                }
                // An output that went away is tried again at the next second, not in a loop.
                if (outputFailed(m_fallback.get())) {
                    reportNoOutput();
                } else {
                    stepFallback();
                }
            },
            Qt::QueuedConnection);
    });
    applyFade(m_fallback.get());
    m_fallback->play();
}

void RingingSound::stepFallback() {
    MediaPlayer* fallback = m_fallback.get();
    if (outputFailed(fallback)) {
        retry();
        return;
    }
    if (fallback->hasFailed()) {
        if (!m_fallbackIsTone) {
            openFallback(true);
        }
        return;  // the tone failed: nothing left; the ringing stands until it is stopped
    }
    watch(fallback);
    const bool ended = fallback->endMs() == fallback->positionMs();
    const bool unheard = fallback->quietMs() >= kSilentMs ||
                         (ended && fallback->soundMs() >= 0 && m_heardMs < kHeardMs);
    if (unheard && !m_fallbackIsTone) {
        openFallback(true);
        return;
    }
    if (ended) {
        fallback->play();  // over and over until stopped
        applyFade(fallback);
        resetWatch();
    }
}

void RingingSound::applyFade(MediaPlayer* player) {
    // Every sound of a ringing alarm starts at the volume the fade setting gives now: in the
    // middle of a fade at the level reached, not at full blast; without fade at full volume,
    // whatever volume it was opened with.
    if (player && m_active) {
        player->setVolume(m_fade ? m_nFadeVolume : kFullVolume);
    }
}

void RingingSound::onTrackFailed() {
    if (m_active && !m_fallback) {
        skipUnplayable();
    }
}

void RingingSound::onTrackOpening(MediaPlayer* player) {
    if (m_inside == 0) {
        // The user's choice of a track while the fallback rings: it replaces the fallback,
        // and the ringing carries on with it.
        m_fallback.reset();
    }
    applyFade(player);
}

void RingingSound::onStopped() {
    if (m_inside != 0) {
        return;
    }
    // Whoever stopped the player (the playlist window's "Stop" too) stops every sound of the
    // alarm, and the ringing ends.
    m_fallback.reset();
    m_active = false;
}
