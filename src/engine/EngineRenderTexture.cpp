/*
 * Draws nodes into a texture by redirecting GL to a framebuffer that has the texture attached, and
 * reads the result back as an image. begin() saves the GL state in members and switches to the
 * texture; end() puts it back, and drawing_ tells whether that saved state is live. Drawing and
 * reading back both go through ensureFramebuffer(), which rebuilds the framebuffer when the GL
 * context or the texture's name has changed since it was made. Initialisation needs its order:
 * texture, framebuffer, clear, then the sprite that shows the result.
 */
#include "engine/EngineRenderTexture.h"

#include <GLES/gl.h>
#include <GLES/glext.h>

#include "engine/EngineDirector.h"
#include "engine/EngineDrawState_private.h"
#include "engine/EngineFileUtils.h"
#include "engine/EngineGLExt_private.h"
#include "engine/EngineGLInfo.h"
#include "engine/EngineImage.h"
#include "engine/EngineLog.h"
#include "engine/EngineSprite.h"
#include "engine/EngineTextureSize_private.h"

namespace engine {

namespace {

bool isRenderable(int format) {
    switch (format) {
        case EngineTexture::kPixelFormatRGBA8888:
        case EngineTexture::kPixelFormatRGB888:
        case EngineTexture::kPixelFormatRGB565:
        case EngineTexture::kPixelFormatRGBA4444:
        case EngineTexture::kPixelFormatRGB5A1:
            return true;
        default:
            return false;
    }
}

}  // namespace

EngineRenderTexture* EngineRenderTexture::create(int width, int height, int pixelFormat) {
    auto* rt = new EngineRenderTexture();
    return autoreleasedOrNull(rt, rt->initWithWidthAndHeight(width, height, pixelFormat));
}

EngineRenderTexture::~EngineRenderTexture() {
    if (drawing_) {
        end();  // a texture dropped mid-drawing must not leave its framebuffer bound
    }
    // In a new context the same number may name somebody else's framebuffer, so it is deleted only
    // in the context that made it.
    if (framebuffer_ != 0 && framebufferGeneration_ == EngineGLInfo::getContextGeneration()) {
        GLuint name = framebuffer_;
        glext::framebuffer().deleteFramebuffers(1, &name);
    }
    if (texture_ != nullptr) {
        texture_->release();
    }
}

bool EngineRenderTexture::initWithWidthAndHeight(int width, int height, int pixelFormat) {
    if (width <= 0 || height <= 0) {
        engineLog("EngineRenderTexture: %dx%d: the size must be positive", width, height);
        return false;
    }
    if (!isRenderable(pixelFormat)) {
        engineLog("EngineRenderTexture: %dx%d: pixel format %d cannot be drawn into", width, height,
                  pixelFormat);
        return false;
    }
    if (!EngineGLInfo::supportsFramebufferObject()) {
        engineLog("EngineRenderTexture: %dx%d: the GL has no framebuffer objects", width, height);
        return false;
    }
    float f = EngineDirector::sharedDirector()->getContentScaleFactor();
    // Fractions of a pixel are cut off: 101 points at factor 1.5 give 151.5, kept as 151.
    pixelsWide_ = static_cast<unsigned int>(width * f);
    pixelsHigh_ = static_cast<unsigned int>(height * f);
    unsigned int tw = 0, th = 0;
    detail::textureSizeFor(pixelsWide_, pixelsHigh_, tw, th);
    texture_ = new EngineTexture();
    EngineSize content(static_cast<float>(pixelsWide_), static_cast<float>(pixelsHigh_));
    // The failure returns from here on leave texture_ and framebuffer_ to the destructor.
    if (!texture_->initWithData(nullptr, pixelFormat, tw, th, content)) {
        engineLog("EngineRenderTexture: %dx%d: cannot create the texture", width, height);
        return false;
    }
    // What is drawn here is blended with ONE, ONE_MINUS_SRC_ALPHA: premultiplied.
    texture_->setHasPremultipliedAlpha(true);
    if (!ensureFramebuffer()) {
        return false;
    }
    // The texture was created without pixel data; this gives it defined content before the sprite
    // can show it.
    clear(0, 0, 0, 0);
    sprite_ = EngineSprite::createWithTexture(
        texture_, EngineRect(EnginePoint(), texture_->getContentSize()));
    if (sprite_ == nullptr) {
        return false;
    }
    sprite_->setFlipY(true);
    addChild(sprite_);
    return true;
}

bool EngineRenderTexture::ensureFramebuffer() {
    const glext::FramebufferFunctions& fb = glext::framebuffer();
    unsigned int generation = EngineGLInfo::getContextGeneration();
    if (texture_ == nullptr || texture_->getName() == 0 || !fb.available()) {
        return false;
    }
    // The framebuffer can be alive and still be stale: if the texture now has name 9 while
    // attachedName_ is 7, the last test fails and a new one is built.
    if (framebuffer_ != 0 && framebufferGeneration_ == generation &&
        attachedName_ == texture_->getName()) {
        return true;
    }
    if (framebuffer_ != 0 && framebufferGeneration_ == generation) {
        GLuint old = framebuffer_;
        fb.deleteFramebuffers(1, &old);
    }
    // After a context loss the old name belongs to nobody: it is forgotten, not deleted.
    framebuffer_ = 0;
    // This can run while another target is being drawn to, so its binding is remembered and put
    // back before either outcome returns.
    GLuint previous = glext::currentFramebuffer();
    GLuint name = 0;
    fb.genFramebuffers(1, &name);
    fb.bindFramebuffer(GL_FRAMEBUFFER_OES, name);
    fb.framebufferTexture2D(GL_FRAMEBUFFER_OES, GL_COLOR_ATTACHMENT0_OES, GL_TEXTURE_2D,
                            texture_->getName(), 0);
    GLenum status = fb.checkFramebufferStatus(GL_FRAMEBUFFER_OES);
    fb.bindFramebuffer(GL_FRAMEBUFFER_OES, previous);
    if (status != GL_FRAMEBUFFER_COMPLETE_OES) {
        engineLog("EngineRenderTexture: %ux%u: the framebuffer is incomplete (status 0x%x)",
                  pixelsWide_, pixelsHigh_, status);
        // framebuffer_ is still 0 here, so the next call tries again from scratch.
        fb.deleteFramebuffers(1, &name);
        return false;
    }
    framebuffer_ = name;
    framebufferGeneration_ = generation;
    attachedName_ = texture_->getName();
    return true;
}

void EngineRenderTexture::begin() {
    // A second begin() would overwrite the saved state with the texture's own, and end() could no
    // longer get back to the outer target.
    if (drawing_) {
        engineLog("EngineRenderTexture: %ux%u: begin() while already drawing; ignored", pixelsWide_,
                  pixelsHigh_);
        return;
    }
    if (!ensureFramebuffer()) {
        // drawing_ stays false, so the matching end() does nothing.
        return;
    }
    // What is pending belongs to the old target, and the nodes drawn here start a new space.
    detail::EngineDrawState::shared().pushRoot();
    oldFramebuffer_ = glext::currentFramebuffer();
    glGetIntegerv(GL_VIEWPORT, oldViewport_);
    glGetIntegerv(GL_MATRIX_MODE, &oldMatrixMode_);
    // The matrices are copied into members, not pushed: GL ES guarantees only two entries on the
    // projection stack, too few for nested render textures.
    glGetFloatv(GL_PROJECTION_MATRIX, oldProjection_);
    glGetFloatv(GL_MODELVIEW_MATRIX, oldModelView_);
    oldScissor_ = glIsEnabled(GL_SCISSOR_TEST) == GL_TRUE;

    glext::framebuffer().bindFramebuffer(GL_FRAMEBUFFER_OES, framebuffer_);
    GLsizei tw = static_cast<GLsizei>(texture_->getPixelsWide());
    GLsizei th = static_cast<GLsizei>(texture_->getPixelsHigh());
    float f = EngineDirector::sharedDirector()->getContentScaleFactor();
    glViewport(0, 0, tw, th);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // The whole texture is projected, not just the drawn content, which keeps the scale exact: 512
    // x 256 pixels at factor 2 span 256 x 128 points, so one point covers two pixels.
    glOrthof(0, static_cast<float>(tw) / f, 0, static_cast<float>(th) / f, -1024, 1024);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_SCISSOR_TEST);
    drawing_ = true;
}

