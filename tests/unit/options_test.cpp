/*
 * Tests the option dialog's text checks and its settings file. Typed colour and transparency text
 * is cut back to three characters and capped at 255, and transparency is also floored at 1; each
 * check returns the text to show together with its value. Settings lines fill a set of controls,
 * the controls become Settings through optionsResult, and saving then reading back gives the same
 * Settings.
 */
#include "options/optionvalues.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace {

struct EditCase {
    const char* typed;
    const char* shown;
    qint32 value;
};

TEST(OptionsChecks, ColourEdit) {
    // Text is cut to three characters before capping, so "2550" becomes "255" and "1000" becomes
    // "100". Negatives and a leading space are kept, and text with no digits reads as 0.
    const EditCase cases[] = {
        {"300", "255", 255}, {"1234", "123", 123}, {"2550", "255", 255}, {"1000", "100", 100},
        {"256", "255", 255}, {"255", "255", 255},  {"0", "0", 0},        {"", "", 0},
        {"-5", "-5", -5},    {"-999", "-99", -99}, {"-", "-", 0},        {" 42", " 42", 42},
    };
    for (const EditCase& c : cases) {
        EXPECT_EQ(checkColourEdit(QString::fromLatin1(c.typed)),
                  (CheckedEdit{QString::fromLatin1(c.shown), c.value}))
            << c.typed;
    }
}

TEST(OptionsChecks, TransparencyEdit) {
    const EditCase cases[] = {
        {"", "1", 1},         {"0", "1", 1},        {"256", "255", 255},
        {"2550", "255", 255}, {"1000", "100", 100}, {"-5", "1", 1},
        {"1", "1", 1},        {"235", "235", 235},  {"40", "40", 40},
    };
    for (const EditCase& c : cases) {
        const CheckedEdit checked = checkTransparencyEdit(QString::fromLatin1(c.typed));
        // An empty, zero or negative value shows as "1", so transparency never reaches 0.
        EXPECT_EQ(checked, (CheckedEdit{QString::fromLatin1(c.shown), c.value})) << c.typed;
        // Setting the corrected text raises another change: it must leave the text alone.
        EXPECT_EQ(checkTransparencyEdit(checked.text), checked) << c.typed;
    }
}

TEST(OptionsChecks, TransparencyOnOk) {
    EXPECT_EQ(parseTransparency("0"), 0);
    EXPECT_EQ(parseTransparency("255"), 255);
    // Leading space, a plus sign and trailing junk are allowed; any number outside 0..255 or with
    // no digits gives nullopt.
    EXPECT_EQ(parseTransparency(" +7x"), 7);
    for (const char* refused : {"", "-", "abc", "-1", "256", "99999999999"}) {
        EXPECT_EQ(parseTransparency(QString::fromLatin1(refused)), std::nullopt) << refused;
    }
}

// start is taken by value, so the caller's controls stay untouched.
OptionsControls read(const QByteArray& content, OptionsControls start = {}) {
    applySettingsLines(content, start);
    return start;
}

TEST(OptionsFile, LinesSetControls) {
    const OptionsControls c = read(
        "//comment\r\nTRANS=1000\r\nMINTT=5\r\nloop=1\r\nSHUFFLE=1\nSHUFFLE=0\n"
        "UPPERRIGHT=-3\nbk_r=10\nBK_G=300\nBK_B=-5\nAC_R=12abc\n CC_B=9\nTRANSPARENT=5\n");
    // 1000 is cut to "100" by the edit rule; TRANSPARENT=5 later leaves it alone, so that key is
    // not taken as TRANS.
    EXPECT_EQ(c.transparency, "100");
    // A later SHUFFLE=0 overrides SHUFFLE=1, and nonzero MINTT and UPPERRIGHT values turn their
    // switches on.
    EXPECT_EQ(c.switches, (std::array<bool, 5>{true, false, false, false, true}));
    EXPECT_EQ(c.colours[0], "0");  // a value that cannot be read
    EXPECT_EQ(c.colours[1], "255");
    EXPECT_EQ(c.colours[2], "-5");
    EXPECT_EQ(c.colours[3], "12");
    EXPECT_EQ(c.colours[11], "");  // preceded by a space: no key
    EXPECT_EQ(read("TRANS=0").transparency, "1");
    EXPECT_EQ(read("TRANS=-20").transparency, "1");
}

TEST(OptionsFile, UnreadableTransOrSwitchKeepsControl) {
    OptionsControls start;
    start.transparency = "77";
    start.switches = {true, true, false, false, false};
    // Empty or non-numeric values and keys in other letter cases leave these controls as they
    // were.
    const OptionsControls c = read("TRANS=\r\ntrans=5\r\nMINTT=x\r\nLoop=0\r\n", start);
    EXPECT_EQ(c, start);
}

TEST(OptionsFile, MissingFileChangesNothing) {
    QTemporaryDir dir;
    OptionsControls c;
    c.colours[4] = "9";
    const OptionsControls before = c;
    EXPECT_FALSE(readOptionsFile(dir.filePath("orvik.con"), c));
    EXPECT_EQ(c, before);
}

TEST(OptionsFile, SavedFileReadsBack) {
    QTemporaryDir dir;
    const QString path = dir.filePath("orvik.con");
    Settings saved;
    saved.TRANS = 128;
    saved.LOOP = 1;
    saved.FADEALARM = 1;
    saved.CC_G = 7;
    ASSERT_TRUE(saveSettingsFile(path, saved));
    OptionsControls c;
    ASSERT_TRUE(readOptionsFile(path, c));
    // A round trip: the controls filled from the saved file convert back to exactly the saved
    // Settings.
    EXPECT_EQ(optionsResult(c), saved);
}

TEST(OptionsResult, RefusesTransparencyAndZeroesEmptyColours) {
    OptionsControls c;
    // Default controls have empty transparency text, which is refused.
    EXPECT_EQ(optionsResult(c), std::nullopt);
    c.transparency = "256";
    EXPECT_EQ(optionsResult(c), std::nullopt);
    c.transparency = "255";
    c.switches = {false, true, true, false, true};
    c.colours[0] = "-5";
    c.colours[5] = "200";
    const std::optional<Settings> r = optionsResult(c);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->TRANS, 255);
    EXPECT_EQ((std::array{r->MINTT, r->LOOP, r->SHUFFLE, r->FADEALARM, r->UPPERRIGHT}),
              (std::array<qint32, 5>{0, 1, 1, 0, 1}));
    EXPECT_EQ(r->BK_R, -5);
    EXPECT_EQ(r->AC_B, 200);
    // Colour text left empty converts to 0 rather than refusing the whole result.
    for (qint32 component : {r->BK_G, r->BK_B, r->AC_R, r->AC_G, r->TC_R, r->TC_G, r->TC_B, r->CC_R,
                             r->CC_G, r->CC_B}) {
        EXPECT_EQ(component, 0);
    }
}

}  // namespace
