/*
 * Collects textured quads and triangles into one vertex and index list and issues them as a single
 * indexed draw, while skipping GL calls whose state is already known. Appending first flushes a
 * batch with another texture or blend function, then transforms the vertices by world_ on the CPU.
 * flush() draws under the outermost matrix and resets the batch flags; unbatched draws get the
 * node's matrix through syncMatrix() instead.
 */
#include "engine/EngineDrawState_private.h"

namespace engine {
namespace detail {

void EngineDrawState::clientState(GLenum array, bool on) {
    Known* known = nullptr;
    switch (array) {
        case GL_VERTEX_ARRAY:
            known = &vertexArray_;
            break;
        case GL_TEXTURE_COORD_ARRAY:
            known = &texCoordArray_;
            break;
        case GL_COLOR_ARRAY:
            known = &colorArray_;
            break;
        default:
            break;
    }
    // kUnknown equals neither value, so the first request after invalidate() goes through. Arrays
    // without a cache slot always reach GL.
    if (known != nullptr && *known == (on ? kOn : kOff)) {
        ++dropped_;
        return;
    }
    if (on) {
        glEnableClientState(array);
    } else {
        glDisableClientState(array);
    }
    if (known != nullptr) {
        *known = on ? kOn : kOff;
    }
}

void EngineDrawState::invalidate() {
    // Just the knowledge is dropped; the pending batch, the matrix and blendingEnabled_ stay as
    // they are.
    textureKnown_ = false;
    texture2D_ = texReplace_ = vertexArray_ = texCoordArray_ = colorArray_ = kUnknown;
    blendKnown_ = false;
    colorKnown_ = false;
}

void EngineDrawState::pushRoot() {
    // Pending vertices are in the old root's space, so they are drawn before world_ starts afresh.
    beforeDirectDraw();
    releaseMatrix();
    roots_.push_back(world_);
    world_ = EngineAffineTransform();
}

void EngineDrawState::popRoot() {
    beforeDirectDraw();
    releaseMatrix();
    if (!roots_.empty()) {
        world_ = roots_.back();
        roots_.pop_back();
    }
}

void EngineDrawState::makeRoom(std::size_t vertexCount) {
    // Index 65535 is the highest a GLushort holds. With 65534 vertices pending, a quad would make
    // 65538, so the batch is flushed and the quad starts a new one.
    if (vertices_.size() + vertexCount > kMaxVertices) {
        flush();
    }
}

void EngineDrawState::appendQuad(GLuint texture, GLenum src, GLenum dst, const float xy[8],
                                 const float st[8], const GLubyte rgba[4], bool opaque) {
    startBatch(texture, src, dst);
    makeRoom(4);
    // Must come after startBatch and makeRoom: a flush in either sets opaque_ back to true and
    // would lose this quad's value.
    opaque_ = opaque_ && opaque;
    const EngineAffineTransform& w = world_;
    Vertex corners[4];
    for (int i = 0; i < 4; ++i) {
        const float x = xy[i * 2], y = xy[i * 2 + 1];
        corners[i] = Vertex{w.a * x + w.c * y + w.tx,
                            w.b * x + w.d * y + w.ty,
                            st[i * 2],
                            st[i * 2 + 1],
                            {rgba[0], rgba[1], rgba[2], rgba[3]}};
    }
    // Compares with the first pending vertex, so it has to run before the corners are inserted; on
    // an empty batch oneColour_ stays true.
    noteColour(rgba);
    const auto first = static_cast<GLushort>(vertices_.size());
    vertices_.insert(vertices_.end(), corners, corners + 4);
    // The strip's two triangles.
    static const GLushort kOrder[6] = {0, 1, 2, 2, 1, 3};
    for (GLushort i : kOrder) {
        // A quad starting at vertex 4 adds 4, 5, 6, 6, 5, 7.
        indices_.push_back(static_cast<GLushort>(first + i));
    }
}

void EngineDrawState::appendTriangles(GLuint texture, GLenum src, GLenum dst, const float* xy,
                                      const float* st, std::size_t vertexCount, const GLubyte* rgba,
                                      bool colourPerVertex) {
    startBatch(texture, src, dst);
    const EngineAffineTransform& w = world_;
    for (std::size_t i = 0; i < vertexCount; ++i) {
        // Whole triangles to a draw, within the reach of 16-bit indices.
        if (i % 3 == 0) {
            makeRoom(3);
            // Repeated for each triangle because a flush in makeRoom resets the flag. Triangles
            // come without opacity information, so they are always blended as asked.
            opaque_ = false;
        }
        indices_.push_back(static_cast<GLushort>(vertices_.size()));
        const float x = xy[i * 2], y = xy[i * 2 + 1];
        const GLubyte* c = colourPerVertex ? rgba + i * 4 : rgba;
        noteColour(c);
        vertices_.push_back(Vertex{w.a * x + w.c * y + w.tx,
                                   w.b * x + w.d * y + w.ty,
                                   st[i * 2],
                                   st[i * 2 + 1],
                                   {c[0], c[1], c[2], c[3]}});
    }
}

void EngineDrawState::flush() {
    if (vertices_.empty()) {
        return;
    }
    // The vertices are in the outermost visit's space.
    releaseMatrix();
    bindTexture(batchTexture_);
    enableTexture2D(true);
    clientState(GL_VERTEX_ARRAY, true);
    clientState(GL_TEXTURE_COORD_ARRAY, true);
    // Opaque pictures drawn over the frame replace what is there: the same pixels without
    // blending, which spares the rasteriser reading the frame.
    const bool over =
        batchDst_ == GL_ONE_MINUS_SRC_ALPHA && (batchSrc_ == GL_SRC_ALPHA || batchSrc_ == GL_ONE);
    // With an alpha of 1 the blend is source * 1 + frame * 0, the source itself. Requiring
    // blendingEnabled_ also means the glEnable below restores what was set.
    const bool replaces = opaque_ && over && blendingEnabled_;
    if (!replaces) {
        blendFunc(batchSrc_, batchDst_);
    }
    const Vertex* v = vertices_.data();
    // Position, texture coordinates and colour are interleaved, so every pointer steps by a whole
    // Vertex.
    glVertexPointer(2, GL_FLOAT, sizeof(Vertex), &v->x);
    glTexCoordPointer(2, GL_FLOAT, sizeof(Vertex), &v->s);
    // One colour for all (the common case) is the current colour, as the unbatched draw has it:
    // the rasteriser then has no colour to interpolate.
    if (oneColour_) {
        clientState(GL_COLOR_ARRAY, false);
        color4ub(v->rgba[0], v->rgba[1], v->rgba[2], v->rgba[3]);
        // Times opaque white is the texel itself: one multiplication less for every pixel.
        textureReplaces(v->rgba[0] == 255 && v->rgba[1] == 255 && v->rgba[2] == 255 &&
                        v->rgba[3] == 255);
    } else {
        textureReplaces(false);
        clientState(GL_COLOR_ARRAY, true);
        glColorPointer(4, GL_UNSIGNED_BYTE, sizeof(Vertex), v->rgba);
    }
    ++drawCallCount();
    if (replaces) {
        glDisable(GL_BLEND);
    }
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(indices_.size()), GL_UNSIGNED_SHORT,
                   indices_.data());
    if (replaces) {
        glEnable(GL_BLEND);
    }
    if (!oneColour_) {
        // Drawing with a colour array leaves GL's current colour undefined, so the cached one may
        // not suppress the next glColor4ub.
        forgetColor();
    }
    // Cleared after the draw, since GL reads the arrays from this memory during glDrawElements.
    // The flags return to true, the neutral start for an empty batch.
    vertices_.clear();
    indices_.clear();
    oneColour_ = true;
    opaque_ = true;
}

void EngineDrawState::syncMatrix() {
    // An identity world needs no matrix, and matrixPushed_ stops a second draw in the same node
    // from multiplying it in twice. setWorld pops it before the world changes.
    if (!batching_ || matrixPushed_ || world_ == EngineAffineTransform()) {
        return;
    }
    float m[16];
    world_.toGLMatrix(m);
    glPushMatrix();
    glMultMatrixf(m);
    matrixPushed_ = true;
}

}  // namespace detail
}  // namespace engine
