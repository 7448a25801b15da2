#pragma once

#include <GLES/gl.h>
#include <GLES/glext.h>

#include <cstdint>

namespace engine {
namespace glext {

/// Entry points of GL_OES_framebuffer_object, looked up once; all null when the GL lacks them.
struct FramebufferFunctions {
    PFNGLGENFRAMEBUFFERSOESPROC genFramebuffers = nullptr;
    PFNGLDELETEFRAMEBUFFERSOESPROC deleteFramebuffers = nullptr;
    PFNGLBINDFRAMEBUFFEROESPROC bindFramebuffer = nullptr;
    PFNGLFRAMEBUFFERTEXTURE2DOESPROC framebufferTexture2D = nullptr;
    PFNGLCHECKFRAMEBUFFERSTATUSOESPROC checkFramebufferStatus = nullptr;

    bool available() const {
        return genFramebuffers != nullptr && deleteFramebuffers != nullptr &&
               bindFramebuffer != nullptr && framebufferTexture2D != nullptr &&
               checkFramebufferStatus != nullptr;
    }
};

const FramebufferFunctions& framebuffer();

/// The framebuffer bound now (0 when framebuffer objects are unavailable).
GLuint currentFramebuffer();

/// Reads width x height RGBA pixels at (x, y) of the given framebuffer (0: the view's own)
/// whatever is bound now, and binds that again afterwards. out takes width * height * 4 bytes.
void readPixels(GLuint target, int x, int y, int width, int height, uint8_t* out);

}  // namespace glext
}  // namespace engine
