/*
 * Reads, edits and writes a property list held as a pugixml tree, with the top of dictStack naming
 * the dictionary that calls work on. Stepping in pushes a dict node and stepping out pops it, but
 * the root stays. Lookups use a key index per level, built on demand; code that adds or removes
 * pairs must call dictChanged so that no stale index is read. Getters choose a value by key and
 * element name and fall back to zero, false or empty, while setters replace the pair and then
 * write its text. Points and rectangles are stored as brace texts.
 */
#include "movieclip/DS_Dictionary.h"

#include <strings.h>

#include <pugixml.hpp>

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <locale>
#include <sstream>
#include <string_view>

#include "engine/EngineFileUtils.h"
#include "engine/EngineLog.h"
#include "movieclip/DS_DictionaryKeyIndex_private.h"
#include "movieclip/DS_DictionaryPair_private.h"
#include "movieclip/PlistNumber_private.h"

namespace {

// Unlike isdigit this depends on no locale and takes bytes above 0x7F, which are negative where
// char is signed.
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Skips text and comments between elements. At the end, or for a null node, the result is a null
// node, because pugixml answers navigation from a null node with another one.
pugi::xml_node nextElement(pugi::xml_node node) {
    pugi::xml_node n = node.next_sibling();
    while (n && n.type() != pugi::node_element) {
        n = n.next_sibling();
    }
    return n;
}

pugi::xml_node firstElement(pugi::xml_node parent) {
    pugi::xml_node n = parent.first_child();
    while (n && n.type() != pugi::node_element) {
        n = n.next_sibling();
    }
    return n;
}

// Element names are checked for every value read; a short inline loop beats a libc call.
bool sameName(const char* name, const char* expected) {
    // A name that ends early stops the loop at its terminator: "str" against "string" fails at the
    // fourth character, so nothing past the end is read.
    for (; *expected != '\0'; ++name, ++expected) {
        if (*name != *expected) {
            return false;
        }
    }
    return *name == '\0';
}

bool acceptString(const char* name) {
    return sameName(name, "string");
}
bool acceptNumber(const char* name) {
    return sameName(name, "integer") || sameName(name, "real");
}
bool acceptBool(const char* name) {
    return sameName(name, "true") || sameName(name, "false") || sameName(name, "1") ||
           sameName(name, "0");
}
bool acceptDict(const char* name) {
    return sameName(name, "dict");
}
bool acceptArray(const char* name) {
    return sameName(name, "array");
}

// Numbers as a default-formatted stream writes a double, independent of the global locale.
std::string formatNumber(double value) {
    // The stream's default is six significant digits: 0.1f, widened to about 0.10000000149, is
    // written as 0.1, and 1234567 becomes 1.23457e+06.
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out << value;
    return out.str();
}

std::string pointText(const engine::EnginePoint& p) {
    // The point (1.5, 2) becomes "{1.5,2}", without white space, which PlainForm can read back in
    // one pass.
    return "{" + formatNumber(p.x) + "," + formatNumber(p.y) + "}";
}

std::string rectText(const engine::EngineRect& r) {
    return "{{" + formatNumber(r.origin.x) + "," + formatNumber(r.origin.y) + "},{" +
           formatNumber(r.size.width) + "," + formatNumber(r.size.height) + "}}";
}

void setText(pugi::xml_node node, const std::string& text) {
    // An empty text adds no child, leaving an empty element. A null node, which insertPair gives
    // when it cannot insert, makes both pugixml calls do nothing, so setters need no check of
    // their own.
    if (!text.empty()) {
        node.append_child(pugi::node_pcdata).set_value(text.c_str());
    }
}

float toFloat(std::string_view text) {
    return static_cast<float>(plistToDouble(text));
}

constexpr size_t npos = std::string_view::npos;

bool isWhiteSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Points and rectangles are read for every element of a file: the parsers below work on views
// of the text and copy nothing in the usual case, with the same results as the string forms.

// The text without white space: a view of the text itself when it holds none.
class CleanText {
  public:
    explicit CleanText(std::string_view text) : view_(text) {
        if (std::any_of(text.begin(), text.end(), isWhiteSpace)) {
            copy_ = DS_Dictionary::cleanStringWhiteSpace(std::string(text));
            view_ = copy_;
        }
    }
    // view_ may point into copy_, so a copied object would still look at the text of the first
    // one. The text passed in has to outlive the object too when nothing was stripped.
    CleanText(const CleanText&) = delete;
    CleanText& operator=(const CleanText&) = delete;
    std::string_view view() const { return view_; }

