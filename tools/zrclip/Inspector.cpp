/*
 * Finds out what kind of content file a path names and prints a readable listing of it. inspect()
 * decides by the extension and then by the keys at the root of the property list, and hands the
 * path to one of four printers, each of which opens the file again for itself. Symbol libraries
 * and texture indexes go through the core's loaders, which find files by way of the global
 * AppInformation, so its settings are changed while they run. Sheets and symbol indexes are read
 * straight from the dictionary. DS_Dictionary keeps a current position, so steps into a
 * sub-dictionary have to be matched by steps out before a sibling is read.
 */
#include "zrclip/Inspector.h"

#include <algorithm>
#include <cfloat>
#include <filesystem>
#include <map>

#include "app/AppInformation.h"
#include "movieclip/DS_Dictionary.h"
#include "movieclip/ZrMovieClipInfoLib.h"
#include "movieclip/ZrMovieClipSymbolInfo.h"
#include "movieclip/ZrMovieclipInitFromXml.h"
#include "movieclip/ZrStringIntDict.h"
#include "movieclip/ZrTextureInfoLib.h"
#include "zrclip/ClipDescription.h"
#include "zrclip/ImageFile.h"

namespace clip {

namespace {

namespace fs = std::filesystem;

/// Resource names resolve into the file's own folder while the core's loaders read it.
class FolderAsResources {
  public:
    // Saves the global prefix and flag before replacing them. For "art/hero.plist" the prefix
    // becomes the absolute path of "art" with a slash at the end, and name() gives "hero.plist",
    // so the two joined lead back to the file.
    explicit FolderAsResources(const std::string& path) {
        AppInformation* app = AppInformation::getInstance();
        prefix_ = app->android_dev_res_path_prefix;
        reslib_ = app->search_file_from_reslib;
        fs::path folder = fs::absolute(path).parent_path();
        app->android_dev_res_path_prefix = folder.string() + "/";
        app->search_file_from_reslib = false;
        name_ = fs::path(path).filename().string();
    }
    // Puts the saved settings back on leaving the scope, so the object has to outlive the loader
    // calls that depend on them.
    ~FolderAsResources() {
        AppInformation* app = AppInformation::getInstance();
        app->android_dev_res_path_prefix = prefix_;
        app->search_file_from_reslib = reslib_;
    }
    const char* name() const { return name_.c_str(); }

