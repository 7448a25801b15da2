// The view over a context the host made: it draws into whatever the host keeps current and
// follows the host to a new context after a loss.
#include <gtest/gtest.h>

#include <memory>

#include "app/HostContextGLView.h"
#include "engine/EngineGLInfo.h"
#include "engine/EngineHeadlessGLView.h"

namespace {

TEST(HostContextGLViewTest, FollowsTheHostsCurrentContext) {
    // The host's surface: a headless context, current on this thread.
    std::unique_ptr<engine::EngineHeadlessGLView> host(
        engine::EngineHeadlessGLView::create(64, 96));
    ASSERT_NE(host, nullptr);
    ASSERT_TRUE(HostContextGLView::hasCurrentContext());
    std::unique_ptr<HostContextGLView> view(HostContextGLView::createForCurrentContext());
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->isOpenGLReady());
    unsigned int generation = engine::EngineGLInfo::getContextGeneration();
    EXPECT_TRUE(view->makeCurrent());
    EXPECT_EQ(engine::EngineGLInfo::getContextGeneration(), generation);

    // The host loses its context and makes a new one: the view takes it and tells the engine.
    ASSERT_TRUE(host->recreateContext());
    generation = engine::EngineGLInfo::getContextGeneration();
    EXPECT_TRUE(view->adoptNewContext());
    EXPECT_GT(engine::EngineGLInfo::getContextGeneration(), generation);
    EXPECT_TRUE(view->isOpenGLReady());
    EXPECT_FALSE(engine::EngineGLInfo::getVersion().empty());
}

TEST(HostContextGLViewTest, NothingWithoutACurrentContext) {
    EXPECT_FALSE(HostContextGLView::hasCurrentContext());
    EXPECT_EQ(HostContextGLView::createForCurrentContext(), nullptr);
}

}  // namespace
