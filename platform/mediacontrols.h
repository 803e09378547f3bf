#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

// What the desktop's media controls show: the lock screen's, the panel's, and the target of
// the media keys.
struct MediaControlsState {
    enum class Status { Stopped, Playing };
    Status status = Status::Stopped;
    QString title;
    QStringList artists;
    int track = -1;  // an id for the item playing, -1 for none
    bool canPlay = false;
    bool canPause = false;
    bool canGoNext = false;
    bool shuffle = false;
    bool loop = false;  // the whole list over and over

    bool operator==(const MediaControlsState&) const = default;
};

// The program as a media player of the desktop. It shows the state it is given and passes on
// what the user asks for; it decides nothing.
class MediaControls : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    virtual void show(const MediaControlsState& state) = 0;

Q_SIGNALS:
    void playRequested();
    void pauseRequested();
    void playPauseRequested();
    void stopRequested();
    void nextRequested();
    void raiseRequested();
    void shuffleRequested(bool on);
    void loopRequested(bool on);
};

// MPRIS on the session bus, as org.mpris.MediaPlayer2.<busSuffix>; `desktopEntry` is the
// program's desktop id. Where there is no session bus, nothing is shown and nothing asked.
std::unique_ptr<MediaControls> makeMprisControls(const QString& busSuffix,
                                                 const QString& desktopEntry);
