#pragma once

#include "platform/clock.h"
#include "platform/mediacontrols.h"
#include "platform/mediaplayer.h"
#include "platform/notifier.h"
#include "platform/randomsource.h"
#include "platform/sleepinhibitor.h"
#include "platform/soundserver.h"
#include "platform/waketimer.h"

#include <QString>

#include <functional>
#include <memory>

class TrayIcon;

// Everything the program reaches outside itself, chosen in one place: the program fills it
// with the machine's own services (programServices()), a test with fakes. Whatever is left
// unset is none: no player opens a file, the machine is never woken or kept awake, no output
// is unmuted, nothing shows in a notification area or on the desktop's buses. Only the time
// and the shuffle's random numbers have a stand-in of their own, the system clock and a
// generator seeded from it, as neither reaches anything outside the process.
struct ClockServices {
    QString dataDir;  // unset: the working directory
    const Clock* clock = nullptr;
    MediaPlayerFactory playerFactory;
    RandomSource* random = nullptr;
    std::function<std::unique_ptr<WakeTimer>()> makeWakeTimer;
    std::function<std::unique_ptr<SleepInhibitor>()> makeSleepInhibitor;
    std::function<std::unique_ptr<SoundServer>()> makeSoundServer;
    std::function<std::unique_ptr<TrayIcon>()> makeTray;
    std::function<std::unique_ptr<Notifier>()> makeNotifier;
    std::function<std::unique_ptr<MediaControls>()> makeMediaControls;
};
