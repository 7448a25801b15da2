/*
 * Draws each live particle as an upright square made of two triangles. drawParticles builds
 * vertex, texture coordinate and colour arrays in the node's space, then either adds them to the
 * shared batch or draws them at once with client arrays. The batch is used only for textured
 * systems while batching is on. The arrays are members, so their storage is reused between frames.
 */
#include "engine/EngineParticleSystemQuad.h"

#include <GLES/gl.h>

#include "engine/EngineDrawState_private.h"
#include "engine/EngineParticleSimulation.h"
#include "engine/EngineTexture.h"

namespace engine {

EngineParticleSystemQuad* EngineParticleSystemQuad::create(const std::string& plistFile) {
    auto* system = new EngineParticleSystemQuad();
    return autoreleasedOrNull(system, system->initWithFile(plistFile));
}

EngineParticleSystemQuad* EngineParticleSystemQuad::create(const EngineParticleConfig& config) {
    auto* system = new EngineParticleSystemQuad();
    return autoreleasedOrNull(system, system->initWithConfig(config));
}

void EngineParticleSystemQuad::drawParticles(float alpha) {
    const std::vector<EngineParticle>& particles = simulation_->getParticles();
    const EnginePoint origin = particleOrigin();
    EngineTexture* texture = getTexture();
    const bool textured = texture != nullptr && texture->getName() != 0;
    const float maxS = textured ? texture->getMaxS() : 1;
    const float maxT = textured ? texture->getMaxT() : 1;
    vertices_.clear();
    texCoords_.clear();
    colors_.clear();
    for (const EngineParticle& p : particles) {
        // The position is the centre of the square: size 8 at (10, 20) covers x 6 to 14 and y 16
        // to 24. A particle shrunk to 0 adds no vertices.
        const float half = p.size > 0 ? p.size / 2 : 0;
        if (half <= 0) {
            continue;
        }
        const float x1 = origin.x + p.position.x - half, x2 = origin.x + p.position.x + half;
        const float y1 = origin.y + p.position.y - half, y2 = origin.y + p.position.y + half;
        // Two triangles sharing the diagonal from (x2, y1) to (x1, y2). The coordinate table below
        // must list its corners in the same order; the bottom edge y1 takes maxT so that the
        // picture stands upright.
        const float v[12] = {x1, y1, x2, y1, x1, y2, x2, y1, x2, y2, x1, y2};
        // Row 0 of the texture is the top of the picture.
        const float t[12] = {0, maxT, maxS, maxT, 0, 0, maxS, maxT, maxS, 0, 0, 0};
        vertices_.insert(vertices_.end(), v, v + 12);
        texCoords_.insert(texCoords_.end(), t, t + 12);
        // One colour per vertex, so each particle adds 12 position floats, 12 texture floats and 6
        // colours.
        colors_.insert(colors_.end(), 6, vertexColor(p.color, alpha));
    }
    // Leaves before any blend or array state is touched.
    if (vertices_.empty()) {
        return;
    }
    if (textured && detail::batching()) {
        // The cast below reads the colours as a flat run of bytes, four per vertex, which holds
        // only while the struct has no padding.
        static_assert(sizeof(EngineColor4B) == 4, "colours are vertex bytes");
        // The blend factors travel with the triangles, as applyBlend is not called on this path.
        detail::EngineDrawState::shared().appendTriangles(
            texture->getName(), blendSource(), blendDestination(), vertices_.data(),
            texCoords_.data(), vertices_.size() / 2,
            reinterpret_cast<const GLubyte*>(colors_.data()), true);
        return;
    }
    detail::applyBlend(blendSource(), blendDestination());
    if (textured) {
        detail::useTexturedQuad(texture->getName());
        glTexCoordPointer(2, GL_FLOAT, 0, texCoords_.data());
    } else {
        detail::useUntexturedDraw();
    }
    detail::clientState(GL_COLOR_ARRAY, true);
    // GL reads these arrays from client memory during the draw call, so they must not change
    // before it.
    glVertexPointer(2, GL_FLOAT, 0, vertices_.data());
    glColorPointer(4, GL_UNSIGNED_BYTE, 0, colors_.data());
    // Two floats make a vertex: 10 visible particles give 120 floats and 60 vertices.
    detail::drawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices_.size() / 2));
}

}  // namespace engine
