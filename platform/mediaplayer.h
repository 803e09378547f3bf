#pragma once

#include <QString>

#include <functional>
#include <memory>

// One loaded track. Creating a player opens the file; destroying it closes the device.
// Positions are milliseconds. A file that cannot be played shows no dialog: it reports
// hasFailed() and an end equal to its position, so the end-of-track step moves on.
class MediaPlayer {
public:
    // Why a player failed: the file, or the way out to the speakers. Another file plays no
    // better on an output that cannot be opened, so the two call for different remedies.
    enum class Failure { None, File, Output };

    virtual ~MediaPlayer() = default;

    virtual void play() = 0;
    virtual qint64 endMs() const = 0;
    virtual qint64 positionMs() const = 0;
    // 0 is silence, 1000 full volume.
    virtual void setVolume(int volume) = 0;
    virtual bool hasFailed() const = 0;
    virtual Failure failure() const { return hasFailed() ? Failure::File : Failure::None; }

    // What a meter on the decoded signal (ahead of the volume) has seen of this run: how many
    // milliseconds of it were louder than silence (-60 dBFS), and how long the silence now
    // lasts. -1 from a player that has no meter.
    virtual qint64 soundMs() const { return -1; }
    virtual qint64 quietMs() const { return -1; }

    // Called on the GUI thread, at most once, when the file turns out to be unplayable
    // after play() has returned. A player that fails at once reports hasFailed() instead.
    void setFailureHandler(std::function<void()> handler) { m_onFailed = std::move(handler); }

protected:
    void notifyFailed() {
        if (m_onFailed) {
            auto handler = std::move(m_onFailed);
            m_onFailed = nullptr;
            handler();
        }
    }

private:
    std::function<void()> m_onFailed;
};

// Opens a player on a file. Never returns null: an unplayable file gives a failed player.
using MediaPlayerFactory = std::function<std::unique_ptr<MediaPlayer>(const QString& path)>;

// The path that names the built-in tone, the alarm's last resort, to a MediaPlayerFactory.
inline constexpr const char* kBuiltInTonePath = ":/tone";
