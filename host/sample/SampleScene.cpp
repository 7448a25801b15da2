#include "SampleScene.h"

#include <cstddef>
#include <cstdint>

#include "SampleClipNode.h"
#include "SampleLineNode.h"
#include "engine/EngineImage.h"
#include "engine/EngineLayerColor.h"
#include "engine/EngineLog.h"
#include "engine/EngineScene.h"
#include "engine/EngineSprite.h"
#include "engine/EngineTexture.h"

using namespace engine;

namespace {

const uint8_t kSpritePng[] = {
#include "SampleSpritePng.inc"
};

EngineSprite* spriteAt(EngineTexture* texture, float x, float y) {
    EngineSprite* sprite = EngineSprite::createWithTexture(texture);
    if (sprite != nullptr) {
        sprite->setPosition(x, y);
    }
    return sprite;
}

}  // namespace

EngineTexture* SampleScene::createSpriteTexture() {
    auto* image = new EngineImage();
    if (!image->initWithImageData(kSpritePng, sizeof kSpritePng)) {
        engineLog("zrsample: the embedded sprite picture cannot be decoded");
        image->release();
        return nullptr;
    }
    auto* texture = new EngineTexture();
    bool ok = texture->initWithImage(image);
    image->release();
    return autoreleasedOrNull(texture, ok);
}

EngineScene* SampleScene::create(EngineTexture* texture) {
    EngineScene* scene = EngineScene::node();
    if (scene == nullptr || texture == nullptr) {
        return nullptr;
    }
    scene->addChild(EngineLayerColor::create(EngineColor4B{30, 40, 70, 255}, kWidth, kHeight), -10);

    // A row of sprites along the top; the middle one turned and doubled.
    EngineSprite* plain = spriteAt(texture, 60, 260);
    EngineSprite* turned = spriteAt(texture, 150, 250);
    EngineSprite* flipped = spriteAt(texture, 240, 260);
    if (plain == nullptr || turned == nullptr || flipped == nullptr) {
        return nullptr;
    }
    turned->setRotation(30);
    turned->setScale(2);
    flipped->setFlipX(true);
    scene->addChild(plain);
    scene->addChild(turned);
    scene->addChild(flipped);

    // Nested clips: green fills the outer box, red only the part of the inner box inside it.
    SampleClipNode* outer = SampleClipNode::create(EngineRect(260, 40, 180, 140));
    SampleClipNode* inner = SampleClipNode::create(EngineRect(320, 80, 180, 140));
    outer->addChild(EngineLayerColor::create(EngineColor4B{40, 180, 60, 255}, kWidth, kHeight));
    inner->addChild(EngineLayerColor::create(EngineColor4B{200, 30, 30, 255}, kWidth, kHeight));
    EngineSprite* clipped = spriteAt(texture, 440, 180);  // on the corner of both boxes
    if (clipped == nullptr) {
        return nullptr;
    }
    clipped->setScale(3);
    inner->addChild(clipped);
    outer->addChild(inner);
    scene->addChild(outer);

    // A thick yellow line along the bottom.
    scene->addChild(SampleLineNode::create(EnginePoint(20, 20), EnginePoint(240, 20),
                                           EngineColor4B{255, 230, 0, 255}, 6));

    // A half-transparent group: a white panel and a sprite on it, both at half strength.
    EngineNode* group = EngineNode::node();
    group->setAlpha(0.5f);
    group->addChild(EngineLayerColor::create(EngineColor4B{255, 255, 255, 255}, 100, 100));
    EngineSprite* faded = spriteAt(texture, 70, 70);
    if (faded == nullptr) {
        return nullptr;
    }
    group->addChild(faded);
    group->setPosition(20, 50);
    scene->addChild(group);
    return scene;
}
