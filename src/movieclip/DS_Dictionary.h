#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/EngineGeometry.h"

class DS_DictionaryKeyIndex;

// pugixml stays behind the implementation: callers of the dictionary never need its headers.
namespace pugi {
class xml_document;
class xml_node;
}  // namespace pugi

/// Reads and writes XML property lists on top of a pugixml document.
///
/// Every get, set, remove and key operation works on the current dictionary, the top of a
/// stack of nested dictionaries whose bottom is the root. A dictionary is a flat run of
/// <key> elements, each followed by its value element. After a load that fails the current
/// dictionary is a null handle: getters give their defaults and setters do nothing.
class DS_Dictionary {
  public:
    /// An empty property list: <plist version="1.0"><dict/></plist>, the root current.
    DS_Dictionary();
    ~DS_Dictionary();
    DS_Dictionary(const DS_Dictionary&) = delete;
    DS_Dictionary& operator=(const DS_Dictionary&) = delete;

    // --- Loading, saving, navigation ----------------------------------------------------
    /// Replaces the document with the file's and makes its root dictionary current. False
    /// (after logging the parser's message) when the file cannot be read or does not parse.
    bool loadRootSubDictFromFile(const char* path);
    /// The same for a reader that only reads: an element's text is kept in the element, not in
    /// a text node under it, which halves the nodes to build and to walk. Every getter reads
    /// what it reads after loadRootSubDictFromFile; the document is not meant to be edited.
    bool loadRootSubDictFromFileToRead(const char* path);
    /// Writes the whole document, tab-indented; false when the file cannot be written.
    bool saveRootSubDictToFile(const char* path);
    /// Makes the dictionary stored under key current; false, unchanged, when there is none.
    bool stepIntoSubDictWithKey(const char* key);
    void stepOutOfSubDict();
    void stepBackToRootSubDict();

    // --- Keys ----------------------------------------------------------------------------
    int getNumKeys();
    /// The index-th key; "" past the end.
    std::string getKey(int index);
    std::vector<std::string> getAllKeys();
    /// The text of every <key> element, in document order. Unlike getAllKeys, which reads
    /// every second element, it stays right when a key lacks its value.
    std::vector<std::string> getKeyTexts();
    /// Position among the <key> elements, or -1.
    int getIndexOfKey(const char* key);
    /// Position of the first key that `key` sorts before (alphanumerically), or -1.
    int getIndexOfKeyWithClosestAlphaNumericalMatch(const char* key);
    /// One <key> of the current dictionary and its value element; defined for the readers
    /// that use it in movieclip/DS_DictionaryPair_private.h.
    struct Pair;
    /// Calls visit(pair) for every <key> of the current dictionary in document order, without
    /// building the key index: one pass for a reader that takes most keys of a dictionary.
    template <typename Visit>
    void forEachPair(Visit&& visit) const {
        using Fn = std::remove_reference_t<Visit>;
        forEachPairCall([](void* fn, const Pair& pair) { (*static_cast<Fn*>(fn))(pair); },
                        const_cast<void*>(static_cast<const void*>(&visit)));
    }
    void forEachPairCall(void (*call)(void* context, const Pair& pair), void* context) const;
    /// Makes the value of a pair of the current dictionary current when it is a dictionary;
    /// false, unchanged, otherwise.
    bool stepIntoSubDict(const Pair& pair);
    /// Removes the first pair with that key (later duplicates stay).
    void removeKey(const char* key);
    void removeKey(int index);
    void removeAllKeys();

    // --- Getters: the first pair of that key whose value has an accepted type --------------
    std::string getStringForKey(const char* key);
    int getIntegerForKey(const char* key);
    float getFloatForKey(const char* key);
    bool getBoolForKey(const char* key);
    engine::EnginePoint getVec2ForKey(const char* key);
    engine::EngineRect getRectForKey(const char* key);
    std::vector<std::string> getStringArrayForKey(const char* key);
    /// Empty as soon as one item does not parse.
    std::vector<engine::EnginePoint> getVec2ArrayForKey(const char* key);
    std::vector<engine::EngineRect> getRectArrayForKey(const char* key);

