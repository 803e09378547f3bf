#include "platform/playermodule.h"

#include <QCoreApplication>
#include <QLibrary>

#include <cstdio>

namespace {

// A player on a file nothing could open: over before it starts.
class UnavailablePlayer final : public MediaPlayer {
public:
    void play() override {}
    qint64 endMs() const override { return 0; }
    qint64 positionMs() const override { return 0; }
    void setVolume(int) override {}
    bool hasFailed() const override { return true; }
};

// Beside the program in the build tree, else where the package installs it.
QStringList modulePaths() {
    return {QCoreApplication::applicationDirPath() + QStringLiteral("/libtivora-gst.so"),
            QStringLiteral(TIVORA_INSTALLED_PLAYER_MODULE)};
}

PlayerModuleEntry loadEntry() {
    QStringList errors;
    for (const QString& path : modulePaths()) {
        QLibrary module(path);
        // Its teardown thread and GStreamer's own outlive any one player: never unloaded.
        module.setLoadHints(QLibrary::PreventUnloadHint);
        if (auto entry = reinterpret_cast<PlayerModuleEntry>(module.resolve(kPlayerModuleEntry))) {
            return entry;
        }
        errors << module.errorString();
    }
    std::fprintf(stderr, "tivora: cannot load the audio module: %s\n",
                 errors.join(QStringLiteral("; ")).toLocal8Bit().constData());
    return nullptr;
}

}  // namespace

MediaPlayerFactory playerModuleFactory() {
    return [](const QString& path) -> std::unique_ptr<MediaPlayer> {
        static const PlayerModuleEntry entry = loadEntry();
        std::unique_ptr<MediaPlayer> player(entry ? entry(path) : nullptr);
        if (!player) {
            player = std::make_unique<UnavailablePlayer>();
        }
        return player;
    };
}
