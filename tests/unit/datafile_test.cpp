#include "platform/datafile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

#include <sys/stat.h>
#include <unistd.h>

namespace {

struct OddFile {
    const char* name;
    std::function<bool(const QString& path)> make;
};

void PrintTo(const OddFile& f, std::ostream* os) {
    *os << f.name;
}

class DataFileRead : public ::testing::TestWithParam<OddFile> {};

// A data file that is anything but a regular file of a sane size is read as no file at all,
// at once and without taking the memory: a link to an endless device, a pipe nobody writes
// to, a directory, a file past the bound.
TEST_P(DataFileRead, AnythingButARegularFileGivesNothing) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("orvik.al"));
    ASSERT_TRUE(GetParam().make(path));
    EXPECT_FALSE(readDataFile(path).has_value());
}

INSTANTIATE_TEST_SUITE_P(
    Odd, DataFileRead,
    ::testing::Values(
        OddFile{"zero", [](const QString& p) { return QFile::link("/dev/zero", p); }},
        OddFile{"urandom", [](const QString& p) { return QFile::link("/dev/urandom", p); }},
        OddFile{"fifo", [](const QString& p) { return ::mkfifo(QFile::encodeName(p), 0600) == 0; }},
        OddFile{"directory", [](const QString& p) { return QDir().mkdir(p); }},
        OddFile{"pastTheBound",
                [](const QString& p) {
                    QFile f(p);
                    return f.open(QIODevice::WriteOnly) && f.resize(kMaxDataFileSize + 1);
                }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DataFileReadRegular, UpToTheBoundIsRead) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("orvik.al"));
    EXPECT_FALSE(readDataFile(path).has_value());  // missing
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.resize(kMaxDataFileSize));
    f.close();
    const auto content = readDataFile(path);
    ASSERT_TRUE(content.has_value());
    EXPECT_EQ(content->size(), kMaxDataFileSize);
}

// A rewrite never goes through a name that leads to a device: a rename would put a file in
// its place, in /dev for root.
TEST(DataFileWrite, ANameLeadingToADeviceIsNotRewritten) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("orvik.al"));
    ASSERT_TRUE(QFile::link("/dev/null", path));
    const SaveResult replaced = replaceFileContents(path, "TIME=7:30 AM;FREQ=Once\r\n");
    EXPECT_FALSE(replaced);
    EXPECT_FALSE(replaced.reason.isEmpty());
    EXPECT_FALSE(appendFileLine(path, "TIME=7:30 AM;FREQ=Once\r\n"));
    EXPECT_EQ(QFile::symLinkTarget(path), QStringLiteral("/dev/null"));
    struct stat info {};
    ASSERT_EQ(::stat("/dev/null", &info), 0);
    EXPECT_TRUE(S_ISCHR(info.st_mode));
}

}  // namespace
