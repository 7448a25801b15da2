/*
 * Turns property-list XML into engine containers in two stages: pugixml parses the whole text,
 * then a recursive builder walks the nodes. The entry point checks the outer elements and hands
 * the root dict to the builder, whose element dispatcher and container methods call each other,
 * one depth level further down each time. A null result means failure: it is logged once where it
 * arises, and each container above releases itself and passes the null up.
 */
#include "engine/EnginePlistReader.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include <pugixml.hpp>

#include "engine/EngineArray.h"
#include "engine/EngineDictionary.h"
#include "engine/EngineLog.h"
#include "engine/EngineString.h"

namespace engine {

namespace {

// Builds the tree with owned references (+1 each) so that a failure part way releases
// everything at once instead of leaving partial trees in the autorelease pool.
class Builder {
  public:
    explicit Builder(const std::string& source) : source_(source) {}

    // Returns a reference the caller must release, or null once the failure has been logged, so
    // callers only clean up. An empty leaf is not a failure: it gives an empty string.
    EngineObject* value(const pugi::xml_node& node, int depth) {
        const char* name = node.name();
        bool isDict = std::strcmp(name, "dict") == 0;
        if (isDict || std::strcmp(name, "array") == 0) {
            // The root dict is depth 1, so a container at depth 256 is still built and one at 257
            // is refused before any recursion into it. Leaves are not counted.
            if (depth > EnginePlistReader::kMaxDepth) {
                return fail("containers nested deeper than %d levels",
                            EnginePlistReader::kMaxDepth);
            }
            return isDict ? static_cast<EngineObject*>(dictionary(node, depth))
                          : array(node, depth);
        }
        if (std::strcmp(name, "true") == 0) {
            return new EngineString("true");
        }
        if (std::strcmp(name, "false") == 0) {
            return new EngineString("false");
        }
        if (std::strcmp(name, "string") == 0 || std::strcmp(name, "integer") == 0 ||
            std::strcmp(name, "real") == 0 || std::strcmp(name, "date") == 0 ||
            std::strcmp(name, "data") == 0) {
            return new EngineString(text(node));
        }
        return fail("unknown element <%s>", name);
    }

    EngineDictionary* dictionary(const pugi::xml_node& node, int depth) {
        auto* dict = new EngineDictionary();
        bool haveKey = false;
        std::string key;
        for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
            // The parser keeps a whitespace-only text node when it is an element's sole child, so
            // even a blank dict can hold one; text between elements is skipped.
            if (child.type() != pugi::node_element) {
                continue;
            }
            // Children must alternate key, value, and haveKey tells which is due. After key a and
            // integer 1 the pair is stored and haveKey is false again, so a third child must be a
            // key.
            if (!haveKey) {
                if (std::strcmp(child.name(), "key") != 0) {
                    dict->release();
                    fail("<%s> in a dict where a <key> belongs", child.name());
                    return nullptr;
                }
                key = text(child);
                haveKey = true;
                continue;
            }
            if (std::strcmp(child.name(), "key") == 0) {
                dict->release();
                fail("key \"%s\" has no value", key.c_str());
                return nullptr;
            }
            EngineObject* item = value(child, depth + 1);
            if (item == nullptr) {
                dict->release();
                return nullptr;
            }
            dict->setObject(item, key);
            // The dictionary holds its own reference by now; giving up the builder's leaves it the
            // owner.
            item->release();
            haveKey = false;
        }
        // The loop can end between a key and its value; without this check the last key would
        // vanish silently.
        if (haveKey) {
            dict->release();
            fail("key \"%s\" has no value", key.c_str());
            return nullptr;
        }
        return dict;
    }

    EngineArray* array(const pugi::xml_node& node, int depth) {
        auto* list = new EngineArray();
        for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
            if (child.type() != pugi::node_element) {
                continue;
            }
            EngineObject* item = value(child, depth + 1);
            if (item == nullptr) {
                list->release();
                return nullptr;
            }
            list->addObject(item);
            item->release();
        }
        return list;
    }

    // The nullptr_t result converts to any pointer type, so methods with different return types
    // can return it directly. The attribute counts the implicit this as argument 1, which makes
    // the format 2. Messages past 255 characters are cut.
    std::nullptr_t fail(const char* format, ...) __attribute__((format(printf, 2, 3))) {
        char what[256];
        va_list args;
        va_start(args, format);
        std::vsnprintf(what, sizeof what, format, args);
        va_end(args);
        engineLog("EnginePlistReader: %s: %s", source_.c_str(), what);
        return nullptr;
    }

  private:
    // The whole character content; a leaf may be split into text and CDATA sections.
    static std::string text(const pugi::xml_node& node) {
        std::string out;
        for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
            // Pieces are joined in document order, so text a followed by a CDATA section b gives
            // ab; child elements add nothing.
            if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) {
                out += child.value();
            }
        }
        return out;
    }

    const std::string& source_;
};

}  // namespace

EngineDictionary* EnginePlistReader::dictionaryFromText(const std::string& text,
                                                        const std::string& sourceName) {
    Builder builder(sourceName);
    pugi::xml_document doc;
    // Whitespace-only leaves (<string> </string>) are values and must survive parsing.
    pugi::xml_parse_result parsed = doc.load_buffer(
        text.data(), text.size(), pugi::parse_default | pugi::parse_ws_pcdata_single);
    if (!parsed) {
        return builder.fail("not well-formed XML at offset %ld: %s",
                            static_cast<long>(parsed.offset), parsed.description());
    }
    pugi::xml_node plist = doc.document_element();
    if (!plist) {
        return builder.fail("no root element");
    }
    if (std::strcmp(plist.name(), "plist") != 0) {
        return builder.fail("root element is <%s>, not <plist>", plist.name());
    }
    pugi::xml_node root = plist.first_child();
    while (root && root.type() != pugi::node_element) {
        root = root.next_sibling();
    }
    if (!root || std::strcmp(root.name(), "dict") != 0) {
        return builder.fail("<plist> does not hold a <dict>");
    }
    EngineDictionary* dict = builder.dictionary(root, 1);
    // Only the root joins the autorelease pool; everything beneath it is owned by its container.
    if (dict != nullptr) {
        dict->autorelease();
    }
    return dict;
}

}  // namespace engine