  private:
    std::string copy_;
    std::string_view view_;
};

// splitWithForm followed by the conversion of both pieces.
bool pairFromForm(std::string_view text, float& first, float& second) {
    if (text.empty()) {
        return false;
    }
    // The first of each brace counts, so whatever stands before '{' or after '}' is ignored. For
    // "{1,2}" they are at 0 and 4, and inner becomes "1,2".
    size_t open = text.find('{');
    size_t close = text.find('}');
    if (open == npos || close == npos || close < open) {
        return false;
    }
    std::string_view inner = text.substr(open + 1, close - open - 1);
    if (inner.empty() || inner.find('{') != npos) {
        return false;
    }
    // Exactly two pieces, both non-empty.
    size_t comma = inner.find(',');
    // Refuses "1" for lack of a comma, ",2" and "1," for an empty piece, and "1,2,3" for a second
    // comma. The outputs are still untouched at this point.
    if (comma == npos || comma == 0 || comma + 1 == inner.size() ||
        inner.find(',', comma + 1) != npos) {
        return false;
    }
    first = toFloat(inner.substr(0, comma));
    second = toFloat(inner.substr(comma + 1));
    return true;
}

// Texts as exporters write them, "{x,y}" and "{{x,y},{w,h}}" without white space, read in one
// pass; anything else goes the general way below, which gives the same values for these.
class PlainForm {
  public:
    explicit PlainForm(std::string_view text) : p_(text.data()), last_(p_ + text.size()) {}
    bool take(char c) {
        if (p_ == last_ || *p_ != c) {
            return false;
        }
        ++p_;
        return true;
    }
    /// A number whose piece ends at `end`: taken whole, as strtod takes the piece.
    bool number(char end, float& out) {
        double value = 0;
        // from_chars uses no locale and takes no leading white space or plus sign. It may stop
        // early, as at the 'a' of "12a,"; the check for `end` right behind the number then refuses
        // the piece, as an out-of-range value is refused, and leaves it to the general way.
        auto [next, ec] = std::from_chars(p_, last_, value);
        if (ec != std::errc() || next == p_ || next == last_ || *next != end) {
            return false;
        }
        out = static_cast<float>(value);
        p_ = next + 1;
        return true;
    }
    bool pair(float& first, float& second) {
        // Stops at the first part that fails, by which time the cursor and `first` may have
        // changed. After a failure the callers therefore drop this reader and parse the text again
        // from its start.
        return take('{') && number(',', first) && number('}', second);
    }

