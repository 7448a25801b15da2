/*
 * Loads a clip description, parses it and fills a ClipDescription, stopping at the first fault
 * with a single message. The parser walks symbols, layers, key frames and elements, checking what
 * it can on the spot. Checks that need more wait: frame ranges, tweens and shared names until a
 * symbol's layers are read, nested symbols and cycles until all symbols are. The list nested_
 * carries the references from the walk to those last checks. After a failure the output may be
 * partly filled.
 */
#include "zrclip/DescriptionReader.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>

#include "zrclip/DescriptionJson_private.h"

namespace clip {

namespace {

namespace fs = std::filesystem;

// An absent tween and false both mean none, and true is short for "linear". Any other string or
// type falls through to fail, which does not return.
Ease easeFromText(const DescriptionJson& r, const Json::Value& v, const std::string& where) {
    if (v.isNull()) {
        return Ease::None;
    }
    if (v.isBool()) {
        return v.asBool() ? Ease::Linear : Ease::None;
    }
    static const std::map<std::string, Ease> names = {{"linear", Ease::Linear},
                                                      {"easeIn", Ease::In},
                                                      {"easeOut", Ease::Out},
                                                      {"easeInOut", Ease::InOut}};
    if (v.isString()) {
        auto it = names.find(v.asString());
        if (it != names.end()) {
            return it->second;
        }
    }
    r.fail(v, where, "should be true, false, \"linear\", \"easeIn\", \"easeOut\" or \"easeInOut\"");
}

// Fills one description whose path must already be set, since names and folders are derived from
// it. It serves for one run: nested_ and the output's lists only grow. Reader and output are held
// by reference and must outlive it.
class DescriptionParser {
  public:
    DescriptionParser(const DescriptionJson& reader, ClipDescription& out) : r(reader), d(out) {}

    void root(const Json::Value& root) {
        if (!root.isObject()) {
            r.fail(root, "", "a description is a JSON object holding \"symbols\"");
        }
        r.onlyKeys(root, "",
                   {"library", "pix", "imageScale", "images", "atlas", "external", "symbols"});
        // For "clips/hero.json" the default library name is "hero".
        d.library = r.string(root, "library", "", fs::path(d.path).stem().string());
        // A given "" is not replaced by the default, so it is refused here along with names that
        // contain a slash or backslash.
        if (d.library.empty() || d.library.find_first_of("/\\") != std::string::npos) {
            r.fail(root["library"], "library", "should be a file name without folders");
        }
        d.pix = static_cast<float>(r.numberIn(root, "pix", "", 1, 0.001, 1000));
        d.imageScale = static_cast<float>(r.numberIn(root, "imageScale", "", 2, 0.25, 16));
        fs::path base = fs::path(d.path).parent_path();
        // The images folder is relative to the description and not to the working directory:
        // "../img" in "a/b/hero.json" gives "a/img". An absolute path replaces the base. The
        // normalising works on the text alone and does not ask whether the folder exists.
        d.imagesDir = (base / r.string(root, "images", "", ".")).lexically_normal().string();
        // Tests for the key and not for null, so "atlas": null reaches onlyKeys and is refused as
        // not being an object.
        if (root.isMember("atlas")) {
            const Json::Value& atlas = root["atlas"];
            r.onlyKeys(atlas, "atlas", {"maxSize", "padding", "trim"});
            d.atlas.maxSize = r.integer(atlas, "maxSize", "atlas", d.atlas.maxSize, 16, 16384);
            // A power of two has one bit set, so it shares no bit with the number below it: 64 &
            // 63 is 0, while 48 & 47 is 32. The lower bound of 16 keeps 0, which would also pass,
            // out of this test.
            if ((d.atlas.maxSize & (d.atlas.maxSize - 1)) != 0) {
                r.fail(atlas["maxSize"], "atlas.maxSize", "should be a power of two");
            }
            d.atlas.padding = r.integer(atlas, "padding", "atlas", d.atlas.padding, 0, 64);
            d.atlas.trim = r.boolean(atlas, "trim", "atlas", d.atlas.trim);
        }
        // External names are read before the symbols, because the loop below compares each
        // symbol's name with them.
        const Json::Value& external = root["external"];
        if (!external.isNull()) {
            if (!external.isArray()) {
                r.fail(external, "external", "should be an array of symbol names");
            }
            for (Json::ArrayIndex i = 0; i < external.size(); ++i) {
                if (!external[i].isString() || external[i].asString().empty()) {
                    r.fail(external[i], "external[" + std::to_string(i) + "]",
                           "should be a symbol name");
                }
                d.external.push_back(external[i].asString());
            }
        }
        const Json::Value& symbols = root["symbols"];
        if (!symbols.isObject() || symbols.empty()) {
            // A missing key has no position of its own, so the enclosing object's place is
            // reported instead. The same choice is made for other required keys further down.
            r.fail(symbols.isNull() ? root : symbols, "symbols",
                   "should be an object with one entry per symbol");
        }
        // File order decides the order of d.symbols, and with it the indices that nested_ stores.
        for (const std::string& name : r.membersInOrder(symbols)) {
            if (name.empty()) {
                r.fail(symbols[name], "symbols", "a symbol name is empty");
            }
            if (std::find(d.external.begin(), d.external.end(), name) != d.external.end()) {
                r.fail(symbols[name], "symbols." + name, "is also listed as external");
            }
            // The symbol is appended only once it is fully read; currentSymbolIndex counts on
            // this.
            d.symbols.push_back(symbol(symbols[name], name));
        }
        // These wait for the whole list, since a symbol may show one that is defined later in the
        // file.
        checkNesting();
        checkCycles();
    }

