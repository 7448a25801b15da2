// Test entry: drains the autorelease pool after every test so leaks show as sanitizer reports
// of the test that caused them.
#include <gtest/gtest.h>

#include "engine/EngineAutoreleasePool.h"

namespace {
class PoolDrainListener : public ::testing::EmptyTestEventListener {
    void OnTestEnd(const ::testing::TestInfo&) override {
        engine::EngineAutoreleasePool::instance()->drain();
    }
};
}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new PoolDrainListener());
    return RUN_ALL_TESTS();
}
