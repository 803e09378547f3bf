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
    // the source tree, for a program run from its build directory.
    const QStringList candidates = {
        appDir + QStringLiteral("/../share/tivora"),
        QStringLiteral(TIVORA_INSTALLED_SOUND_DIR),
        QStringLiteral(TIVORA_SOURCE_SOUND_DIR),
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
