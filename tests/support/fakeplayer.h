#pragma once

#include "platform/mediaplayer.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <memory>

class FakeMediaPlayer;

// What every player made by one FakePlayerFactory did, shared with the players themselves.
struct FakePlayerLog {
    QStringList opened;  // paths, in the order the players were created
    QStringList played;  // paths, once per play() call
    QList<int> volumes;  // every setVolume() value, across players
    int closed = 0;      // players destroyed
    QSet<QString> failingPaths;
    bool noOutput = false;            // players opened now fail for want of an output
    qint64 soundMs = -1;              // what new players' meters start at (-1: no meter)
    FakeMediaPlayer* live = nullptr;  // the newest player still open
};

// A track that plays only when the test moves it: 0 of 180000 ms at the start.
class FakeMediaPlayer final : public MediaPlayer {
public:
    FakeMediaPlayer(const QString& path, std::shared_ptr<FakePlayerLog> log)
        : m_path(path),
          m_log(std::move(log)),
          m_failed(m_log->failingPaths.contains(path) || m_log->noOutput),
          m_failure(m_log->noOutput ? Failure::Output : Failure::File),
          m_soundMs(m_log->soundMs) {
        m_log->opened.append(path);
        m_log->live = this;
    }
    ~FakeMediaPlayer() override {
        ++m_log->closed;
        if (m_log->live == this) {
            m_log->live = nullptr;
        }
    }

    void play() override {
        ++m_plays;
        m_log->played.append(m_path);
    }
    qint64 endMs() const override { return m_failed ? m_positionMs : m_endMs; }
    qint64 positionMs() const override { return m_positionMs; }
    void setVolume(int volume) override {
        m_volume = volume;
        m_log->volumes.append(volume);
    }
    bool hasFailed() const override { return m_failed; }
    Failure failure() const override { return m_failed ? m_failure : Failure::None; }
    qint64 soundMs() const override { return m_soundMs; }
    qint64 quietMs() const override { return m_soundMs < 0 ? -1 : m_quietMs; }

    // Test controls.
    void setPosition(qint64 ms) { m_positionMs = ms; }
    void finish() { m_positionMs = m_endMs; }
    void setLength(qint64 ms) { m_endMs = ms; }
    // Fails as a playing file may: reports hasFailed() and calls the failure handler.
    void fail(Failure why = Failure::File) {
        m_failed = true;
        m_failure = why;
        notifyFailed();
    }
    // Plays on for `ms`, loud or silent, as its meter would count it.
    void play(qint64 ms, bool loud) {
        const qint64 from = m_positionMs;
        m_positionMs = std::min(m_positionMs + ms, m_endMs);
        const qint64 played = m_positionMs - from;
        m_soundMs = std::max<qint64>(m_soundMs, 0) + (loud ? played : 0);
        m_quietMs = loud ? 0 : m_quietMs + played;
    }

    const QString& path() const { return m_path; }
    int volume() const { return m_volume; }  // -1 until set
    int plays() const { return m_plays; }

private:
    QString m_path;
    std::shared_ptr<FakePlayerLog> m_log;
    bool m_failed;
    Failure m_failure;
    qint64 m_soundMs;
    qint64 m_quietMs = 0;
    qint64 m_endMs = 180000;
    qint64 m_positionMs = 0;
    int m_volume = -1;
    int m_plays = 0;
};

// Hands out FakeMediaPlayers and keeps their log. factory() may be copied freely: every copy
// reports to this one log.
class FakePlayerFactory {
public:
    MediaPlayerFactory factory() const {
        auto log = m_log;
        return [log](const QString& path) -> std::unique_ptr<MediaPlayer> {
            return std::make_unique<FakeMediaPlayer>(path, log);
        };
    }

    FakeMediaPlayer* current() const { return m_log->live; }
    const FakePlayerLog& log() const { return *m_log; }
    const QStringList& opened() const { return m_log->opened; }
    const QList<int>& volumes() const { return m_log->volumes; }
    int closed() const { return m_log->closed; }

    // Players opened on `path` from now on fail at once, as an unreadable file does.
    void failOnOpen(const QString& path) { m_log->failingPaths.insert(path); }
    // While on, players fail at once for want of an output, whatever their file.
    void setNoOutput(bool on) { m_log->noOutput = on; }
    // Players opened from now on have a meter (see FakeMediaPlayer::play).
    void giveMeters() { m_log->soundMs = 0; }
    // The open track plays out or fails; no effect when nothing is open.
    void endTrack() {
        if (current()) {
            current()->finish();
        }
    }
    void failTrack() {
        if (current()) {
            current()->fail();
        }
    }
    void clearLog() {
        m_log->opened.clear();
        m_log->played.clear();
        m_log->volumes.clear();
        m_log->closed = 0;
    }

private:
    std::shared_ptr<FakePlayerLog> m_log = std::make_shared<FakePlayerLog>();
};
