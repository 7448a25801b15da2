#pragma once

#include <string>

namespace engine {

class EngineDictionary;

/// Reads the XML property-list format into engine containers.
///
/// The root must be <plist> holding a <dict>. Nested <dict>s become EngineDictionary, <array>s
/// EngineArray, and every leaf an EngineString with its text as written: <string>, <integer>,
/// <real>, <date> and <data> keep their content unchanged, <true/> reads as "true" and <false/>
/// as "false" (EngineString::boolValue gives back the truth value). A repeated key keeps its
/// last value.
class EnginePlistReader {
  public:
    /// Parses a whole property-list text. Returns the root dictionary autoreleased, or null
    /// after a log line naming `sourceName` when the text is not a well-formed property list.
    static EngineDictionary* dictionaryFromText(const std::string& text,
                                                const std::string& sourceName);

    /// Containers (the root dict counting as one) nested deeper than this are refused, so that
    /// hostile files cannot exhaust the stack.
    static constexpr int kMaxDepth = 256;
};

}  // namespace engine
