/*
 * Runs GLES 1 without a window by drawing into an EGL pbuffer that can be read back as bytes or as
 * an image. Creation goes from the shared display through the configuration to the context and
 * surface, and a failure at a later step unwinds what the earlier ones made. Drawing, reading and
 * finishing pass through makeCurrent, so several views can take turns on one thread. The pbuffer
 * can be replaced on its own when the size changes, while recreateContext replaces both context
 * and pbuffer.
 */
#include "engine/EngineHeadlessGLView.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES/gl.h>

#include "engine/EngineGLExt_private.h"
#include "engine/EngineGLInfo.h"
#include "engine/EngineImage.h"
#include "engine/EngineLog.h"

namespace engine {

namespace {

// One display for every headless view of the process, initialised on first use and kept until
// the process ends: terminating it unloads the driver, which leaves the driver's one-time set-up
// behind as unreachable memory, and every new view would load the driver again.
EGLDisplay sharedDisplay() {
    static EGLDisplay display = EGL_NO_DISPLAY;
    if (display != EGL_NO_DISPLAY) {
        return display;
    }
    auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
        eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (getPlatformDisplay == nullptr) {
        engineLog("EngineHeadlessGLView: EGL: eglGetPlatformDisplayEXT is not available");
        return EGL_NO_DISPLAY;
    }
    EGLDisplay candidate =
        getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    EGLint major = 0, minor = 0;
    if (candidate == EGL_NO_DISPLAY || eglInitialize(candidate, &major, &minor) != EGL_TRUE) {
        engineLog("EngineHeadlessGLView: EGL: no surfaceless display (error 0x%x)", eglGetError());
        return EGL_NO_DISPLAY;
    }
    // Stored only after eglInitialize succeeded, so a failed attempt is not remembered and the
    // next view tries again.
    display = candidate;
    return display;
}

// An exact RGBA8888 configuration, so that read-back values are the drawn ones.
bool chooseConfig(EGLDisplay display, EGLConfig& out) {
    const EGLint attributes[] = {EGL_SURFACE_TYPE,
                                 EGL_PBUFFER_BIT,
                                 EGL_RENDERABLE_TYPE,
                                 EGL_OPENGL_ES_BIT,
                                 EGL_RED_SIZE,
                                 8,
                                 EGL_GREEN_SIZE,
                                 8,
                                 EGL_BLUE_SIZE,
                                 8,
                                 EGL_ALPHA_SIZE,
                                 8,
                                 EGL_DEPTH_SIZE,
                                 16,
                                 EGL_NONE};
    EGLint count = 0;
    // With a null array eglChooseConfig only reports how many configurations match, which sizes
    // the vector for the second call.
    if (eglChooseConfig(display, attributes, nullptr, 0, &count) != EGL_TRUE || count <= 0) {
        return false;
    }
    std::vector<EGLConfig> configs(static_cast<std::size_t>(count));
    eglChooseConfig(display, attributes, configs.data(), count, &count);
    // EGL treats the requested colour sizes as minimums and may list deeper formats first, so each
    // candidate's real sizes are compared with 8.
    for (EGLint i = 0; i < count; ++i) {
        EGLint r = 0, g = 0, b = 0, a = 0;
        eglGetConfigAttrib(display, configs[i], EGL_RED_SIZE, &r);
        eglGetConfigAttrib(display, configs[i], EGL_GREEN_SIZE, &g);
        eglGetConfigAttrib(display, configs[i], EGL_BLUE_SIZE, &b);
        eglGetConfigAttrib(display, configs[i], EGL_ALPHA_SIZE, &a);
        if (r == 8 && g == 8 && b == 8 && a == 8) {
            out = configs[i];
            return true;
        }
    }
    return false;
}

}  // namespace

// Keeps the EGL types out of the header. The width and height are those of the pbuffer in whole
// pixels, and they stay set after the context is destroyed so that recreateContext can use them.
struct EngineHeadlessGLView::Impl {
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLConfig config = nullptr;
    EGLContext context = EGL_NO_CONTEXT;
    EGLSurface surface = EGL_NO_SURFACE;
    int width = 0;
    int height = 0;
};

EngineHeadlessGLView::EngineHeadlessGLView() : impl_(new Impl()) {}

EngineHeadlessGLView* EngineHeadlessGLView::create(int width, int height) {
    if (width <= 0 || height <= 0) {
        engineLog("EngineHeadlessGLView: %dx%d: the frame size must be positive", width, height);
        return nullptr;
    }
    EGLDisplay display = sharedDisplay();
    if (display == EGL_NO_DISPLAY) {
        return nullptr;
    }
    auto* view = new EngineHeadlessGLView();
    // Set before the first step that can fail after construction: destroyContextAndSurface, which
    // the destructor runs, does nothing without a display.
    view->impl_->display = display;
    if (!chooseConfig(display, view->impl_->config)) {
        engineLog("EngineHeadlessGLView: EGL: no RGBA8888 GLES 1 pbuffer configuration");
        delete view;
        return nullptr;
    }
    if (!view->createContextAndSurface(width, height)) {
        delete view;
        return nullptr;
    }
    // The pbuffer already has this size, so the base version is called directly to set just the
    // frame size, scale and viewport.
    view->EngineGLView::setFrameSize(static_cast<float>(width), static_cast<float>(height));
    return view;
}

EngineHeadlessGLView::~EngineHeadlessGLView() {
    destroyContextAndSurface();
}

bool EngineHeadlessGLView::createContextAndSurface(int width, int height) {
    Impl& d = *impl_;
    // eglCreateContext makes a context for the API bound on the calling thread, which other code
    // may have switched to desktop GL.
    eglBindAPI(EGL_OPENGL_ES_API);
    const EGLint contextAttributes[] = {EGL_CONTEXT_CLIENT_VERSION, 1, EGL_NONE};
    d.context = eglCreateContext(d.display, d.config, EGL_NO_CONTEXT, contextAttributes);
    if (d.context == EGL_NO_CONTEXT) {
        engineLog("EngineHeadlessGLView: EGL: cannot create a GLES 1 context (error 0x%x)",
                  eglGetError());
        return false;
    }
    const EGLint surfaceAttributes[] = {EGL_WIDTH, width, EGL_HEIGHT, height, EGL_NONE};
    d.surface = eglCreatePbufferSurface(d.display, d.config, surfaceAttributes);
    if (d.surface == EGL_NO_SURFACE) {
        engineLog("EngineHeadlessGLView: EGL: cannot create a %dx%d pbuffer (error 0x%x)", width,
                  height, eglGetError());
        // The context already exists at this point and would otherwise stay behind without a
        // surface.
        destroyContextAndSurface();
        return false;
    }
    // Recorded only once the pbuffer exists, so a failed attempt leaves the last working size in
    // place.
    d.width = width;
    d.height = height;
    EngineGLInfo::contextChanged();
    if (!makeCurrent()) {
        destroyContextAndSurface();
        return false;
    }
    return true;
}

void EngineHeadlessGLView::destroyContextAndSurface() {
    Impl& d = *impl_;
    if (d.display == EGL_NO_DISPLAY) {
        return;
    }
    // EGL delays the destruction of a context that is still current, so it is released first. If
    // another view's context is current on this thread, that one is left alone.
    if (d.context != EGL_NO_CONTEXT && eglGetCurrentContext() == d.context) {
        eglMakeCurrent(d.display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    }
    // Each handle is reset as it is destroyed, so the destructor can run this again after a failed
    // creation without destroying anything twice.
    if (d.surface != EGL_NO_SURFACE) {
        eglDestroySurface(d.display, d.surface);
        d.surface = EGL_NO_SURFACE;
    }
    if (d.context != EGL_NO_CONTEXT) {
        eglDestroyContext(d.display, d.context);
        d.context = EGL_NO_CONTEXT;
        EngineGLInfo::contextChanged();
    }
}

bool EngineHeadlessGLView::isOpenGLReady() const {
    return impl_->context != EGL_NO_CONTEXT && impl_->surface != EGL_NO_SURFACE;
}

void EngineHeadlessGLView::swapBuffers() {
    // Nothing is presented, but the frame's commands are handed to the driver: Mesa holds every
    // unflushed frame's buffers, so memory would grow with each frame drawn.
    if (makeCurrent()) {
        glFlush();
    }
}

bool EngineHeadlessGLView::makeCurrent() {
    Impl& d = *impl_;
    if (!isOpenGLReady()) {
        return false;
    }
    // Skips a needless switch. The surface is compared as well as the context, since a context can
    // be current with a different surface.
    if (eglGetCurrentContext() == d.context && eglGetCurrentSurface(EGL_DRAW) == d.surface) {
        return true;
    }
    if (eglMakeCurrent(d.display, d.surface, d.surface, d.context) != EGL_TRUE) {
        engineLog("EngineHeadlessGLView: EGL: cannot make the context current (error 0x%x)",
                  eglGetError());
        return false;
    }
    return true;
}

void EngineHeadlessGLView::setFrameSize(float width, float height) {
    Impl& d = *impl_;
    int w = static_cast<int>(width), h = static_cast<int>(height);
    // Sizes are compared in whole pixels: going from 640 to 640.5 keeps the 640-pixel surface,
    // while the base class still receives 640.5.
    if (isOpenGLReady() && w > 0 && h > 0 && (w != d.width || h != d.height)) {
        const EGLint attributes[] = {EGL_WIDTH, w, EGL_HEIGHT, h, EGL_NONE};
        // Made while the old surface still exists, so that a failure here has nothing to undo.
        EGLSurface surface = eglCreatePbufferSurface(d.display, d.config, attributes);
        if (surface == EGL_NO_SURFACE) {
            engineLog("EngineHeadlessGLView: EGL: cannot create a %dx%d pbuffer (error 0x%x)", w, h,
                      eglGetError());
            return;  // the old drawable and frame size stay
        }
        // The context moves to the new surface before the old one is destroyed. Textures and other
        // objects belong to the context and survive, but the old frame's pixels do not carry over.
        eglMakeCurrent(d.display, surface, surface, d.context);
        eglDestroySurface(d.display, d.surface);
        d.surface = surface;
        d.width = w;
        d.height = h;
    }
    EngineGLView::setFrameSize(width, height);
}

void EngineHeadlessGLView::finish() {
    if (makeCurrent()) {
        glFinish();
    }
}

bool EngineHeadlessGLView::readPixels(int x, int y, int width, int height,
                                      std::vector<uint8_t>& out) {
    // Emptied before the checks, so a failed call never leaves pixels of an earlier read in the
    // buffer.
    out.clear();
    const Impl& d = *impl_;
    // The rectangle must lie wholly inside the pbuffer: with a width of 640, x = 600 allows a
    // width of 40 but not 41. makeCurrent is tested last, so a bad rectangle does not switch
    // contexts.
    if (x < 0 || y < 0 || width <= 0 || height <= 0 || x + width > d.width ||
        y + height > d.height || !makeCurrent()) {
        return false;
    }
    // The frame is the pbuffer even while a render texture is bound.
    out.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    glext::readPixels(0, x, y, width, height, out.data());
    return true;
}

EngineImage* EngineHeadlessGLView::newImage() {
    std::vector<uint8_t> pixels;
    const Impl& d = *impl_;
    if (!readPixels(0, 0, d.width, d.height, pixels)) {
        return nullptr;
    }
    auto* image = new EngineImage();
    // The rows arrive bottom first and are turned over by this call; the last argument marks the
    // colours as already multiplied by alpha.
    if (!image->initWithGLPixels(pixels.data(), d.width, d.height, true)) {
        image->release();
        return nullptr;
    }
    return image;
}

bool EngineHeadlessGLView::recreateContext() {
    Impl& d = *impl_;
    if (d.display == EGL_NO_DISPLAY) {
        return false;
    }
    int w = d.width, h = d.height;
    // The configuration and pbuffer size are kept, but GL state such as the viewport and scissor
    // starts from defaults in the new context and must be set again. If creation fails, the view
    // is not ready, and this method can be called again.
    destroyContextAndSurface();
    return createContextAndSurface(w, h);
}

}  // namespace engine