  private:
    std::string prefix_;
    bool reslib_ = false;
    std::string name_;
};

// Starts inside out, with the low sides at the largest float and the high sides at the lowest, so
// the first box added sets all four sides.
struct Bounds {
    float left = FLT_MAX, bottom = FLT_MAX, right = -FLT_MAX, top = -FLT_MAX;
    void add(float x0, float y0, float x1, float y1) {
        left = std::min(left, x0);
        bottom = std::min(bottom, y0);
        right = std::max(right, x1);
        top = std::max(top, y1);
    }
    // True until a box is added. A box of zero width does not count as empty, because right then
    // equals left.
    bool empty() const { return right < left; }
};

// The box an element covers in its symbol, without rotation: centred on its position for
// bitmaps and nested symbols, from its position for texts and rectangles.
void addElement(Bounds& b, const velk::ZrMovieClipElementInfo& e) {
    // The file's size is twice the shown one.
    float w = std::abs(e.scaleX) * (e.rect.size.width > 0 ? e.rect.size.width : e.width / 2);
    // A size in rect is taken as it stands; without one the file's size is halved. With no rect,
    // height 80 and scaleY -0.5 give 0.5 * 40 = 20. The absolute value keeps a mirrored element's
    // box from turning inside out.
    float h = std::abs(e.scaleY) * (e.rect.size.height > 0 ? e.rect.size.height : e.height / 2);
    // With w = 40 and x = 100, a centred element covers 80 to 120, and one measured from its
    // position covers 100 to 140.
    if (e.type == 2 || isNestedSymbol(e.type)) {
        b.add(e.position.x - w / 2, e.position.y - h / 2, e.position.x + w / 2,
              e.position.y + h / 2);
    } else {
        b.add(e.position.x, e.position.y, e.position.x + w, e.position.y + h);
    }
}

// Adds a plain "s" unless n is 1, so 0 gives "0 frames". Words with another plural, such as atlas,
// are spelled out by the caller.
std::string plural(size_t n, const char* word) {
    return std::to_string(n) + " " + word + (n == 1 ? "" : "s");
}

}  // namespace

// Tries the kinds in a fixed order: image, symbol library, atlas page, then the two indexes. The
// printers return nothing, so once a kind is recognised the result is true, even if a printer
// meets trouble further on.
bool Inspector::inspect(const std::string& path, std::ostream& out, std::string& error) const {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) {
        error = path + ": no such file";
        return false;
    }
    if (fs::path(path).extension() == ".png") {
        ImageFile image;
        if (!image.load(path, error)) {
            return false;
        }
        // For page.png the sheet page.plist is looked for in the same folder. An image without one
        // still counts as inspected.
        fs::path sheetPath = fs::path(path).replace_extension(".plist");
        out << path << ": image " << image.width << "x" << image.height << "\n";
        if (fs::is_regular_file(sheetPath, ec)) {
            sheet(sheetPath.string(), out);
        }
        return true;
    }
    DS_Dictionary dict;
    if (!dict.loadRootSubDictFromFile(path.c_str())) {
        error = path + ": not a property list";
        return false;
    }
    // A successful step moves the position in dict. That does not disturb the printer, which gets
    // the path and loads its own dictionary.
    if (dict.stepIntoSubDictWithKey("libItemDict")) {
        symbolLibrary(path, out);
        return true;
    }
    if (dict.stepIntoSubDictWithKey("frames")) {
        sheet(path, out);
        return true;
    }
    // The root keys of an index are names taken from the content, so there is no fixed key to test
    // for. The first entry stands for the rest: a string array "libItems" in it marks a symbol
    // index, and a string array "frames" a texture index.
    std::vector<std::string> keys = dict.getKeyTexts();
    if (!keys.empty() && dict.stepIntoSubDictWithKey(keys[0].c_str())) {
        bool symbols = !dict.getStringArrayForKey("libItems").empty();
        bool frames = !dict.getStringArrayForKey("frames").empty();
        dict.stepOutOfSubDict();
        if (symbols) {
            symbolIndex(path, out);
            return true;
        }
        if (frames) {
            textureIndex(path, out);
            return true;
        }
    }
    error = path + ": neither a symbol library, an atlas page, a texture index nor a symbol index";
    return false;
}