  private:
    // The order matters: labels before layers, because key frames may name them; layers before the
    // frame count, which may be derived from them; range, tween and name checks last.
    SymbolDesc symbol(const Json::Value& v, const std::string& name) {
        std::string where = "symbols." + name;
        r.onlyKeys(v, where, {"frameRate", "frameCount", "size", "labels", "layers"});
        SymbolDesc s;
        s.name = name;
        s.frameRate = r.integer(v, "frameRate", where, s.frameRate, 0, 1000);
        // 0 means that no count was given. It cannot be confused with a real one, as the allowed
        // range starts at 1.
        int given = r.integer(v, "frameCount", where, 0, 1, 100000);
        double size[2] = {0, 0};
        if (r.numbers(v, "size", where, 2, size)) {
            for (int i = 0; i < 2; ++i) {
                // The floor test refuses 100.5, and the upper limit keeps the casts to int below
                // within range.
                if (size[i] < 0 || size[i] != std::floor(size[i]) || size[i] > 1e6) {
                    r.fail(v["size"][i], where + ".size", "should hold two whole numbers >= 0");
                }
            }
        }
        s.width = static_cast<int>(size[0]);
        s.height = static_cast<int>(size[1]);

        // Only a rough range is checked while reading labels; whether a frame lies inside the
        // symbol is tested once frameCount is known.
        const Json::Value& labels = v["labels"];
        if (!labels.isNull()) {
            if (!labels.isObject()) {
                r.fail(labels, where + ".labels", "should map label names to frames");
            }
            for (const std::string& label : r.membersInOrder(labels)) {
                int frame = r.integer(labels, label.c_str(), where + ".labels", 0, 0, 100000);
                s.labels[label] = frame;
            }
        }
        const Json::Value& layers = v["layers"];
        if (!layers.isArray()) {
            r.fail(layers.isNull() ? v : layers, where + ".layers", "should be an array of layers");
        }
        // Greatest key frame start over all layers. If the layers end with key frames at 10 and
        // 24, the derived frame count is 25; without any key frame it is 1.
        int lastStart = 0;
        for (Json::ArrayIndex i = 0; i < layers.size(); ++i) {
            s.layers.push_back(layer(layers[i], s, where + ".layers[" + std::to_string(i) + "]"));
            // layer() enforces rising starts, so the last key frame holds the layer's greatest
            // one.
            if (!s.layers.back().keyFrames.empty()) {
                lastStart = std::max(lastStart, s.layers.back().keyFrames.back().start);
            }
        }
        // The timeline ends after the last key frame unless the description says otherwise.
        s.frameCount = given != 0 ? given : lastStart + 1;
        for (const auto& [label, frame] : s.labels) {
            // Frames count from 0, so with 25 frames the last valid one is 24.
            if (frame >= s.frameCount) {
                r.fail(labels[label], where + ".labels." + label,
                       "frame " + std::to_string(frame) + " out of range: the symbol has " +
                           std::to_string(s.frameCount) + " frames");
            }
        }
        // A second pass over the same layers, because a layer's length defaults to the symbol's
        // and was not known in the first. The parsed and JSON arrays have equal order and length,
        // so one index serves both.
        for (Json::ArrayIndex i = 0; i < layers.size(); ++i) {
            LayerDesc& l = s.layers[i];
            std::string lw = where + ".layers[" + std::to_string(i) + "]";
            int own = r.integer(layers[i], "frameCount", lw, 0, 1, 100000);
            // A layer may be shorter than its symbol but not longer.
            l.frameCount = own != 0 ? own : s.frameCount;
            if (l.frameCount > s.frameCount) {
                r.fail(layers[i]["frameCount"], lw + ".frameCount",
                       "out of range: the symbol has " + std::to_string(s.frameCount) + " frames");
            }
            // Kept for its positions: the parsed key frames no longer hold the JSON values that
            // messages point to.
            const Json::Value& keyFrames = layers[i]["keyFrames"];
            for (Json::ArrayIndex k = 0; k < l.keyFrames.size(); ++k) {
                // Tested against the layer's own length, which can refuse a key frame that would
                // still fit the symbol.
                if (l.keyFrames[k].start >= l.frameCount) {
                    r.fail(keyFrames[k]["frame"],
                           lw + ".keyFrames[" + std::to_string(k) + "].frame",
                           "frame " + std::to_string(l.keyFrames[k].start) +
                               " out of range: the layer has " + std::to_string(l.frameCount) +
                               " frames");
                }
            }
            checkTweens(l, keyFrames, lw);
        }
        checkNames(s);
        return s;
    }

