#pragma once

// Names for the cases of parameterised tests, made from the text each case is about, so that
// a listing reads as the table does. GoogleTest takes only letters and digits in a name.

#include <cctype>
#include <cmath>
#include <cstdio>
#include <string>
#include <string_view>

namespace casename {

// Letters and digits as they are; each other character but '_' spelt as a word, so texts that
// differ only in a blank or a sign get different names.
inline std::string spelt(std::string_view text) {
    std::string name;
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (std::isalnum(u)) {
            name += c;
            continue;
        }
        switch (c) {
            case ' ':
                name += "Sp";
                break;
            case '=':
                name += "Is";
                break;
            case '-':
                name += "Minus";
                break;
            case '/':
                name += "Slash";
                break;
            case ':':
                name += "Colon";
                break;
            case '.':
                name += "Dot";
                break;
            case '_':
                break;  // BK_R reads as BKR
            case '\r':
                name += "Cr";
                break;
            case '\n':
                name += "Lf";
                break;
            default: {
                char hex[8];
                std::snprintf(hex, sizeof hex, "X%02X", u);
                name += hex;
            }
        }
    }
    return name.empty() ? "Empty" : name;
}

// A short text whose blanks and colons say nothing: "7:30 AM" is 730AM.
inline std::string compact(std::string_view text) {
    std::string kept;
    for (const char c : text) {
        if (c != ' ' && c != ':') {
            kept += c;
        }
    }
    return spelt(kept);
}

// Words of prose run together, each capitalised: "read-only directory" is ReadOnlyDirectory.
inline std::string camel(std::string_view text) {
    std::string name;
    bool start = true;
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (!std::isalnum(u)) {
            start = true;
            continue;
        }
        name += start ? static_cast<char>(std::toupper(u)) : c;
        start = false;
    }
    return name.empty() ? "Empty" : name;
}

// A number of milliseconds: 1000 is Ms1000, -0.5 is MsMinus0p5, NaN and infinities by name.
inline std::string milliseconds(double ms) {
    if (std::isnan(ms)) {
        return "NaN";
    }
    std::string name = std::signbit(ms) ? "Minus" : "";
    ms = std::fabs(ms);
    if (std::isinf(ms)) {
        return name + "Infinity";
    }
    char digits[64];
    std::snprintf(digits, sizeof digits, "%.17g", ms);
    name = "Ms" + name;
    for (const char* d = digits; *d; ++d) {
        name += *d == '.' ? 'p' : *d;
    }
    return name;
}

}  // namespace casename
