/*
 * Reads and writes PNG files through libpng's simplified API, holding the pixels as one packed
 * block of width * height * 4 bytes.
 */
#include "zrclip/ImageFile.h"

#include <png.h>

#include <cstring>

#include "engine/EngineImage.h"

namespace clip {

bool ImageFile::load(const std::string& path, std::string& error) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) {
        error = path + ": not a readable PNG (" + image.message + ")";
        return false;
    }
    // The header alone gives the size, so an oversized image is refused before pixel memory is
    // taken. The read has already begun by then, so its state must be freed on this way out.
    if (std::size_t(image.width) * image.height > engine::EngineImage::kMaxPixels) {
        png_image_free(&image);
        error = path + ": " + std::to_string(image.width) + "x" + std::to_string(image.height) +
                " pixels is too large an image";
        return false;
    }
    image.format = PNG_FORMAT_RGBA;
    width = static_cast<int>(image.width);
    height = static_cast<int>(image.height);
    // PNG_IMAGE_SIZE depends on the format, which must be set first: 3x2 pixels in RGBA take 24
    // bytes. The row stride of 0 below means packed rows, as pixel() expects.
    pixels.assign(PNG_IMAGE_SIZE(image), 0);
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
        error = path + ": not a readable PNG (" + image.message + ")";
        png_image_free(&image);
        return false;
    }
    return true;
}

bool ImageFile::save(const std::string& path, std::string& error) const {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGBA;
    if (!png_image_write_to_file(&image, path.c_str(), 0, pixels.data(), 0, nullptr)) {
        error = path + ": cannot be written (" + image.message + ")";
        return false;
    }
    return true;
}

}  // namespace clip