    // The player reuses an element's node for every element of the same name in a symbol and
    // only moves it, so one name must keep one kind, and a bitmap name one image.
    void checkNames(const SymbolDesc& s) {
        // Maps each name to its first element in this symbol. The pointers lead into s, which does
        // not change during the check. Other symbols may use the same name for something else.
        std::map<std::string, const ElementDesc*> first;
        for (const LayerDesc& l : s.layers) {
            for (const KeyFrameDesc& k : l.keyFrames) {
                for (const ElementDesc& e : k.elements) {
                    // emplace leaves an existing entry alone, so each later element is compared
                    // with the first one of its name.
                    auto [it, added] = first.emplace(e.libName, &e);
                    const ElementDesc& f = *it->second;
                    if (added || (f.type == e.type && f.image == e.image)) {
                        continue;
                    }
                    std::string what = f.type != e.type ? "a " + elementKindName(f.type)
                                                        : "the image \"" + f.image + "\"";
                    // The earlier place without its file name, which is this one's.
                    std::string earlier = f.place.substr(f.place.find(':', d.path.size()) + 1);
                    // With path "c.json", the earlier place "c.json:12:9: symbols.a" is shown as
                    // "12:9: symbols.a"; searching from the path's length on skips colons inside
                    // the path. The fault is thrown directly because the stored place is already
                    // text and no JSON value is at hand.
                    throw DescriptionFault{e.place + ".name: \"" + e.libName + "\" is already " +
                                           what + " at " + earlier +
                                           "; one name shows one thing (give this one its own)"};
                }
            }
        }
    }

