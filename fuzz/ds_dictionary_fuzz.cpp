// Property lists from outside: load, walk every dictionary with every getter, change and save.
#include <cstdint>
#include <string>

#include "FuzzSupport_private.h"
#include "movieclip/DS_Dictionary.h"

namespace {

// The dictionary itself holds the current level, so each successful step in needs its step out
// before the next key is read; otherwise the remaining keys would be looked up in the wrong level.
void walk(DS_Dictionary& dict, int depth) {
    std::vector<std::string> keys = dict.getAllKeys();
    if (static_cast<int>(keys.size()) != dict.getNumKeys()) {
        __builtin_trap();
    }
    // At most 64 keys per level and, with the depth test below, levels 0 to 8 are visited, which
    // bounds the time for wide or deep inputs.
    for (size_t i = 0; i < keys.size() && i < 64; ++i) {
        const char* key = keys[i].c_str();
        (void)dict.getKey(static_cast<int>(i));
        (void)dict.getIndexOfKey(key);
        (void)dict.getIndexOfKeyWithClosestAlphaNumericalMatch(key);
        (void)dict.getStringForKey(key);
        (void)dict.getIntegerForKey(key);
        (void)dict.getFloatForKey(key);
        (void)dict.getBoolForKey(key);
        (void)dict.getVec2ForKey(key);
        (void)dict.getRectForKey(key);
        (void)dict.getStringArrayForKey(key);
        (void)dict.getVec2ArrayForKey(key);
        (void)dict.getRectArrayForKey(key);
        // Depth is tested first, so at the limit the dictionary is not stepped into and no step
        // out is owed.
        if (depth < 8 && dict.stepIntoSubDictWithKey(key)) {
            walk(dict, depth + 1);
            dict.stepOutOfSubDict();
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    zrfuzz::useNamesAsTheyStand();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string& path = zrfuzz::writeInput(data, size);
    {
        // The inner block destroys the dictionary before the pool is drained at the end of the
        // input.
        DS_Dictionary dict;
        dict.loadRootSubDictFromFile(path.c_str());
        walk(dict, 0);
        // The text forms straight from the input as well.
        std::string text(reinterpret_cast<const char*>(data), size);
        engine::EnginePoint point;
        engine::EngineRect rect;
        DS_Dictionary::vec2FromString(text, point);
        DS_Dictionary::rectFromString(text, rect);
        std::vector<std::string> keys = dict.getAllKeys();
        // front and back need at least one key. With exactly one they name the same entry, so the
        // string just set is the one removed.
        if (!keys.empty()) {
            (void)alphaNumericallyLessThan(keys.front(), keys.back());
            dict.setStringForKey(keys.front().c_str(), text, true);
            dict.setRectForKey("rect", rect, true);
            dict.removeKey(keys.back().c_str());
            dict.removeKey(0);
        }
        // Saves over the input file, which the next input rewrites from its start.
        dict.saveRootSubDictToFile(path.c_str());
        dict.removeAllKeys();
    }
    zrfuzz::endOfInput();
    return 0;
}
