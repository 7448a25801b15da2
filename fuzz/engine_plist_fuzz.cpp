// Property lists from outside through the engine's own reader: parse, then read every value
// of the tree the way the loaders do.
#include <cstdint>
#include <string>

#include "FuzzSupport_private.h"
#include "engine/EngineArray.h"
#include "engine/EngineDictionary.h"
#include "engine/EnginePlistReader.h"
#include "engine/EngineString.h"

namespace {

// Declared ahead because visitDictionary() and visit() call each other, once for each level of the
// tree.
void visit(engine::EngineObject* object, int depth);

void visitDictionary(engine::EngineDictionary* dict, int depth) {
    for (const std::string& key : dict->allKeys()) {
        engine::EngineObject* value = dict->objectForKey(key);
        zrfuzz::check(value != nullptr, "a listed key has a value");
        (void)dict->valueForKey(key);
        (void)dict->stringForKey(key);
        (void)dict->dictionaryForKey(key);
        // The root dictionary is level 1, so a string directly inside it is visited with depth 2.
        visit(value, depth + 1);
    }
}

void visit(engine::EngineObject* object, int depth) {
    // Checked before the casts, so leaves count too: a string in a container at kMaxDepth arrives
    // with kMaxDepth + 1, the deepest allowed.
    zrfuzz::check(depth <= engine::EnginePlistReader::kMaxDepth + 1, "nesting stays bounded");
    if (auto* dict = dynamic_cast<engine::EngineDictionary*>(object)) {
        visitDictionary(dict, depth);
    } else if (auto* list = dynamic_cast<engine::EngineArray*>(object)) {
        for (engine::EngineObject* item : *list) {
            visit(item, depth + 1);
        }
    } else if (auto* text = dynamic_cast<engine::EngineString*>(object)) {
        (void)text->intValue();
        (void)text->floatValue();
        (void)text->doubleValue();
        (void)text->boolValue();
    } else {
        // A null array item ends here as well, since each dynamic_cast of a null pointer gives
        // null.
        zrfuzz::check(false, "leaves are strings");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The explicit size keeps zero bytes in the text instead of ending it there.
    std::string text(reinterpret_cast<const char*>(data), size);
    // A null root is no failure: the walk is skipped.
    if (engine::EngineDictionary* root =
            engine::EnginePlistReader::dictionaryFromText(text, "<fuzz>")) {
        visitDictionary(root, 1);
    }
    zrfuzz::endOfInput();
    return 0;
}
