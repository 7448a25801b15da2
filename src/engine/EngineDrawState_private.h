#pragma once

#include <GLES/gl.h>

#include <cstdint>
#include <vector>

#include "engine/EngineAffineTransform.h"

namespace engine {
namespace detail {

/// The GL state the engine's draws set, cached so that redundant calls never reach GL, and the
/// pending sprite batch.
///
/// Every engine draw sets the state it needs through this object instead of relying on what
/// the last draw left. Code that changes the same state behind its back must call invalidate();
/// the director does at every frame and whenever it sets its defaults, a view does when it makes
/// a context.
///
/// With batching on, textured quads that share texture and blend function are collected with
/// vertices already in the space of the outermost visit (the CPU does the node transforms) and
/// drawn as one call. Anything else that touches GL output (another draw, a scissor, a viewport,
/// a render target, a texture upload) flushes the batch first, so the draw order never changes.
class EngineDrawState {
  public:
    static EngineDrawState& shared() {
        static EngineDrawState state;
        return state;
    }

    // --- cached state
    void bindTexture(GLuint name) {
        if (textureKnown_ && texture_ == name) {
            ++dropped_;
            return;
        }
        glBindTexture(GL_TEXTURE_2D, name);
        texture_ = name;
        textureKnown_ = true;
    }
    void enableTexture2D(bool on) { setCap(texture2D_, GL_TEXTURE_2D, on); }
    /// The texture environment: MODULATE (texel x colour, what every draw but a white batch
    /// uses) or REPLACE (the texel).
    void textureReplaces(bool replace) {
        const Known wanted = replace ? kOn : kOff;
        if (texReplace_ == wanted) {
            ++dropped_;
            return;
        }
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, replace ? GL_REPLACE : GL_MODULATE);
        texReplace_ = wanted;
    }
    void clientState(GLenum array, bool on);
    void blendFunc(GLenum src, GLenum dst) {
        if (blendKnown_ && blendSrc_ == src && blendDst_ == dst) {
            ++dropped_;
            return;
        }
        glBlendFunc(src, dst);
        blendSrc_ = src;
        blendDst_ = dst;
        blendKnown_ = true;
    }
    void color4ub(GLubyte r, GLubyte g, GLubyte b, GLubyte a) {
        const std::uint32_t packed =
            static_cast<std::uint32_t>(r) | static_cast<std::uint32_t>(g) << 8 |
            static_cast<std::uint32_t>(b) << 16 | static_cast<std::uint32_t>(a) << 24;
        if (colorKnown_ && color_ == packed) {
            ++dropped_;
            return;
        }
        glColor4ub(r, g, b, a);
        color_ = packed;
        colorKnown_ = true;
    }
    /// The current colour was set outside the cache (glColor4f) or left undefined by a draw.
    void forgetColor() { colorKnown_ = false; }
    /// GL unbinds a deleted texture.
    void textureDeleted(GLuint name) {
        if (textureKnown_ && texture_ == name) {
            texture_ = 0;
        }
    }
    bool colorArrayEnabled() const { return colorArray_ == kOn; }
    /// Whether the director blends (GL_BLEND), kept by the director.
    void setBlendingEnabled(bool on) { blendingEnabled_ = on; }
    /// Forgets everything: the next request of each state reaches GL.
    void invalidate();
    /// Calls the cache kept from GL since the program started (for tests and profiling).
    unsigned long long droppedCalls() const { return dropped_; }

    // --- batching
    /// Batching follows the director's setting from the next outermost visit on.
    void requestBatching(bool on) {
        requested_ = on;
        if (visitDepth_ == 0) {
            batching_ = on;
        }
    }
    bool isBatching() const { return batching_; }
    /// Counts visits, so that the setting changes only between whole visits.
    void enterVisit() {
        if (visitDepth_++ == 0) {
            batching_ = requested_;
        }
    }
    void leaveVisit() { --visitDepth_; }

    /// The node space of the node being visited, relative to the outermost visit's.
    const EngineAffineTransform& world() const { return world_; }
    void setWorld(const EngineAffineTransform& world) {
        releaseMatrix();
        world_ = world;
    }
    /// A fresh outermost space (a render target's), until popRoot().
    void pushRoot();
    void popRoot();

    /// A quad in node space (bottom-left, bottom-right, top-left, top-right, as a strip) with
    /// one colour; opaque when the texture and the colour are.
    void appendQuad(GLuint texture, GLenum src, GLenum dst, const float xy[8], const float st[8],
                    const GLubyte rgba[4], bool opaque);
    /// Triangles in node space; colours per vertex (4 bytes each) or one for all.
    void appendTriangles(GLuint texture, GLenum src, GLenum dst, const float* xy, const float* st,
                         std::size_t vertexCount, const GLubyte* rgba, bool colourPerVertex);
    /// Draws what is pending.
    void flush();
    /// Before any draw that is not batched: the pending batch goes first.
    void beforeDirectDraw() {
        if (!vertices_.empty()) {
            flush();
        }
    }
    /// GL's model-view matrix follows world() for a draw that is not batched.
    void syncMatrix();
    /// Back to the outermost visit's matrix.
    void releaseMatrix() {
        if (matrixPushed_) {
            glPopMatrix();
            matrixPushed_ = false;
        }
    }

  private:
    enum Known : std::uint8_t { kUnknown, kOff, kOn };
    struct Vertex {
        float x, y, s, t;
        GLubyte rgba[4];
    };

