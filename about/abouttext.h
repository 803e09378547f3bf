#pragma once

#include <QStringList>

// The about window's text: name, version history and where to send error reports, one
// entry per line.
QStringList aboutLines();
