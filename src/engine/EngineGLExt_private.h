#pragma once

#include <GLES/gl.h>
#include <GLES/glext.h>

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

}  // namespace glext
}  // namespace engine
