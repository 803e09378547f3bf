#pragma once

class QString;
class QWidget;

// Tells the user that a change could not be written, in a message box from the window they
// are working in (`fallback` when no window of the program is active), so a save that failed
// is never taken for done. `what` names the file for a reader: "alarm list", "playlist",
// "settings".
void showSaveFailure(QWidget& fallback, const QString& what, const QString& reason);
