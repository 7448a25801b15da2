/*
 * Turns loaded images into atlas pages on disk. Each image is cut to the box of its visible pixels
 * if trimming is on, AtlasPacker gives every box a page and a position, and then each page is
 * drawn on a canvas and saved with its sheet, while a shared index gathers the frame names. The
 * vectors of trims, sizes and placements run parallel to the images, so one index means the same
 * picture in all of them. The packed pages stay in the builder until the next build, for its fill
 * figures. The folder loader supplies such images from a directory tree, sorted by name.
 */
#include "zrclip/AtlasBuilder.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <sstream>

#include "movieclip/DS_Dictionary.h"
#include "zrclip/OutputFolder.h"

namespace clip {

namespace {

namespace fs = std::filesystem;

// A box in the image's own pixels, with y counted down from the top row. It says where to copy
// from, and together with the full image size it gives the frame's offset.
struct Trim {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// The box of the pixels that show (alpha above 0); a picture with none keeps one pixel.
Trim opaqueBox(const ImageFile& image) {
    int left = image.width;
    int top = image.height;
    int right = -1;
    int bottom = -1;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            if (image.pixel(x, y)[3] != 0) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    // right is still -1 only if no pixel showed. A box of one pixel is returned because the packer
    // refuses a width or height of 0, which would fail the whole build.
    if (right < 0) {
        return {0, 0, 1, 1};
    }
    // right and bottom are the last visible column and row, both included, hence the + 1: columns
    // 3 to 7 give a width of 5.
    return {left, top, right - left + 1, bottom - top + 1};
}

std::string sizeText(int w, int h) {
    return std::to_string(w) + "x" + std::to_string(h);
}

}  // namespace

std::string AtlasBuilder::pageName(const std::string& name, int page) {
    return name + ".atlas" + std::to_string(page);
}

std::string AtlasBuilder::indexName(const std::string& name) {
    return name + ".textures.plist";
}

// Works page by page and stops at the first failure, so files of earlier pages may already be in
// the folder and their names in written when it returns false. The caller has to discard them.
bool AtlasBuilder::build(const std::vector<AtlasImage>& images, const std::string& name,
                         const std::string& folder, std::vector<std::string>& written,
                         std::string& error) {
    pages_.clear();
    std::vector<Trim> trims(images.size());
    std::vector<AtlasPacker::Size> sizes(images.size());
    for (size_t i = 0; i < images.size(); ++i) {
        const ImageFile& image = images[i].image;
        trims[i] = options_.trim ? opaqueBox(image) : Trim{0, 0, image.width, image.height};
        sizes[i] = {trims[i].width, trims[i].height};
    }
    std::vector<AtlasPacker::Placement> placements;
    int oversized = -1;
    if (!images.empty()) {
        progress_.say("packing " + std::to_string(images.size()) +
                      " images into pages of at most " +
                      sizeText(options_.maxSize, options_.maxSize));
    }
    // pack returns false only after setting oversized, so it is a valid index into images and
    // sizes in this branch.
    if (!AtlasPacker(options_.maxSize, options_.padding)
             .pack(sizes, placements, pages_, oversized)) {
        const AtlasImage& big = images[oversized];
        error = big.path + ": " + sizeText(sizes[oversized].width, sizes[oversized].height) +
                (options_.trim ? " (trimmed)" : "") + " does not fit on an atlas page of at most " +
                sizeText(options_.maxSize, options_.maxSize) +
                "; make it smaller or raise atlas.maxSize";
        return false;
    }

    // Without images there are no pages: the loop is skipped and an index without entries is still
    // written.
    DS_Dictionary index;
    for (size_t p = 0; p < pages_.size(); ++p) {
        const AtlasPacker::Page& page = pages_[p];
        std::string base = pageName(name, static_cast<int>(p));
        ImageFile canvas;
        canvas.width = page.width;
        canvas.height = page.height;
        // Zero bytes make the padding and the gaps between frames fully transparent. The size_t
        // cast comes first so that the whole product is computed in that type, not in int.
        canvas.pixels.assign(size_t(page.width) * page.height * 4, 0);

        // The dictionary is written through a current position, so every step into a
        // sub-dictionary needs its step out. A missing one would put "metadata" inside "frames"
        // instead of beside it.
        DS_Dictionary sheet;
        sheet.setSubDictForKey("frames");
        sheet.stepIntoSubDictWithKey("frames");
        std::vector<size_t> onPage;
        for (size_t i = 0; i < images.size(); ++i) {
            if (placements[i].page == static_cast<int>(p)) {
                onPage.push_back(i);
            }
        }
        // Sorting by name makes the order of the frames independent of the order in which the
        // images were passed in.
        std::sort(onPage.begin(), onPage.end(),
                  [&](size_t a, size_t b) { return images[a].name < images[b].name; });
        std::vector<std::string> frameNames;
        for (size_t i : onPage) {
            const ImageFile& image = images[i].image;
            const Trim& t = trims[i];
            const AtlasPacker::Placement& at = placements[i];
            // Rows are copied one at a time because image and canvas differ in width; a pixel
            // takes 4 bytes.
            for (int row = 0; row < t.height; ++row) {
                std::memcpy(canvas.pixel(at.x, at.y + row), image.pixel(t.x, t.y + row),
                            size_t(t.width) * 4);
            }
            const char* frame = images[i].name.c_str();
            sheet.setSubDictForKey(frame);
            sheet.stepIntoSubDictWithKey(frame);
            // The rectangle is in page pixels, while the offset relates the box to the full image.
            // A 100x80 image trimmed to a 40x20 box at (10, 5) gets the offset (10 + 20 - 50, 40 -
            // 5 - 10) = (-20, 25).
            sheet.setRectForKey("frame", engine::EngineRect(float(at.x), float(at.y),
                                                            float(t.width), float(t.height)));
            // Trimmed centre minus untrimmed centre, y up.
            sheet.setVec2ForKey("offset",
                                engine::EnginePoint(t.x + t.width / 2.0f - image.width / 2.0f,
                                                    image.height / 2.0f - t.y - t.height / 2.0f));
            // The packer places rectangles only upright, so no frame is ever turned.
            sheet.setBoolForKey("rotated", false);
            sheet.setVec2ForKey("sourceSize",
                                engine::EnginePoint(float(image.width), float(image.height)));
            sheet.stepOutOfSubDict();
            frameNames.push_back(images[i].name);
        }
        sheet.stepOutOfSubDict();
        sheet.setSubDictForKey("metadata");
        sheet.stepIntoSubDictWithKey("metadata");
        // Just the file name goes in, so the path of the folder being written to does not end up
        // in the sheet.
        sheet.setStringForKey("textureFileName", base + ".png");
        sheet.setVec2ForKey("size", engine::EnginePoint(float(page.width), float(page.height)));
        sheet.stepOutOfSubDict();

        std::string png = (fs::path(folder) / (base + ".png")).string();
        if (!canvas.save(png, error)) {
            return false;
        }
        std::string plist = (fs::path(folder) / (base + ".plist")).string();
        if (!sheet.saveRootSubDictToFile(plist.c_str())) {
            error = plist + ": cannot be written";
            return false;
        }
        // Names are added only once both files are saved, and without the folder.
        written.push_back(base + ".png");
        written.push_back(base + ".plist");

        index.setSubDictForKey(base.c_str());
        index.stepIntoSubDictWithKey(base.c_str());
        index.setStringArrayForKey("frames", frameNames);
        index.stepOutOfSubDict();

        std::ostringstream line;
        line.precision(1);
        // The message counts pages from 1 but the file names count from 0, so the first of two
        // pages reads "page 1/2: N.atlas0.png". The one-element list makes the ratio that of this
        // page alone.
        line << std::fixed << "page " << p + 1 << "/" << pages_.size() << ": " << base << ".png "
             << sizeText(page.width, page.height) << ", " << onPage.size()
             << (onPage.size() == 1 ? " frame, " : " frames, ")
             << 100.0 * AtlasPacker::fillRatio({page}) << "% filled";
        progress_.say(line.str());
    }
    std::string indexPath = (fs::path(folder) / indexName(name)).string();
    if (!index.saveRootSubDictToFile(indexPath.c_str())) {
        error = indexPath + ": cannot be written";
        return false;
    }
    written.push_back(indexName(name));
    return true;
}

bool loadImageFolder(const std::string& folder, const Progress& progress,
                     std::vector<AtlasImage>& images, std::string& error) {
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) {
        error = folder + ": not a folder";
        return false;
    }
    std::vector<std::pair<std::string, fs::path>> found;
    // Errors come back in ec instead of being thrown. The checks in the loop body overwrite ec,
    // but the increment sets it afresh before the loop condition reads it, so only a failure to
    // list the folder ends the loop early.
    fs::recursive_directory_iterator it(folder, ec);
    for (; !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        const fs::path& path = it->path();
        // Hidden files, and an earlier output of zrclip kept among the images, are no images.
        bool output = it->is_directory(ec) && fs::exists(path / OutputFolder::kManifest, ec);
        if (path.filename().string()[0] == '.' || output) {
            // Skipping the entry alone would not be enough: the iterator would still descend into
            // the folder and pick up its files.
            if (it->is_directory(ec)) {
                it.disable_recursion_pending();
            }
            continue;
        }
        std::string ext = path.extension().string();
        // Only this copy of the extension is lowered, so "Icon.PNG" is accepted and keeps its
        // spelling as a frame name.
        std::transform(ext.begin(), ext.end(), ext.begin(), ::tolower);
        if (ext == ".png" && it->is_regular_file(ec)) {
            found.emplace_back(path.lexically_relative(folder).generic_string(), path);
        }
    }
    if (ec) {
        error = folder + ": cannot be listed: " + ec.message();
        return false;
    }
    if (found.empty()) {
        error = folder + ": holds no PNG images";
        return false;
    }
    // Directory iteration has no specified order; sorting gives the packer the same input on every
    // run.
    std::sort(found.begin(), found.end());
    images.resize(found.size());
    for (size_t i = 0; i < found.size(); ++i) {
        images[i].name = found[i].first;
        images[i].path = found[i].second.string();
        if (!images[i].image.load(images[i].path, error)) {
            return false;
        }
        progress.count("reading images", i + 1, found.size());
    }
    return true;
}

}  // namespace clip
