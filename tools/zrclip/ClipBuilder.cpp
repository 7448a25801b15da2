/*
 * Runs the two commands from input to finished output folder. Building from a description reads
 * it, loads the bitmaps it names, bakes the tweens, and then writes the symbol library and the
 * atlas; the atlas command loads a folder of images and goes straight to packing. Both read all
 * their input before opening the output folder, so a bad description or image is reported before
 * any output is begun. The writers add their file names to one list, which the final commit
 * receives.
 */
#include "zrclip/ClipBuilder.h"

#include <filesystem>
#include <map>
#include <sstream>

#include "zrclip/AtlasBuilder.h"
#include "zrclip/DescriptionReader.h"
#include "zrclip/OutputFolder.h"
#include "zrclip/SymbolLibraryWriter.h"
#include "zrclip/TweenBaker.h"

namespace clip {

namespace {

namespace fs = std::filesystem;

// Valid only after the atlas is built. Without bitmaps it gives "0 atlas pages, 0.0% filled".
std::string pagesText(const AtlasBuilder& atlas) {
    std::ostringstream text;
    text.precision(1);
    text << std::fixed << atlas.pages().size() << " atlas page"
         << (atlas.pages().size() == 1 ? "" : "s") << ", " << 100.0 * atlas.fillRatio()
         << "% filled";
    return text.str();
}

// Loads every bitmap the description names, once each, and gives the bitmaps without a size
// their image's.
bool loadBitmaps(ClipDescription& d, const Progress& progress, std::vector<AtlasImage>& images,
                 std::string& error) {
    // These pointers lead into the vectors of d, so no element or key frame may be added or
    // removed until the second loop is done.
    std::vector<ElementDesc*> bitmaps;
    std::map<std::string, size_t> byName;
    for (SymbolDesc& s : d.symbols) {
        for (LayerDesc& l : s.layers) {
            for (KeyFrameDesc& k : l.keyFrames) {
                for (ElementDesc& e : k.elements) {
                    if (e.type == 2) {
                        bitmaps.push_back(&e);
                        // A name already in the map keeps its number, so the numbers run without
                        // gaps: the images a, b, a, c get a = 0, b = 1, c = 2.
                        byName.emplace(e.image, byName.size());
                    }
                }
            }
        }
    }
    images.assign(byName.size(), AtlasImage());
    size_t loaded = 0;
    for (ElementDesc* e : bitmaps) {
        AtlasImage& image = images[byName[e->image]];
        // An empty name marks an image that is not loaded yet; later elements with the same image
        // skip the loading but still get their size below.
        if (image.name.empty()) {
            fs::path name(e->image);
            bool outside = name.is_absolute();
            // Any ".." part is refused, even in "ui/../a.png", which would lead back inside the
            // folder.
            for (const fs::path& part : name) {
                outside = outside || part == "..";
            }
            if (outside) {
                error = e->place + ".image: \"" + e->image +
                        "\" should be a path inside the images folder " + d.imagesDir;
                return false;
            }
            fs::path path = fs::path(d.imagesDir) / name;
            std::error_code ec;
            if (!fs::is_regular_file(path, ec)) {
                error = e->place + ".image: missing image \"" + e->image + "\" (no file " +
                        path.string() + ")";
                return false;
            }
            image.name = e->image;
            image.path = path.string();
            if (!image.image.load(image.path, error)) {
                error = e->place + ".image: " + error;
                return false;
            }
            progress.count("reading images", ++loaded, images.size());
        }
        // Done for each element, not once per image, as one may give a size and another not. An
        // image 200 pixels wide at an imageScale of 2 becomes 100 points wide.
        if (!e->sizeGiven) {
            // In points, as a given size is: the player shows the image's pixels divided by
            // the content scale it runs at.
            e->width = static_cast<float>(image.image.width) / d.imageScale;
            e->height = static_cast<float>(image.image.height) / d.imageScale;
            // A rectangle with either side set is kept; otherwise only its size is filled in and
            // its origin stays.
            if (e->rect.size.width == 0 && e->rect.size.height == 0) {
                e->rect.size = engine::EngineSize(e->width, e->height);
            }
        }
    }
    return true;
}

}  // namespace

// The order matters: bitmaps get their sizes before the tweens are baked, so baking already works
// with the final sizes, and the symbols are baked before they are written.
bool ClipBuilder::build(const std::string& description, const std::string& outdir,
                        std::string& error) {
    progress_.say("reading " + description);
    ClipDescription d;
    if (!DescriptionReader().read(description, d, error)) {
        return false;
    }
    std::vector<AtlasImage> images;
    if (!loadBitmaps(d, progress_, images, error)) {
        return false;
    }
    // Counted after baking, which can add key frames, so the figures can be higher than those of
    // the description itself.
    size_t keyFrames = 0;
    size_t elements = 0;
    for (SymbolDesc& s : d.symbols) {
        TweenBaker::bake(s);
        for (const LayerDesc& l : s.layers) {
            keyFrames += l.keyFrames.size();
            for (const KeyFrameDesc& k : l.keyFrames) {
                elements += k.elements.size();
            }
        }
    }
    progress_.say(std::to_string(d.symbols.size()) + " symbols, " + std::to_string(keyFrames) +
                  " key frames, " + std::to_string(elements) + " elements, " +
                  std::to_string(images.size()) + (images.size() == 1 ? " image" : " images"));

    OutputFolder out;
    if (!out.open(outdir, error)) {
        return false;
    }
    // Shared by both writers; commit needs the names from the symbol library as well as those from
    // the atlas.
    std::vector<std::string> written;
    progress_.say("writing " + SymbolLibraryWriter::libraryName(d.library));
    if (!SymbolLibraryWriter(progress_).write(d, out.workPath(), written, error)) {
        return false;
    }
    // The texture index is written even without bitmaps: a game loads both indexes together.
    AtlasBuilder atlas(d.atlas, progress_);
    if (!atlas.build(images, d.library, out.workPath(), written, error)) {
        return false;
    }
    if (!out.commit(written, error)) {
        return false;
    }
    // Set only on success, so after a failed command the summary still holds the line of an
    // earlier one, or nothing.
    summary_ = outdir + ": " + std::to_string(d.symbols.size()) + " symbols, " +
               std::to_string(keyFrames) + " key frames, " + pagesText(atlas);
    return true;
}

// Frame names are the paths below pngDir, and unlike a description without bitmaps, a folder
// without PNG files is an error.
bool ClipBuilder::atlas(const std::string& pngDir, const std::string& outdir,
                        const std::string& name, const AtlasOptions& options, std::string& error) {
    std::vector<AtlasImage> images;
    progress_.say("reading " + pngDir);
    if (!loadImageFolder(pngDir, progress_, images, error)) {
        return false;
    }
    OutputFolder out;
    if (!out.open(outdir, error)) {
        return false;
    }
    std::vector<std::string> written;
    AtlasBuilder atlas(options, progress_);
    // The commit is reached only if the atlas build succeeded, since || stops at the first
    // failure.
    if (!atlas.build(images, name, out.workPath(), written, error) || !out.commit(written, error)) {
        return false;
    }
    summary_ = outdir + ": " + std::to_string(images.size()) +
               (images.size() == 1 ? " image, " : " images, ") + pagesText(atlas);
    return true;
}

}  // namespace clip
