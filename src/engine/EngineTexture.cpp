/*
 * Makes GL textures from raw pixels or from images, converts RGBA8888 pixels to the other formats
 * and draws a texture as a quad. Both init methods go through upload, which creates and fills the
 * GL name, and register the pixels with the texture reloader once that has succeeded; the
 * destructor unregisters. Changing or deleting a texture flushes the pending batch first. Each
 * name is tied to the context generation it was made in, which decides whether it may still be
 * deleted.
 */
#include "engine/EngineTexture.h"

#include <GLES/gl.h>

#include <cstring>
#include <vector>

#include "engine/EngineDirector.h"
#include "engine/EngineDrawState_private.h"
#include "engine/EngineGLInfo.h"
#include "engine/EngineImage.h"
#include "engine/EngineLog.h"
#include "engine/EngineTextureReloader.h"
#include "engine/EngineTextureSize_private.h"

namespace engine {

namespace {

// A function-local static is initialised at the first call, so code that runs during static
// initialisation can use it; the reference lets the setter assign to it.
int& defaultAlphaFormat() {
    static int format = EngineTexture::kPixelFormatRGBA8888;
    return format;
}

// Binding a texture to change it: whatever the pending batch draws must use the old contents.
void bindForChange(GLuint name) {
    detail::flushBatch();
    detail::EngineDrawState::shared().bindTexture(name);
}

// The flush comes first because queued draws may still use the name. The draw state is told
// because the GL unbinds a deleted texture by itself and may hand the same name out again.
void deleteTexture(GLuint name) {
    detail::flushBatch();
    glDeleteTextures(1, &name);
    detail::EngineDrawState::shared().textureDeleted(name);
}

// True is a proof of opacity, false only the lack of one: null data and the formats left to the
// default case give false whatever their alpha.
bool allOpaque(const void* data, int pixelFormat, unsigned int pixelsWide,
               unsigned int pixelsHigh) {
    if (data == nullptr) {
        return false;
    }
    const std::size_t texels = static_cast<std::size_t>(pixelsWide) * pixelsHigh;
    const auto* bytes = static_cast<const uint8_t*>(data);
    switch (pixelFormat) {
        case EngineTexture::kPixelFormatRGB888:
        case EngineTexture::kPixelFormatRGB565:
        case EngineTexture::kPixelFormatI8:
            return true;
        case EngineTexture::kPixelFormatRGBA8888:
            for (std::size_t i = 0; i < texels; ++i) {
                // Alpha is the last of the four bytes, and one value below 255 settles the answer.
                if (bytes[i * 4 + 3] != 255) {
                    return false;
                }
            }
            return true;
        case EngineTexture::kPixelFormatAI88:
            for (std::size_t i = 0; i < texels; ++i) {
                if (bytes[i * 2 + 1] != 255) {
                    return false;
                }
            }
            return true;
        default:
            return false;  // not worth unpacking: taken as translucent
    }
}

// The format also serves as the internal format in glTexImage2D, since OpenGL ES 1 requires the
// two to match. On false both outputs are left untouched.
bool glFormatFor(int pixelFormat, GLenum& format, GLenum& type) {
    switch (pixelFormat) {
        case EngineTexture::kPixelFormatRGBA8888:
            format = GL_RGBA, type = GL_UNSIGNED_BYTE;
            return true;
        case EngineTexture::kPixelFormatRGB888:
            format = GL_RGB, type = GL_UNSIGNED_BYTE;
            return true;
        case EngineTexture::kPixelFormatRGB565:
            format = GL_RGB, type = GL_UNSIGNED_SHORT_5_6_5;
            return true;
        case EngineTexture::kPixelFormatA8:
            format = GL_ALPHA, type = GL_UNSIGNED_BYTE;
            return true;
        case EngineTexture::kPixelFormatI8:
            format = GL_LUMINANCE, type = GL_UNSIGNED_BYTE;
            return true;
        case EngineTexture::kPixelFormatAI88:
            format = GL_LUMINANCE_ALPHA, type = GL_UNSIGNED_BYTE;
            return true;
        case EngineTexture::kPixelFormatRGBA4444:
            format = GL_RGBA, type = GL_UNSIGNED_SHORT_4_4_4_4;
            return true;
        case EngineTexture::kPixelFormatRGB5A1:
            format = GL_RGBA, type = GL_UNSIGNED_SHORT_5_5_5_1;
            return true;
        default:
            return false;
    }
}

// The weights add up to 256, so the shift divides by their sum: white stays 255, and pure red
// gives 255 * 77 >> 8 = 76.
uint8_t luminance(const uint8_t* p) {
    return static_cast<uint8_t>((p[0] * 77 + p[1] * 151 + p[2] * 28) >> 8);
}

// memcpy because out is a byte pointer with no promise of alignment; the value keeps the machine's
// byte order, which the GL expects for packed 16-bit pixels.
void store16(uint8_t* out, uint16_t v) {
    std::memcpy(out, &v, 2);
}

}  // namespace

EngineTexture::~EngineTexture() {
    // Done first, so that the reloader is not left with a pointer to a dead texture.
    EngineTextureReloader::sharedReloader()->unregisterTexture(this);
    deleteName();
}

// The default is shared by the whole program and read when an image with alpha is uploaded, so
// existing textures keep their format.
void EngineTexture::setDefaultAlphaPixelFormat(int pixelFormat) {
    if (bitsPerPixelForFormat(pixelFormat) == 0) {
        engineLog("EngineTexture: %d: not a pixel format; the default stays %d", pixelFormat,
                  defaultAlphaFormat());
        return;
    }
    defaultAlphaFormat() = pixelFormat;
}

int EngineTexture::getDefaultAlphaPixelFormat() {
    return defaultAlphaFormat();
}

int EngineTexture::bitsPerPixelForFormat(int pixelFormat) {
    switch (pixelFormat) {
        case kPixelFormatRGBA8888:
            return 32;
        case kPixelFormatRGB888:
            return 24;
        case kPixelFormatRGB565:
        case kPixelFormatAI88:
        case kPixelFormatRGBA4444:
        case kPixelFormatRGB5A1:
            return 16;
        case kPixelFormatA8:
        case kPixelFormatI8:
            return 8;
        default:
            // Zero doubles as the mark of an unknown format, which the setter above and
            // convertRGBA8888 test for.
            return 0;
    }
}

// The caller provides out with room for pixelCount times the target's bytes per pixel. An unknown
// format returns false before anything is written.
bool EngineTexture::convertRGBA8888(const uint8_t* rgba, std::size_t pixelCount, int pixelFormat,
                                    uint8_t* out) {
    int bytes = bitsPerPixelForFormat(pixelFormat) / 8;
    if (bytes == 0) {
        return false;
    }
    if (pixelFormat == kPixelFormatRGBA8888) {
        std::memcpy(out, rgba, pixelCount * 4);
        return true;
    }
    for (std::size_t i = 0; i < pixelCount; ++i) {
        const uint8_t* p = rgba + i * 4;
        uint8_t* o = out + i * static_cast<std::size_t>(bytes);
        switch (pixelFormat) {
            case kPixelFormatRGB888:
                o[0] = p[0], o[1] = p[1], o[2] = p[2];
                break;
            case kPixelFormatRGB565:
                // Low bits are cut off, not rounded: (255, 128, 0) becomes 31 << 11 | 32 << 5 | 0
                // = 0xFC00.
                store16(o,
                        static_cast<uint16_t>((p[0] >> 3) << 11 | (p[1] >> 2) << 5 | (p[2] >> 3)));
                break;
            case kPixelFormatA8:
                o[0] = p[3];
                break;
            case kPixelFormatI8:
                o[0] = luminance(p);
                break;
            case kPixelFormatAI88:
                o[0] = luminance(p), o[1] = p[3];
                break;
            case kPixelFormatRGBA4444:
                // Four bits per channel with red highest: (255, 128, 0, 255) becomes 0xF80F.
                store16(o, static_cast<uint16_t>((p[0] >> 4) << 12 | (p[1] >> 4) << 8 |
                                                 (p[2] >> 4) << 4 | (p[3] >> 4)));
                break;
            case kPixelFormatRGB5A1:
                // Any alpha above 0 sets the single alpha bit, so even an alpha of 1 becomes fully
                // opaque.
                store16(o, static_cast<uint16_t>((p[0] >> 3) << 11 | (p[1] >> 3) << 6 |
                                                 (p[2] >> 3) << 1 | (p[3] > 0 ? 1 : 0)));
                break;
        }
    }
    return true;
}

// Worked out from the scale factor at each call: 200 pixels at a factor of 2 give 100.
EngineSize EngineTexture::getContentSize() const {
    float f = EngineDirector::sharedDirector()->getContentScaleFactor();
    return EngineSize(contentSizeInPixels_.width / f, contentSizeInPixels_.height / f);
}

bool EngineTexture::initWithData(const void* data, int pixelFormat, unsigned int pixelsWide,
                                 unsigned int pixelsHigh, const EngineSize& contentSizeInPixels) {
    if (!upload(data, pixelFormat, pixelsWide, pixelsHigh, contentSizeInPixels)) {
        return false;
    }
    EngineTextureReloader::sharedReloader()->registerDataTexture(
        this, data, pixelFormat, pixelsWide, pixelsHigh, contentSizeInPixels);
    return true;
}

// The data must have the size and format of the existing texture, whose name, filters and content
// size stay as they are.
bool EngineTexture::replacePixels(const void* data) {
    GLenum format = 0, type = 0;
    if (name_ == 0 || EngineGLInfo::getVersion().empty() ||
        !glFormatFor(pixelFormat_, format, type)) {
        return false;
    }
    bindForChange(name_);
    // Rows are tightly packed. With the GL's default alignment of 4, an RGB888 row 3 pixels wide
    // would be read as 12 bytes instead of 9.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(format), static_cast<GLsizei>(pixelsWide_),
                 static_cast<GLsizei>(pixelsHigh_), 0, format, type, data);
    bindForChange(0);
    opaque_ = allOpaque(data, pixelFormat_, pixelsWide_, pixelsHigh_);
    return true;
}

