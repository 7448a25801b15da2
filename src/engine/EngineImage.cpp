/*
 * Turns PNG files, raw buffers and GL read-backs into one layout of four bytes per pixel, and
 * writes that layout out as PNG. The init methods build their pixels in a local vector and swap it
 * in after the last check, so a failed init leaves the image as it was. The alpha and
 * premultiplied flags set there decide how saveToFile converts the pixels back.
 */
#include "engine/EngineImage.h"

#include <png.h>

#include <cstring>

#include "engine/EngineFileUtils.h"
#include "engine/EngineLog.h"

namespace engine {

namespace {

bool sizeAcceptable(int width, int height) {
    // The signs are tested first, because a negative side would turn into a huge value in the
    // conversion to size_t.
    return width > 0 && height > 0 &&
           static_cast<std::size_t>(width) * static_cast<std::size_t>(height) <=
               EngineImage::kMaxPixels;
}

uint8_t premultiply(uint8_t c, uint8_t a) {
    // Adding 127 rounds to the nearest value: 100 at alpha 127 is 49.8 and gives 50.
    return static_cast<uint8_t>((c * a + 127) / 255);
}

uint8_t unpremultiply(uint8_t c, uint8_t a) {
    if (a == 0) {
        return 0;
    }
    // Rounded division that restores the colour only approximately: 200 at alpha 128 is stored as
    // 100 and comes back as 199. A colour above its alpha would exceed 255, so the result is
    // capped.
    unsigned int v = (c * 255u + a / 2u) / a;
    return static_cast<uint8_t>(v > 255 ? 255 : v);
}

}  // namespace

EngineImage* EngineImage::createWithImageFile(const std::string& path) {
    auto* image = new EngineImage();
    return autoreleasedOrNull(image, image->initWithImageFile(path));
}

bool EngineImage::initWithImageFile(const std::string& path) {
    std::string bytes;
    if (!EngineFileUtils::sharedFileUtils()->getFileData(path, bytes)) {
        engineLog("EngineImage: %s: cannot read the file", path.c_str());
        return false;
    }
    if (!initWithImageData(bytes.data(), bytes.size())) {
        engineLog("EngineImage: %s: not a readable PNG image", path.c_str());
        return false;
    }
    return true;
}

bool EngineImage::initWithImageData(const void* data, std::size_t size) {
    if (data == nullptr || size == 0) {
        return false;
    }
    png_image png;
    std::memset(&png, 0, sizeof png);
    // libpng's simplified API requires a zeroed structure with the version set before reading
    // begins.
    png.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_memory(&png, data, size) == 0) {
        engineLog("EngineImage: PNG: %s", png.message);
        return false;
    }
    // The size comes from the PNG header and is checked before any pixel memory is allocated. The
    // range test precedes the casts, which need values that fit an int.
    if (png.width > 0x7fffffff || png.height > 0x7fffffff ||
        !sizeAcceptable(static_cast<int>(png.width), static_cast<int>(png.height))) {
        engineLog("EngineImage: PNG: %ux%u is too large", png.width, png.height);
        png_image_free(&png);
        return false;
    }
    // Read before the format is overwritten with the requested RGBA, which would make every image
    // appear to have alpha.
    bool alpha = (png.format & PNG_FORMAT_FLAG_ALPHA) != 0;
    png.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(png));
    if (png_image_finish_read(&png, nullptr, pixels.data(), 0, nullptr) == 0) {
        engineLog("EngineImage: PNG: %s", png.message);
        png_image_free(&png);
        return false;
    }
    if (alpha) {
        for (std::size_t i = 0; i < pixels.size(); i += 4) {
            uint8_t a = pixels[i + 3];
            if (a != 255) {
                pixels[i] = premultiply(pixels[i], a);
                pixels[i + 1] = premultiply(pixels[i + 1], a);
                pixels[i + 2] = premultiply(pixels[i + 2], a);
            }
        }
    }
    data_.swap(pixels);
    width_ = static_cast<int>(png.width);
    height_ = static_cast<int>(png.height);
    hasAlpha_ = alpha;
    // Also true for an image without alpha, since its alpha bytes are 255 and multiplying by them
    // changes nothing.
    premultiplied_ = true;
    return true;
}

