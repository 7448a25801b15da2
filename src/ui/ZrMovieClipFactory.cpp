/*
 * Looks up or creates display nodes by name, and hands two of its creators to the element classes
 * as function pointers. init() has to run before key frame elements are made: the particle
 * element's creator pointer starts null, and without it createSelf() ends with no node. After
 * that, elements reach the atlas and particle lookups here through those pointers.
 */
#include "ui/ZrMovieClipFactory.h"

#include <cstdio>

#include "app/ZrFileUtils.h"
#include "engine/EngineParticleSystemPoint.h"
#include "engine/EngineParticleSystemQuad.h"
#include "engine/EngineSprite.h"
#include "movieclip/ZrMovieClipInfoLib.h"
#include "movieclip/ZrStringIntDict.h"
#include "movieclip/ZrTextureInfoLib.h"
#include "ui/ZrMovieClip.h"
#include "ui/ZrMovieClipBitmapElement.h"
#include "ui/ZrMovieClipParticleElement.h"

namespace velk {

namespace {

constexpr int kQuadParticles = 1;

}  // namespace

void ZrMovieClipFactory::init() {
    ZrSimpleSprite::instanceNameStringToInt =
        ZrMovieClipInfoLib::instance()->getInstanceNameStringToInt();
    ZrMovieClip::initMovieClipUpdateFrame();
    ZrMovieClipBitmapElement::createBitmapFunc = &ZrMovieClipFactory::getBimapDisplayByName;
    ZrMovieClipParticleElement::createParticleFunc = &ZrMovieClipFactory::getParticleByName;
}

ZrMovieClip* ZrMovieClipFactory::getMovieClipByName(const char* name) {
    return name != nullptr ? ZrMovieClip::node(name) : nullptr;
}

ZrSimpleSprite* ZrMovieClipFactory::getSimpleSpriteByName(const char* name) {
    return name != nullptr ? ZrSimpleSprite::node(name) : nullptr;
}

engine::EngineSprite* ZrMovieClipFactory::getBimapDisplayByName(const char* frameName) {
    return ZrTextureInfoLib::instance()->spriteByFrameName(frameName);
}

engine::EngineParticleSystem* ZrMovieClipFactory::getParticleByName(const char* key, int type) {
    if (key == nullptr) {
        return nullptr;
    }
    char path[512];
    // Key "fire" gives "asset/particle/fire.plist". snprintf cuts the path at 511 characters plus
    // the terminator, so an overlong key gives a shortened path and not an overflow.
    std::snprintf(path, sizeof path, "asset/particle/%s.plist", key);
    const char* fullPath = ZrFileUtils::getActualFullPathFromRelativePath(path);
    if (fullPath == nullptr) {
        return nullptr;
    }
    if (type == kQuadParticles) {
        return engine::EngineParticleSystemQuad::create(fullPath);
    }
    return engine::EngineParticleSystemPoint::create(fullPath);
}

bool ZrMovieClipFactory::checkExistByName(const char* name) {
    if (name == nullptr) {
        return false;
    }
    // Only receives the lookup's output; the answer is whether the name was found, not its id.
    int id = 0;
    ZrStringIntDict* names = ZrMovieClipInfoLib::instance()->getLibNameStringToInt();
    if (names != nullptr && names->getInt(name, id)) {
        return true;
    }
    // Also reached when there is no name table. A true result therefore does not tell whether the
    // name suits the clip creators or the bitmap creator.
    return ZrTextureInfoLib::instance()->haveFrame(name);
}

}  // namespace velk