  private:
    const char* p_;
    const char* last_;
};

bool pointFromText(std::string_view text, engine::EnginePoint& out) {
    float x = 0;
    float y = 0;
    if (PlainForm(text).pair(x, y)) {
        // out is written only on success, here and below, so a caller's default survives a text
        // that cannot be read.
        out = engine::EnginePoint(x, y);
        return true;
    }
    CleanText clean(text);
    if (!pairFromForm(clean.view(), x, y)) {
        return false;
    }
    out = engine::EnginePoint(x, y);
    return true;
}

bool rectFromText(std::string_view text, engine::EngineRect& out) {
    float x = 0;
    float y = 0;
    float width = 0;
    float height = 0;
    PlainForm plain(text);
    if (plain.take('{') && plain.pair(x, y) && plain.take(',') && plain.pair(width, height) &&
        plain.take('}')) {
        out = engine::EngineRect(x, y, width, height);
        return true;
    }
    CleanText cleanText(text);
    std::string_view clean = cleanText.view();
    size_t open = clean.find('{');
    size_t close = clean.find('}');
    // Moves on to the third '}', the one that closes the whole rectangle. In "{{1,2},{3,4}}" the
    // closing braces are at 5, 11 and 12, so inner becomes "{1,2},{3,4}".
    if (close != npos) {
        close = clean.find('}', close + 1);
    }
    if (close != npos) {
        close = clean.find('}', close + 1);
    }
    if (open == npos || close == npos) {
        return false;
    }
    // With the braces the wrong way round, as in "}}}{", the length would wrap around; an empty
    // inner is refused below instead.
    std::string_view inner =
        open < close ? clean.substr(open + 1, close - open - 1) : std::string_view();
    size_t originEnd = inner.find('}');
    // Searching from the origin's '}' passes over the comma inside the origin. For "{1,2},{3,4}"
    // the brace is at 4 and the comma at 5, which leaves "{1,2}" and "{3,4}" as the two halves.
    size_t comma = originEnd == npos ? npos : inner.find(',', originEnd);
    if (comma == npos) {
        return false;
    }
    if (!pairFromForm(inner.substr(0, comma), x, y) ||
        !pairFromForm(inner.substr(comma + 1), width, height)) {
        return false;
    }
    out = engine::EngineRect(x, y, width, height);
    return true;
}

int alphaNumericCompare(const std::string& a, const std::string& b) {
    // The digit counts settle the simple cases: without digits in either text the order is
    // alphabetical regardless of case, and a text with digits comes before one without.
    int digitsA = ndigits(a.c_str());
    int digitsB = ndigits(b.c_str());
    if (digitsA == 0 && digitsB == 0) {
        return strcasecmp(a.c_str(), b.c_str());
    }
    if (digitsB == 0) {
        return -1;
    }
    if (digitsA == 0) {
        return 1;
    }
    size_t i = 0;
    size_t j = 0;
    // Walks both texts digit by digit, passing over everything between. "a12" against "b1c3"
    // compares 1 with 1, then 2 with 3, and the first comes earlier.
    for (;;) {
        while (i < a.size() && !isDigit(a[i])) {
            ++i;
        }
        while (j < b.size() && !isDigit(b[j])) {
            ++j;
        }
        if (i >= a.size() || j >= b.size()) {
            break;
        }
        if (a[i] != b[j]) {
            return a[i] - b[j];
        }
        ++i;
        ++j;
    }
    // One text ran out of digits with no difference found, so the one with fewer digits comes
    // first: "a1" before "a10".
    if (digitsA != digitsB) {
        return digitsA > digitsB ? 1 : -1;
    }
    // With equal digits only the part after the last digit decides, so "a1x" comes before "b1y"
    // because of x and y, while "a1" and "b1" count as equal.
    std::string restA = a.substr(a.find_last_of("0123456789") + 1);
    std::string restB = b.substr(b.find_last_of("0123456789") + 1);
    return strcasecmp(restA.c_str(), restB.c_str());
}

}  // namespace

int ndigits(const char* text) {
    int count = 0;
    // A null text ends the loop at once and counts as having no digits.
    for (const char* p = text; p != nullptr && *p != '\0'; ++p) {
        if (isDigit(*p)) {
            ++count;
        }
    }
    return count;
}

bool alphaNumericallyLessThan(const std::string& a, const std::string& b) {
    // Strict: texts that compare equal give false both ways round, which insertPair and the
    // closest-match search rely on.
    return alphaNumericCompare(a, b) < 0;
}

struct DS_Dictionary::Model {
    pugi::xml_document document;
    std::vector<pugi::xml_node> dictStack;
};

DS_Dictionary::DS_Dictionary()
    : model_(std::make_unique<Model>()), document(model_->document), dictStack(model_->dictStack) {
    // A new object is a complete, empty property list, so it can be filled and saved without
    // loading anything.
    pugi::xml_node plist = document.append_child("plist");
    plist.append_attribute("version").set_value("1.0");
    dictStack.push_back(plist.append_child("dict"));
}

