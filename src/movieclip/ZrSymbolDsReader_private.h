#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/EngineGeometry.h"
#include "movieclip/DS_Dictionary.h"
#include "movieclip/DS_DictionaryPair_private.h"
#include "movieclip/ZrSymbolKeys_private.h"

namespace velk {

/// Reads one dictionary level of a symbol-library file for the loader. The level is read in
/// one pass when the reader is made: each key of the format is matched to its field once, and
/// each field keeps the first value of each type, so every getter gives what DS_Dictionary's
/// getter of that key gives, without building a key index per dictionary.
///
/// The dictionary's current level must stay the reader's while it is used.
class ZrSymbolDsReader {
  public:
    explicit ZrSymbolDsReader(DS_Dictionary& dict);

    int getInt(const ZrSymbolKey& key) const;
    float getFloat(const ZrSymbolKey& key) const;
    std::string getString(const ZrSymbolKey& key) const;
    engine::EnginePoint getPoint(const ZrSymbolKey& key) const;
    engine::EngineRect getRect(const ZrSymbolKey& key) const;
    /// Whether any <key> has that text, whatever its value.
    bool has(const ZrSymbolKey& key) const { return slot(key) != nullptr; }
    bool hasMotionEnd() const { return has(symbolkey::motionEndFrameIndex); }
    float getSymbolSize(const ZrSymbolKey& key) const { return static_cast<float>(getInt(key)); }

    /// Calls f with a reader of the dictionary under key; false when there is none.
    template <typename F>
    bool withSub(const ZrSymbolKey& key, F f) {
        if (!stepInto(key)) {
            return false;
        }
        ZrSymbolDsReader sub(dict_);
        f(sub);
        dict_.stepOutOfSubDict();
        return true;
    }

    /// Calls f with a reader of each numbered dictionary "0" .. count - 1 of the dictionary
    /// under key, in ascending number: the first dictionary-valued pair of each number, keys
    /// in plain decimal form only (no leading zeros).
    template <typename F>
    void forEachNumbered(const ZrSymbolKey& key, int count, F f) {
        if (!stepInto(key)) {
            return;
        }
        for (const Numbered& entry : numberedEntries(count)) {
            dict_.stepIntoSubDict(entry.pair);
            ZrSymbolDsReader sub(dict_);
            f(sub);
            dict_.stepOutOfSubDict();
        }
        dict_.stepOutOfSubDict();
    }

  private:
    struct Slot {
        const char* number;
        const char* string;
        DS_Dictionary::Pair dict;
    };
    struct Numbered {
        int index;
        DS_Dictionary::Pair pair;
    };

    /// The key's slot when the key appears at this level, or null.
    const Slot* slot(const ZrSymbolKey& key) const {
        return (seen_ & (uint64_t{1} << key.field)) != 0 ? &slots_[key.field] : nullptr;
    }
    /// Steps into the first dictionary-valued pair of the key; false when there is none.
    bool stepInto(const ZrSymbolKey& key);
    /// The numbered dictionaries of the dictionary's current level, in ascending number.
    std::vector<Numbered> numberedEntries(int count) const;

    static_assert(kZrSymbolFieldCount <= 64, "one seen bit per field");

    DS_Dictionary& dict_;
    /// One bit per field that appears; a slot is filled only once its bit is set.
    uint64_t seen_ = 0;
    Slot slots_[kZrSymbolFieldCount];
};

}  // namespace velk
