#pragma once

#include <string>
#include <vector>

#include "zrclip/AtlasPacker.h"
#include "zrclip/ClipDescription.h"
#include "zrclip/ImageFile.h"
#include "zrclip/Progress.h"

namespace clip {

/// One picture for an atlas: its frame name and its pixels.
struct AtlasImage {
    std::string name;
    /// The file it came from, for messages.
    std::string path;
    ImageFile image;
};

/// Packs pictures into atlas pages and writes, into one folder, each page as a PNG with the
/// engine's sprite-sheet property list beside it, and the texture index that names the frames
/// of every page.
///
/// For an atlas named N the pages are N.atlas0.png / N.atlas0.plist, N.atlas1..., and the index
/// is N.textures.plist, whose keys are the page names without ".plist" (scripts set the
/// texture extension to ".plist").
class AtlasBuilder {
  public:
    AtlasBuilder(const AtlasOptions& options, const Progress& progress)
        : options_(options), progress_(progress) {}

    /// False with a message naming the image or file at fault.
    bool build(const std::vector<AtlasImage>& images, const std::string& name,
               const std::string& folder, std::vector<std::string>& written, std::string& error);

    const std::vector<AtlasPacker::Page>& pages() const { return pages_; }
    double fillRatio() const { return AtlasPacker::fillRatio(pages_); }

    /// The file names of an atlas.
    static std::string pageName(const std::string& name, int page);
    static std::string indexName(const std::string& name);

  private:
    AtlasOptions options_;
    const Progress& progress_;
    std::vector<AtlasPacker::Page> pages_;
};

/// Loads every PNG below a folder (its path there, with "/", is its frame name), in name order.
bool loadImageFolder(const std::string& folder, const Progress& progress,
                     std::vector<AtlasImage>& images, std::string& error);

}  // namespace clip
