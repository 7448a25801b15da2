#pragma once

#include <string>
#include <vector>

#include "zrclip/ClipDescription.h"
#include "zrclip/Progress.h"

class DS_Dictionary;

namespace clip {

/// Writes a description's symbols as a symbol-library file (L.plist for the library L) and
/// the symbol index that names them (L.symbols.plist, whose one key is L: scripts set the
/// symbol-file extension to ".plist").
///
/// Beside the keys the loader reads, each symbol carries "frameLabels" (label -> frame) and
/// each layer its "name"; the loader passes over keys it does not know.
class SymbolLibraryWriter {
  public:
    explicit SymbolLibraryWriter(const Progress& progress) : progress_(progress) {}

    /// Tweens must be baked already (TweenBaker). False with a message naming the file.
    bool write(const ClipDescription& description, const std::string& folder,
               std::vector<std::string>& written, std::string& error) const;

    static std::string libraryName(const std::string& library);
    static std::string indexName(const std::string& library);

  private:
    void writeSymbol(DS_Dictionary& out, const SymbolDesc& symbol, float pix) const;
    void writeElement(DS_Dictionary& out, const ElementDesc& element, float pix) const;

    const Progress& progress_;
};

}  // namespace clip
