/*
 * Remembers how each texture was made and uses that to fill it again in a new GL context. There is
 * one record per texture, keyed by its address; a reload first drops the GL names, then runs the
 * records one by one through the file, data or custom branch. The map does not retain its
 * textures, so a texture has to be unregistered before it dies.
 */
#include "engine/EngineTextureReloader.h"

#include <cstring>

#include "engine/EngineImage.h"
#include "engine/EngineLog.h"
#include "engine/EngineTexture.h"

namespace engine {

EngineTextureReloader* EngineTextureReloader::sharedReloader() {
    static auto* reloader = new EngineTextureReloader();
    return reloader;
}

void EngineTextureReloader::registerFileTexture(EngineTexture* texture,
                                                const std::string& fullPath) {
    if (texture == nullptr) {
        return;
    }
    Record r;
    r.kind = kFromFile;
    r.path = fullPath;
    records_[texture] = std::move(r);
}

void EngineTextureReloader::registerDataTexture(EngineTexture* texture, const void* data,
                                                int pixelFormat, unsigned int pixelsWide,
                                                unsigned int pixelsHigh,
                                                const EngineSize& contentSizeInPixels) {
    if (texture == nullptr) {
        return;
    }
    Record r;
    r.kind = kFromData;
    r.pixelFormat = pixelFormat;
    r.pixelsWide = pixelsWide;
    r.pixelsHigh = pixelsHigh;
    r.contentSizeInPixels = contentSizeInPixels;
    int bits = EngineTexture::bitsPerPixelForFormat(pixelFormat);
    // Null data or an unknown format leaves hasData false, and the reload then passes null pixels.
    if (data != nullptr && bits > 0) {
        // The caller's buffer must hold this many bytes: 64 x 32 pixels of RGBA8888 take 64 * 32 *
        // 4 = 8192.
        std::size_t size =
            static_cast<std::size_t>(pixelsWide) * pixelsHigh * static_cast<std::size_t>(bits / 8);
        const auto* bytes = static_cast<const uint8_t*>(data);
        r.data.assign(bytes, bytes + size);
        r.hasData = true;
    }
    records_[texture] = std::move(r);
}

void EngineTextureReloader::registerCustomTexture(EngineTexture* texture, const std::string& kind,
                                                  ReloadFunc reload) {
    // An empty function could not be called at reload time, so it is not stored; an earlier record
    // stays as it was.
    if (texture == nullptr || !reload) {
        return;
    }
    Record r;
    r.kind = kCustom;
    r.path = kind;
    r.reload = std::move(reload);
    records_[texture] = std::move(r);
}

void EngineTextureReloader::unregisterTexture(EngineTexture* texture) {
    records_.erase(texture);
}

bool EngineTextureReloader::getKind(EngineTexture* texture, Kind& out) const {
    auto it = records_.find(texture);
    if (it == records_.end()) {
        return false;
    }
    out = it->second.kind;
    return true;
}

int EngineTextureReloader::reloadAllTextures() {
    // Recipes may create or destroy textures: walk a snapshot and skip what went away.
    std::vector<EngineTexture*> textures;
    textures.reserve(records_.size());
    for (auto& entry : records_) {
        textures.push_back(entry.first);
        // Done for the whole set before the first recipe runs, so no recipe meets a registered
        // texture that still carries an old name.
        entry.first->deleteName();
    }
    int failed = 0;
    for (EngineTexture* texture : textures) {
        auto it = records_.find(texture);
        // Gone from the records since the snapshot was taken: skipped, and not counted as a
        // failure.
        if (it == records_.end()) {
            continue;
        }
        Record record = it->second;  // the recipe may replace the record
        // A recipe that drops the last outside reference must not destroy the texture while it is
        // being filled.
        texture->retain();
        if (!reloadOne(texture, record)) {
            ++failed;
        }
        // The count check keeps a texture that its recipe unregistered from being recorded again.
        if (record.kind == kCustom && records_.count(texture) != 0) {
            records_[texture] =
                record;  // a recipe that re-initialises the texture re-registers it as data
        }
        texture->release();
    }
    return failed;
}

bool EngineTextureReloader::reloadOne(EngineTexture* texture, const Record& record) {
    bool ok = false;
    switch (record.kind) {
        case kFromFile: {
            auto* image = new EngineImage();
            // uploadImage, unlike initWithImage, makes no record, so the file record is not
            // replaced by a copy of the pixels.
            ok = image->initWithImageFile(record.path) && texture->uploadImage(image);
            image->release();
            if (!ok) {
                engineLog("EngineTextureReloader: %s: cannot re-create the texture",
                          record.path.c_str());
            }
            break;
        }
        case kFromData:
            ok = texture->upload(record.hasData ? record.data.data() : nullptr, record.pixelFormat,
                                 record.pixelsWide, record.pixelsHigh, record.contentSizeInPixels);
            if (!ok) {
                engineLog("EngineTextureReloader: data texture %ux%u: cannot re-create the texture",
                          record.pixelsWide, record.pixelsHigh);
            }
            break;
        case kCustom:
            ok = record.reload(texture);
            if (!ok) {
                engineLog("EngineTextureReloader: %s texture: cannot re-create the texture",
                          record.path.c_str());
            }
            break;
    }
    return ok;
}

std::size_t EngineTextureReloader::textureBytes() const {
    std::size_t bytes = 0;
    for (const auto& entry : records_) {
        const EngineTexture* t = entry.first;
        // Multiplied out before the division by 8: 256 x 256 at 16 bits gives 1048576 bits, or
        // 131072 bytes. Padding counts too, since this is the size of the GL texture.
        bytes +=
            static_cast<std::size_t>(t->getPixelsWide()) * t->getPixelsHigh() *
            static_cast<std::size_t>(EngineTexture::bitsPerPixelForFormat(t->getPixelFormat())) / 8;
    }
    return bytes;
}

}  // namespace engine
