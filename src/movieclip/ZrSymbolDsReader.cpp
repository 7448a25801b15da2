/*
 * Sorts one dictionary level of a symbol file into slots indexed by field. The constructor walks
 * the level's pairs once, finding the field of each key through a hash table shared by all
 * readers, and the scalar getters then read the slots without touching the dictionary. Stepping
 * into a sub-dictionary and listing numbered entries do use the dictionary's current level. Slots
 * hold pointers to the text rather than copies, so that text must outlive the reader.
 */
#include "movieclip/ZrSymbolDsReader_private.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "movieclip/PlistNumber_private.h"

namespace velk {

namespace {

// A short key's hash and length in one pass: a rotate and an xor per byte keep the chain of
// dependent steps short, and the 42 names of the format spread over the table all the same.
uint32_t hashOf(const char* text, size_t& length) {
    // The last fold brings higher bits down into the low eight that the table keeps. For "fnt" the
    // loop ends at 0x195B4, the fold gives 0x1957E, and masking with 255 starts the search at slot
    // 126.
    uint32_t hash = 0;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
    for (; *p != 0; ++p) {
        hash = ((hash << 5) | (hash >> 27)) ^ *p;
    }
    length = static_cast<size_t>(p - reinterpret_cast<const unsigned char*>(text));
    return hash ^ (hash >> 9);
}

// Open addressing over the field names, a sixth full.
class FieldTable {
  public:
    // Field -1 marks an empty slot. A name whose slot is taken moves on to the next one, wrapping
    // from 255 to 0. Both this loop and the one in find end because the names leave many slots
    // empty.
    FieldTable() {
        std::fill(std::begin(slots_), std::end(slots_), Slot{-1, 0});
        for (const ZrSymbolKey& key : symbolkey::kAll) {
            size_t length = 0;
            uint32_t at = hashOf(key.text, length) & kMask;
            while (slots_[at].field >= 0) {
                at = (at + 1) & kMask;
            }
            slots_[at] = Slot{static_cast<int8_t>(key.field), static_cast<uint8_t>(length)};
        }
    }
    /// The field of a key text, or -1.
    int find(const char* text) const {
        size_t length = 0;
        for (uint32_t at = hashOf(text, length) & kMask; slots_[at].field >= 0;
             at = (at + 1) & kMask) {
            const Slot& slot = slots_[at];
            // Comparing lengths first keeps memcmp within both texts and tells a name from a
            // longer one that begins with it, such as "type" and "typeface".
            if (slot.length == length &&
                std::memcmp(symbolkey::kAll[slot.field].text, text, length) == 0) {
                return slot.field;
            }
        }
        return -1;
    }