    // Needs s.labels and s.name to be set. The layer's frame count is left for symbol() to fill
    // in.
    LayerDesc layer(const Json::Value& v, const SymbolDesc& s, const std::string& where) {
        r.onlyKeys(v, where, {"name", "frameCount", "keyFrames"});
        LayerDesc l;
        l.name = r.string(v, "name", where);
        const Json::Value& keyFrames = v["keyFrames"];
        if (!keyFrames.isArray()) {
            r.fail(keyFrames.isNull() ? v : keyFrames, where + ".keyFrames",
                   "should be an array of key frames");
        }
        // Elements without a name share one per layer and kind, so a layer's element stays
        // the same node from key frame to key frame and tweens between them.
        std::string defaultStem = s.name + "." + std::to_string(layerIndex(where));
        for (Json::ArrayIndex i = 0; i < keyFrames.size(); ++i) {
            std::string kw = where + ".keyFrames[" + std::to_string(i) + "]";
            const Json::Value& kv = keyFrames[i];
            r.onlyKeys(kv, kw, {"frame", "tween", "elements"});
            KeyFrameDesc k;
            // Stored as text because the JSON tree is local to read and is gone once it returns.
            k.place = r.place(kv, kw);
            k.start = frame(kv["frame"], s, kw + ".frame", kv);
            // Two key frames at the same frame are refused as well. symbol() relies on this order
            // when it takes the last start as the greatest.
            if (!l.keyFrames.empty() && k.start <= l.keyFrames.back().start) {
                r.fail(kv["frame"], kw + ".frame",
                       "frame " + std::to_string(k.start) + " does not come after the key frame " +
                           "before it (frame " + std::to_string(l.keyFrames.back().start) + ")");
            }
            k.tween = easeFromText(r, kv["tween"], kw + ".tween");
            const Json::Value& elements = kv["elements"];
            // Absent elements are allowed and make an empty key frame: a null value has size 0, so
            // the loop below does not run.
            if (!elements.isNull() && !elements.isArray()) {
                r.fail(elements, kw + ".elements", "should be an array of elements");
            }
            for (Json::ArrayIndex e = 0; e < elements.size(); ++e) {
                k.elements.push_back(
                    element(elements[e], kw + ".elements[" + std::to_string(e) + "]", defaultStem));
            }
            l.keyFrames.push_back(std::move(k));
        }
        return l;
    }

    // "symbols.hero.layers[12]" gives 12, since atoi stops at the bracket. It searches from the
    // end because a symbol's name may itself contain '['. The path must end with the layer's
    // index.
    static int layerIndex(const std::string& where) {
        size_t open = where.rfind('[');
        return open == std::string::npos ? 0 : std::atoi(where.c_str() + open + 1);
    }

    // Accepts a number or one of this symbol's labels. owner is the key frame, which lends its
    // place to the message when the frame is missing. The upper bound is left to symbol(), which
    // learns the layer's length later.
    int frame(const Json::Value& v, const SymbolDesc& s, const std::string& where,
              const Json::Value& owner) {
        if (v.isNull()) {
            r.fail(owner, where, "missing: a frame number or label");
        }
        if (v.isString()) {
            auto it = s.labels.find(v.asString());
            if (it == s.labels.end()) {
                r.fail(v, where, "unknown label \"" + v.asString() + "\"");
            }
            return it->second;
        }
        if (!v.isInt() || v.isBool() || v.asInt() < 0) {
            r.fail(v, where, "should be a frame number (from 0) or a label");
        }
        return v.asInt();
    }

