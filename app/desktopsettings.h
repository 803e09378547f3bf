#pragma once

#include "platform/datafile.h"

#include <QString>

// The settings of the program's place on the desktop, in a file of their own beside the
// settings file, whose format stays as it is.
struct DesktopSettings {
    bool unmuteForAlarms = true;

    static constexpr char kFileName[] = "tivora.con";
    // A missing or unreadable file, or a line that makes no sense, leaves the defaults.
    static DesktopSettings load(const QString& path);
    SaveResult save(const QString& path) const;
};