    EngineDrawState() = default;
    void setCap(Known& known, GLenum cap, bool on) {
        if (known == (on ? kOn : kOff)) {
            ++dropped_;
            return;
        }
        if (on) {
            glEnable(cap);
        } else {
            glDisable(cap);
        }
        known = on ? kOn : kOff;
    }
    void noteColour(const GLubyte rgba[4]) {
        if (oneColour_ && !vertices_.empty()) {
            const GLubyte* first = vertices_.front().rgba;
            oneColour_ = first[0] == rgba[0] && first[1] == rgba[1] && first[2] == rgba[2] &&
                         first[3] == rgba[3];
        }
    }
    void startBatch(GLuint texture, GLenum src, GLenum dst) {
        if (!vertices_.empty() &&
            (texture != batchTexture_ || src != batchSrc_ || dst != batchDst_)) {
            flush();
        }
        batchTexture_ = texture;
        batchSrc_ = src;
        batchDst_ = dst;
    }

    GLuint texture_ = 0;
    bool textureKnown_ = false;
    Known texture2D_ = kUnknown;
    Known texReplace_ = kUnknown;
    Known vertexArray_ = kUnknown;
    Known texCoordArray_ = kUnknown;
    Known colorArray_ = kUnknown;
    GLenum blendSrc_ = 0, blendDst_ = 0;
    bool blendKnown_ = false;
    std::uint32_t color_ = 0;
    bool colorKnown_ = false;
    bool blendingEnabled_ = true;
    unsigned long long dropped_ = 0;

    bool requested_ = false;
    bool batching_ = false;
    int visitDepth_ = 0;
    EngineAffineTransform world_;
    std::vector<EngineAffineTransform> roots_;
    bool matrixPushed_ = false;
    // Quads share their corners through 16-bit indices: a batch holds at most this many.
    static constexpr std::size_t kMaxVertices = 65536;
    void makeRoom(std::size_t vertexCount);

    std::vector<Vertex> vertices_;
    std::vector<GLushort> indices_;
    bool oneColour_ = true;  // every pending vertex has the first one's colour
    bool opaque_ = true;     // every pending quad is opaque
    GLuint batchTexture_ = 0;
    GLenum batchSrc_ = 0, batchDst_ = 0;
};

/// The draw calls made since the director's frame began; every engine draw goes through
/// drawArrays.
inline unsigned int& drawCallCount() {
    static unsigned int count = 0;
    return count;
}

inline void drawArrays(GLenum mode, GLint first, GLsizei count) {
    EngineDrawState& state = EngineDrawState::shared();
    state.beforeDirectDraw();
    state.syncMatrix();
    ++drawCallCount();
    glDrawArrays(mode, first, count);
    if (state.colorArrayEnabled()) {
        state.forgetColor();  // a colour array leaves the current colour undefined
    }
}

inline void useTexturedQuad(GLuint texture) {
    EngineDrawState& state = EngineDrawState::shared();
    state.beforeDirectDraw();
    state.bindTexture(texture);
    state.enableTexture2D(true);
    state.textureReplaces(false);
    state.clientState(GL_VERTEX_ARRAY, true);
    state.clientState(GL_TEXTURE_COORD_ARRAY, true);
    state.clientState(GL_COLOR_ARRAY, false);
}

inline void useUntexturedDraw() {
    EngineDrawState& state = EngineDrawState::shared();
    state.beforeDirectDraw();
    state.enableTexture2D(false);
    state.clientState(GL_VERTEX_ARRAY, true);
    state.clientState(GL_TEXTURE_COORD_ARRAY, false);
    state.clientState(GL_COLOR_ARRAY, false);
}

inline void clientState(GLenum array, bool on) {
    EngineDrawState& state = EngineDrawState::shared();
    state.beforeDirectDraw();
    state.clientState(array, on);
}

inline void color4ub(GLubyte r, GLubyte g, GLubyte b, GLubyte a) {
    EngineDrawState& state = EngineDrawState::shared();
    state.beforeDirectDraw();
    state.color4ub(r, g, b, a);
}

inline void applyBlend(unsigned int src, unsigned int dst) {
    EngineDrawState& state = EngineDrawState::shared();
    state.beforeDirectDraw();
    state.blendFunc(src, dst);
}

/// For anything that changes what or where GL draws without drawing (scissor, viewport, render
/// target, texture contents): the pending batch must be drawn under the old state.
inline void flushBatch() {
    EngineDrawState::shared().beforeDirectDraw();
}

/// Whether draw() should append to the batch instead of drawing.
inline bool batching() {
    return EngineDrawState::shared().isBatching();
}

/// Triangles of one texture and one colour in node space (two floats a vertex in each list):
/// joined to the batch when batching, else drawn at once.
inline void drawTexturedTriangles(GLuint texture, GLenum src, GLenum dst,
                                  const std::vector<float>& xy, const std::vector<float>& st,
                                  const GLubyte rgba[4]) {
    if (batching()) {
        EngineDrawState::shared().appendTriangles(texture, src, dst, xy.data(), st.data(),
                                                  xy.size() / 2, rgba, false);
        return;
    }
    useTexturedQuad(texture);
    applyBlend(src, dst);
    color4ub(rgba[0], rgba[1], rgba[2], rgba[3]);
    glVertexPointer(2, GL_FLOAT, 0, xy.data());
    glTexCoordPointer(2, GL_FLOAT, 0, st.data());
    drawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(xy.size() / 2));
}

}  // namespace detail
}  // namespace engine
