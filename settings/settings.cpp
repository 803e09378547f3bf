/*
 * Reads and writes the settings file of KEY=value lines. splitLinePieces cuts the bytes as a fixed
 * line buffer would, and scanSettings matches each piece against the key table. readSettings
 * applies the values to a Settings, forcing switches to 0 or 1, and formatSettings writes every
 * field back in table order under its section headings. The load and save functions only add file
 * access around these.
 */
#include "settings/settings.h"

#include "platform/datafile.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <iterator>

namespace {

bool isSpace(char c) {
    // Tab through carriage return covers tab, line feed, vertical tab, form feed and carriage
    // return.
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// A decimal integer as scanf's %d reads it after the key: white space, an optional sign,
// digits; the rest is ignored. Values beyond 32 bits saturate rather than wrap.
std::optional<qint32> scanInteger(const char* p, const char* end) {
    while (p < end && isSpace(*p)) {
        ++p;
    }
    bool negative = false;
    if (p < end && (*p == '+' || *p == '-')) {
        negative = *p == '-';
        ++p;
    }
    // A lone sign, or no digit at all, is unreadable.
    if (p >= end || *p < '0' || *p > '9') {
        return std::nullopt;
    }
    long long value = 0;
    for (; p < end && *p >= '0' && *p <= '9'; ++p) {
        // Past this bound further digits are dropped; the value is already far outside 32 bits, so
        // the clamp still saturates: "-99999999999" gives INT_MIN.
        if (value <= LLONG_MAX / 100) {
            value = value * 10 + (*p - '0');
        }
    }
    if (negative) {
        value = -value;
    }
    return static_cast<qint32>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

bool startsWithNoCase(const QByteArray& text, const char* prefix, qsizetype length) {
    return text.size() >= length && qstrnicmp(text.constData(), prefix, length) == 0;
}

// The file's groups of lines, each under its comment line after an empty one.
struct Section {
    const char* heading;
    int firstField;
};

// Kept in rising order of firstField, since formatSettings walks it with a single pointer.
constexpr Section kSections[] = {
    {"//General Options:", settingIndex("TRANS")}, {"//Background Color:", settingIndex("BK_R")},
    {"//Accent Color:", settingIndex("AC_R")},     {"//Text Color:", settingIndex("TC_R")},
    {"//Clock Face Color:", settingIndex("CC_R")},
};

}  // namespace

QList<QByteArray> splitLinePieces(const QByteArray& data, int maxLength) {
    QList<QByteArray> pieces;
    qsizetype start = 0;
    while (start < data.size()) {
        qsizetype length = 0;
        // A 300-byte line with maxLength 255 gives a piece of 255 bytes, then one of 45.
        while (length < maxLength && start + length < data.size()) {
            if (data.at(start + length++) == '\n') {
                break;
            }
        }
        pieces.append(data.mid(start, length));
        start += length;
    }
    return pieces;
}

void scanSettings(const QByteArray& data,
                  const std::function<void(const SettingField&, std::optional<qint32>)>& onLine) {
    for (const QByteArray& piece : splitLinePieces(data, 255)) {
        for (const SettingField& field : kSettingFields) {
            // Compared in place: a file of many lines would otherwise cost a key copy for
            // every field of every line.
            const auto keyLength = static_cast<qsizetype>(std::strlen(field.key));
            // The piece must go on past the key with "=" straight after it, so "TRANSX=1" does not
            // match TRANS.
            if (piece.size() <= keyLength || piece.at(keyLength) != '=' ||
                !startsWithNoCase(piece, field.key, keyLength)) {
                continue;
            }
            std::optional<qint32> value;
            // A key matched without case is still reported, but its value is read only when the
            // key is spelt in upper case.
            if (std::memcmp(piece.constData(), field.key, static_cast<size_t>(keyLength)) == 0) {
                value = scanInteger(piece.constData() + keyLength + 1,
                                    piece.constData() + piece.size());
            }
            onLine(field, value);
            // Only the first field that matches is reported for each piece.
            break;
        }
    }
}

void readSettings(const QByteArray& data, Settings& settings,
                  const std::function<void(qint32)>& onTrans) {
    scanSettings(data, [&](const SettingField& field, std::optional<qint32> value) {
        if (!value) {
            return;  // an unreadable value keeps what the field had
        }
        if (field.isSwitch) {
            // Any non-zero value, negative ones too, becomes 1.
            settings.*field.member = *value != 0 ? 1 : 0;
            return;
        }
        settings.*field.member = *value;
        // Each TRANS line calls onTrans, and the last readable one is the value kept.
        if (field.member == &Settings::TRANS && onTrans) {
            onTrans(*value);
        }
    });
}

bool loadSettingsFile(const QString& path, Settings& settings,
                      const std::function<void(qint32)>& onTrans) {
    // When the file cannot be read, this returns before settings is touched.
    const std::optional<QByteArray> content = readDataFile(path);
    if (!content) {
        return false;
    }
    readSettings(*content, settings, onTrans);
    return true;
}

QByteArray formatSettings(const Settings& settings) {
    QList<QByteArray> lines = {"//Do not modify this file!", "//Start of config file."};
    const Section* next = std::begin(kSections);
    for (int i = 0; i < static_cast<int>(kSettingFields.size()); ++i) {
        // Each heading goes in, after an empty line, just before the field that opens its section:
        // 2 + 5 × 2 + 18 + 2 gives the 32 lines.
        if (next != std::end(kSections) && next->firstField == i) {
            lines << "" << (next++)->heading;
        }
        const SettingField& field = kSettingFields[static_cast<size_t>(i)];
        lines << QByteArray(field.key) + '=' + QByteArray::number(settings.*field.member);
    }
    lines << ""
          << "//End of config file.";
    // Join puts CR LF between the lines, and none after the last one.
    return lines.join("\r\n");
}

SaveResult saveSettingsFile(const QString& path, const Settings& settings) {
    return replaceFileContents(path, formatSettings(settings));
}

Colours coloursOf(const Settings& s) {
    return Colours{s.BK_R, s.BK_G, s.BK_B, s.AC_R, s.AC_G, s.AC_B,
                   s.TC_R, s.TC_G, s.TC_B, s.CC_R, s.CC_G, s.CC_B};
}
