#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// What a start of the program was asked to do.
enum class StartAction {
    Run,      // run the clock (hidden, with --hidden)
    Help,     // print `text` and end
    Version,  // print `text` and end
    Show,     // the running copy: bring its windows to the front
    Stop,     // the running copy: Stop Alarm
    Snooze,   // the running copy: Snooze
    Error,    // print `text` on standard error and end with 1
};

struct StartRequest {
    StartAction action = StartAction::Run;
    bool hidden = false;
    QString text;
};

// `arguments` includes the program's name first, as argv does.
StartRequest parseCommandLine(const QStringList& arguments);

// The word sent to the running copy for an action that acts on it; empty for the rest.
// A start without arguments asks for "show" when another copy runs.
QString instanceCommandOf(StartAction action);

// The exit code of a start that passed its command to the running copy, given that copy's
// reply (nothing when none answered), and the one line to print on standard error, if any.
int exitCodeOfReply(const std::optional<QString>& reply, QString& message);
