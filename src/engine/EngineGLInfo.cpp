/*
 * Answers questions about the current GL context from a cache filled on first use, and looks up
 * the framebuffer extension's functions for the glext helpers. The getters go through loaded(),
 * which queries GL until a context answers and then serves the stored values. contextChanged()
 * must run whenever a context is made or destroyed: it empties the cache, advances the generation
 * number and invalidates the shared draw state. The cache, override and generation are unlocked
 * process-wide statics.
 */
#include "engine/EngineGLInfo.h"

#include <EGL/egl.h>
#include <GLES/gl.h>
#include <GLES/glext.h>

#include "engine/EngineDrawState_private.h"
#include "engine/EngineGLExt_private.h"

namespace engine {

namespace {

struct Cache {
    bool loaded = false;
    std::string vendor, renderer, version, extensions;
    int maxTextureSize = 0;
};

Cache& cache() {
    static Cache c;
    return c;
}

// Kept apart from Cache so that a test's override survives contextChanged().
int& maxTextureSizeOverride() {
    static int size = 0;
    return size;
}

unsigned int& generation() {
    static unsigned int g = 1;
    return g;
}

std::string glString(GLenum name) {
    const GLubyte* s = glGetString(name);
    // glGetString returns null when it cannot answer, and building a std::string from null is
    // undefined, so null becomes an empty string.
    return s != nullptr ? std::string(reinterpret_cast<const char*>(s)) : std::string();
}

// Reads the context's values; without a current context nothing is kept, so that the next call
// tries again.
const Cache& loaded() {
    Cache& c = cache();
    if (!c.loaded) {
        c.version = glString(GL_VERSION);
        // The version string doubles as the probe for a current context; the other values are read
        // after it has answered.
        if (!c.version.empty()) {
            c.vendor = glString(GL_VENDOR);
            c.renderer = glString(GL_RENDERER);
            c.extensions = glString(GL_EXTENSIONS);
            GLint size = 0;
            glGetIntegerv(GL_MAX_TEXTURE_SIZE, &size);
            c.maxTextureSize = size;
            c.loaded = true;
        }
    }
    return c;
}

}  // namespace

const std::string& EngineGLInfo::getVendor() {
    // The reference points into the static cache, whose contents contextChanged() replaces; copy
    // the string to keep it across a context change.
    return loaded().vendor;
}
const std::string& EngineGLInfo::getRenderer() {
    return loaded().renderer;
}
const std::string& EngineGLInfo::getVersion() {
    return loaded().version;
}
const std::string& EngineGLInfo::getExtensions() {
    return loaded().extensions;
}

bool EngineGLInfo::hasExtension(const std::string& name) {
    // An empty name would otherwise match at position 0 of an empty extension list and report true
    // without a context.
    if (name.empty()) {
        return false;
    }
    const std::string& all = getExtensions();
    for (std::size_t pos = all.find(name); pos != std::string::npos;
         pos = all.find(name, pos + 1)) {
        // A hit counts when bounded by spaces or the ends of the list. Looking for
        // "GL_OES_texture" in "GL_OES_texture_npot" hits at 0, but the next character is '_', so
        // the search goes on from the following position.
        bool startOk = pos == 0 || all[pos - 1] == ' ';
        std::size_t end = pos + name.size();
        bool endOk = end == all.size() || all[end] == ' ';
        if (startOk && endOk) {
            return true;
        }
    }
    return false;
}

int EngineGLInfo::getMaxTextureSize() {
    int override = maxTextureSizeOverride();
    // A set override wins even when no context is current.
    return override > 0 ? override : loaded().maxTextureSize;
}

void EngineGLInfo::setMaxTextureSizeOverride(int size) {
    maxTextureSizeOverride() = size > 0 ? size : 0;
}

bool EngineGLInfo::fitsMaxTextureSize(unsigned int pixelsWide, unsigned int pixelsHigh) {
    int max = getMaxTextureSize();
    // An unknown maximum of 0 fits nothing. With 2048, a 2048 x 1024 texture fits and a 2049 x 1
    // one does not.
    return max > 0 && pixelsWide <= static_cast<unsigned int>(max) &&
           pixelsHigh <= static_cast<unsigned int>(max);
}

bool EngineGLInfo::supportsNPOT() {
    return hasExtension("GL_OES_texture_npot") || hasExtension("GL_ARB_texture_non_power_of_two") ||
           hasExtension("GL_APPLE_texture_2D_limited_npot");
}

bool EngineGLInfo::supportsFramebufferObject() {
    // Both tests are needed: eglGetProcAddress may return a non-null pointer for a function the
    // current context does not support.
    return hasExtension("GL_OES_framebuffer_object") && glext::framebuffer().available();
}

void EngineGLInfo::contextChanged() {
    cache() = Cache();
    // Objects that remember an older number can tell that their GL names belong to a context that
    // is gone.
    ++generation();
    detail::EngineDrawState::shared().invalidate();
}

unsigned int EngineGLInfo::getContextGeneration() {
    return generation();
}

void* EngineGLInfo::getProcAddress(const char* name) {
    return name != nullptr ? reinterpret_cast<void*>(eglGetProcAddress(name)) : nullptr;
}

namespace glext {

const FramebufferFunctions& framebuffer() {
    // The EGL library hands out dispatching entry points that work for any later context, so
    // one lookup per process is enough.
    static const FramebufferFunctions functions = [] {
        // A failed lookup leaves its pointer null, and available() then rejects the whole set.
        FramebufferFunctions f;
        f.genFramebuffers = reinterpret_cast<PFNGLGENFRAMEBUFFERSOESPROC>(
            EngineGLInfo::getProcAddress("glGenFramebuffersOES"));
        f.deleteFramebuffers = reinterpret_cast<PFNGLDELETEFRAMEBUFFERSOESPROC>(
            EngineGLInfo::getProcAddress("glDeleteFramebuffersOES"));
        f.bindFramebuffer = reinterpret_cast<PFNGLBINDFRAMEBUFFEROESPROC>(
            EngineGLInfo::getProcAddress("glBindFramebufferOES"));
        f.framebufferTexture2D = reinterpret_cast<PFNGLFRAMEBUFFERTEXTURE2DOESPROC>(
            EngineGLInfo::getProcAddress("glFramebufferTexture2DOES"));
        f.checkFramebufferStatus = reinterpret_cast<PFNGLCHECKFRAMEBUFFERSTATUSOESPROC>(
            EngineGLInfo::getProcAddress("glCheckFramebufferStatusOES"));
        return f;
    }();
    return functions;
}

GLuint currentFramebuffer() {
    // Without the extension the binding query below is not a valid GL enum, and the view's own
    // framebuffer, 0, is the one in use.
    if (!EngineGLInfo::supportsFramebufferObject()) {
        return 0;
    }
    GLint bound = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING_OES, &bound);
    return static_cast<GLuint>(bound);
}

void readPixels(GLuint target, int x, int y, int width, int height, uint8_t* out) {
    // Queued draws must reach the framebuffer before its pixels are read.
    detail::flushBatch();
    GLuint bound = currentFramebuffer();
    // Rebinding is skipped when the target is already bound. Where framebuffer objects are
    // unavailable, bound is 0 and target must be 0 too, because the bind function may be null.
    if (bound != target) {
        framebuffer().bindFramebuffer(GL_FRAMEBUFFER_OES, target);
    }
    // Rows are packed without padding, matching the width * height * 4 bytes of out: 3 x 2 pixels
    // fill 24 bytes, whereas an alignment of 8 would pad each 12-byte row to 16. The setting stays
    // at 1 afterwards.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, out);
    if (bound != target) {
        framebuffer().bindFramebuffer(GL_FRAMEBUFFER_OES, bound);
    }
}

}  // namespace glext

}  // namespace engine
