/*
 * Keeps the XDG autostart entry that starts the program at login. The constructor fixes the
 * entry's path once: the given config home, else an absolute $XDG_CONFIG_HOME, else ~/.config,
 * then /autostart/ and the desktop id's file name. isEnabled only checks that file's existence.
 * setEnabled writes what entryText builds, where each argument is first quoted by
 * quoteExecArgument and the joined line is then escaped by escapeValue.
 */
#include "platform/linux/autostart.h"

#include "platform/datafile.h"
#include "platform/desktopid.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace {

QString entryName() {
    return QLatin1String(kDesktopId) + QLatin1String(".desktop");
}

QString configHomeOf(const QString& given) {
    if (!given.isEmpty()) {
        return given;
    }
    const QString xdg = qEnvironmentVariable("XDG_CONFIG_HOME");
    // XDG base directories must be absolute: a relative one is ignored.
    if (!xdg.isEmpty() && QDir::isAbsolutePath(xdg)) {
        return xdg;
    }
    return QDir::homePath() + QStringLiteral("/.config");
}

// The escapes of a desktop entry's string values.
QString escapeValue(QString value) {
    // Backslashes are doubled first, so the backslashes the later replacements add are not doubled
    // again.
    value.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    value.replace(QLatin1Char('\n'), QLatin1String("\\n"));
    value.replace(QLatin1Char('\r'), QLatin1String("\\r"));
    value.replace(QLatin1Char('\t'), QLatin1String("\\t"));
    return value;
}

}  // namespace

Autostart::Autostart(const QString& configHome)
    : m_entryPath(configHomeOf(configHome) + QStringLiteral("/autostart/") + entryName()) {}

bool Autostart::isEnabled() const {
    return QFile::exists(m_entryPath);
}

QString Autostart::quoteExecArgument(const QString& argument) {
    QString text = argument;
    // A literal percent sign is written twice, since Exec field codes begin with %.
    text.replace(QLatin1Char('%'), QLatin1String("%%"));
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    // An empty argument is quoted too, so that it stays an argument instead of vanishing from the
    // line.
    const bool needsQuotes = text.isEmpty() || std::any_of(text.begin(), text.end(), [](QChar c) {
                                 return reserved.contains(c);
                             });
    if (!needsQuotes) {
        return text;
    }
    QString quoted;
    for (const QChar c : text) {
        // Inside the quotes only these four take a backslash: the argument a b$ becomes "a b\$",
        // which escapeValue then writes as "a b\\$".
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\') {
            quoted += QLatin1Char('\\');
        }
        quoted += c;
    }
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QByteArray Autostart::entryText(const QStringList& command, const QString& workingDir) {
    QStringList exec;
    for (const QString& argument : command) {
        exec << quoteExecArgument(argument);
    }
    const QString text = QStringLiteral(
                             "[Desktop Entry]\n"
                             "Type=Application\n"
                             "Name=Tivora\n"
                             "Comment=Start the alarm clock in the notification area at login\n"
                             "Icon=%3\n"
                             "Exec=%1\n"
                             "Path=%2\n"
                             "Terminal=false\n"
                             "X-GNOME-Autostart-enabled=true\n")
                             .arg(escapeValue(exec.join(QLatin1Char(' '))), escapeValue(workingDir),
                                  QLatin1String(kDesktopId));
    return text.toUtf8();
}

bool Autostart::setEnabled(bool on, const QStringList& command, const QString& workingDir) {
    if (!on) {
        // Turning off succeeds at once when no entry exists.
        return !QFile::exists(m_entryPath) || QFile::remove(m_entryPath);
    }
    // The autostart folder is made first, as a fresh config home may not have one.
    QDir().mkpath(QFileInfo(m_entryPath).absolutePath());
    return replaceFileContents(m_entryPath, entryText(command, workingDir));
}