pugi::xml_node DS_Dictionary::current() const {
    // There is always a last entry: the constructor pushes the root, load assigns exactly one
    // node, and stepping out stops at one. That node may be null after a failed load.
    return dictStack.back();
}

DS_Dictionary::~DS_Dictionary() {
    // The nodes go before the text they were parsed in.
    document.reset();
}

const DS_DictionaryKeyIndex& DS_Dictionary::currentIndex() const {
    // Grows to the depth of the stack and is not shrunk when stepping out. Growing may move the
    // entries, so a returned reference must not be kept across a step into a deeper dictionary.
    if (levelIndexes.size() < dictStack.size()) {
        levelIndexes.resize(dictStack.size());
    }
    DS_DictionaryKeyIndex& index = levelIndexes[dictStack.size() - 1];
    // Rebuilds when the entry was cleared or belongs to another node; otherwise repeated lookups
    // at one level share a single pass over the elements.
    if (!index.isBuiltFor(current())) {
        index.build(current());
    }
    return index;
}

void DS_Dictionary::currentDictChanged() {
    dictChanged(current());
}

void DS_Dictionary::dictChanged(pugi::xml_node dict) {
    // Checks every level, since the changed dictionary need not be the current one.
    for (DS_DictionaryKeyIndex& index : levelIndexes) {
        if (index.isBuiltFor(dict)) {
            index.clear();
        }
    }
}

// --- Loading, saving, navigation ------------------------------------------------------------

bool DS_Dictionary::loadRootSubDictFromFile(const char* path) {
    return load(path, pugi::parse_default);
}

bool DS_Dictionary::loadRootSubDictFromFileToRead(const char* path) {
    // parse_embed_pcdata stores an element's text in the element itself where it can, instead of
    // in a child node. That saves many nodes, and child_value() still finds the text.
    return load(path, pugi::parse_default | pugi::parse_embed_pcdata);
}

bool DS_Dictionary::load(const char* path, unsigned int options) {
    // Every node goes with the old document.
    for (DS_DictionaryKeyIndex& index : levelIndexes) {
        index.clear();
    }
    // The root is null until parsing succeeds. After a failed load, getters therefore give their
    // defaults and insertPair does nothing.
    dictStack.assign(1, pugi::xml_node());
    engine::EngineFileUtils* files = engine::EngineFileUtils::sharedFileUtils();
    std::string data;
    if (path == nullptr || !files->getFileData(files->fullPathFromRelativePath(path), data)) {
        document.reset();
        documentText.clear();
        return false;
    }
    // Parsed in place, so a large file is not copied once more; the nodes point into
    // documentText, which is replaced only after the old document is gone.
    document.reset();
    documentText = std::move(data);
    // Parsing in place writes terminators and decoded entities into documentText, which from now
    // on is the nodes' storage and must not be changed or moved.
    pugi::xml_parse_result result =
        document.load_buffer_inplace(documentText.data(), documentText.size(), options);
    if (!result) {
        engine::engineLog("%s", result.description());
        return false;
    }
    // A well-formed file without a dict inside a plist leaves the root null, and the result is
    // still true.
    dictStack[0] = document.child("plist").child("dict");
    return true;
}

bool DS_Dictionary::saveRootSubDictToFile(const char* path) {
    if (path == nullptr) {
        return false;
    }
    // Writes the whole document from its root, whichever level is current, indented by one tab per
    // level.
    return document.save_file(path, "\t", pugi::format_indent, pugi::encoding_auto);
}

bool DS_Dictionary::stepIntoSubDictWithKey(const char* key) {
    pugi::xml_node dict = findValue(key, acceptDict);
    if (!dict) {
        return false;
    }
    // Whatever was built for the new level belonged to another dictionary, perhaps one since
    // removed whose memory this one reuses.
    dropIndexesAbove(dictStack.size());
    dictStack.push_back(dict);
    return true;
}

