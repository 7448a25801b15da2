/*
 * Turns a ClipDescription into two property lists: the symbol library and a small index naming its
 * symbols. write() walks the symbols, writeSymbol() their layers and key frames, and
 * writeElement() the single elements. All of them share one DS_Dictionary, whose current position
 * decides where a value lands. Each method therefore expects to be called inside the dictionary it
 * is to fill and leaves the position where it found it. Positions in points are multiplied by pix
 * on the way into the file.
 */
#include "zrclip/SymbolLibraryWriter.h"

#include <cmath>
#include <filesystem>

#include "engine/EngineNode.h"
#include "movieclip/DS_Dictionary.h"

namespace clip {

namespace {

namespace fs = std::filesystem;

// The element's matrix as the engine builds a node's transform (position in file units). The
// loader takes the scale from its a and d when the element is skewed without rotation, so
// they must be the scale itself there, as the engine's transform has them.
engine::EngineAffineTransform elementMatrix(const ElementDesc& e, float pix) {
    // The node serves only this calculation and is released once the matrix has been copied out.
    // The y skew goes in with its own sign here, while skewValue in the file holds it negated.
    auto* node = new engine::EngineNode();
    node->setPosition(e.position.x * pix, e.position.y * pix);
    node->setScaleX(e.scaleX);
    node->setScaleY(e.scaleY);
    node->setRotation(e.rotation);
    node->setSkewX(e.skewX);
    node->setSkewY(e.skewY);
    engine::EngineAffineTransform m = node->nodeToParentTransform();
    node->release();
    return m;
}

engine::EnginePoint scaled(const engine::EnginePoint& p, float pix) {
    return engine::EnginePoint(p.x * pix, p.y * pix);
}

}  // namespace

std::string SymbolLibraryWriter::libraryName(const std::string& library) {
    return library + ".plist";
}

// For the library "hero" the two files are hero.plist and hero.symbols.plist, so they can lie in
// one folder.
std::string SymbolLibraryWriter::indexName(const std::string& library) {
    return library + ".symbols.plist";
}

// Writes the fields common to all kinds first and then those of the element's own kind. The scale,
// rotation and skew are stored twice, as plain values and within the matrix, so a change to one
// form has to be made in the other too.
void SymbolLibraryWriter::writeElement(DS_Dictionary& out, const ElementDesc& e, float pix) const {
    out.setIntegerForKey("type", e.type);
    out.setStringForKey("libName", e.libName);
    if (!e.instanceName.empty()) {
        out.setStringForKey("instanceName", e.instanceName);
    }
    out.setIntegerForKey("depth", e.depth);
    out.setVec2ForKey("position", scaled(e.position, pix));
    // The rect is written as it is, whereas the position and the pivot around it are multiplied by
    // pix.
    out.setRectForKey("rect", e.rect);
    out.setVec2ForKey("transformationPoint", scaled(e.pivot, pix));
    out.setVec2ForKey("scaleValue", engine::EnginePoint(e.scaleX, e.scaleY));
    out.setFloatForKey("rotation", e.rotation);
    // The loader turns the file's y skew round.
    out.setVec2ForKey("skewValue", engine::EnginePoint(e.skewX, -e.skewY));
    engine::EngineAffineTransform m = elementMatrix(e, pix);
    out.setFloatForKey("matrix_a", m.a);
    out.setFloatForKey("matrix_b", m.b);
    out.setFloatForKey("matrix_c", m.c);
    out.setFloatForKey("matrix_d", m.d);
    out.setFloatForKey("matrix_tx", m.tx);
    out.setFloatForKey("matrix_ty", m.ty);
    // Alpha is stored as a whole percentage. Rounding makes 0.996 into 100, where a plain cast
    // would give 99.
    out.setIntegerForKey("alpha", static_cast<int>(std::lround(e.alpha * 100)));
    // The player takes half the file's size as the node's content size (its anchor and
    // bounds), so the file holds twice the size in points.
    out.setFloatForKey("width", 2 * e.width);
    out.setFloatForKey("height", 2 * e.height);
    if (e.type == 2) {
        out.setStringForKey("sourceName", e.image);
    }
    if (isTextKind(e.type)) {
        out.setStringForKey("textOriginContext", e.text);
        out.setStringForKey("fontName", e.font);
        out.setFloatForKey("fontSize", e.fontSize);
        out.setIntegerForKey("textRed", e.color.r);
        // The key textGrain carries the green part of the colour.
        out.setIntegerForKey("textGrain", e.color.g);
        out.setIntegerForKey("textBlue", e.color.b);
        out.setIntegerForKey("alignmentType", e.align);
    }
    if (e.type == 9) {
        out.setStringForKey("fnt", e.fnt);
        // Despite its name the key holds a number, not a flag: a scale of 0.5 with pix 2 is
        // written as 1.
        out.setFloatForKey("isScaleFnt", e.fntScale * pix);
    }
    if (e.type == 11) {
        out.setStringForKey("particle", e.particle);
        out.setIntegerForKey("particleType", e.particleType);
    }
}

// Lists are stored as dictionaries with the keys "0", "1" and so on, next to a separate count. A
// sub-dictionary is first created by setSubDictForKey, then entered, filled and left.
void SymbolLibraryWriter::writeSymbol(DS_Dictionary& out, const SymbolDesc& s, float pix) const {
    out.setIntegerForKey("frameCount", s.frameCount);
    out.setIntegerForKey("frameRate", s.frameRate);
    out.setIntegerForKey("width", s.width);
    out.setIntegerForKey("height", s.height);
    out.setIntegerForKey("layerCount", static_cast<int>(s.layers.size()));
    // Symbols without labels get no frameLabels entry at all, a case that Inspector allows for
    // when it prints them.
    if (!s.labels.empty()) {
        out.setSubDictForKey("frameLabels");
        out.stepIntoSubDictWithKey("frameLabels");
        for (const auto& [label, frame] : s.labels) {
            out.setIntegerForKey(label.c_str(), frame);
        }
        out.stepOutOfSubDict();
    }
    out.setSubDictForKey("layerDict");
    out.stepIntoSubDictWithKey("layerDict");
    for (size_t l = 0; l < s.layers.size(); ++l) {
        const LayerDesc& layer = s.layers[l];
        std::string lk = std::to_string(l);
        out.setSubDictForKey(lk.c_str());
        out.stepIntoSubDictWithKey(lk.c_str());
        if (!layer.name.empty()) {
            out.setStringForKey("name", layer.name);
        }
        out.setIntegerForKey("frameCount", layer.frameCount);
        out.setIntegerForKey("keyFrameCount", static_cast<int>(layer.keyFrames.size()));
        out.setSubDictForKey("keyFrameDict");
        out.stepIntoSubDictWithKey("keyFrameDict");
        for (size_t k = 0; k < layer.keyFrames.size(); ++k) {
            const KeyFrameDesc& key = layer.keyFrames[k];
            std::string kk = std::to_string(k);
            out.setSubDictForKey(kk.c_str());
            out.stepIntoSubDictWithKey(kk.c_str());
            out.setIntegerForKey("startFrame", key.start);
            // A tween ends where the next key frame starts. With starts 0, 10 and 25, all tweened,
            // the first gets 10 and the second 25; the last has nothing to move towards and gets
            // no entry.
            if (key.tween != Ease::None && k + 1 < layer.keyFrames.size()) {
                out.setIntegerForKey("motionEndFrameIndex", layer.keyFrames[k + 1].start);
            }
            out.setIntegerForKey("elementNum", static_cast<int>(key.elements.size()));
            out.setSubDictForKey("elementDict");
            out.stepIntoSubDictWithKey("elementDict");
            for (size_t e = 0; e < key.elements.size(); ++e) {
                std::string ek = std::to_string(e);
                out.setSubDictForKey(ek.c_str());
                out.stepIntoSubDictWithKey(ek.c_str());
                writeElement(out, key.elements[e], pix);
                out.stepOutOfSubDict();
            }
            // Two steps out: the first leaves elementDict, the second the key frame's own
            // dictionary, so that the next key frame becomes its sibling.
            out.stepOutOfSubDict();
            out.stepOutOfSubDict();
        }
        // Likewise leaves keyFrameDict and then the layer, back to layerDict.
        out.stepOutOfSubDict();
        out.stepOutOfSubDict();
    }
    out.stepOutOfSubDict();
}

// A file's bare name is added to written only after it has been saved. If the index fails, the
// library is already in the folder and in the list, and the caller has to deal with the incomplete
// result.
bool SymbolLibraryWriter::write(const ClipDescription& d, const std::string& folder,
                                std::vector<std::string>& written, std::string& error) const {
    DS_Dictionary library;
    library.setSubDictForKey("fileInfo");
    library.stepIntoSubDictWithKey("fileInfo");
    library.setFloatForKey("pix", d.pix);
    library.stepOutOfSubDict();
    library.setSubDictForKey("libItemDict");
    library.stepIntoSubDictWithKey("libItemDict");
    // Collects the names in the order of the description, for the index; its size also serves as
    // the progress count.
    std::vector<std::string> names;
    for (const SymbolDesc& s : d.symbols) {
        library.setSubDictForKey(s.name.c_str());
        library.stepIntoSubDictWithKey(s.name.c_str());
        writeSymbol(library, s, d.pix);
        library.stepOutOfSubDict();
        names.push_back(s.name);
        progress_.count("writing symbols", names.size(), d.symbols.size());
    }
    std::string libraryPath = (fs::path(folder) / libraryName(d.library)).string();
    if (!library.saveRootSubDictToFile(libraryPath.c_str())) {
        error = libraryPath + ": cannot be written";
        return false;
    }
    written.push_back(libraryName(d.library));

    // The index has a single root key, the library's name, with the symbol names beneath it in the
    // string array "libItems". Inspector::inspect() recognises a symbol index by that shape.
    DS_Dictionary index;
    index.setSubDictForKey(d.library.c_str());
    index.stepIntoSubDictWithKey(d.library.c_str());
    index.setStringArrayForKey("libItems", names);
    index.stepOutOfSubDict();
    std::string indexPath = (fs::path(folder) / indexName(d.library)).string();
    if (!index.saveRootSubDictToFile(indexPath.c_str())) {
        error = indexPath + ": cannot be written";
        return false;
    }
    written.push_back(indexName(d.library));
    return true;
}

}  // namespace clip
