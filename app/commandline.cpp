/*
 * Turns the program's arguments into one StartRequest, and translates between start actions and
 * the words exchanged with a copy already running. parseCommandLine checks in a fixed order (parse
 * errors, help, version, stray arguments, then the copy commands and --hidden) and returns at the
 * first that applies. instanceCommandOf gives the word a start sends to the running copy, and
 * exitCodeOfReply turns that copy's answer into an exit code and a message.
 */
#include "app/commandline.h"

#include <QCommandLineParser>
#include <QFileInfo>

namespace {

struct Command {
    const char* name;
    const char* description;
    StartAction action;
};

// Each entry becomes one --name option and is matched back to its action by the same name.
constexpr Command kCommands[] = {
    {"show", "Bring the running copy's windows to the front.", StartAction::Show},
    {"stop", "Stop the alarm that rings in the running copy.", StartAction::Stop},
    {"snooze", "Snooze the alarm that rings in the running copy.", StartAction::Snooze},
};

}  // namespace

StartRequest parseCommandLine(const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Tivora, an alarm clock that wakes you with your own music.\n"
                       "Keeps its files in the working directory; one copy runs per directory."));
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    const QCommandLineOption hidden(
        QStringLiteral("hidden"),
        QStringLiteral("Start with the windows hidden to the notification area, or minimised "
                       "where there is none."));
    parser.addOption(hidden);
    for (const Command& c : kCommands) {
        parser.addOption(QCommandLineOption(QLatin1String(c.name), QLatin1String(c.description)));
    }

    StartRequest request;
    // A parse failure, such as an unknown option, wins over everything, even --help.
    if (!parser.parse(arguments)) {
        return {StartAction::Error, false, parser.errorText()};
    }
    if (parser.isSet(help)) {
        // The parser names the program only from an application object, which --help runs
        // without ("<executable_name>"): the usage line names it as it was started.
        QString name = QFileInfo(arguments.value(0)).fileName();
        if (name.isEmpty()) {
            name = QStringLiteral("tivora");
        }
        QString text = parser.helpText();
        const QLatin1String usage("Usage: ");
        const qsizetype end = text.indexOf(QLatin1String(" [options]"));
        // With help text "Usage: prog [options]" and arguments[0] "/opt/bin/clock", usage.size()
        // is 7 and end is 11, so the four characters from 7 become "clock"; if no name lies
        // between the two, the text is left as it is.
        if (text.startsWith(usage) && end > usage.size()) {
            text.replace(usage.size(), end - usage.size(), name);
        }
        return {StartAction::Help, false, text};
    }
    if (parser.isSet(version)) {
        return {StartAction::Version, false,
                QStringLiteral("Tivora %1\n").arg(QLatin1String(TIVORA_VERSION))};
    }
    if (!parser.positionalArguments().isEmpty()) {
        return {StartAction::Error, false,
                QStringLiteral("Unexpected argument '%1'.").arg(parser.positionalArguments()[0])};
    }
    // All commands are counted rather than stopping at the first, so that two at once can be
    // refused.
    int commands = 0;
    for (const Command& c : kCommands) {
        if (parser.isSet(QLatin1String(c.name))) {
            request.action = c.action;
            ++commands;
        }
    }
    request.hidden = parser.isSet(hidden);
    // --hidden only shapes a start that runs the clock itself, so it may not come with a command
    // for the running copy; alone it leaves the action Run.
    if (commands > 1 || (commands == 1 && request.hidden)) {
        return {StartAction::Error, false,
                QStringLiteral("--hidden, --show, --stop and --snooze exclude each other.")};
    }
    return request;
}

// Run maps to "show" as well; Help, Version and Error fall to the empty string.
QString instanceCommandOf(StartAction action) {
    switch (action) {
        case StartAction::Run:
        case StartAction::Show:
            return QStringLiteral("show");
        case StartAction::Stop:
            return QStringLiteral("stop");
        case StartAction::Snooze:
            return QStringLiteral("snooze");
        default:
            return {};
    }
}

// Only "ok" leaves the message empty and gives 0; no reply, "not-ringing" or any other word sets a
// message and gives 1.
int exitCodeOfReply(const std::optional<QString>& reply, QString& message) {
    message.clear();
    if (!reply) {
        message = QStringLiteral("The running copy of Tivora does not answer.");
    } else if (*reply == QLatin1String("not-ringing")) {
        message = QStringLiteral("No alarm is ringing.");
    } else if (*reply != QLatin1String("ok")) {
        message = QStringLiteral("The running copy of Tivora did not understand the request.");
    }
    return message.isEmpty() ? 0 : 1;
}
