/*
 * Supplies the about window's text as a fixed list of lines, with empty strings as blank separator
 * lines and the report address taken from the shared links header.
 */
#include "about/abouttext.h"

#include "about/links.h"

QStringList aboutLines() {
    // Newest version first; the dialog joins these lines with newlines.
    return {
        QStringLiteral("Tivora v2.1.0"),
        QString(),
        QStringLiteral("Version 2.1.0 (08/20/05):"),
        QStringLiteral(" -Shuffle playlist"),
        QStringLiteral(" -Import *.m3u"),
        QStringLiteral(" -Updated interface"),
        QStringLiteral("Version 2.0.1 (07/28/05):"),
        QStringLiteral(" Fixed problems with the interface fonts and added"),
        QStringLiteral(" ability to specify alarm time on days of the week."),
        QStringLiteral("Version 2.0.0 (07/22/05):"),
        QStringLiteral(" All new from scratch."),
        QString(),
        QStringLiteral("Please send all error information and details to:"),
        QString::fromLatin1(kBugReportAddress),
        QString(),
        QStringLiteral("Copyright (C) 2005-2026 The Tivora developers"),
    };
}
