#pragma once

#include <GLES/gl.h>

namespace engine {
namespace detail {

// Every engine draw sets the client state it needs itself instead of relying on what the last
// draw left, so that nodes written elsewhere (or plain GL calls) cannot break it. A draw that
// needs another blend function than the director's default (ONE, ONE_MINUS_SRC_ALPHA) puts the
// default back afterwards, for code that relies on it.

/// The draw calls made since the director's frame began; every engine draw goes through
/// drawArrays.
inline unsigned int& drawCallCount() {
    static unsigned int count = 0;
    return count;
}

inline void drawArrays(GLenum mode, GLint first, GLsizei count) {
    ++drawCallCount();
    glDrawArrays(mode, first, count);
}

inline void useTexturedQuad(GLuint texture) {
    glBindTexture(GL_TEXTURE_2D, texture);
    glEnable(GL_TEXTURE_2D);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);
}

inline void useUntexturedDraw() {
    glDisable(GL_TEXTURE_2D);
    glEnableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);
}

inline bool isDefaultBlend(unsigned int src, unsigned int dst) {
    return src == GL_ONE && dst == GL_ONE_MINUS_SRC_ALPHA;
}

inline void applyBlend(unsigned int src, unsigned int dst) {
    glBlendFunc(src, dst);
}

inline void restoreBlend(unsigned int src, unsigned int dst) {
    if (!isDefaultBlend(src, dst)) {
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    }
}

}  // namespace detail
}  // namespace engine
