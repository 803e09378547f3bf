#pragma once

#include "platform/linux/wakehelperprotocol.h"

#include <QString>

// Starts the helper at `path`, which holds CAP_WAKE_ALARM so the program need not (see
// wakehelperprotocol.h), and returns the socket to it once it has made its wake timer; or
// -1 with errno set: EPERM where the helper was refused too, ENOENT where there is none.
int startWakeHelper(const QString& path);

// Where the helper is: beside the program (a build tree), else under its install prefix.
QString wakeHelperPath();
