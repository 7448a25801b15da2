#pragma once

#include <string>

#include "zrclip/ClipDescription.h"
#include "zrclip/Progress.h"

namespace clip {

/// The two writing commands: a description into its symbol library, symbol index, atlas pages
/// and texture index; a folder of images into atlas pages and a texture index alone. Both
/// write into a work folder that replaces the output folder only once everything is written.
class ClipBuilder {
  public:
    explicit ClipBuilder(const Progress& progress) : progress_(progress) {}

    /// False with a message naming the file and the place in it.
    bool build(const std::string& description, const std::string& outdir, std::string& error);
    /// name: the atlas's name (its files are name.atlas0.png ... and name.textures.plist).
    bool atlas(const std::string& pngDir, const std::string& outdir, const std::string& name,
               const AtlasOptions& options, std::string& error);

    /// What the last command wrote, one line.
    const std::string& summary() const { return summary_; }

  private:
    const Progress& progress_;
    std::string summary_;
};

}  // namespace clip