// All checks come before deleteName, so a refused argument or a missing context leaves the
// previous texture usable. If the GL itself refuses the upload, the old texture is already gone
// and name_ ends as 0.
bool EngineTexture::upload(const void* data, int pixelFormat, unsigned int pixelsWide,
                           unsigned int pixelsHigh, const EngineSize& contentSizeInPixels) {
    GLenum format = 0, type = 0;
    if (!glFormatFor(pixelFormat, format, type)) {
        engineLog("EngineTexture: %d: not a pixel format", pixelFormat);
        return false;
    }
    if (pixelsWide == 0 || pixelsHigh == 0) {
        engineLog("EngineTexture: %ux%u: a texture needs a positive size", pixelsWide, pixelsHigh);
        return false;
    }
    if (EngineGLInfo::getVersion().empty()) {
        engineLog("EngineTexture: %ux%u: no current GL context", pixelsWide, pixelsHigh);
        return false;
    }
    if (!EngineGLInfo::fitsMaxTextureSize(pixelsWide, pixelsHigh)) {
        engineLog("EngineTexture: %ux%u: larger than the device's maximum texture size %d",
                  pixelsWide, pixelsHigh, EngineGLInfo::getMaxTextureSize());
        return false;
    }
    deleteName();
    while (glGetError() != GL_NO_ERROR) {
        // errors of earlier calls must not be taken for this upload's
    }
    GLuint name = 0;
    glGenTextures(1, &name);
    bindForChange(name);
    name_ = name;
    // Parameters belong to the bound texture object, so they are set again for each new name.
    applyTexParameters();
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(format), static_cast<GLsizei>(pixelsWide),
                 static_cast<GLsizei>(pixelsHigh), 0, format, type, data);
    // Read before the unbind, so that no later call can add an error of its own.
    GLenum error = glGetError();
    bindForChange(0);
    if (name == 0 || error != GL_NO_ERROR) {
        engineLog("EngineTexture: %ux%u format %d: the GL refused the texture (error 0x%x)",
                  pixelsWide, pixelsHigh, pixelFormat, error);
        if (name != 0) {
            deleteTexture(name);
        }
        name_ = 0;
        return false;
    }
    // Lets deleteName tell a live name from one made in an earlier context.
    generation_ = EngineGLInfo::getContextGeneration();
    pixelsWide_ = pixelsWide;
    pixelsHigh_ = pixelsHigh;
    pixelFormat_ = pixelFormat;
    contentSizeInPixels_ = contentSizeInPixels;
    opaque_ = allOpaque(data, pixelFormat, pixelsWide, pixelsHigh);
    // The share of the texture that the content covers: 100 pixels in a texture 128 wide give
    // 0.78125, and drawInRect leaves out the rest.
    maxS_ = contentSizeInPixels.width / static_cast<float>(pixelsWide);
    maxT_ = contentSizeInPixels.height / static_cast<float>(pixelsHigh);
    return true;
}