    // The kind is settled first, because it decides which other keys are allowed, which are
    // required and how an unnamed element is called. The defaults for geometry come from
    // ElementDesc where the getters leave a field untouched.
    ElementDesc element(const Json::Value& v, const std::string& where,
                        const std::string& defaultStem) {
        // Comes before any keyed access, which jsoncpp allows only on an object or null.
        if (!v.isObject()) {
            r.fail(v, where, "should be an object");
        }
        ElementDesc e;
        e.place = r.place(v, where);
        std::string kind = r.string(v, "kind", where);
        auto kindIt = elementKinds().find(kind);
        if (kindIt == elementKinds().end()) {
            std::string list;
            for (const auto& [name, type] : elementKinds()) {
                list += (list.empty() ? "" : ", ") + name;
            }
            // A wrong kind is reported at its value, a missing one at the element.
            r.fail(v.isMember("kind") ? v["kind"] : v, where + ".kind",
                   (kind.empty() ? std::string("missing") : "unknown kind \"" + kind + "\"") +
                       " (one of " + list + ")");
        }
        e.type = kindIt->second;
        const std::initializer_list<const char*> common = {
            "kind",  "name",     "instance", "depth", "position", "pivot",
            "scale", "rotation", "skew",     "alpha", "size",     "rect"};
        // Copied to a vector so that the kind's own keys can be added. The pointers refer to
        // string literals and stay valid.
        std::vector<const char*> known(common);
        auto add = [&](std::initializer_list<const char*> more) {
            known.insert(known.end(), more.begin(), more.end());
        };
        if (e.type == 2) {
            add({"image"});
        } else if (isNestedSymbol(e.type)) {
            add({"symbol"});
        } else if (isTextKind(e.type)) {
            add({"text", "font", "fontSize", "color", "align"});
            // Sits inside the text branch, so the two keys are accepted only if isTextKind holds
            // for 9 too.
            if (e.type == 9) {
                add({"fnt", "fntScale"});
            }
        } else if (e.type == 11) {
            add({"particle", "particleType"});
        }
        // Does the work of onlyKeys for a list built at run time, which an initializer_list cannot
        // hold, and names the kind in its message.
        for (const std::string& key : v.getMemberNames()) {
            if (std::find_if(known.begin(), known.end(), [&](const char* k) { return key == k; }) ==
                known.end()) {
                r.fail(v[key], where + "." + key, "unknown key for a " + kind + " element");
            }
        }

        if (e.type == 2) {
            e.image = r.string(v, "image", where);
            if (e.image.empty()) {
                r.fail(v, where + ".image", "missing: the bitmap's PNG below the images folder");
            }
        }
        std::string symbolName;
        if (isNestedSymbol(e.type)) {
            symbolName = r.string(v, "symbol", where);
            if (symbolName.empty()) {
                r.fail(v, where + ".symbol", "missing: the name of the symbol to show");
            }
        }
        // A bitmap is called after its image and a nested element after its symbol. Others get the
        // layer's stem: in the third layer of "hero" the name is "hero.2." followed by the kind,
        // so two unnamed elements of one kind in that layer share it.
        std::string fallbackName = e.type == 2           ? e.image
                                   : !symbolName.empty() ? symbolName
                                                         : defaultStem + "." + kind;
        e.libName = r.string(v, "name", where, fallbackName);
        if (!symbolName.empty() && v.isMember("name") && e.libName != symbolName) {
            // The name of a nested element is the symbol it shows.
            r.fail(v["name"], where + ".name", "a " + kind + " element is named by its symbol");
        }
        // Reached when "name" is given as "", which overrides the fallback.
        if (e.libName.empty()) {
            r.fail(v["name"], where + ".name", "should not be empty");
        }
        e.instanceName = r.string(v, "instance", where);
        e.depth = r.integer(v, "depth", where, 0, -1000000, 1000000);
        r.point(v, "position", where, e.position);
        r.point(v, "pivot", where, e.pivot);
        r.pair(v, "scale", where, e.scaleX, e.scaleY);
        e.rotation = static_cast<float>(r.numberIn(v, "rotation", where, 0, -36000, 36000));
        float skewX = 0;
        float skewY = 0;
        r.pair(v, "skew", where, skewX, skewY);
        e.skewX = skewX;
        e.skewY = skewY;
        if (e.rotation != 0 && (skewX != 0 || skewY != 0)) {
            // The player shows a rotated element without its skew.
            r.fail(v["skew"], where + ".skew",
                   "skew and rotation cannot be combined: the player shows only the rotation");
        }
        e.alpha = static_cast<float>(r.numberIn(v, "alpha", where, 1, 0, 1));
        double size[2];
        // The array is read only when numbers has filled it. A bitmap without a size leaves
        // sizeGiven at its default, while other kinds set it in either case.
        if (r.numbers(v, "size", where, 2, size)) {
            e.width = static_cast<float>(size[0]);
            e.height = static_cast<float>(size[1]);
            e.sizeGiven = true;
        } else if (e.type != 2) {
            e.sizeGiven = true;
        }
        double rect[4];
        if (r.numbers(v, "rect", where, 4, rect)) {
            e.rect = engine::EngineRect(static_cast<float>(rect[0]), static_cast<float>(rect[1]),
                                        static_cast<float>(rect[2]), static_cast<float>(rect[3]));
        } else {
            // Built from the width and height set just above, so the size has to be read before
            // the rect.
            e.rect = engine::EngineRect(0, 0, e.width, e.height);
        }
        if (isTextKind(e.type)) {
            e.text = r.string(v, "text", where);
            e.font = r.string(v, "font", where);
            e.fontSize = static_cast<float>(r.numberIn(v, "fontSize", where, 12, 0, 10000));
            // Without a color the text is black.
            double rgb[3] = {0, 0, 0};
            if (r.numbers(v, "color", where, 3, rgb)) {
                for (int i = 0; i < 3; ++i) {
                    // Checked before the casts below, as 256 or 0.5 has no exact uint8_t value.
                    if (rgb[i] < 0 || rgb[i] > 255 || rgb[i] != std::floor(rgb[i])) {
                        r.fail(v["color"][i], where + ".color",
                               "should hold three whole numbers from 0 to 255");
                    }
                }
            }
            e.color =
                engine::EngineColor3B{static_cast<uint8_t>(rgb[0]), static_cast<uint8_t>(rgb[1]),
                                      static_cast<uint8_t>(rgb[2])};
            e.align = r.integer(v, "align", where, 0, 0, 100);
        }
        if (e.type == 9) {
            e.fnt = r.string(v, "fnt", where);
            if (e.fnt.empty()) {
                r.fail(v, where + ".fnt", "missing: the bitmap font's file below asset/fnt/");
            }
            // An absent scale is stored as 0, which is also a value that can be given.
            e.fntScale = static_cast<float>(r.numberIn(v, "fntScale", where, 0, 0, 1000));
        }
        if (e.type == 11) {
            e.particle = r.string(v, "particle", where);
            if (e.particle.empty()) {
                r.fail(v, where + ".particle", "missing: the particle key");
            }
            e.particleType = r.integer(v, "particleType", where, 1, 1, 2);
        }
        // Elements that show no symbol are recorded too, with an empty name that later checks
        // skip.
        nested_.push_back({symbolName, e.place, currentSymbolIndex()});
        return e;
    }

