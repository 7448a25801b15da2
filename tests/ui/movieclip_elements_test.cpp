// The node each element kind makes, how a description is applied to it, and what an element
// that cannot be made leaves behind.
#include <gtest/gtest.h>

#include <string>

#include "engine/EngineParticleSystemPoint.h"
#include "engine/EngineParticleSystemQuad.h"
#include "engine/EngineSprite.h"
#include "movieclip/ZrTextureInfoLib.h"
#include "movieclip_fixture.h"
#include "ui/ZrInputTextNode.h"
#include "ui/ZrMovieClipFactory.h"
#include "ui/ZrNumberTextNode.h"
#include "ui/ZrTextNode.h"

using engine::EngineNode;
using engine::EnginePoint;
using engine::EngineSize;
using velk::ZrMovieClip;

namespace {

// Every test starts with a fresh clip of "AllKinds" on the running scene, so the nodes inspected
// are those built when the clip was made, before any time has passed.
class Elements : public zrtest::MovieClipTest {
  protected:
    // The base SetUp goes first because it loads the indexes that stage() looks the symbol up in.
    // A failed ASSERT here makes gtest skip the test body, so the tests use clip without checking
    // it.
    void SetUp() override {
        MovieClipTest::SetUp();
        clip = stage("AllKinds");
        ASSERT_NE(clip, nullptr);
    }
    // Gives null both when no child carries the name and when the child is of another type, so one
    // null check in a test covers existence and kind.
    template <typename T>
    T* child(const char* name) {
        return dynamic_cast<T*>(clip->getChildByTagStr(name));
    }
    ZrMovieClip* clip = nullptr;
};

TEST_F(Elements, NestedSymbolsBecomeClipsSpritesAndButtons) {
    auto* nested = child<ZrMovieClip>("clip");
    ASSERT_NE(nested, nullptr);
    EXPECT_EQ(nested->getPosition(), EnginePoint(10, 10));
    EXPECT_TRUE(nested->getIsPlaying());
    auto* sprite = child<velk::ZrSimpleSprite>("sprite");
    ASSERT_NE(sprite, nullptr);
    // A movie clip is also a ZrSimpleSprite, so the cast above would succeed for one too; this
    // second cast shows that the node is a plain sprite.
    EXPECT_EQ(dynamic_cast<ZrMovieClip*>(sprite), nullptr);
    EXPECT_NE(sprite->getChildTextByLongTagStr("title"), nullptr);
    EXPECT_NE(child<velk::ZrSimpleSprite>("button"), nullptr);
}

TEST_F(Elements, ABitmapIsACentredSpriteOfItsFrame) {
    auto* bitmap = child<engine::EngineSprite>("bitmap");
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(bitmap->getAnchorPoint(), EnginePoint(0.5f, 0.5f));
    EXPECT_EQ(bitmap->getTextureRect(), frameRect("green.png"));
    EXPECT_EQ(bitmap->getTextureRect().size, EngineSize(16, 16));
    EXPECT_EQ(bitmap->getContentSize(), EngineSize(16, 16));  // half the described 32 x 32
    EXPECT_EQ(bitmap->getPosition(), EnginePoint(40, 40));
    // The size of 16 comes from the content size itself: a scale of 0.5 on a 32 x 32 node would
    // look the same on screen but fail here.
    EXPECT_EQ(bitmap->getScaleX(), 1);
    EXPECT_EQ(bitmap->getAlpha(), 1);
}

TEST_F(Elements, TextKindsTakeTheirBoxFontAndColour) {
    auto* text = child<velk::ZrTextNode>("text");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->getString(), "");  // a plain text starts empty
    EXPECT_EQ(text->getAnchorPoint(), EnginePoint(0, 0));
    EXPECT_EQ(text->getColor(), (engine::EngineColor3B{255, 0, 0}));
    EXPECT_FALSE(text->isTouchEnable);
    EXPECT_FALSE(text->isTouchChildren);

    auto* input = child<velk::ZrInputTextNode>("input");
    ASSERT_NE(input, nullptr);
    EXPECT_EQ(input->getPlaceHolder(), "name");
    EXPECT_EQ(input->getString(), "");
    EXPECT_EQ(input->getColor(), (engine::EngineColor3B{0, 0, 255}));
    EXPECT_TRUE(input->isTouchEnable);  // it must take touches to open the input method

    auto* number = child<velk::ZrNumberTextNode>("number");
    ASSERT_NE(number, nullptr);
    EXPECT_EQ(number->getString(), "42");  // the preset text as it stands
    EXPECT_EQ(number->getColor(), (engine::EngineColor3B{255, 255, 255}));  // (1, 1, 1) kept
    EXPECT_EQ(number->getScale(), 1);
    EXPECT_FALSE(number->isTouchEnable);
}

