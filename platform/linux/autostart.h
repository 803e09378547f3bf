#pragma once

#include <QString>
#include <QStringList>

// The XDG autostart entry that starts the clock at login. The entry on disk is the only
// record: whether it exists is whether the clock starts at login.
class Autostart {
public:
    // An empty `configHome` means $XDG_CONFIG_HOME, or ~/.config where that is unset.
    explicit Autostart(const QString& configHome = {});

    QString entryPath() const { return m_entryPath; }
    bool isEnabled() const;
    // On: writes an entry that runs `command` (program and arguments) in `workingDir`.
    // Off: removes it. True when the disk now says what was asked.
    bool setEnabled(bool on, const QStringList& command, const QString& workingDir);

    static QByteArray entryText(const QStringList& command, const QString& workingDir);
    // One argument as the Exec key spells it, before the key's own string escapes.
    static QString quoteExecArgument(const QString& argument);

private:
    QString m_entryPath;
};