    // The symbol being read is not in the list yet, so the list's size is the index it will get: 2
    // while the third one is read. This holds only because root reads and appends symbols one at a
    // time.
    int currentSymbolIndex() const { return static_cast<int>(d.symbols.size()); }

    // A tween's two key frames must each hold one element, the same one.
    void checkTweens(const LayerDesc& l, const Json::Value& keyFrames, const std::string& where) {
        for (size_t k = 0; k < l.keyFrames.size(); ++k) {
            const KeyFrameDesc& from = l.keyFrames[k];
            if (from.tween == Ease::None) {
                continue;
            }
            // The JSON value of the tween, so that messages point at it and not at the whole key
            // frame.
            const Json::Value& at = keyFrames[static_cast<Json::ArrayIndex>(k)]["tween"];
            std::string tw = where + ".keyFrames[" + std::to_string(k) + "].tween";
            // Also guards the access to the next key frame below.
            if (k + 1 == l.keyFrames.size()) {
                r.fail(at, tw, "a tween needs a key frame after it in the same layer");
            }
            const KeyFrameDesc& to = l.keyFrames[k + 1];
            // Makes elements[0] valid on both sides for the comparison that follows.
            if (from.elements.size() != 1 || to.elements.size() != 1) {
                r.fail(at, tw,
                       "tween across different element counts: " +
                           std::to_string(from.elements.size()) + " at frame " +
                           std::to_string(from.start) + ", " + std::to_string(to.elements.size()) +
                           " at frame " + std::to_string(to.start) +
                           " (a tween moves one element)");
            }
            // Only names are compared here; checkNames, which runs afterwards, makes sure that one
            // name also means one kind and image.
            if (from.elements[0].libName != to.elements[0].libName) {
                r.fail(at, tw,
                       "tween between different elements: \"" + from.elements[0].libName +
                           "\" at frame " + std::to_string(from.start) + ", \"" +
                           to.elements[0].libName + "\" at frame " + std::to_string(to.start));
            }
        }
    }

    // A name listed as external is accepted as it stands, without looking for its definition.
    void checkNesting() {
        for (const Nested& n : nested_) {
            if (n.symbol.empty() || known(n.symbol)) {
                continue;
            }
            throw DescriptionFault{n.place + ".symbol: unknown symbol \"" + n.symbol +
                                   "\" (not in symbols, nor listed in external)"};
        }
    }

    bool known(const std::string& name) const {
        for (const SymbolDesc& s : d.symbols) {
            if (s.name == name) {
                return true;
            }
        }
        return std::find(d.external.begin(), d.external.end(), name) != d.external.end();
    }