TEST_F(Elements, ShapesRectsAndParticles) {
    // Looked up by library name through the element cache, not by tag string, since no instance
    // name is applied to a shape.
    std::vector<EngineNode*> shapes = instanceNodes(clip, "shape");
    ASSERT_EQ(shapes.size(), 1u);
    ASSERT_NE(shapes[0], nullptr);
    EXPECT_EQ(shapes[0]->getPosition(), EnginePoint(0, 0));  // nothing applied to a shape
    EXPECT_EQ(shapes[0]->getParent(), clip);

    EngineNode* rect = clip->getChildByTagStr("rect");
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->getContentSize(), EngineSize(40, 30));
    EXPECT_EQ(rect->getPosition(), EnginePoint(90, 90));

    auto* particles = child<engine::EngineParticleSystemQuad>("particle");
    ASSERT_NE(particles, nullptr);
    EXPECT_FALSE(particles->isTouchEnable);
    EXPECT_TRUE(particles->isActive());
    // The cache is keyed by library name ("fx"), while the node above was found by its instance
    // name ("particle"); both lead to the same instance.
    velk::ZrMovieClipElement* element = clip->getElementCache().at(libId("fx")).front().element;
    // Taking the element off stage stops the emitter and doRest() starts it again. The node
    // pointer from above is read after the removal, so the test relies on the element keeping its
    // node alive while off stage.
    element->removeFromStage();
    EXPECT_FALSE(particles->isActive());
    element->doRest();
    EXPECT_TRUE(particles->isActive());
}

TEST_F(Elements, AKindThePlayerDoesNotKnowAddsNothing) {
    // Ten kinds, one node each.
    EXPECT_EQ(clip->getChildrenCount(), 10u);
    // A bitmap beside an element of kind 12 (hand-written: zrclip knows no such kind).
    ZrMovieClip* odd = stage("UnknownKind");
    ASSERT_NE(odd, nullptr);
    // The cache has no entry at all, rather than an entry with a null node. An id of -1 would also
    // count 0, so this holds whether or not the name was interned.
    EXPECT_EQ(odd->getElementCache().count(libId("odd")), 0u);
    EXPECT_EQ(odd->getChildByTagStr("unknown"), nullptr);
    EXPECT_EQ(odd->getChildrenCount(), 1u);
}

// A suite of its own, without the "AllKinds" clip, so that the captured log holds only what
// "BadKinds" writes.
class MissingContent : public zrtest::MovieClipTest {};

TEST_F(MissingContent, WhatCannotBeFoundIsLoggedAndLeftOut) {
    // Capturing starts before stage() because the nodes are built, and the failures logged, while
    // the clip is being made.
    testing::internal::CaptureStderr();
    ZrMovieClip* clip = stage("BadKinds");
    const std::string log = testing::internal::GetCapturedStderr();
    ASSERT_NE(clip, nullptr);
    EXPECT_NE(log.find("Nowhere"), std::string::npos) << log;
    EXPECT_NE(log.find("file not found: nope.png"), std::string::npos) << log;
    EXPECT_NE(log.find("file not found: nofile"), std::string::npos) << log;

    // The missing frame shows the stand-in; the other two have no node at all.
    auto* lost = dynamic_cast<engine::EngineSprite*>(clip->getChildByTagStr("lost"));
    ASSERT_NE(lost, nullptr);
    EXPECT_EQ(lost->getTextureRect(), frameRect("homeNormal.png"));
    EXPECT_EQ(clip->getChildByTagStr("missing"), nullptr);
    EXPECT_EQ(clip->getChildByTagStr("nofx"), nullptr);
    EXPECT_EQ(clip->getChildrenCount(), 1u);

    // Building the frame again neither logs again nor adds anything.
    testing::internal::CaptureStderr();
    // Both ways of rebuilding frame 0 are tried under a fresh capture, so a single repeated
    // message from either would make the string non-empty.
    clip->resetToFrame(0);
    clip->updateToFrame(0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(clip->getChildrenCount(), 1u);
}

TEST_F(MissingContent, WithoutTheStandInAMissingFrameShowsNothing) {
    velk::ZrMovieClipFactory::init();
    // Only the texture information is dropped. The symbol index stays loaded, so the clip itself
    // can still be made and just its elements fail.
    velk::ZrTextureInfoLib::instance()->clearInfo();  // homeNormal.png is gone too
    // The messages are expected and not checked here; capturing them and dropping the result keeps
    // them out of the test output.
    testing::internal::CaptureStderr();
    ZrMovieClip* clip = stage("BadKinds");
    testing::internal::GetCapturedStderr();
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->getChildrenCount(), 0u);
}

}  // namespace
