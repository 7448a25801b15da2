// Property-list numbers: the fast path gives exactly what strtod and strtol give in the C
// locale, for the texts exporters write and for the odd ones.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "movieclip/PlistNumber_private.h"

namespace {

// Each text is read both as a double and as a base-10 long, so one entry can check two different
// results: "1e3" is 1000 to strtod but 1 to strtol, which stops at the "e". The entries with
// trailing text, a bare sign or an unfinished exponent check where parsing stops, and the very
// large and very small ones check overflow and underflow.
const char* const kTexts[] = {
    "0",
    "-0",
    "+0",
    "1",
    "-1",
    "+12",
    "24",
    " 30abc",
    "\t\n 7",
    "12.5",
    "-30",
    ".5",
    "-.5",
    "5.",
    "1e3",
    "1E-3",
    "2.5e+10",
    "1e",
    "1e+",
    "-2.5e1xyz",
    "0.1",
    "0.7",
    "1.3",
    "123456789.123456789",
    "3.4028235e38",
    "1.7976931348623157e308",
    "4.9e-324",
    "2e-310",
    "1e400",
    "-1e400",
    "1e-400",
    "-1e-400",
    "0x10",
    "0X1p3",
    "-0x1.8p1",
    "inf",
    "-INF",
    "infinity",
    "nan",
    "NAN(123)",
    "",
    " ",
    "-",
    "+",
    ".",
    "-.",
    "e5",
    "abc",
    "1,5",
    "١",
    "99999999999",
    "-99999999999",
    "9223372036854775807",
    "9223372036854775808",
    "-9223372036854775808",
    "-9223372036854775809",
    "000123",
    "-000.000",
    "1.0000000000000001",
    "0.30000000000000004",
    "100000000000000000000000",
    "12 34",
    "+-1",
    "--1",
};

// Bitwise equality, except that two NaNs match whatever their sign or payload, since NaN never
// compares equal to itself.
bool sameDouble(double a, double b) {
    if (std::isnan(a) || std::isnan(b)) {
        return std::isnan(a) && std::isnan(b);
    }
    return std::memcmp(&a, &b, sizeof a) == 0;  // tells -0 from 0
}

TEST(PlistNumber, ReadsAsStrtodAndStrtol) {
    for (const char* text : kTexts) {
        // The expected value is computed by the C library at run time, so the table holds no
        // results that could differ between platforms, such as the width of long for
        // "99999999999".
        EXPECT_TRUE(sameDouble(plistToDouble(text), std::strtod(text, nullptr)))
            << "'" << text << "': " << plistToDouble(text) << " vs " << std::strtod(text, nullptr);
        EXPECT_EQ(plistToLong(text), std::strtol(text, nullptr, 10)) << "'" << text << "'";
    }
}

TEST(PlistNumber, ReadsOnlyTheViewNotPastIt) {
    const std::string text = "12.75}";
    // The view is "12" but the next character in the buffer is the decimal point, so a reader that
    // ran on to a terminator would return 12.75.
    EXPECT_EQ(plistToDouble(std::string_view(text).substr(0, 2)), 12.0);
    EXPECT_EQ(plistToLong(std::string_view(text).substr(0, 1)), 1);
    EXPECT_EQ(plistToDouble(std::string(100, '1') + ".5"),
              std::strtod((std::string(100, '1') + ".5").c_str(), nullptr));
}

TEST(PlistNumber, RandomDecimalsReadAsStrtod) {
    // The fixed seed repeats the same sequence on each run, so a failing text can be reproduced.
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> mantissa(-1000, 1000);
    std::uniform_int_distribution<int> exponent(-40, 40);
    char text[64];
    for (int i = 0; i < 20000; ++i) {
        const double value = mantissa(rng) * std::pow(10.0, exponent(rng));
        // Odd rounds print 17 significant digits, often with an exponent; even rounds print plain
        // decimals. The longest plain text is near 1e43: a sign, 44 digits, the point and 6
        // decimals, 52 characters in a buffer of 64.
        std::snprintf(text, sizeof text, i % 2 ? "%.17g" : "%.6f", value);
        ASSERT_TRUE(sameDouble(plistToDouble(text), std::strtod(text, nullptr))) << text;
        ASSERT_EQ(plistToLong(text), std::strtol(text, nullptr, 10)) << text;
    }
}

}  // namespace