    // A symbol that shows itself, directly or through others, would never finish building.
    // One depth-first walk over the symbols: on the current chain (1) or done (2).
    void checkCycles() {
        // Which symbols each symbol shows, by name. The set drops repeats, so ten elements showing
        // the same symbol make one edge. Names are unique because the parser refuses duplicate
        // keys.
        std::map<std::string, std::set<std::string>> shows;
        for (const Nested& n : nested_) {
            if (!n.symbol.empty()) {
                shows[d.symbols[n.symbolIndex].name].insert(n.symbol);
            }
        }
        std::map<std::string, int> state;
        std::vector<std::string> chain;
        // A std::function, so that the lambda can call itself.
        std::function<void(const std::string&)> visit = [&](const std::string& name) {
            int& mark = state[name];
            // Already explored without finding a loop, so a symbol shared by many parents is
            // walked once.
            if (mark == 2) {
                return;
            }
            // The name is still on the chain, so the loop runs from its position there to the end.
            // If a shows b and b shows a, the chain is a, b and the message reads "a -> b -> a".
            // The last entry, b, is the parent whose element closes the loop.
            if (mark == 1) {
                std::string loop;
                for (auto it = std::find(chain.begin(), chain.end(), name); it != chain.end();
                     ++it) {
                    loop += *it + " -> ";
                }
                throw DescriptionFault{placeOfSymbol(chain.back(), name) + ": symbol \"" + name +
                                       "\" contains itself: " + loop + name};
            }
            mark = 1;
            chain.push_back(name);
            // An external symbol has no entry, so this adds an empty set and the walk ends there.
            // Adding to a std::map does not disturb the loops still running over other entries.
            for (const std::string& child : shows[name]) {
                visit(child);
            }
            chain.pop_back();
            state[name] = 2;
        };
        // Starts from every symbol, since a loop need not be reachable from the first one.
        for (const SymbolDesc& s : d.symbols) {
            visit(s.name);
        }
    }

    // Finds the first element in parent that shows child. checkCycles asks only for edges it built
    // from nested_, so such an element exists for its calls.
    std::string placeOfSymbol(const std::string& parent, const std::string& child) const {
        for (const Nested& n : nested_) {
            if (d.symbols[n.symbolIndex].name == parent && n.symbol == child) {
                return n.place;
            }
        }
        return d.path;
    }

    // One element's reference: symbol is the name it shows, or empty, while symbolIndex is the
    // position in d.symbols of the symbol that contains it.
    struct Nested {
        std::string symbol;
        std::string place;
        int symbolIndex;
    };

    const DescriptionJson& r;
    ClipDescription& d;
    std::vector<Nested> nested_;
};

}  // namespace

bool DescriptionReader::read(const std::string& path, ClipDescription& out, std::string& error) {
    // Clears what an earlier read left behind. The path is set before parsing because
    // DescriptionParser derives the default library name and the images folder from it.
    out = ClipDescription();
    out.path = path;
    // Binary mode keeps the bytes as they are on disk, without line-end translation, so offsets
    // match the file.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    if (in) {
        // An empty file sets the fail bit on bytes and not on in, so it goes on to the parser and
        // is reported there as invalid JSON.
        bytes << in.rdbuf();
    }
    std::error_code ec;
    // On some systems a directory opens like a file and only reading it fails, so it is asked for
    // separately. The error_code form does not throw.
    if (!in || fs::is_directory(path, ec)) {
        error = path + ": cannot be read";
        return false;
    }
    try {
        DescriptionJson reader(path, bytes.str());
        Json::Value root;
        reader.parse(root);
        // The parser is a temporary that refers to reader and out, both of which outlive the call.
        DescriptionParser(reader, out).root(root);
    } catch (const DescriptionFault& fault) {
        // DescriptionFault does not derive from std::exception, so it needs this handler of its
        // own. Its message already begins with the file's path.
        error = fault.message;
        return false;
    } catch (const std::exception& e) {
        // jsoncpp throws on misuse; every access above checks the type first.
        error = path + ": " + e.what();
        return false;
    }
    return true;
}

}  // namespace clip
