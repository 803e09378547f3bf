#pragma once

#include "platform/mediaplayer.h"

#include <QStringList>

// Where the audio module is looked for: beside the program in the build tree, else where the
// package installs it.
QStringList playerModulePaths();

// Players made by the audio module, a library of its own that links GStreamer. It is loaded
// when the first player is asked for, so start-up neither loads nor relocates GStreamer and
// a run that plays nothing never maps it. Without the module every player fails, which the
// alarm treats as any unplayable file.
MediaPlayerFactory playerModuleFactory(const QStringList& paths = playerModulePaths());

// The entry point the module exports, with C linkage so it is found by name.
inline constexpr const char* kPlayerModuleEntry = "tivora_open_player";
using PlayerModuleEntry = MediaPlayer* (*)(const QString& path);