    // --- Setters: replace the pair; `alphaNumericallySorted` inserts in key order ----------
    void setStringForKey(const char* key, const std::string& value,
                         bool alphaNumericallySorted = false);
    void setIntegerForKey(const char* key, int value, bool alphaNumericallySorted = false);
    void setFloatForKey(const char* key, float value, bool alphaNumericallySorted = false);
    void setBoolForKey(const char* key, bool value, bool alphaNumericallySorted = false);
    /// An empty <dict/>; does not step into it.
    void setSubDictForKey(const char* key, bool alphaNumericallySorted = false);
    void setVec2ForKey(const char* key, const engine::EnginePoint& value,
                       bool alphaNumericallySorted = false);
    void setRectForKey(const char* key, const engine::EngineRect& value,
                       bool alphaNumericallySorted = false);
    void setStringArrayForKey(const char* key, const std::vector<std::string>& value,
                              bool alphaNumericallySorted = false);
    void setVec2ArrayForKey(const char* key, const std::vector<engine::EnginePoint>& value,
                            bool alphaNumericallySorted = false);
    void setRectArrayForKey(const char* key, const std::vector<engine::EngineRect>& value,
                            bool alphaNumericallySorted = false);

    // --- Text helpers ----------------------------------------------------------------------
    /// A copy without any white-space character, wherever it stands.
    static std::string cleanStringWhiteSpace(const std::string& text);
    /// Appends the pieces between separators, empty pieces included.
    static void split(const std::string& text, const std::string& separator,
                      std::vector<std::string>& out);
    /// "{a,b}": true when the first brace pair holds exactly two non-empty pieces.
    static bool splitWithForm(const std::string& text, std::vector<std::string>& out);
    /// "{x,y}"; out is written only on success.
    static bool vec2FromString(const std::string& text, engine::EnginePoint& out);
    /// "{{x,y},{w,h}}"; out is written only on success.
    static bool rectFromString(const std::string& text, engine::EngineRect& out);
    /// The same two on a view of the text, copying nothing in the usual case.
    static bool vec2FromView(std::string_view text, engine::EnginePoint& out);
    static bool rectFromView(std::string_view text, engine::EngineRect& out);

  protected:
    /// A subclass that changes the current dictionary's children through this handle calls
    /// currentDictChanged() before the next read: the key index would not see the change.
    /// Subclasses that use the handles include <pugixml.hpp> themselves.
    pugi::xml_node current() const;
    void currentDictChanged();
    /// The value element of the first pair of `key` whose element name passes `accept`.
    pugi::xml_node findValue(const char* key, bool (*accept)(const char* name)) const;
    pugi::xml_node keyElementAt(int index) const;
    /// Removes a <key> element together with the element that follows it.
    void removePair(pugi::xml_node keyNode);
    /// Removes the key's pair, adds a new <key>, and returns the new value element.
    pugi::xml_node insertPair(const char* key, const char* valueName, bool sorted);

  private:
    /// The document and the stack of dictionaries, defined with the implementation.
    struct Model;
    std::unique_ptr<Model> model_;

  protected:
    // Protected so that tools and tests can reach the document model underneath.
    pugi::xml_document& document;
    std::vector<pugi::xml_node>& dictStack;

  private:
    bool load(const char* path, unsigned int options);
    /// The index of the current dictionary, built on first use.
    const DS_DictionaryKeyIndex& currentIndex() const;
    /// Drops what was built for that dictionary at any level.
    void dictChanged(pugi::xml_node dict);
    /// Drops what was built for the levels from depth on (the levels left or about to be
    /// entered).
    void dropIndexesAbove(size_t depth);

    /// The loaded file's bytes, which the document was parsed in (its texts point into it).
    std::string documentText;
    /// One per stack level, kept (with its capacity) after the level is left.
    mutable std::vector<DS_DictionaryKeyIndex> levelIndexes;
};

/// Number of the characters '0' to '9' in the text.
int ndigits(const char* text);
/// True when a sorts before b: strings with digits first, then digit by digit, then the
/// text after the last digit, case-insensitively.
bool alphaNumericallyLessThan(const std::string& a, const std::string& b);