  private:
    struct Slot {
        int8_t field;
        uint8_t length;
    };
    static constexpr uint32_t kMask = 255;
    Slot slots_[kMask + 1];
};

const FieldTable& fields() {
    static const FieldTable table;
    return table;
}

bool isNamed(const char* name, const char* expected) {
    for (; *expected != '\0'; ++name, ++expected) {
        if (*name != *expected) {
            return false;
        }
    }
    return *name == '\0';
}

// A long can be wider than an int, so values outside the int range stop at its nearest end instead
// of wrapping.
int clampToInt(long v) {
    return v > INT_MAX ? INT_MAX : v < INT_MIN ? INT_MIN : static_cast<int>(v);
}

// The number of a key in plain decimal form (at most ten digits, no leading zero), or -1.
long plainIndex(const char* text) {
    size_t length = 0;
    long value = 0;
    for (; text[length] != '\0'; ++length) {
        if (length == 10 || text[length] < '0' || text[length] > '9') {
            return -1;
        }
        value = value * 10 + (text[length] - '0');
    }
    if (length == 0 || (text[0] == '0' && length > 1)) {
        return -1;
    }
    return value;
}

}  // namespace

ZrSymbolDsReader::ZrSymbolDsReader(DS_Dictionary& dict) : dict_(dict) {
    const FieldTable& table = fields();
    dict_.forEachPair([&](const DS_Dictionary::Pair& pair) {
        const int field = table.find(pair.keyText());
        if (field < 0) {
            return;
        }
        Slot& s = slots_[field];
        const uint64_t bit = uint64_t{1} << field;
        // The slots are not cleared up front, so the first sight of a field clears its slot. A
        // repeated key must skip this, or it would wipe the values already kept.
        if ((seen_ & bit) == 0) {
            seen_ |= bit;
            s = Slot{nullptr, nullptr, DS_Dictionary::Pair()};
        }
        // The seen bit is already set here, so a key without a value still counts as present for
        // has(), while its getters return their defaults.
        if (!pair.value) {
            return;
        }
        const char* name = pair.value.name();
        if (isNamed(name, "integer") || isNamed(name, "real")) {
            // The first value of each type wins separately. A key that appears as integer 5, then
            // string "x", then real 7 keeps 5 as its number and "x" as its string.
            if (s.number == nullptr) {
                s.number = pair.value.child_value();
            }
        } else if (isNamed(name, "string")) {
            if (s.string == nullptr) {
                s.string = pair.value.child_value();
            }
        } else if (isNamed(name, "dict") && !s.dict.value) {
            s.dict = pair;
        }
    });
}

// A key that is absent, or present only with a value of another type, reads as 0. The float and
// string getters follow the same rule with 0.0 and "".
int ZrSymbolDsReader::getInt(const ZrSymbolKey& key) const {
    const Slot* s = slot(key);
    return s != nullptr && s->number != nullptr ? clampToInt(plistToLong(s->number)) : 0;
}

float ZrSymbolDsReader::getFloat(const ZrSymbolKey& key) const {
    const Slot* s = slot(key);
    return s != nullptr && s->number != nullptr ? static_cast<float>(plistToDouble(s->number))
                                                : 0.0f;
}

std::string ZrSymbolDsReader::getString(const ZrSymbolKey& key) const {
    const Slot* s = slot(key);
    return s != nullptr && s->string != nullptr ? s->string : "";
}

// Without a string value the point is returned as its default constructor leaves it; getRect does
// the same.
engine::EnginePoint ZrSymbolDsReader::getPoint(const ZrSymbolKey& key) const {
    const Slot* s = slot(key);
    engine::EnginePoint point;
    if (s != nullptr && s->string != nullptr) {
        DS_Dictionary::vec2FromView(s->string, point);
    }
    return point;
}

engine::EngineRect ZrSymbolDsReader::getRect(const ZrSymbolKey& key) const {
    const Slot* s = slot(key);
    engine::EngineRect rect;
    if (s != nullptr && s->string != nullptr) {
        DS_Dictionary::rectFromView(s->string, rect);
    }
    return rect;
}

// On true the dictionary's current level has moved down, and the caller must step out again before
// this level is walked or another of its keys is entered.
bool ZrSymbolDsReader::stepInto(const ZrSymbolKey& key) {
    const Slot* s = slot(key);
    return s != nullptr && dict_.stepIntoSubDict(s->dict);
}

// Collects the pairs before any is entered, because stepping in changes the level being walked.
// With count 3, the dictionary keys "2", "0", "2", "3", "01" give 0 and the first "2"; a missing
// number is simply left out.
std::vector<ZrSymbolDsReader::Numbered> ZrSymbolDsReader::numberedEntries(int count) const {
    std::vector<Numbered> entries;
    dict_.forEachPair([&](const DS_Dictionary::Pair& pair) {
        const long index = plainIndex(pair.keyText());
        if (index >= 0 && index < count && pair.value && isNamed(pair.value.name(), "dict")) {
            entries.push_back(Numbered{static_cast<int>(index), pair});
        }
    });
    // The first pair of each number stays.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Numbered& a, const Numbered& b) { return a.index < b.index; });
    // Equal numbers are neighbours after the sort, and the stable sort kept them in file order, so
    // the one that survives is the first in the file.
    entries.erase(
        std::unique(entries.begin(), entries.end(),
                    [](const Numbered& a, const Numbered& b) { return a.index == b.index; }),
        entries.end());
    return entries;
}

}  // namespace velk
