#pragma once

#include "platform/datafile.h"
#include "settings/defaults.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <array>
#include <functional>
#include <optional>
#include <string_view>

// The user's eighteen options, named by their keys in the settings file. The start values
// stand where the file is missing or lacks a key: the colour page's defaults, switches off.
struct Settings {
    qint32 TRANS = kDefaultTransparency;
    qint32 MINTT = 0;
    qint32 LOOP = 0;
    qint32 SHUFFLE = 0;
    qint32 FADEALARM = 0;
    qint32 UPPERRIGHT = 0;
    qint32 BK_R = kDefaultBackground.r, BK_G = kDefaultBackground.g, BK_B = kDefaultBackground.b;
    qint32 AC_R = kDefaultAccent.r, AC_G = kDefaultAccent.g, AC_B = kDefaultAccent.b;
    qint32 TC_R = kDefaultText.r, TC_G = kDefaultText.g, TC_B = kDefaultText.b;
    qint32 CC_R = kDefaultClockFace.r, CC_G = kDefaultClockFace.g, CC_B = kDefaultClockFace.b;

    bool operator==(const Settings&) const = default;
};

struct SettingField {
    const char* key;  // upper-case spelling, without "="
    qint32 Settings::*member;
    bool isSwitch;
};

#define TIVORA_FIELD(name, isSwitch)     \
    SettingField {                       \
#name, &Settings::name, isSwitch \
    }

// In file order, TRANS first, CC_B last.
inline constexpr std::array<SettingField, 18> kSettingFields = {
    TIVORA_FIELD(TRANS, false),  TIVORA_FIELD(MINTT, true),     TIVORA_FIELD(LOOP, true),
    TIVORA_FIELD(SHUFFLE, true), TIVORA_FIELD(FADEALARM, true), TIVORA_FIELD(UPPERRIGHT, true),
    TIVORA_FIELD(BK_R, false),   TIVORA_FIELD(BK_G, false),     TIVORA_FIELD(BK_B, false),
    TIVORA_FIELD(AC_R, false),   TIVORA_FIELD(AC_G, false),     TIVORA_FIELD(AC_B, false),
    TIVORA_FIELD(TC_R, false),   TIVORA_FIELD(TC_G, false),     TIVORA_FIELD(TC_B, false),
    TIVORA_FIELD(CC_R, false),   TIVORA_FIELD(CC_G, false),     TIVORA_FIELD(CC_B, false),
};
#undef TIVORA_FIELD

// Where a key stands in kSettingFields. Positions are spelt by key, never by number, so that
// the table alone says the order; a key that is not in it does not compile.
consteval int settingIndex(std::string_view key) {
    for (size_t i = 0; i < kSettingFields.size(); ++i) {
        if (key == kSettingFields[i].key) {
            return static_cast<int>(i);
        }
    }
    throw "not a key of the settings file";
}

inline constexpr const char* kSettingsFileName = "orvik.con";

// Splits text the way a 256-byte line buffer reads it: pieces of at most `maxLength`
// bytes, each ending after its line feed when the line feed fits.
QList<QByteArray> splitLinePieces(const QByteArray& data, int maxLength);

// Runs the settings line rules over a whole file's bytes. For every piece that matches a key
// (key and "=" compared without case) calls `onLine` with the field and the value, or with
// nullopt when the value cannot be read (the key not in upper case, or no digits).
void scanSettings(const QByteArray& data,
                  const std::function<void(const SettingField&, std::optional<qint32>)>& onLine);

// Applies a whole file's bytes to `settings`. Calls `onTrans` with each readable TRANS value
// as it is read.
void readSettings(const QByteArray& data, Settings& settings,
                  const std::function<void(qint32)>& onTrans = {});

// Reads the file into `settings`. Calls `onTrans` with each readable TRANS value as it is
// read. Returns false, changing nothing, when the file cannot be opened.
bool loadSettingsFile(const QString& path, Settings& settings,
                      const std::function<void(qint32)>& onTrans = {});

// The 32 lines of the file, CR LF between them, none after the last.
QByteArray formatSettings(const Settings& settings);

// Replaces the file as a whole: a crash or a full disk leaves the old content.
SaveResult saveSettingsFile(const QString& path, const Settings& settings);

// The copies of the colours that the other windows paint with, in field order.
struct Colours {
    qint32 BK_R = kDefaultBackground.r, BK_G = kDefaultBackground.g, BK_B = kDefaultBackground.b;
    qint32 AC_R = kDefaultAccent.r, AC_G = kDefaultAccent.g, AC_B = kDefaultAccent.b;
    qint32 TC_R = kDefaultText.r, TC_G = kDefaultText.g, TC_B = kDefaultText.b;
    qint32 CC_R = kDefaultClockFace.r, CC_G = kDefaultClockFace.g, CC_B = kDefaultClockFace.b;

    bool operator==(const Colours&) const = default;
};

Colours coloursOf(const Settings& settings);