void DS_Dictionary::forEachPairCall(void (*call)(void* context, const Pair& pair),
                                    void* context) const {
    // Each child is looked at once: a <key> waits for the next element, its value (which may
    // be a <key> itself, waiting in turn), and is handed over when that element comes.
    pugi::xml_node waiting;
    bool isWaiting = false;
    // current() is read once, before the walk, so stepping into a pair and out again during a call
    // does not disturb it.
    for (pugi::xml_node n = current().first_child();; n = n.next_sibling()) {
        const pugi::xml_node_type type = n.type();
        if (type == pugi::node_null) {
            break;
        }
        if (type != pugi::node_element) {
            continue;
        }
        if (isWaiting) {
            // The walk continues from n afterwards, so the callee must not remove nodes of this
            // dictionary.
            call(context, Pair{waiting, n});
        }
        const char* name = n.name();
        isWaiting = name[0] == 'k' && name[1] == 'e' && name[2] == 'y' && name[3] == '\0';
        if (isWaiting) {
            waiting = n;
        }
    }
    // A key at the very end has no element after it and is handed over with a null value.
    if (isWaiting) {
        call(context, Pair{waiting, pugi::xml_node()});
    }
}

bool DS_Dictionary::stepIntoSubDict(const Pair& pair) {
    // Needs a pair taken from the current dictionary; that is not checked, and a foreign one would
    // make stepping out return to an unrelated level.
    if (!pair.value || !acceptDict(pair.value.name())) {
        return false;
    }
    dropIndexesAbove(dictStack.size());
    dictStack.push_back(pair.value);
    return true;
}

void DS_Dictionary::stepOutOfSubDict() {
    // The root entry is kept, so one call too many has no effect.
    if (dictStack.size() > 1) {
        dictStack.pop_back();
        dropIndexesAbove(dictStack.size());
    }
}

void DS_Dictionary::stepBackToRootSubDict() {
    if (dictStack.size() > 1) {
        dictStack.resize(1);
        dropIndexesAbove(1);
    }
}

void DS_Dictionary::dropIndexesAbove(size_t depth) {
    // depth is the number of levels kept: with 2, levelIndexes[0] and [1] stay and those from [2]
    // on are cleared.
    for (size_t level = depth; level < levelIndexes.size(); ++level) {
        levelIndexes[level].clear();
    }
}

// --- Keys -------------------------------------------------------------------------------------

pugi::xml_node DS_Dictionary::findValue(const char* key, bool (*accept)(const char* name)) const {
    if (key == nullptr) {
        return pugi::xml_node();
    }
    const DS_DictionaryKeyIndex& index = currentIndex();
    // Follows the chain of entries with the same key until a value of a wanted kind turns up. When
    // "a" occurs first with a string and then with an integer, getIntegerForKey reaches the
    // second. A negative index ends the chain.
    for (int i = index.first(key); i >= 0; i = index.key(static_cast<size_t>(i)).next) {
        pugi::xml_node value = index.key(static_cast<size_t>(i)).value;
        if (value && accept(value.name())) {
            return value;
        }
    }
    return pugi::xml_node();
}

pugi::xml_node DS_Dictionary::keyElementAt(int index) const {
    const DS_DictionaryKeyIndex& keys = currentIndex();
    // Uses the numbering of getIndexOfKey, so its -1 for a missing key ends in a null node here,
    // and removeKey then does nothing.
    if (index < 0 || static_cast<size_t>(index) >= keys.keyCount()) {
        return pugi::xml_node();
    }
    return keys.key(static_cast<size_t>(index)).node;
}

int DS_Dictionary::getNumKeys() {
    size_t elements = currentIndex().elementCount();
    // Rounds up so that a last key without a value counts: five elements make three keys.
    return static_cast<int>(std::min<size_t>((elements + 1) / 2, INT_MAX));
}

