/*
 * Builds the root node of a tree; init() takes its size from the director's window, so that size
 * must be known beforehand.
 */
#include "engine/EngineScene.h"

#include "engine/EngineDirector.h"

namespace engine {

EngineScene* EngineScene::node() {
    auto* scene = new EngineScene();
    return autoreleasedOrNull(scene, scene->init());
}

bool EngineScene::init() {
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint(EnginePoint(0.5f, 0.5f));
    setContentSize(EngineDirector::sharedDirector()->getWinSize());
    return true;
}

}  // namespace engine