bool EngineTexture::initWithImage(EngineImage* image) {
    std::vector<uint8_t> converted;
    if (!uploadImage(image, &converted)) {
        return false;
    }
    // A null image has already been refused by uploadImage, so it can be used here.
    premultipliedAlpha_ = image->isPremultipliedAlpha();
    EngineTextureReloader::sharedReloader()->registerDataTexture(
        this, converted.data(), pixelFormat_, pixelsWide_, pixelsHigh_, contentSizeInPixels_);
    return true;
}

bool EngineTexture::uploadImage(EngineImage* image, std::vector<uint8_t>* convertedOut) {
    if (image == nullptr || image->getDataLen() == 0) {
        engineLog("EngineTexture: no image to make a texture of");
        return false;
    }
    unsigned int w = static_cast<unsigned int>(image->getWidth());
    unsigned int h = static_cast<unsigned int>(image->getHeight());
    unsigned int pw = 0, ph = 0;
    detail::textureSizeFor(w, h, pw, ph);
    // Checked here as well as in upload, before the buffers for padding and conversion are
    // allocated.
    if (!EngineGLInfo::fitsMaxTextureSize(pw, ph)) {
        engineLog("EngineTexture: image %ux%u: larger than the device's maximum texture size %d", w,
                  h, EngineGLInfo::getMaxTextureSize());
        return false;
    }
    // The default alpha format applies to images with alpha only; others need no alpha channel.
    int format = image->hasAlpha() ? defaultAlphaFormat() : kPixelFormatRGB888;
    const uint8_t* rgba = image->getData();
    std::vector<uint8_t> padded;
    // The image goes into the first columns and rows, with zeros around it. For 100 pixels in 128,
    // row y moves from byte y * 400 to byte y * 512.
    if (pw != w || ph != h) {
        padded.assign(static_cast<std::size_t>(pw) * ph * 4, 0);
        for (unsigned int y = 0; y < h; ++y) {
            std::memcpy(&padded[static_cast<std::size_t>(y) * pw * 4],
                        rgba + static_cast<std::size_t>(y) * w * 4,
                        static_cast<std::size_t>(w) * 4);
        }
        rgba = padded.data();
    }
    std::size_t count = static_cast<std::size_t>(pw) * ph;
    std::vector<uint8_t> converted(count *
                                   static_cast<std::size_t>(bitsPerPixelForFormat(format) / 8));
    convertRGBA8888(rgba, count, format, converted.data());
    // The unpadded size, so that the padding is not drawn.
    EngineSize content(static_cast<float>(w), static_cast<float>(h));
    if (!upload(converted.data(), format, pw, ph, content)) {
        return false;
    }
    if (convertedOut != nullptr) {
        // Hands the buffer over without a copy, now that the upload has read it.
        convertedOut->swap(converted);
    }
    return true;
}

