/*
 * Draws the live particles as GL points. drawParticles copies them into three parallel arrays,
 * sets blending and texture state, and then issues one draw for all of them or one per particle,
 * depending on the GL's extensions. The arrays are members so that their storage is reused from
 * frame to frame. State switched on directly through GL is switched off again before the method
 * returns.
 */
#include "engine/EngineParticleSystemPoint.h"

#include <GLES/gl.h>

#include "engine/EngineDirector.h"
#include "engine/EngineDrawState_private.h"
#include "engine/EngineGLInfo.h"
#include "engine/EngineParticleSimulation.h"
#include "engine/EngineTexture.h"

namespace engine {

EngineParticleSystemPoint* EngineParticleSystemPoint::create(const std::string& plistFile) {
    auto* system = new EngineParticleSystemPoint();
    return autoreleasedOrNull(system, system->initWithFile(plistFile));
}

EngineParticleSystemPoint* EngineParticleSystemPoint::create(const EngineParticleConfig& config) {
    auto* system = new EngineParticleSystemPoint();
    return autoreleasedOrNull(system, system->initWithConfig(config));
}

void EngineParticleSystemPoint::drawParticles(float alpha) {
    const std::vector<EngineParticle>& particles = simulation_->getParticles();
    const EnginePoint origin = particleOrigin();
    const float factor = EngineDirector::sharedDirector()->getContentScaleFactor();
    positions_.clear();
    sizes_.clear();
    colors_.clear();
    for (const EngineParticle& p : particles) {
        // Skipped before anything is appended, so that entry i of the sizes and colours keeps
        // matching the coordinate pair i.
        if (!(p.size > 0)) {
            continue;
        }
        positions_.push_back(origin.x + p.position.x);
        positions_.push_back(origin.y + p.position.y);
        // GL measures point size in pixels: a size of 8 points at a scale factor of 2 becomes 16.
        sizes_.push_back(p.size * factor);
        colors_.push_back(vertexColor(p.color, alpha));
    }
    if (positions_.empty()) {
        return;
    }
    EngineTexture* texture = getTexture();
    detail::applyBlend(blendSource(), blendDestination());
    // Without the extension a textured system falls back to plain coloured points. Its blending
    // and colours still both follow the texture, so they remain consistent.
    const bool sprites = texture != nullptr && texture->getName() != 0 &&
                         EngineGLInfo::hasExtension("GL_OES_point_sprite");
    if (sprites) {
        detail::useTexturedQuad(texture->getName());
        // GL_COORD_REPLACE_OES generates the coordinates across each point, so no coordinate array
        // is supplied and none may stay enabled.
        detail::clientState(GL_TEXTURE_COORD_ARRAY, false);
        glEnable(GL_POINT_SPRITE_OES);
        glTexEnvi(GL_POINT_SPRITE_OES, GL_COORD_REPLACE_OES, GL_TRUE);
    } else {
        detail::useUntexturedDraw();
    }
    detail::clientState(GL_COLOR_ARRAY, true);
    glVertexPointer(2, GL_FLOAT, 0, positions_.data());
    glColorPointer(4, GL_UNSIGNED_BYTE, 0, colors_.data());
    const auto count = static_cast<GLsizei>(sizes_.size());
    // Point size arrays are part of ES 1.1; a GL that lacks them gets one draw per particle.
    if (EngineGLInfo::hasExtension("GL_OES_point_size_array")) {
        glEnableClientState(GL_POINT_SIZE_ARRAY_OES);
        glPointSizePointerOES(GL_FLOAT, 0, sizes_.data());
        detail::drawArrays(GL_POINTS, 0, count);
        glDisableClientState(GL_POINT_SIZE_ARRAY_OES);
    } else {
        // The pointers still cover the whole arrays and i picks one vertex; point size is plain GL
        // state here, so it has to be set between draws.
        for (GLsizei i = 0; i < count; ++i) {
            glPointSize(sizes_[static_cast<std::size_t>(i)]);
            detail::drawArrays(GL_POINTS, i, 1);
        }
        // Restores GL's default size for later point drawing.
        glPointSize(1);
    }
    // Left on, coordinate replacement would affect point drawing elsewhere.
    if (sprites) {
        glTexEnvi(GL_POINT_SPRITE_OES, GL_COORD_REPLACE_OES, GL_FALSE);
        glDisable(GL_POINT_SPRITE_OES);
    }
}

}  // namespace engine