void EngineRenderTexture::beginWithClear(float r, float g, float b, float a) {
    begin();
    if (!drawing_) {
        return;
    }
    // The clear colour is not among the state that end() restores, so it is saved and put back
    // here. The clear covers the whole texture because begin() turned the scissor test off.
    GLfloat old[4];
    glGetFloatv(GL_COLOR_CLEAR_VALUE, old);
    glClearColor(r, g, b, a);
    glClear(GL_COLOR_BUFFER_BIT);
    glClearColor(old[0], old[1], old[2], old[3]);
}

void EngineRenderTexture::end() {
    if (!drawing_) {
        return;
    }
    // The draw state is popped while the texture's framebuffer and matrices are still in force,
    // mirroring pushRoot(), which runs before the switch in begin().
    detail::EngineDrawState::shared().popRoot();
    glext::framebuffer().bindFramebuffer(GL_FRAMEBUFFER_OES, oldFramebuffer_);
    glViewport(oldViewport_[0], oldViewport_[1], oldViewport_[2], oldViewport_[3]);
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixf(oldProjection_);
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixf(oldModelView_);
    // This has to follow the two matrix loads, since selecting each matrix changes the mode.
    glMatrixMode(static_cast<GLenum>(oldMatrixMode_));
    if (oldScissor_) {
        glEnable(GL_SCISSOR_TEST);
    }
    drawing_ = false;
}

// Called between begin() and end(), its own end() would close the outer drawing early.
void EngineRenderTexture::clear(float r, float g, float b, float a) {
    beginWithClear(r, g, b, a);
    end();
}

EngineImage* EngineRenderTexture::newImage() {
    if (!ensureFramebuffer()) {
        return nullptr;
    }
    // Four bytes per pixel whatever the texture's format: content of 151 x 100 takes 60400 bytes.
    // The cast comes first so that the whole product is computed in size_t.
    std::vector<uint8_t> pixels(static_cast<std::size_t>(pixelsWide_) * pixelsHigh_ * 4);
    glext::readPixels(framebuffer_, 0, 0, static_cast<int>(pixelsWide_),
                      static_cast<int>(pixelsHigh_), pixels.data());
    auto* image = new EngineImage();
    if (!image->initWithGLPixels(pixels.data(), static_cast<int>(pixelsWide_),
                                 static_cast<int>(pixelsHigh_), true)) {
        image->release();
        return nullptr;
    }
    return image;
}

bool EngineRenderTexture::saveToFile(const std::string& path) {
    if (path.empty()) {
        engineLog("EngineRenderTexture: (empty path): nowhere to save");
        return false;
    }
    std::string full =
        path[0] == '/' ? path : EngineFileUtils::sharedFileUtils()->getWritablePath() + path;
    EngineImage* image = newImage();
    if (image == nullptr) {
        engineLog("EngineRenderTexture: %s: cannot read the pixels back", full.c_str());
        return false;
    }
    bool ok = image->saveToFile(full);
    image->release();
    return ok;
}

}  // namespace engine
