// zrsample OUT.png: draws the built-in sample scene headless and writes the frame to OUT.png.
#include <cstdio>

#include "SampleScene.h"
#include "engine/EngineAutoreleasePool.h"
#include "engine/EngineDirector.h"
#include "engine/EngineHeadlessGLView.h"
#include "engine/EngineImage.h"
#include "engine/EngineScene.h"
#include "engine/EngineTextureCache.h"

using namespace engine;

namespace {

int fail(const char* what) {
    std::fprintf(stderr, "zrsample: %s\n", what);
    return 1;
}

// Draws one frame of the scene and writes it; the director is set up by the caller.
int drawAndSave(EngineHeadlessGLView* view, const char* path) {
    EngineScene* scene = SampleScene::create(SampleScene::createSpriteTexture());
    if (scene == nullptr) {
        return fail("cannot build the sample scene");
    }
    EngineDirector* director = EngineDirector::sharedDirector();
    director->runWithScene(scene);
    director->drawScene(0);
    view->finish();
    EngineImage* image = view->newImage();
    if (image == nullptr) {
        return fail("cannot read the frame back");
    }
    bool saved = image->saveToFile(path);
    image->release();
    if (!saved) {
        std::fprintf(stderr, "zrsample: cannot write %s\n", path);
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2 || argv[1][0] == '\0') {
        std::fprintf(stderr, "usage: zrsample OUT.png\n");
        return 2;
    }
    EngineHeadlessGLView* view =
        EngineHeadlessGLView::create(SampleScene::kWidth, SampleScene::kHeight);
    if (view == nullptr) {
        return fail("no headless GLES 1.1 context (EGL on Mesa)");
    }
    EngineDirector* director = EngineDirector::sharedDirector();
    director->setContentScaleFactor(1.0f);
    director->setOpenGLView(view);  // the director owns the view from here
    director->setProjection(EngineDirector::kProjection2D);
    int status = drawAndSave(view, argv[1]);
    director->end();
    EngineAutoreleasePool::instance()->drain();
    EngineTextureCache::sharedTextureCache()->removeAllTextures();
    return status;
}
