#include "platform/playermodule.h"

#include <QCoreApplication>
#include <QLibrary>

#include <cstdio>
#include <memory>

namespace {

// A player made while the audio module could not be loaded: over before it starts. What
// stopped the module (no descriptors left, a package being upgraded) is no fault of the file,
// so it reports the output as failed, and the sound is tried again later.
class UnavailablePlayer final : public MediaPlayer {
public:
    void play() override {}
    qint64 endMs() const override { return 0; }
    qint64 positionMs() const override { return 0; }
    void setVolume(int) override {}
    bool hasFailed() const override { return true; }
    Failure failure() const override { return Failure::Output; }
};

PlayerModuleEntry loadEntry(const QStringList& paths) {
    QStringList errors;
    for (const QString& path : paths) {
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

QStringList playerModulePaths() {
    return {QCoreApplication::applicationDirPath() + QStringLiteral("/libtivora-gst.so"),
            QStringLiteral(TIVORA_INSTALLED_PLAYER_MODULE)};
}

MediaPlayerFactory playerModuleFactory(const QStringList& paths) {
    // Kept once it loads; a failure is not, so the next sound tries again.
    auto entry = std::make_shared<PlayerModuleEntry>(nullptr);
    return [paths, entry](const QString& path) -> std::unique_ptr<MediaPlayer> {
        if (!*entry) {
            *entry = loadEntry(paths);
        }
        std::unique_ptr<MediaPlayer> player(*entry ? (*entry)(path) : nullptr);
        if (!player) {
            player = std::make_unique<UnavailablePlayer>();
        }
        return player;
    };
}