// A name from an earlier context generation is only forgotten: in the present context the same
// number may belong to another texture.
void EngineTexture::deleteName() {
    if (name_ != 0 && generation_ == EngineGLInfo::getContextGeneration()) {
        deleteTexture(name_);
    }
    name_ = 0;
}

void EngineTexture::applyTexParameters() {
    // Neither filter uses mipmaps. The GL's default minifying filter does, and with level 0 alone
    // the texture would count as incomplete.
    GLint filter = antiAlias_ ? GL_LINEAR : GL_NEAREST;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

// The choice is kept even without a GL name, and the next upload then applies it.
void EngineTexture::setAntiAliasTexParameters() {
    antiAlias_ = true;
    if (name_ != 0) {
        bindForChange(name_);
        applyTexParameters();
    }
}

void EngineTexture::setAliasTexParameters() {
    antiAlias_ = false;
    if (name_ != 0) {
        bindForChange(name_);
        applyTexParameters();
    }
}

void EngineTexture::drawAtPoint(const EnginePoint& point) {
    EngineSize size = getContentSize();
    drawInRect(EngineRect(point, size));
}

void EngineTexture::drawInRect(const EngineRect& rect) {
    if (name_ == 0) {
        return;
    }
    // A strip of two triangles, matched corner by corner with the coordinates: the MinY corners
    // take maxT_, the last content row.
    const GLfloat vertices[] = {rect.getMinX(), rect.getMinY(), rect.getMaxX(), rect.getMinY(),
                                rect.getMinX(), rect.getMaxY(), rect.getMaxX(), rect.getMaxY()};
    // Row 0 of the pixels is the top of the picture.
    const GLfloat coordinates[] = {0, maxT_, maxS_, maxT_, 0, 0, maxS_, 0};
    detail::useTexturedQuad(name_);
    // The GL keeps only the addresses of these local arrays, so the draw has to happen before the
    // method returns.
    glVertexPointer(2, GL_FLOAT, 0, vertices);
    glTexCoordPointer(2, GL_FLOAT, 0, coordinates);
    detail::drawArrays(GL_TRIANGLE_STRIP, 0, 4);
}

}  // namespace engine
