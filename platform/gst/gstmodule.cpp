// The audio module: GStreamer's players behind one C entry point (see playermodule.h).
#include "platform/gst/gstplayer.h"
#include "platform/playermodule.h"

extern "C" __attribute__((visibility("default"))) MediaPlayer* tivora_open_player(
    const QString& path) {
    static const MediaPlayerFactory factory = gstPlayerFactory();
    return factory(path).release();
}
