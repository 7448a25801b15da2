#include "engine/EngineScene.h"

#include "engine/EngineDirector.h"

namespace engine {

EngineScene* EngineScene::node() {
    auto* scene = new EngineScene();
    if (!scene->init()) {
        scene->release();
        return nullptr;
    }
    scene->autorelease();
    return scene;
}

bool EngineScene::init() {
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint(EnginePoint(0.5f, 0.5f));
    setContentSize(EngineDirector::sharedDirector()->getWinSize());
    return true;
}

}  // namespace engine
