/*
 * Keeps a texture's pixels in main memory beside the GL texture, so that single pixels can be read
 * and changed. Both initialisers build a buffer and hand it to adoptData, which uploads it, takes
 * ownership and registers a reload for a lost GL context. Pixel access finds its place through
 * offsetOf and converts colours with unpack and pack. Writes change only the memory copy and set
 * dirty_; they reach the screen when apply uploads the whole buffer, which greyScale does by
 * itself.
 */
#include "ui/MutableTexture.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "engine/EngineGLInfo.h"
#include "engine/EngineImage.h"
#include "engine/EngineLog.h"
#include "engine/EngineTextureReloader.h"

namespace velk {

using engine::EngineColor4B;
using engine::EngineImage;
using engine::EnginePoint;
using engine::EngineSize;
using engine::EngineTexture;

namespace {

// Rounds up by doubling: 300 gives 512, 512 stays 512 and 0 gives 1. Above 2^31 the shift
// overflows to 0, which ends the loop and tells the caller that no such power fits.
unsigned int nextPowerOfTwo(unsigned int v) {
    unsigned int p = 1;
    while (p < v && p != 0) {
        p <<= 1;
    }
    return p;
}

uint16_t load16(const uint8_t* p) {
    uint16_t v;
    // memcpy keeps the read valid at any alignment; the value is in the machine's own byte order,
    // as store16 writes it.
    std::memcpy(&v, p, 2);
    return v;
}

void store16(uint8_t* p, unsigned int v) {
    uint16_t w = static_cast<uint16_t>(v);
    std::memcpy(p, &w, 2);
}

uint8_t byte(unsigned int v) {
    return static_cast<uint8_t>(v);
}

// The formats whose pixels can be read and written (and so are uploaded again).
bool pixelsAccessible(int pixelFormat) {
    switch (pixelFormat) {
        case EngineTexture::kPixelFormatRGBA8888:
        case EngineTexture::kPixelFormatRGB888:
        case EngineTexture::kPixelFormatRGB565:
        case EngineTexture::kPixelFormatA8:
        case EngineTexture::kPixelFormatRGBA4444:
        case EngineTexture::kPixelFormatRGB5A1:
            return true;
        default:
            return false;
    }
}

// Widens a stored pixel to 8 bits per channel. Channels the format lacks read as 255, so RGB
// formats are opaque and A8 is white with the stored alpha. False means an unsupported format,
// with c left untouched.
bool unpack(int pixelFormat, const uint8_t* p, EngineColor4B& c) {
    switch (pixelFormat) {
        case EngineTexture::kPixelFormatRGBA8888:
            c = EngineColor4B{p[0], p[1], p[2], p[3]};
            return true;
        case EngineTexture::kPixelFormatRGB888:
            c = EngineColor4B{p[0], p[1], p[2], 255};
            return true;
        case EngineTexture::kPixelFormatRGB565: {
            unsigned int v = load16(p);
            // Plain shifts leave the low bits at 0, so a full 5-bit channel reads as 31 << 3 = 248
            // and a full 6-bit one as 63 << 2 = 252, not 255.
            c = EngineColor4B{byte((v >> 11) << 3), byte(((v >> 5) & 63) << 2), byte((v & 31) << 3),
                              255};
            return true;
        }
        case EngineTexture::kPixelFormatA8:
            c = EngineColor4B{255, 255, 255, p[0]};
            return true;
        case EngineTexture::kPixelFormatRGBA4444: {
            unsigned int v = load16(p);
            // Multiplying by 17 repeats the four bits, so 0 to 15 spreads over the whole 0 to 255:
            // 8 becomes 136 and 15 becomes 255.
            c = EngineColor4B{byte(((v >> 12) & 15) * 17), byte(((v >> 8) & 15) * 17),
                              byte(((v >> 4) & 15) * 17), byte((v & 15) * 17)};
            return true;
        }
        case EngineTexture::kPixelFormatRGB5A1: {
            unsigned int v = load16(p);
            c = EngineColor4B{byte((v >> 11) << 3), byte(((v >> 6) & 31) << 3),
                              byte(((v >> 1) & 31) << 3), byte((v & 1) != 0 ? 255 : 0)};
            return true;
        }
        default:
            return false;
    }
}

// The reverse of unpack, dropping what the format cannot hold, so a colour read back may differ
// from the one written. False means an unsupported format, with nothing written.
bool pack(int pixelFormat, const EngineColor4B& c, uint8_t* p) {
    switch (pixelFormat) {
        case EngineTexture::kPixelFormatRGBA8888:
            p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
            return true;
        case EngineTexture::kPixelFormatRGB888:
            p[0] = c.r, p[1] = c.g, p[2] = c.b;
            return true;
        case EngineTexture::kPixelFormatRGB565:
            // Keeps the top 5, 6 and 5 bits: (255, 128, 0) packs to 31 << 11 | 32 << 5 | 0 =
            // 0xFC00, which unpack reads as (248, 128, 0).
            store16(p, (c.r >> 3) << 11 | (c.g >> 2) << 5 | (c.b >> 3));
            return true;
        case EngineTexture::kPixelFormatA8:
            p[0] = c.a;
            return true;
        case EngineTexture::kPixelFormatRGBA4444:
            store16(p, (c.r >> 4) << 12 | (c.g >> 4) << 8 | (c.b >> 4) << 4 | (c.a >> 4));
            return true;
        case EngineTexture::kPixelFormatRGB5A1:
            // One bit of alpha: any value above 0 counts as opaque, so an alpha of 1 reads back as
            // 255.
            store16(p, (c.r >> 3) << 11 | (c.g >> 3) << 6 | (c.b >> 3) << 1 | (c.a > 0 ? 1 : 0));
            return true;
        default:
            return false;
    }
}

// The format an image's pixels are kept in: 16-bit formats are packed, RGB888 stays as three
// bytes, and every other format keeps the image's 32-bit pixels as RGBA8888.
int keptFormatFor(int pixelFormat) {
    switch (pixelFormat) {
        case EngineTexture::kPixelFormatRGB888:
        case EngineTexture::kPixelFormatRGB565:
        case EngineTexture::kPixelFormatRGBA4444:
        case EngineTexture::kPixelFormatRGB5A1:
            return pixelFormat;
        default:
            return EngineTexture::kPixelFormatRGBA8888;
    }
}

}  // namespace

MutableTexture::~MutableTexture() {
    std::free(pixels_);
}

void* MutableTexture::keepData(const void* data, std::size_t size) {
    // Asking for at least one byte makes a null result mean out of memory, since malloc(0) may
    // return null itself. With null data the block is left uninitialised.
    void* copy = std::malloc(size == 0 ? 1 : size);
    if (copy != nullptr && data != nullptr) {
        std::memcpy(copy, data, size);
    }
    return copy;
}

bool MutableTexture::initWithImage(EngineImage* image) {
    return initWithImage(image, 0);
}

bool MutableTexture::initWithImage(EngineImage* image, int resolutionType) {
    if (image == nullptr || image->getDataLen() == 0) {
        engine::engineLog("ui: MutableTexture: no image to keep the pixels of");
        return false;
    }
    unsigned int w = static_cast<unsigned int>(image->getWidth());
    unsigned int h = static_cast<unsigned int>(image->getHeight());
    unsigned int pw = nextPowerOfTwo(w), ph = nextPowerOfTwo(h);
    // A padded side of 0 is the overflow result of nextPowerOfTwo and has to be caught here,
    // before it is used as a size.
    if (pw == 0 || ph == 0 || !engine::EngineGLInfo::fitsMaxTextureSize(pw, ph)) {
        engine::engineLog(
            "ui: MutableTexture: image %ux%u: padded to %ux%u it exceeds the device's maximum "
            "texture size %d",
            w, h, pw, ph, engine::EngineGLInfo::getMaxTextureSize());
        return false;
    }
    resolutionType_ = resolutionType;
    // The default alpha format matters only for images with alpha; the others are kept as RGB888.
    int format =
        keptFormatFor(image->hasAlpha() ? getDefaultAlphaPixelFormat() : kPixelFormatRGB888);
    int bytes = bitsPerPixelForFormat(format) / 8;
    std::size_t count = static_cast<std::size_t>(pw) * ph;
    // Zeroed memory, so the padding to the right of and below the image is 0 in each channel the
    // format stores.
    auto* buffer = static_cast<uint8_t*>(std::calloc(count, static_cast<std::size_t>(bytes)));
    if (buffer == nullptr) {
        engine::engineLog("ui: MutableTexture: image %ux%u: out of memory", w, h);
        return false;
    }
    const uint8_t* rgba = image->getData();
    // The image is read as tightly packed 4-byte pixels, while output rows are pw pixels apart. A
    // 300x200 image goes into a 512x256 buffer: row 1 is read from byte 1200 and, in a 2-byte
    // format, written at byte 1024.
    for (unsigned int y = 0; y < h; ++y) {
        const uint8_t* row = rgba + static_cast<std::size_t>(y) * w * 4;
        uint8_t* out = buffer + static_cast<std::size_t>(y) * pw * bytes;
        if (format == kPixelFormatRGBA8888) {
            std::memcpy(out, row, static_cast<std::size_t>(w) * 4);
            continue;
        }
        for (unsigned int x = 0; x < w; ++x) {
            const uint8_t* p = row + x * 4;
            pack(format, EngineColor4B{p[0], p[1], p[2], p[3]}, out + x * bytes);
        }
    }
    // The content size stays that of the unpadded image, which keeps the padding out of reach of
    // pixel access. The buffer belongs to adoptData from here on, also on failure, so it is not
    // freed here.
    if (!adoptData(buffer, format, pw, ph,
                   EngineSize(static_cast<float>(w), static_cast<float>(h)))) {
        return false;
    }
    setHasPremultipliedAlpha(image->isPremultipliedAlpha());
    return true;
}

bool MutableTexture::initWithData(const void* data, int pixelFormat, unsigned int pixelsWide,
                                  unsigned int pixelsHigh, const EngineSize& contentSizeInPixels) {
    int bytes = bitsPerPixelForFormat(pixelFormat) / 8;
    // The integer division also gives 0 for formats below 8 bits per pixel, so those are refused
    // too: their pixels have no byte address of their own.
    if (bytes == 0) {
        engine::engineLog("ui: MutableTexture: %d: not a pixel format", pixelFormat);
        return false;
    }
    if (pixelsWide == 0 || pixelsHigh == 0) {
        engine::engineLog("ui: MutableTexture: %ux%u: a texture needs a positive size", pixelsWide,
                          pixelsHigh);
        return false;
    }
    // Checked before the copy, so that an absurd size is refused instead of allocated.
    if (!engine::EngineGLInfo::fitsMaxTextureSize(pixelsWide, pixelsHigh)) {
        engine::engineLog(
            "ui: MutableTexture: %ux%u: larger than the device's maximum texture "
            "size %d",
            pixelsWide, pixelsHigh, engine::EngineGLInfo::getMaxTextureSize());
        return false;
    }
    std::size_t size = static_cast<std::size_t>(pixelsWide) * pixelsHigh * bytes;
    // The caller's data is copied and stays the caller's; null data starts the texture with every
    // byte 0.
    auto* buffer =
        static_cast<uint8_t*>(data != nullptr ? keepData(data, size) : std::calloc(size, 1));
    if (buffer == nullptr) {
        engine::engineLog("ui: MutableTexture: %ux%u: out of memory", pixelsWide, pixelsHigh);
        return false;
    }
    return adoptData(buffer, pixelFormat, pixelsWide, pixelsHigh, contentSizeInPixels);
}

// Takes ownership of a malloc or calloc buffer in every case: it is kept on success and freed on
// failure. The upload comes before the old pixels are freed, so a failed one leaves pixels_ as it
// was.
bool MutableTexture::adoptData(uint8_t* buffer, int pixelFormat, unsigned int pixelsWide,
                               unsigned int pixelsHigh, const EngineSize& contentSizeInPixels) {
    if (!upload(buffer, pixelFormat, pixelsWide, pixelsHigh, contentSizeInPixels)) {
        std::free(buffer);
        return false;
    }
    std::free(pixels_);
    pixels_ = buffer;
    bytesPerPixel_ = bitsPerPixelForFormat(pixelFormat) / 8;
    dirty_ = false;
    // Re-created from the pixels as they are at the time of the loss, not as first uploaded.
    engine::EngineTextureReloader::sharedReloader()->registerCustomTexture(
        this, "mutable",
        [](EngineTexture* texture) { return static_cast<MutableTexture*>(texture)->reload(); });
    return true;
}

// Uploads the kept pixels under the texture's current format and sizes; false when there are none.
bool MutableTexture::reload() {
    return pixels_ != nullptr && upload(pixels_, getPixelFormat(), getPixelsWide(), getPixelsHigh(),
                                        getContentSizeInPixels());
}

// Takes ownership of the buffer, which must come from malloc or calloc because it is later
// released with free. It must also fit the present format and dimensions: no size is passed, and
// offsetOf goes on computing with the old ones. Nothing is uploaded until apply.
void MutableTexture::setTexData(void* buffer) {
    // Handing back the buffer already held must not free it.
    if (buffer == pixels_) {
        return;
    }
    std::free(pixels_);
    pixels_ = static_cast<uint8_t*>(buffer);
    dirty_ = true;
}

// Turns a point in content pixels into a byte offset, and is the bounds check that pixelAt and
// setPixelAt rely on. False without pixels or outside the content; offset is then not set.
bool MutableTexture::offsetOf(const EnginePoint& point, std::size_t& offset) const {
    if (pixels_ == nullptr) {
        return false;
    }
    // The content never reaches past the buffer, whatever content size was given.
    const EngineSize& content = getContentSizeInPixels();
    float width = std::min(content.width, static_cast<float>(getPixelsWide()));
    float height = std::min(content.height, static_cast<float>(getPixelsHigh()));
    // Written so that NaN fails too.
    if (!(point.x >= 0 && point.y >= 0 && point.x < width && point.y < height)) {
        return false;
    }
    // Fractions are cut off after the range check. In a 512-wide buffer of 2-byte pixels, (2.7,
    // 1.2) is pixel (2, 1), at (2 + 1 * 512) * 2 = 1028.
    std::size_t x = static_cast<std::size_t>(point.x);
    std::size_t y = static_cast<std::size_t>(point.y);
    offset = (x + y * getPixelsWide()) * static_cast<std::size_t>(bytesPerPixel_);
    return true;
}

// Transparent black stands for a point outside the content, missing pixels or an unsupported
// format, so a caller cannot tell these from a pixel that really holds it.
EngineColor4B MutableTexture::pixelAt(const EnginePoint& point) const {
    EngineColor4B color{0, 0, 0, 0};
    std::size_t offset = 0;
    if (!offsetOf(point, offset) || !unpack(getPixelFormat(), pixels_ + offset, color)) {
        return EngineColor4B{0, 0, 0, 0};
    }
    return color;
}

bool MutableTexture::setPixelAt(const EnginePoint& point, const EngineColor4B& color) {
    std::size_t offset = 0;
    if (!offsetOf(point, offset) || !pack(getPixelFormat(), color, pixels_ + offset)) {
        return false;
    }
    // Set only after a real write; a refused point leaves the flag alone.
    dirty_ = true;
    return true;
}

// Covers the content area and leaves the padding as it is. Where the content size exceeds the
// buffer, setPixelAt refuses the extra points.
void MutableTexture::fill(const EngineColor4B& color) {
    const EngineSize& content = getContentSizeInPixels();
    for (int y = 0; y < content.height; ++y) {
        for (int x = 0; x < content.width; ++x) {
            setPixelAt(EnginePoint(static_cast<float>(x), static_cast<float>(y)), color);
        }
    }
}

// Replaces pixels without blending. The loop runs over this texture's content size, not the
// source's, so a larger source is read only up to that size, and a smaller one gives transparent
// black beyond its edge, which is written as well.
void MutableTexture::copy(MutableTexture* source, const EnginePoint& offset) {
    if (source == nullptr) {
        engine::engineLog("ui: MutableTexture: copy from no texture: nothing copied");
        return;
    }
    const EngineSize& content = getContentSizeInPixels();
    for (int y = 0; y < content.height; ++y) {
        for (int x = 0; x < content.width; ++x) {
            EnginePoint from(static_cast<float>(x), static_cast<float>(y));
            // The offset is added to the destination: with a content width of 64 and an offset of
            // 10, source columns 0 to 53 land on 10 to 63 and the rest are refused.
            setPixelAt(EnginePoint(from.x + offset.x, from.y + offset.y), source->pixelAt(from));
        }
    }
}

MutableTexture* MutableTexture::copy() {
    // The cast holds because copyMutable(true) creates a MutableTexture; a null result stays null.
    return static_cast<MutableTexture*>(copyMutable(true));
}

// Gives an autoreleased texture made from the pixels in memory, so changes not yet applied are
// included. Null without pixels or when initialisation fails.
EngineTexture* MutableTexture::copyMutable(bool asMutable) {
    if (pixels_ == nullptr) {
        engine::engineLog("ui: MutableTexture: texture %u: no pixels to copy", getName());
        return nullptr;
    }
    EngineTexture* copy = asMutable ? new MutableTexture() : new EngineTexture();
    bool ok = copy->initWithData(pixels_, getPixelFormat(), getPixelsWide(), getPixelsHigh(),
                                 getContentSizeInPixels());
    // The flag is not among the arguments of initWithData, so it is carried over separately.
    copy->setHasPremultipliedAlpha(hasPremultipliedAlpha());
    return engine::autoreleasedOrNull(copy, ok);
}

// Sends the whole buffer to the existing GL texture, so a batch of pixel changes needs one call at
// the end. Does nothing without pixels or in a format that pack cannot write.
void MutableTexture::apply() {
    if (pixels_ == nullptr || !pixelsAccessible(getPixelFormat())) {
        return;
    }
    if (!replacePixels(pixels_)) {
        engine::engineLog("ui: MutableTexture: format %d: no GL texture to upload the pixels to",
                          getPixelFormat());
        // dirty_ is left as it was, so changes that did not reach the GL texture stay marked.
        return;
    }
    dirty_ = false;
}

// The loop spans the padded buffer, but points outside the content are refused by setPixelAt, so
// the padding keeps its bytes. An A8 texture comes out unchanged, since only alpha is stored and
// alpha is kept.
void MutableTexture::greyScale() {
    for (unsigned int y = 0; y < getPixelsHigh(); ++y) {
        for (unsigned int x = 0; x < getPixelsWide(); ++x) {
            EnginePoint p(static_cast<float>(x), static_cast<float>(y));
            EngineColor4B c = pixelAt(p);
            // Green weighs most and blue least, with weights adding up to 1. The fraction is cut
            // off: (200, 100, 50) gives 60 + 59 + 5.5, stored as 124.
            auto grey = static_cast<uint8_t>(c.r * 0.3 + c.g * 0.59 + c.b * 0.11);
            setPixelAt(p, EngineColor4B{grey, grey, grey, c.a});
        }
    }
    apply();
}

}  // namespace velk
