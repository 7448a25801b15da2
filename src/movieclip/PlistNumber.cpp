#include "movieclip/PlistNumber_private.h"

#include <charconv>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// strtod and strtol want a NUL-terminated text: the piece is copied (onto the stack when short).
template <typename Convert>
auto withTerminated(std::string_view text, Convert convert) {
    char buffer[64];
    if (text.size() >= sizeof buffer) {
        return convert(std::string(text).c_str());
    }
    std::memcpy(buffer, text.data(), text.size());
    buffer[text.size()] = '\0';
    return convert(static_cast<const char*>(buffer));
}

// The text after white space and one sign; false when what follows is not a plain decimal
// start (a digit, or a point and a digit), or is a hexadecimal prefix.
bool plainDecimal(std::string_view text, size_t& start, bool& negative) {
    size_t i = 0;
    while (i < text.size() && isSpace(text[i])) {
        ++i;
    }
    negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    start = i;
    if (i >= text.size()) {
        return false;
    }
    if (text[i] == '0' && i + 1 < text.size() && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        return false;
    }
    return isDigit(text[i]) || (text[i] == '.' && i + 1 < text.size() && isDigit(text[i + 1]));
}

}  // namespace

double plistToDouble(std::string_view text) {
    size_t start = 0;
    bool negative = false;
    if (plainDecimal(text, start, negative)) {
        // A whole number of up to 15 digits, the most common text, is exact in a double.
        size_t digitsEnd = start;
        long long whole = 0;
        while (digitsEnd < text.size() && digitsEnd - start < 16 && isDigit(text[digitsEnd])) {
            whole = whole * 10 + (text[digitsEnd] - '0');
            ++digitsEnd;
        }
        if (digitsEnd == text.size() && digitsEnd - start <= 15) {
            const double value = static_cast<double>(whole);
            return negative ? -value : value;
        }
        double value = 0;
        const char* end = text.data() + text.size();
        auto [ptr, ec] = std::from_chars(text.data() + start, end, value);
        if (ec == std::errc()) {
            return negative ? -value : value;
        }
    }
    return withTerminated(text, [](const char* t) { return std::strtod(t, nullptr); });
}

long plistToLong(std::string_view text) {
    size_t start = 0;
    bool negative = false;
    if (plainDecimal(text, start, negative) && isDigit(text[start])) {
        // The digits with their sign, so that the most negative value is in range.
        if (negative) {
            --start;
        }
        long value = 0;
        auto [ptr, ec] = std::from_chars(text.data() + start, text.data() + text.size(), value);
        if (ec == std::errc()) {
            return value;
        }
    }
    return withTerminated(text, [](const char* t) { return std::strtol(t, nullptr, 10); });
}
