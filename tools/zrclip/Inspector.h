#pragma once

#include <ostream>
#include <string>

namespace clip {

/// Prints what a content file holds, read through the core's own loaders: a symbol library
/// (symbols, frames, layers, key frames, element counts by kind, bounds), an atlas page's
/// sprite sheet (frames and their rectangles, page size and fill), a texture index or a
/// symbol index.
class Inspector {
  public:
    /// False with a message when the file is none of these.
    bool inspect(const std::string& path, std::ostream& out, std::string& error) const;

  private:
    void symbolLibrary(const std::string& path, std::ostream& out) const;
    void sheet(const std::string& path, std::ostream& out) const;
    void textureIndex(const std::string& path, std::ostream& out) const;
    void symbolIndex(const std::string& path, std::ostream& out) const;
};

}  // namespace clip
