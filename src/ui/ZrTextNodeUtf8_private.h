#pragma once

#include <string>

namespace velk {

/// True when the text is well-formed UTF-8. Otherwise one log line names the node kind and
/// the byte offset of the first bad sequence; the renderers then draw each bad sequence as
/// U+FFFD, so the text still shows and nothing reads past its end.
bool zrCheckTextUtf8(const std::string& text, const char* who);

}  // namespace velk
