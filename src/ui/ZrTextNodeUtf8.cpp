#include "ui/ZrTextNodeUtf8_private.h"

#include <cstddef>
#include <vector>

#include "engine/EngineLog.h"
#include "engine/EngineUTF8.h"

namespace velk {

bool zrCheckTextUtf8(const std::string& text, const char* who) {
    std::vector<std::size_t> offsets;
    const std::vector<uint32_t> codePoints = engine::EngineUTF8::decode(text, &offsets);
    // Well-formed text re-encodes to itself; the first code point whose encoding differs from
    // its bytes is where decoding had to substitute.
    for (std::size_t i = 0; i < codePoints.size(); ++i) {
        std::string encoded;
        engine::EngineUTF8::append(encoded, codePoints[i]);
        if (text.compare(offsets[i], offsets[i + 1] - offsets[i], encoded) != 0) {
            engine::engineLog(
                "ui: %s: text of %zu bytes is not valid UTF-8 at byte %zu; bad "
                "sequences are drawn as U+FFFD",
                who, text.size(), offsets[i]);
            return false;
        }
    }
    return true;
}

}  // namespace velk
