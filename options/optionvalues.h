#pragma once

#include "settings/settings.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <optional>
#include <string_view>

// What an edit of the colour page holds after its checks, and the number it stands for.
struct CheckedEdit {
    QString text;
    qint32 value = 0;

    bool operator==(const CheckedEdit&) const = default;
};

// A decimal integer at the start of an edit's text: white space skipped, optional sign.
std::optional<qint32> parseEditNumber(const QString& text);

// A colour edit keeps at most three characters and at most 255; there is no lower bound, so
// a negative value from a hand-edited file stays as it is. No number reads as 0.
CheckedEdit checkColourEdit(const QString& text);

// As a colour edit, and never below 1: an empty or zero transparency would hide the windows.
CheckedEdit checkTransparencyEdit(const QString& text);

// The transparency the OK button accepts: a number from 0 to 255, else nothing.
std::optional<qint32> parseTransparency(const QString& text);

// The settings file's fields after TRANS: the switches, then the colours.
inline constexpr int kFirstSwitchField = settingIndex("MINTT");
inline constexpr int kFirstColourField = settingIndex("BK_R");
inline constexpr int kSwitchCount = kFirstColourField - kFirstSwitchField;
inline constexpr int kColourEditCount = static_cast<int>(kSettingFields.size()) - kFirstColourField;

// The colour edit of a key, in settings order: BK_R is 0, CC_B the last.
consteval int colourEditIndex(std::string_view key) {
    return settingIndex(key) - kFirstColourField;
}

// The state of the options dialog's controls, in settings order.
struct OptionsControls {
    QString transparency;
    std::array<bool, kSwitchCount> switches{};      // MINTT, LOOP, SHUFFLE, FADEALARM, UPPERRIGHT
    std::array<QString, kColourEditCount> colours;  // BK_R ... CC_B

    bool operator==(const OptionsControls&) const = default;
};

// Sets the controls from a settings file's bytes by the settings line rules. Texts come out
// already checked. A TRANS or switch line without a readable value leaves its control as it
// is; such a colour line shows "0".
void applySettingsLines(const QByteArray& data, OptionsControls& controls);

// The controls showing `settings`, as the file SaveSettings writes from them would.
OptionsControls controlsOf(const Settings& settings);

// Reads the file into the controls; false, changing nothing, when it cannot be opened.
bool readOptionsFile(const QString& path, OptionsControls& controls);

// The eighteen values that OK hands back, or nothing when the transparency is refused.
// Colour edits without a number give 0.
std::optional<Settings> optionsResult(const OptionsControls& controls);