// Reads the file twice: the loader gives the symbols as the core sees them, and the plain
// dictionary gives pix, the symbol names and the frame labels.
void Inspector::symbolLibrary(const std::string& path, std::ostream& out) const {
    FolderAsResources resources(path);
    velk::ZrMovieClipInfoLib lib(true);
    velk::ZrMovieclipInitFromXml loader(&lib);
    loader.acceptOneFileDsDict(resources.name());

    DS_Dictionary dict;
    dict.loadRootSubDictFromFile(path.c_str());
    dict.stepIntoSubDictWithKey("fileInfo");
    float pix = dict.getFloatForKey("pix");
    // fileInfo and libItemDict are siblings under the root, so the position must go back there
    // before the next step. From here on it rests in libItemDict, where the loop expects it.
    dict.stepBackToRootSubDict();
    dict.stepIntoSubDictWithKey("libItemDict");
    std::vector<std::string> names = dict.getKeyTexts();
    out << path << ": symbol library, pix " << (pix == 0 ? 1 : pix) << ", "
        << plural(lib.getSymbolCount(), "symbol") << "\n";
    velk::ZrStringIntDict* libNames = lib.getLibNameStringToInt();
    velk::ZrStringIntDict* instanceNames = lib.getInstanceNameStringToInt();
    for (const std::string& name : names) {
        int id = -1;
        // A name for which the loader holds no symbol is passed over, so the lines below can be
        // fewer than the names in the dictionary.
        if (!libNames->getInt(name.c_str(), id) || !lib.isSymbolInfoExist(id)) {
            continue;
        }
        velk::ZrMovieClipSymbolInfo* s = lib.getOneSymbolInfo(id);
        out << "symbol " << name << ": " << plural(s->frameCount, "frame") << " at " << s->frameRate
            << " fps, size " << s->width << "x" << s->height << ", "
            << plural(s->layers.size(), "layer");
        // Labels come from the dictionary. Each step out belongs to a step that succeeded; an
        // extra or a lacking one would make the lookup of the next symbol start from the wrong
        // place.
        if (dict.stepIntoSubDictWithKey(name.c_str())) {
            if (dict.stepIntoSubDictWithKey("frameLabels")) {
                out << ", labels";
                for (const std::string& label : dict.getKeyTexts()) {
                    out << " " << label << "=" << dict.getIntegerForKey(label.c_str());
                }
                dict.stepOutOfSubDict();
            }
            dict.stepOutOfSubDict();
        }
        out << "\n";
        // Gathers the boxes from all layers and key frames of the symbol. Positions that a tween
        // passes through between two key frames are not worked out, so a scale or path that swells
        // midway does not show.
        Bounds bounds;
        for (size_t l = 0; l < s->layers.size(); ++l) {
            const velk::ZrMovieClipLayerInfo* layer = s->layers[l];
            out << "  layer " << l << ": " << plural(layer->frameCount, "frame") << ", "
                << plural(layer->keyFrames.size(), "key frame") << "\n";
            for (const velk::ZrMovieClipKeyFrameInfo* k : layer->keyFrames) {
                // Counts elements by kind name, sorted by that name because the map is ordered.
                // Types without a name are counted together as "unknown".
                std::map<std::string, int> kinds;
                for (const velk::ZrMovieClipElementInfo* e : k->elements) {
                    std::string kind = elementKindName(e->type);
                    ++kinds[kind.empty() ? "unknown" : kind];
                    addElement(bounds, *e);
                }
                out << "    frame " << k->startFrame << ": "
                    << plural(k->elements.size(), "element");
                for (const auto& [kind, count] : kinds) {
                    // Map keys are unique, so comparing with the first key tells whether this is
                    // the first entry, which opens the bracket; later ones get a comma, as in "3
                    // elements (2 x, 1 y)".
                    out << (kind == kinds.begin()->first ? " (" : ", ") << count << " " << kind;
                }
                out << (kinds.empty() ? "" : ")");
                // A negative index means that no tween starts at this key frame.
                if (k->motionEndFrameIndex >= 0) {
                    out << ", tween to frame " << k->motionEndFrameIndex;
                }
                out << "\n";
                for (const velk::ZrMovieClipElementInfo* e : k->elements) {
                    // Elements hold ids, which the two name tables turn back into text. A missing
                    // library name prints as "?", a missing instance name is left out. This lib
                    // hides the library object of the same name outside the loop.
                    const char* lib = libNames->getStringFromInt(e->libNameId);
                    const char* inst = instanceNames->getStringFromInt(e->instanceNameId);
                    out << "      " << elementKindName(e->type) << " " << (lib ? lib : "?");
                    if (inst != nullptr) {
                        out << " as " << inst;
                    }
                    out << " at {" << e->position.x << "," << e->position.y << "}";
                    // From here on a value is printed only where it differs from its neutral one:
                    // 1 for scale and alpha, 0 for rotation and skew.
                    if (e->scaleX != 1 || e->scaleY != 1) {
                        out << " scale {" << e->scaleX << "," << e->scaleY << "}";
                    }
                    if (e->rotation != 0) {
                        out << " rotation " << e->rotation;
                    }
                    if (e->skewX != 0 || e->skewY != 0) {
                        out << " skew {" << e->skewX << "," << e->skewY << "}";
                    }
                    if (e->alpha != 1) {
                        out << " alpha " << e->alpha;
                    }
                    // The cast is unchecked and rests on elements of type 2 being
                    // ZrMovieClipBitmapElementInfo objects, so the type test must stay in front of
                    // it.
                    if (e->type == 2) {
                        out << " image "
                            << static_cast<const velk::ZrMovieClipBitmapElementInfo*>(e)
                                   ->sourceName;
                    }
                    out << "\n";
                }
            }
        }
        if (!bounds.empty()) {
            // Printed as origin and size, not as two corners: left -10 and right 30 give a width
            // of 40.
            out << "  bounds {{" << bounds.left << "," << bounds.bottom << "},{"
                << bounds.right - bounds.left << "," << bounds.top - bounds.bottom << "}}\n";
        }
    }
}

