#pragma once

#include <string_view>

/// Numbers of property-list texts, read as strtod and strtol (base 10) in the C locale read
/// them: leading white space and a sign are taken, the longest number that follows is used,
/// 0 when there is none, out-of-range values as those functions give them. The plain decimal
/// texts that exporters write take the fast std::from_chars path; anything else (hexadecimal,
/// infinities and NaNs, values out of range) goes to strtod or strtol.
double plistToDouble(std::string_view text);
long plistToLong(std::string_view text);
