#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/EngineGeometry.h"

namespace engine {

class EngineTexture;

/// Re-creates every live texture after the GL context was lost.
///
/// Each texture records how it was made: from a file (decoded again), from data (a copy of the
/// uploaded pixels is kept), or by a custom recipe (text rendered again, and anything else a
/// later kind of texture needs). Textures register when they are initialised and unregister
/// when they are destroyed; a new record for a texture replaces its old one.
class EngineTextureReloader {
  public:
    enum Kind { kFromFile, kFromData, kCustom };
    /// Fills the texture again (its old GL name is already forgotten); false on failure.
    typedef std::function<bool(EngineTexture*)> ReloadFunc;

    static EngineTextureReloader* sharedReloader();

    /// The file is decoded again and converted as EngineTexture::initWithImage does.
    void registerFileTexture(EngineTexture* texture, const std::string& fullPath);
    /// Keeps a copy of the pixels (none for null data: an uninitialised texture of that size).
    void registerDataTexture(EngineTexture* texture, const void* data, int pixelFormat,
                             unsigned int pixelsWide, unsigned int pixelsHigh,
                             const EngineSize& contentSizeInPixels);
    /// A recipe of another kind; `kind` names it in diagnostics ("text" for labels).
    void registerCustomTexture(EngineTexture* texture, const std::string& kind, ReloadFunc reload);
    void unregisterTexture(EngineTexture* texture);

    bool isRegistered(EngineTexture* texture) const { return records_.count(texture) != 0; }
    /// The record's kind; false when the texture is not registered.
    bool getKind(EngineTexture* texture, Kind& out) const;
    std::size_t count() const { return records_.size(); }
    /// GL memory of the registered textures (pixels wide x high x bits per pixel / 8), which
    /// is every live texture.
    std::size_t textureBytes() const;

    /// Gives every registered texture a fresh GL name in the current context and fills it
    /// again. Names of a lost context are forgotten, not deleted (the new context may already
    /// use the same numbers). Returns how many textures could not be re-created (each is
    /// logged; it keeps name 0 and draws nothing).
    int reloadAllTextures();

  private:
    struct Record {
        Kind kind = kFromData;
        std::string path;  // file, or the custom kind's name
        std::vector<uint8_t> data;
        bool hasData = false;
        int pixelFormat = 0;
        unsigned int pixelsWide = 0;
        unsigned int pixelsHigh = 0;
        EngineSize contentSizeInPixels;
        ReloadFunc reload;
    };

    EngineTextureReloader() = default;
    bool reloadOne(EngineTexture* texture, const Record& record);

    std::map<EngineTexture*, Record> records_;
};

}  // namespace engine