std::string DS_Dictionary::getKey(int index) {
    if (index < 0) {
        return "";
    }
    // Keys sit at the even positions, whatever the elements are called.
    return currentIndex().element(2 * static_cast<size_t>(index)).child_value();
}

std::vector<std::string> DS_Dictionary::getAllKeys() {
    const DS_DictionaryKeyIndex& index = currentIndex();
    std::vector<std::string> keys;
    keys.reserve((index.elementCount() + 1) / 2);
    for (size_t position = 0; position < index.elementCount(); position += 2) {
        keys.emplace_back(index.element(position).child_value());
    }
    return keys;
}

std::vector<std::string> DS_Dictionary::getKeyTexts() {
    const DS_DictionaryKeyIndex& index = currentIndex();
    std::vector<std::string> keys;
    keys.reserve(index.keyCount());
    // Goes by the keys recorded in the index, where getAllKeys goes by even position. The two
    // lists differ when elements do not alternate strictly between key and value.
    for (size_t i = 0; i < index.keyCount(); ++i) {
        keys.emplace_back(index.key(i).text);
    }
    return keys;
}

int DS_Dictionary::getIndexOfKey(const char* key) {
    if (key == nullptr) {
        return -1;
    }
    return currentIndex().first(key);
}

int DS_Dictionary::getIndexOfKeyWithClosestAlphaNumericalMatch(const char* key) {
    if (key == nullptr) {
        return -1;
    }
    const DS_DictionaryKeyIndex& index = currentIndex();
    for (size_t i = 0; i < index.keyCount(); ++i) {
        // Finds the first key that sorts after the given one: with "a1" and "a3", "a2" gives 1. An
        // equal key does not count, and -1 means that none sorts after it.
        if (alphaNumericallyLessThan(key, index.key(i).text)) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

void DS_Dictionary::removePair(pugi::xml_node keyNode) {
    pugi::xml_node parent = keyNode.parent();
    // Fetched before the key is removed, because a removed node no longer leads to its neighbour.
    pugi::xml_node value = nextElement(keyNode);
    parent.remove_child(keyNode);
    if (value) {
        parent.remove_child(value);
    }
    dictChanged(parent);
}

void DS_Dictionary::removeKey(const char* key) {
    pugi::xml_node k = keyElementAt(getIndexOfKey(key));
    if (k) {
        removePair(k);
    }
}

void DS_Dictionary::removeKey(int index) {
    pugi::xml_node k = keyElementAt(index);
    if (k) {
        removePair(k);
    }
}

void DS_Dictionary::removeAllKeys() {
    // Re-read the first key each time: a pair's value may itself be a <key> element.
    for (pugi::xml_node k = current().child("key"); k; k = current().child("key")) {
        removePair(k);
    }
}

// --- Getters ----------------------------------------------------------------------------------

std::string DS_Dictionary::getStringForKey(const char* key) {
    // A null node's child_value() is "", so a missing key and an empty string look the same to the
    // caller.
    return findValue(key, acceptString).child_value();
}

int DS_Dictionary::getIntegerForKey(const char* key) {
    pugi::xml_node value = findValue(key, acceptNumber);
    if (!value) {
        return 0;
    }
    long v = plistToLong(value.child_value());
    // long is wider than int on many platforms, so the value is clamped rather than cut:
    // 3000000000 gives 2147483647 there.
    if (v > INT_MAX) {
        return INT_MAX;
    }
    if (v < INT_MIN) {
        return INT_MIN;
    }
    return static_cast<int>(v);
}

float DS_Dictionary::getFloatForKey(const char* key) {
    pugi::xml_node value = findValue(key, acceptNumber);
    return value ? toFloat(value.child_value()) : 0.0f;
}

bool DS_Dictionary::getBoolForKey(const char* key) {
    pugi::xml_node value = findValue(key, acceptBool);
    // The element's name carries the value, not its text. A false element and a missing key both
    // give false.
    return value && (std::strcmp(value.name(), "true") == 0 || std::strcmp(value.name(), "1") == 0);
}

engine::EnginePoint DS_Dictionary::getVec2ForKey(const char* key) {
    engine::EnginePoint point;
    pugi::xml_node value = findValue(key, acceptString);
    if (value) {
        // The result can be ignored, since a text that cannot be read leaves point as it was
        // constructed.
        pointFromText(value.child_value(), point);
    }
    return point;
}

engine::EngineRect DS_Dictionary::getRectForKey(const char* key) {
    engine::EngineRect rect;
    pugi::xml_node value = findValue(key, acceptString);
    if (value) {
        rectFromText(value.child_value(), rect);
    }
    return rect;
}

std::vector<std::string> DS_Dictionary::getStringArrayForKey(const char* key) {
    std::vector<std::string> items;
    pugi::xml_node array = findValue(key, acceptArray);
    // A missing key gives a null array node, hence an empty list. Elements of any name are taken,
    // not just strings.
    for (pugi::xml_node n = firstElement(array); n; n = nextElement(n)) {
        items.emplace_back(n.child_value());
    }
    return items;
}

std::vector<engine::EnginePoint> DS_Dictionary::getVec2ArrayForKey(const char* key) {
    std::vector<engine::EnginePoint> items;
    pugi::xml_node array = findValue(key, acceptArray);
    for (pugi::xml_node n = firstElement(array); n; n = nextElement(n)) {
        engine::EnginePoint point;
        if (!pointFromText(n.child_value(), point)) {
            // One unreadable item empties the whole result, so a list that is returned has its
            // items at the same positions as in the file.
            return {};
        }
        items.push_back(point);
    }
    return items;
}

std::vector<engine::EngineRect> DS_Dictionary::getRectArrayForKey(const char* key) {
    std::vector<engine::EngineRect> items;
    pugi::xml_node array = findValue(key, acceptArray);
    for (pugi::xml_node n = firstElement(array); n; n = nextElement(n)) {
        engine::EngineRect rect;
        if (!rectFromText(n.child_value(), rect)) {
            return {};
        }
        items.push_back(rect);
    }
    return items;
}

// --- Setters ----------------------------------------------------------------------------------

pugi::xml_node DS_Dictionary::insertPair(const char* key, const char* valueName, bool sorted) {
    pugi::xml_node dict = current();
    if (!dict || key == nullptr) {
        return pugi::xml_node();
    }
    // Setting a key replaces its pair, so the new value may have another type than the old one.
    removeKey(key);
    pugi::xml_node keyNode;
    if (sorted) {
        for (pugi::xml_node k = dict.child("key"); k; k = k.next_sibling("key")) {
            // Stops at the first key that is not smaller: for "a2" among "a1" and "a3" the new key
            // goes before "a3". This keeps an order that already exists but does not sort the
            // other keys.
            if (!alphaNumericallyLessThan(k.child_value(), key)) {
                keyNode = dict.insert_child_before("key", k);
                break;
            }
        }
    }
    // Reached without sorting, or when every key present is smaller; the pair then goes to the
    // end.
    if (!keyNode) {
        keyNode = dict.append_child("key");
    }
    setText(keyNode, key);
    // Directly behind its key, because a key's value is the element that follows it.
    pugi::xml_node value = dict.insert_child_after(valueName, keyNode);
    // Has to follow the insertion: removeKey above may have built an index that lacks the new
    // pair.
    dictChanged(dict);
    return value;
}

void DS_Dictionary::setStringForKey(const char* key, const std::string& value, bool sorted) {
    setText(insertPair(key, "string", sorted), value);
}

void DS_Dictionary::setIntegerForKey(const char* key, int value, bool sorted) {
    setText(insertPair(key, "integer", sorted), std::to_string(value));
}

void DS_Dictionary::setFloatForKey(const char* key, float value, bool sorted) {
    setText(insertPair(key, "real", sorted), formatNumber(static_cast<double>(value)));
}

void DS_Dictionary::setBoolForKey(const char* key, bool value, bool sorted) {
    insertPair(key, value ? "true" : "false", sorted);
}

void DS_Dictionary::setSubDictForKey(const char* key, bool sorted) {
    // Replaces an existing value with an empty dictionary and does not step into it;
    // stepIntoSubDictWithKey does that.
    insertPair(key, "dict", sorted);
}

void DS_Dictionary::setVec2ForKey(const char* key, const engine::EnginePoint& value, bool sorted) {
    setText(insertPair(key, "string", sorted), pointText(value));
}

void DS_Dictionary::setRectForKey(const char* key, const engine::EngineRect& value, bool sorted) {
    setText(insertPair(key, "string", sorted), rectText(value));
}

void DS_Dictionary::setStringArrayForKey(const char* key, const std::vector<std::string>& value,
                                         bool sorted) {
    pugi::xml_node array = insertPair(key, "array", sorted);
    if (array) {
        for (const std::string& item : value) {
            // An empty item still adds its element, so the number and positions of the items are
            // kept.
            setText(array.append_child("string"), item);
        }
    }
}

void DS_Dictionary::setVec2ArrayForKey(const char* key,
                                       const std::vector<engine::EnginePoint>& value, bool sorted) {
    pugi::xml_node array = insertPair(key, "array", sorted);
    if (array) {
        for (const engine::EnginePoint& item : value) {
            setText(array.append_child("string"), pointText(item));
        }
    }
}

void DS_Dictionary::setRectArrayForKey(const char* key,
                                       const std::vector<engine::EngineRect>& value, bool sorted) {
    pugi::xml_node array = insertPair(key, "array", sorted);
    if (array) {
        for (const engine::EngineRect& item : value) {
            setText(array.append_child("string"), rectText(item));
        }
    }
}

// --- Text helpers -----------------------------------------------------------------------------

std::string DS_Dictionary::cleanStringWhiteSpace(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (!isWhiteSpace(c)) {
            out += c;
        }
    }
    return out;
}

void DS_Dictionary::split(const std::string& text, const std::string& separator,
                          std::vector<std::string>& out) {
    // An empty separator matches at every position without moving start forward, and the loop
    // below would not end.
    if (separator.empty()) {
        out.push_back(text);
        return;
    }
    size_t start = 0;
    for (size_t at = text.find(separator); at != std::string::npos;
         at = text.find(separator, start)) {
        out.push_back(text.substr(start, at - start));
        start = at + separator.size();
    }
    // The rest after the last separator is always added, even when empty: "a,,b," gives "a", "",
    // "b" and "". Pieces are appended, and whatever out held stays.
    out.push_back(text.substr(start));
}

bool DS_Dictionary::splitWithForm(const std::string& text, std::vector<std::string>& out) {
    if (text.empty()) {
        return false;
    }
    size_t open = text.find('{');
    size_t close = text.find('}');
    if (open == std::string::npos || close == std::string::npos || close < open) {
        return false;
    }
    std::string inner = text.substr(open + 1, close - open - 1);
    if (inner.empty() || inner.find('{') != std::string::npos) {
        return false;
    }
    std::vector<std::string> pieces;
    split(inner, ",", pieces);
    // The pieces are handed over even when the form is refused: "{1,2,3}" appends three and gives
    // false, so the result has to be checked before out is used.
    out.insert(out.end(), pieces.begin(), pieces.end());
    return pieces.size() == 2 && !pieces[0].empty() && !pieces[1].empty();
}

bool DS_Dictionary::vec2FromString(const std::string& text, engine::EnginePoint& out) {
    return pointFromText(text, out);
}

bool DS_Dictionary::rectFromString(const std::string& text, engine::EngineRect& out) {
    return rectFromText(text, out);
}

bool DS_Dictionary::vec2FromView(std::string_view text, engine::EnginePoint& out) {
    // The text is read during the call and no view of it is kept, so it may be a temporary.
    return pointFromText(text, out);
}

bool DS_Dictionary::rectFromView(std::string_view text, engine::EngineRect& out) {
    return rectFromText(text, out);
}
