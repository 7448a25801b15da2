/*
 * Shows a particle system obtained through an installed creator function, so this class needs no
 * knowledge of the factory. After creation, doRest() and removeFromStage() switch the emission on
 * and off while the node itself is kept.
 */
#include "ui/ZrMovieClipParticleElement.h"

#include "engine/EngineLog.h"
#include "engine/EngineParticleSystem.h"
#include "movieclip/ZrMovieClipElementInfo.h"

namespace velk {

// Null until ZrMovieClipFactory::init() installs the creator.
ZrMovieClipParticleElement::CreateParticleFunc ZrMovieClipParticleElement::createParticleFunc =
    nullptr;

void ZrMovieClipParticleElement::setPInfo(ZrMovieClipElementInfo* value) {
    ZrMovieClipElement::setPInfo(value);
    particleInfo = static_cast<ZrMovieClipParticleElementInfo*>(value);
}

void ZrMovieClipParticleElement::createSelf() {
    if (particleInfo == nullptr) {
        return;
    }
    if (createParticleFunc != nullptr) {
        particleSystem =
            createParticleFunc(particleInfo->particle.c_str(), particleInfo->particleType);
    }
    // Covers both a missing creator and a creator that returned null, so the message can also
    // appear when no file was looked for. The element then has no node, and the later restart and
    // stop calls do nothing.
    if (particleSystem == nullptr) {
        engine::engineLog("file not found: %s", particleInfo->particle.c_str());
        return;
    }
    setNode(particleSystem);
    particleSystem->isTouchEnable = false;
    particleSystem->isTouchChildren = false;
    updateByInfo();
}

void ZrMovieClipParticleElement::doRest() {
    if (particleSystem != nullptr) {
        particleSystem->resetSystem();
    }
}

void ZrMovieClipParticleElement::removeFromStage() {
    if (particleSystem != nullptr) {
        particleSystem->stopSystem();
    }
}

}  // namespace velk
