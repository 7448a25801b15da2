#pragma once

// Movie-clip tests: the GL fixture with resource names resolved in development mode under
// tests/ui/data/movieclip/. The content is what zrclip builds from clips.json there (into the
// build tree, ZR_CLIP_CONTENT_DIR), beside handwritten.plist for what zrclip refuses to write;
// both loaded through LoadInfoLib as a game loads them. Time moves only through advance().

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/AppInformation.h"
#include "engine/EngineNode.h"
#include "engine/EngineScheduler.h"
#include "engine/EngineSpriteFrame.h"
#include "engine/EngineSpriteFrameCache.h"
#include "movieclip/ZrMovieClipInfoLib.h"
#include "movieclip/ZrStringIntDict.h"
#include "movieclip/ZrTextureInfoLib.h"
#include "support/GLTestContext.h"
#include "ui/LoadInfoLib.h"
#include "ui/ZrMovieClip.h"
#include "ui/ZrMovieClipElement.h"

namespace zrtest {

class MovieClipTest : public GLTest {
  protected:
    void SetUp() override {
        GLTest::SetUp();
        AppInformation::resetInstanceForTests();
        AppInformation* info = AppInformation::getInstance();
        info->search_file_from_reslib = false;
        info->android_dev_res_path_prefix = dataDir();
        loadContent();
        drawFrame();  // the scene starts running, so clips added to it are on stage
    }

    void TearDown() override {
        GLTest::TearDown();
        velk::LoadInfoLib::clearInfoLib();
        AppInformation::resetInstanceForTests();
    }

    static std::string dataDir() { return std::string(ZR_TEST_SOURCE_DIR) + "/ui/data/movieclip/"; }
    /// zrclip's output for clips.json.
    static std::string contentDir() { return std::string(ZR_CLIP_CONTENT_DIR) + "/"; }

    /// Loads both symbol indexes and the texture index. zrclip's index keys leave the extension
    /// out and its files lie in the build tree; the names are made when an index is read, so
    /// the prefixes are set for that read only.
    static void loadContent() {
        velk::ZrMovieClipInfoLib::animFileUrlPreStr = contentDir();
        velk::ZrTextureInfoLib::textureFileUrlPreStr = contentDir();
        velk::ZrMovieClipInfoLib::animFileExtensionStr = ".plist";
        velk::ZrTextureInfoLib::textureFileExtensionStr = ".plist";
        velk::LoadInfoLib::loadInfoLib((contentDir() + "clips.symbols.plist").c_str(),
                                       (contentDir() + "clips.textures.plist").c_str());
        velk::ZrMovieClipInfoLib::animFileUrlPreStr.clear();
        velk::ZrTextureInfoLib::textureFileUrlPreStr.clear();
        velk::LoadInfoLib::loadInfoLib("handwritten.symbols.plist", nullptr);
        velk::ZrMovieClipInfoLib::animFileExtensionStr.clear();
        velk::ZrTextureInfoLib::textureFileExtensionStr.clear();
    }

    /// Where the built atlas placed a frame.
    static engine::EngineRect frameRect(const char* frame) {
        engine::EngineSpriteFrame* f =
            engine::EngineSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(frame);
        EXPECT_NE(f, nullptr) << frame;
        return f != nullptr ? f->getRect() : engine::EngineRect();
    }

    /// A clip of the symbol on the running scene; the test fails when it cannot be made.
    velk::ZrMovieClip* stage(const char* symbol) {
        velk::ZrMovieClip* clip = velk::ZrMovieClip::node(symbol);
        EXPECT_NE(clip, nullptr) << symbol;
        if (clip != nullptr) {
            add(clip);
        }
        return clip;
    }

    /// The id of a library name (-1 when it was never interned).
    static int libId(const char* name) {
        int id = -1;
        velk::ZrMovieClipInfoLib::instance()->getLibNameStringToInt()->getInt(name, id);
        return id;
    }

    /// The nodes of every instance the sprite made for a library name, in creation order.
    static std::vector<engine::EngineNode*> instanceNodes(velk::ZrSimpleSprite* sprite,
                                                          const char* libName) {
        std::vector<engine::EngineNode*> nodes;
        auto found = sprite->getElementCache().find(libId(libName));
        if (found != sprite->getElementCache().end()) {
            for (const velk::SymbolInstanceInfo& instance : found->second) {
                nodes.push_back(instance.element->getNode());
            }
        }
        return nodes;
    }

    /// The node of the first instance of a library name; null when there is none.
    static engine::EngineNode* instanceNode(velk::ZrSimpleSprite* sprite, const char* libName) {
        std::vector<engine::EngineNode*> nodes = instanceNodes(sprite, libName);
        return nodes.empty() ? nullptr : nodes.front();
    }

    /// Engine frames of dt seconds each, through the scheduler (the driver node's update).
    static void advance(float dt, int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            engine::EngineScheduler::sharedScheduler()->tick(dt);
        }
    }
};

}  // namespace zrtest
