/*
 * Checks the Linux autostart helper: how it quotes each argument for a desktop entry's Exec line,
 * that enabling writes an entry file under the given config directory and disabling removes it,
 * that a blocked write is reported as a failure, and that entries built from awkward paths pass
 * desktop-file-validate when that tool is installed. Each test uses a fresh temporary directory as
 * the config root, so the user's real autostart folder is never touched.
 */
#include "platform/linux/autostart.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The table fixes the quoting rules. Plain arguments stay bare and a space forces double quotes. A
// percent sign is doubled even when unquoted. Inside quotes, a double quote, dollar, backslash or
// backtick each gains a backslash. An empty argument becomes a pair of quotes so it still counts
// as one argument; for example, $HOME becomes "\$HOME".
TEST(Autostart, ExecArgumentsAreQuotedOnlyWhereTheyMustBe) {
    const struct {
        const char* argument;
        const char* quoted;
    } cases[] = {
        {"--hidden", "--hidden"},
        {"/usr/bin/tivora-launcher", "/usr/bin/tivora-launcher"},
        {"/home/a b/x", "\"/home/a b/x\""},
        {"50%", "50%%"},
        {"a\"b", "\"a\\\"b\""},
        {"$HOME", "\"\\$HOME\""},
        {"a\\b", "\"a\\\\b\""},
        {"`x`", "\"\\`x\\`\""},
        {"", "\"\""},
    };
    for (const auto& c : cases) {
        // Streaming the raw argument names the failing row in the message.
        EXPECT_EQ(Autostart::quoteExecArgument(QString::fromUtf8(c.argument)),
                  QString::fromUtf8(c.quoted))
            << c.argument;
    }
}

TEST(Autostart, OnWritesTheEntryAndOffRemovesIt) {
    QTemporaryDir config;
    Autostart autostart(config.path());
    // The entry's file name is fixed and sits in an autostart subfolder of the path given to the
    // constructor.
    EXPECT_EQ(autostart.entryPath(),
              config.path() + QStringLiteral("/autostart/org.tivora_clock.Tivora.desktop"));
    EXPECT_FALSE(autostart.isEnabled());

    // The arguments are the on/off flag, the command as a list of arguments, and a working
    // directory that is written as the Path key.
    ASSERT_TRUE(autostart.setEnabled(
        true, {QStringLiteral("/opt/t/tivora-launcher"), QStringLiteral("--hidden")},
        QStringLiteral("/data")));
    EXPECT_TRUE(autostart.isEnabled());
    QFile file(autostart.entryPath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    EXPECT_TRUE(text.startsWith("[Desktop Entry]\n"));
    // Arguments with no special characters are joined by single spaces and left unquoted.
    EXPECT_TRUE(text.contains("\nExec=/opt/t/tivora-launcher --hidden\n"));
    EXPECT_TRUE(text.contains("\nPath=/data\n"));

    ASSERT_TRUE(autostart.setEnabled(false, {}, {}));
    EXPECT_FALSE(autostart.isEnabled());
    // Disabling when no entry exists still reports success, so turning autostart off can be
    // repeated.
    EXPECT_TRUE(autostart.setEnabled(false, {}, {}));
}

TEST(Autostart, AnEntryInAnUnwritablePlaceIsReportedNotWritten) {
    QTemporaryDir config;
    QFile blocker(config.path() + QStringLiteral("/autostart"));
    // A plain file named autostart stops the folder from being created, so the write must fail and
    // leave no entry behind.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));  // a file where the folder should be
    Autostart autostart(config.path());
    EXPECT_FALSE(autostart.setEnabled(true, {QStringLiteral("x")}, QStringLiteral("/d")));
    EXPECT_FALSE(autostart.isEnabled());
}

TEST(Autostart, EntriesForAwkwardPathsAreValid) {
    const QString validator =
        QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
    if (validator.isEmpty()) {
        GTEST_SKIP() << "desktop-file-validate is not installed";
    }
    QTemporaryDir config;
    Autostart autostart(config.path());
    // These paths mix spaces, percent signs, quotes, dollar signs, backticks, backslashes,
    // non-ASCII text, a tab and a newline. Each one rewrites the same entry file, which is
    // validated before the next path is tried.
    for (const char* dir : {"/home/user/.local/share/tivora", "/home/a b/100% \"$x\" `y` \\z",
                            "/home/ünï/日本", "/tmp/tab\there/new\nline"}) {
        const QString path = QString::fromUtf8(dir);
        ASSERT_TRUE(autostart.setEnabled(
            true,
            {QStringLiteral("env"), QStringLiteral("TIVORA_DATA_DIR=") + path,
             path + QStringLiteral("/tivora-launcher"), QStringLiteral("--hidden")},
            path));
        QProcess process;
        process.start(validator, {autostart.entryPath()});
        // The ten-second limit keeps a stuck validator from hanging the test. Exit code 0 means
        // the entry is valid, and the tool's output is printed when it is not.
        ASSERT_TRUE(process.waitForFinished(10000));
        EXPECT_EQ(process.exitCode(), 0) << dir << ": " << process.readAll().toStdString();
    }
}

}  // namespace
