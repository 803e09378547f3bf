/*
 * Tests the start-up command layer. parseCommandLine turns an argument list, program name first,
 * into a StartRequest holding an action, a hidden flag and text. instanceCommandOf maps an action
 * to the word sent to an already running copy. exitCodeOfReply turns that copy's reply, or its
 * absence, into an exit code and a one-line message.
 */
#include "app/commandline.h"

#include <gtest/gtest.h>

namespace {

// Puts "tivora" in front as the program name, since parseCommandLine takes the full argument list,
// and converts each argument from UTF-8.
StartRequest parse(std::initializer_list<const char*> args) {
    QStringList list{QStringLiteral("tivora")};
    for (const char* a : args) {
        list << QString::fromUtf8(a);
    }
    return parseCommandLine(list);
}

struct Case {
    std::initializer_list<const char*> args;
    StartAction action;
    bool hidden;
};

TEST(CommandLine, EachOptionGivesItsAction) {
    // --help wins over any other action. Two actions, --hidden with --show, an unknown option or a
    // plain word are all errors.
    const Case cases[] = {
        {{}, StartAction::Run, false},
        {{"--hidden"}, StartAction::Run, true},
        {{"--show"}, StartAction::Show, false},
        {{"--stop"}, StartAction::Stop, false},
        {{"--snooze"}, StartAction::Snooze, false},
        {{"--help"}, StartAction::Help, false},
        {{"-h"}, StartAction::Help, false},
        {{"--version"}, StartAction::Version, false},
        {{"--stop", "--help"}, StartAction::Help, false},
        {{"--bogus"}, StartAction::Error, false},
        {{"somefile"}, StartAction::Error, false},
        {{"--stop", "--snooze"}, StartAction::Error, false},
        {{"--hidden", "--show"}, StartAction::Error, false},
    };
    for (const Case& c : cases) {
        const StartRequest request = parse(c.args);
        // Joins the arguments so a failing row can be identified. The empty row prints as an empty
        // line.
        const QString line = QStringList(c.args.begin(), c.args.end()).join(u' ');
        EXPECT_EQ(request.action, c.action) << line.toStdString();
        EXPECT_EQ(request.hidden, c.hidden) << line.toStdString();
    }
}

TEST(CommandLine, ErrorsAndTextsSayWhat) {
    EXPECT_TRUE(parse({"--bogus"}).text.contains(QLatin1String("bogus")));
    // TIVORA_VERSION is pasted into the literal at compile time, so the text must match the
    // build's own version.
    EXPECT_EQ(parse({"--version"}).text, QStringLiteral("Tivora " TIVORA_VERSION "\n"));
    const QString help = parse({"--help"}).text;
    EXPECT_TRUE(help.startsWith(QLatin1String("Usage: tivora [options]"))) << help.toStdString();
    // Even with a full path as the program name, the usage line names just tivora.
    EXPECT_TRUE(parseCommandLine({QStringLiteral("/usr/bin/tivora"), QStringLiteral("-h")})
                    .text.startsWith(QLatin1String("Usage: tivora ")));
    for (const char* option : {"--hidden", "--show", "--stop", "--snooze", "--version"}) {
        EXPECT_TRUE(help.contains(QLatin1String(option))) << option;
    }
    EXPECT_FALSE(parse({"--bogus"}).text.contains(u'\n'));
}

TEST(CommandLine, ASecondPlainStartAsksTheRunningCopyToShowItself) {
    // Both a plain start and --show ask the running copy to show itself.
    EXPECT_EQ(instanceCommandOf(StartAction::Run), QStringLiteral("show"));
    EXPECT_EQ(instanceCommandOf(StartAction::Show), QStringLiteral("show"));
    EXPECT_EQ(instanceCommandOf(StartAction::Stop), QStringLiteral("stop"));
    EXPECT_EQ(instanceCommandOf(StartAction::Snooze), QStringLiteral("snooze"));
}

TEST(CommandLine, RepliesGiveExitCodesAndOneLineMessages) {
    QString message;
    EXPECT_EQ(exitCodeOfReply(QStringLiteral("ok"), message), 0);
    EXPECT_TRUE(message.isEmpty());
    // Any reply but "ok", including no reply at all (the empty optional), gives exit code 1 with a
    // non-empty one-line message.
    for (const std::optional<QString>& reply :
         {std::optional<QString>(QStringLiteral("not-ringing")),
          std::optional<QString>(QStringLiteral("unknown")), std::optional<QString>()}) {
        EXPECT_EQ(exitCodeOfReply(reply, message), 1);
        EXPECT_FALSE(message.isEmpty());
        EXPECT_FALSE(message.contains(u'\n'));
    }
}

}  // namespace
