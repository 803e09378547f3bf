#include "app/alarmsound.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

QString defaultAlarmSoundPath(const QString& dataDir) {
    const QString own = dataDir + QLatin1Char('/') + QLatin1String(kDefaultAlarmSoundName);
    if (QFileInfo(own).isFile()) {
        return own;
    }
    const QString appDir =
        QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString();
    // Installed beside the program, wherever the prefix is; then the configured prefix; then
    // the build directory's copy, for a program run from there.
    const QStringList candidates = {
        appDir + QStringLiteral("/../share/tivora"),
        QStringLiteral(TIVORA_INSTALLED_SOUND_DIR),
        appDir,
    };
    for (const QString& dir : candidates) {
        const QString path =
            QDir::cleanPath(dir + QLatin1Char('/') + QLatin1String(kDefaultAlarmSoundName));
        if (QFileInfo(path).isFile()) {
            return path;
        }
    }
    return own;
}