bool EngineImage::initWithRawData(const void* data, std::size_t size, int width, int height,
                                  int bitsPerComponent, bool hasAlpha, bool premultiplied) {
    if (data == nullptr || bitsPerComponent != 8 || !sizeAcceptable(width, height)) {
        engineLog("EngineImage: raw data %dx%d, %d bits per component: not supported", width,
                  height, bitsPerComponent);
        return false;
    }
    std::size_t pixelCount = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    std::size_t bytesPerPixel = hasAlpha ? 4 : 3;
    // The size must match exactly, with no row padding: 10x10 without alpha takes 300 bytes.
    if (size != pixelCount * bytesPerPixel) {
        engineLog("EngineImage: raw data %dx%d: %zu bytes given, %zu expected", width, height, size,
                  pixelCount * bytesPerPixel);
        return false;
    }
    const auto* src = static_cast<const uint8_t*>(data);
    std::vector<uint8_t> pixels(pixelCount * 4);
    if (hasAlpha) {
        std::memcpy(pixels.data(), src, size);
    } else {
        for (std::size_t i = 0; i < pixelCount; ++i) {
            pixels[i * 4] = src[i * 3];
            pixels[i * 4 + 1] = src[i * 3 + 1];
            pixels[i * 4 + 2] = src[i * 3 + 2];
            // Three-byte pixels are widened to four with an opaque alpha, so that later code
            // handles a single layout.
            pixels[i * 4 + 3] = 255;
        }
    }
    data_.swap(pixels);
    width_ = width;
    height_ = height;
    hasAlpha_ = hasAlpha;
    premultiplied_ = hasAlpha && premultiplied;
    return true;
}

bool EngineImage::initWithGLPixels(const uint8_t* bottomUpRGBA, int width, int height,
                                   bool premultiplied) {
    if (bottomUpRGBA == nullptr || !sizeAcceptable(width, height)) {
        return false;
    }
    std::size_t row = static_cast<std::size_t>(width) * 4;
    std::vector<uint8_t> pixels(row * static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y) {
        // Reverses the row order: with a height of 3, row 0 is copied from source row 2.
        std::memcpy(pixels.data() + row * static_cast<std::size_t>(y),
                    bottomUpRGBA + row * static_cast<std::size_t>(height - 1 - y), row);
    }
    data_.swap(pixels);
    width_ = width;
    height_ = height;
    hasAlpha_ = true;
    premultiplied_ = premultiplied;
    return true;
}

bool EngineImage::saveToFile(const std::string& path) const {
    if (data_.empty() || path.empty()) {
        engineLog("EngineImage: %s: nothing to save", path.empty() ? "(no path)" : path.c_str());
        return false;
    }
    std::size_t pixelCount = static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_);
    std::vector<uint8_t> out;
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(width_);
    png.height = static_cast<png_uint_32>(height_);
    if (hasAlpha_) {
        png.format = PNG_FORMAT_RGBA;
        // Works on a copy, because PNG stores colours not multiplied by alpha and the image itself
        // must stay unchanged.
        out = data_;
        if (premultiplied_) {
            for (std::size_t i = 0; i < out.size(); i += 4) {
                uint8_t a = out[i + 3];
                if (a != 255) {
                    out[i] = unpremultiply(out[i], a);
                    out[i + 1] = unpremultiply(out[i + 1], a);
                    out[i + 2] = unpremultiply(out[i + 2], a);
                }
            }
        }
    } else {
        png.format = PNG_FORMAT_RGB;
        out.resize(pixelCount * 3);
        for (std::size_t i = 0; i < pixelCount; ++i) {
            // Drops the fourth byte, which holds only the filler alpha.
            std::memcpy(&out[i * 3], &data_[i * 4], 3);
        }
    }
    if (png_image_write_to_file(&png, path.c_str(), 0, out.data(), 0, nullptr) == 0) {
        engineLog("EngineImage: %s: cannot write the PNG: %s", path.c_str(), png.message);
        return false;
    }
    return true;
}

}  // namespace engine
