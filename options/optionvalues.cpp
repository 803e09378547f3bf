/*
 * Converts between Settings, the settings file and the texts and check states of the options
 * controls. Fields are reached by their index in kSettingFields: TRANS, then a run of switches
 * from kFirstSwitchField, then the colours from kFirstColourField. parseEditNumber reads a leading
 * decimal number, and checkEdit trims and clamps an edit's text. applySettingsLines and controlsOf
 * fill OptionsControls from a file's bytes or from Settings, and optionsResult turns the controls
 * back into Settings.
 */
#include "options/optionvalues.h"

#include <QFile>

#include <algorithm>
#include <climits>

namespace {

constexpr int kEditChars = 3;
constexpr qint32 kMaxComponent = 255;
constexpr qint32 kMinTransparency = 1;

// Evaluated at compile time: true only when exactly the fields from kFirstSwitchField up to
// kFirstColourField are switches, so the index ranges below pick out the switches and the colours.
constexpr bool switchesAreTogether() {
    for (int i = 0; i < static_cast<int>(kSettingFields.size()); ++i) {
        const bool inRange = i >= kFirstSwitchField && i < kFirstColourField;
        if (kSettingFields[static_cast<size_t>(i)].isSwitch != inRange) {
            return false;
        }
    }
    return true;
}
static_assert(switchesAreTogether(), "the controls take the switches as one run of fields");

// Index of a field in kSettingFields.
int fieldIndex(const SettingField& field) {
    for (size_t i = 0; i < kSettingFields.size(); ++i) {
        if (kSettingFields[i].member == field.member) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Keeps the first three characters, then clamps the value to minimum..255, and writes the bound as
// the new text only when it clamps. Text without a number keeps its text with value 0, so "abc"
// stays for a colour but becomes "1" for the transparency. "1234" gives "123", "999" gives "255",
// and "-5" stays "-5" for a colour.
CheckedEdit checkEdit(const QString& text, qint32 minimum) {
    CheckedEdit checked{text.left(kEditChars), 0};
    checked.value = parseEditNumber(checked.text).value_or(0);
    if (checked.value > kMaxComponent) {
        checked.value = kMaxComponent;
        checked.text = QString::number(kMaxComponent);
    }
    if (checked.value < minimum) {
        checked.value = minimum;
        checked.text = QString::number(minimum);
    }
    return checked;
}

}  // namespace

std::optional<qint32> parseEditNumber(const QString& text) {
    qsizetype i = 0;
    while (i < text.size() && text.at(i).isSpace()) {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text.at(i) == u'+' || text.at(i) == u'-')) {
        negative = text.at(i) == u'-';
        ++i;
    }
    // A sign with no digit after it, or no digit at all, is no number: "-" gives nothing.
    // Characters after the digits are ignored, so "+12x" gives 12.
    if (i >= text.size() || text.at(i) < u'0' || text.at(i) > u'9') {
        return std::nullopt;
    }
    long long value = 0;
    for (; i < text.size() && text.at(i) >= u'0' && text.at(i) <= u'9'; ++i) {
        // Digits past this bound are skipped. The value already lies far beyond the qint32 range,
        // so the clamp gives the same result, and value * 10 + 9 cannot overflow.
        if (value <= LLONG_MAX / 100) {
            value = value * 10 + (text.at(i).unicode() - u'0');
        }
    }
    return static_cast<qint32>(std::clamp<long long>(negative ? -value : value, INT_MIN, INT_MAX));
}

CheckedEdit checkColourEdit(const QString& text) {
    return checkEdit(text, INT_MIN);
}

CheckedEdit checkTransparencyEdit(const QString& text) {
    return checkEdit(text, kMinTransparency);
}

std::optional<qint32> parseTransparency(const QString& text) {
    const std::optional<qint32> value = parseEditNumber(text);
    if (!value || *value < 0 || *value > kMaxComponent) {
        return std::nullopt;
    }
    return value;
}

// Each field that scanSettings reports lands in its control through the same checks the edits
// apply. A TRANS of 0 in the file shows "1", a colour of 300 shows "255", and any nonzero switch
// value ticks its box.
void applySettingsLines(const QByteArray& data, OptionsControls& controls) {
    scanSettings(data, [&](const SettingField& field, std::optional<qint32> value) {
        const int index = fieldIndex(field);
        if (index == settingIndex("TRANS")) {
            if (value) {
                controls.transparency = checkTransparencyEdit(QString::number(*value)).text;
            }
        } else if (index >= kFirstSwitchField && index < kFirstColourField) {
            if (value) {
                controls.switches[static_cast<size_t>(index - kFirstSwitchField)] = *value != 0;
            }
        } else if (index >= kFirstColourField) {
            controls.colours[static_cast<size_t>(index - kFirstColourField)] =
                checkColourEdit(QString::number(value.value_or(0))).text;
        }
    });
}

OptionsControls controlsOf(const Settings& settings) {
    OptionsControls controls;
    controls.transparency = checkTransparencyEdit(QString::number(settings.TRANS)).text;
    for (int i = 0; i < kSwitchCount; ++i) {
        controls.switches[static_cast<size_t>(i)] =
            settings.*kSettingFields[static_cast<size_t>(kFirstSwitchField + i)].member != 0;
    }
    for (int i = 0; i < kColourEditCount; ++i) {
        const qint32 value =
            settings.*kSettingFields[static_cast<size_t>(kFirstColourField + i)].member;
        controls.colours[static_cast<size_t>(i)] = checkColourEdit(QString::number(value)).text;
    }
    return controls;
}

bool readOptionsFile(const QString& path, OptionsControls& controls) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return false;
    }
    applySettingsLines(file.readAll(), controls);
    return true;
}

// The colour texts are parsed without clamping. Only the transparency is checked, and its refusal
// refuses the whole result.
std::optional<Settings> optionsResult(const OptionsControls& controls) {
    const std::optional<qint32> trans = parseTransparency(controls.transparency);
    if (!trans) {
        return std::nullopt;
    }
    Settings result;
    result.TRANS = *trans;
    for (int i = 0; i < kSwitchCount; ++i) {
        result.*kSettingFields[static_cast<size_t>(kFirstSwitchField + i)].member =
            controls.switches[static_cast<size_t>(i)] ? 1 : 0;
    }
    for (int i = 0; i < kColourEditCount; ++i) {
        result.*kSettingFields[static_cast<size_t>(kFirstColourField + i)].member =
            parseEditNumber(controls.colours[static_cast<size_t>(i)]).value_or(0);
    }
    return result;
}