// Serves both a sheet given directly and one found beside a PNG. A texture that fails to load is
// mentioned in the heading, and the frames are listed all the same.
void Inspector::sheet(const std::string& path, std::ostream& out) const {
    DS_Dictionary dict;
    dict.loadRootSubDictFromFile(path.c_str());
    dict.stepIntoSubDictWithKey("metadata");
    std::string texture = dict.getStringForKey("textureFileName");
    dict.stepBackToRootSubDict();
    // Without a texture name in the metadata, page.plist is taken to belong to page.png in the
    // same folder.
    if (texture.empty()) {
        texture = fs::path(path).stem().string() + ".png";
    }
    ImageFile image;
    std::string error;
    fs::path texturePath = fs::path(path).parent_path() / texture;
    bool haveImage = image.load(texturePath.string(), error);
    dict.stepIntoSubDictWithKey("frames");
    std::vector<std::string> frames = dict.getKeyTexts();
    out << path << ": atlas page " << texture;
    if (haveImage) {
        out << " " << image.width << "x" << image.height;
    } else {
        out << " (" << error << ")";
    }
    out << ", " << plural(frames.size(), "frame") << "\n";
    double used = 0;
    for (const std::string& name : frames) {
        dict.stepIntoSubDictWithKey(name.c_str());
        engine::EngineRect r = dict.getRectForKey("frame");
        engine::EnginePoint offset = dict.getVec2ForKey("offset");
        engine::EnginePoint source = dict.getVec2ForKey("sourceSize");
        out << "  " << name << " {{" << r.origin.x << "," << r.origin.y << "},{" << r.size.width
            << "," << r.size.height << "}} offset {" << offset.x << "," << offset.y << "} source {"
            << source.x << "," << source.y << "}"
            << (dict.getBoolForKey("rotated") ? " rotated" : "") << "\n";
        // Adds up frame areas as listed, so frames that share the same pixels are counted once
        // each.
        used += double(r.size.width) * r.size.height;
        dict.stepOutOfSubDict();
    }
    if (haveImage && image.width > 0 && image.height > 0) {
        // Two frames of 50x40 on a 100x100 page give 100 * 4000 / 10000 = 40%. The test above
        // keeps an image with no area from causing a division by zero.
        out << "  fill " << 100.0 * used / (double(image.width) * image.height) << "%\n";
    }
}

// Turns the loader's map from frame to atlas round into a number of frames per atlas.
void Inspector::textureIndex(const std::string& path, std::ostream& out) const {
    FolderAsResources resources(path);
    velk::ZrTextureInfoLib lib;
    lib.acceptOneFileDsDict(resources.name());
    std::map<const velk::ZrConstString*, size_t> counts;
    for (const auto& [frame, atlas] : lib.frameNameToTextureListNameDict) {
        // Counts by the address of the name object, not by its text. This works as long as the map
        // and plistNameVec point to the same object for an atlas.
        ++counts[atlas];
    }
    out << path << ": texture index, " << std::to_string(lib.plistNameVec.size())
        << (lib.plistNameVec.size() == 1 ? " atlas" : " atlases") << ", "
        << plural(lib.frameNameToTextureListNameDict.size(), "frame") << "\n";
    for (const velk::ZrConstString* atlas : lib.plistNameVec) {
        // Looking up an atlas that no frame names adds it with a count of 0, so it is listed as "0
        // frames".
        out << "  " << atlas->getString() << ": " << plural(counts[atlas], "frame") << "\n";
    }
}

void Inspector::symbolIndex(const std::string& path, std::ostream& out) const {
    DS_Dictionary dict;
    dict.loadRootSubDictFromFile(path.c_str());
    std::vector<std::string> files = dict.getKeyTexts();
    out << path << ": symbol index, " << plural(files.size(), "file") << "\n";
    for (const std::string& file : files) {
        // An entry that cannot be stepped into is left out of the list, though the heading has
        // counted it.
        if (!dict.stepIntoSubDictWithKey(file.c_str())) {
            continue;
        }
        std::vector<std::string> names = dict.getStringArrayForKey("libItems");
        out << "  " << file << ": " << plural(names.size(), "symbol");
        for (const std::string& name : names) {
            out << " " << name;
        }
        out << "\n";
        dict.stepOutOfSubDict();
    }
}

}  // namespace clip
