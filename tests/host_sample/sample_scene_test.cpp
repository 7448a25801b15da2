/*
 * Runs the sample program as a separate process and checks the picture it leaves behind. Each test
 * passes its arguments to runSample, which forks, execs and hands back the exit status. The first
 * test then loads the written PNG and compares chosen pixels with expected colours, through near
 * and pixelAtGL. The second checks that a missing or unusable output path ends in a failing status
 * and no file.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/EngineImage.h"
#include "support/GLTestContext.h"
#include "support/ProgramRun.h"
#include "support/ScratchDir.h"
#include "support/TestFiles.h"

using engine::EngineColor4B;
using engine::EngineImage;
using zrtest::rgba;

namespace {

// Runs zrsample with the arguments (no shell between) and returns its exit status, -1 when it
// did not exit normally.
int runSample(const std::vector<std::string>& args) {
    std::vector<std::string> command = zrtest::programCommand(ZR_SAMPLE_EXE, args);
    // Made before the fork: the child only execs.
    std::vector<char*> argv = zrtest::execPointers(command);
    pid_t pid = fork();
    if (pid == 0) {
        execv(command[0].c_str(), argv.data());
        // Reached only when execv fails. _exit skips the exit handlers and stdio buffers copied
        // from the parent, which would otherwise run or flush twice.
        _exit(127);
    }
    int status = 0;
    // The pid test comes first: waitpid with -1 would wait for any child.
    if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) {
        return -1;
    }
    return WEXITSTATUS(status);
}

class SampleSceneTest : public ::testing::Test {
  protected:
    zrtest::ScratchDir scratch_{(std::filesystem::temp_directory_path() / "zr-sample-").string()};
    // Initialised from scratch_, so it must stay declared after it.
    const std::string dir_ = scratch_.path();
};

// A pixel of the image at GL coordinates (origin lower left), as the frame was drawn.
EngineColor4B pixelAtGL(const EngineImage& image, int x, int y) {
    // Rows are stored top first with four bytes a pixel, so y is flipped: in a 480x320 image (60,
    // 260) is row 59, byte (59 * 480 + 60) * 4 = 113520. Coordinates are not range-checked.
    const uint8_t* p =
        image.getData() +
        (static_cast<std::size_t>(image.getHeight() - 1 - y) * image.getWidth() + x) * 4;
    return EngineColor4B{p[0], p[1], p[2], p[3]};
}

::testing::AssertionResult near(const EngineImage& image, int x, int y,
                                const EngineColor4B& expected, int tolerance) {
    EngineColor4B got = pixelAtGL(image, x, y);
    auto close = [tolerance](int a, int b) { return std::abs(a - b) <= tolerance; };
    if (close(got.r, expected.r) && close(got.g, expected.g) && close(got.b, expected.b) &&
        close(got.a, expected.a)) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "(" << x << ", " << y << ") is " << zrtest::toString(got) << ", expected "
           << zrtest::toString(expected);
}

}  // namespace

TEST_F(SampleSceneTest, WritesTheSceneAsAPng) {
    const std::string out = dir_ + "/scene.png";
    ASSERT_EQ(runSample({out}), 0);
    ASSERT_TRUE(std::filesystem::exists(out));
    EngineImage* image = EngineImage::createWithImageFile(out);  // autoreleased
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->getWidth(), 480);
    EXPECT_EQ(image->getHeight(), 320);
    struct Probe {
        int x, y;
        EngineColor4B colour;
        const char* what;
    };
    // The panel probe is white at half strength over the background: (30 + 255) / 2 is about 142,
    // and likewise 147 and 162. The tolerance of 3 used below absorbs such rounding.
    const Probe probes[] = {
        {470, 310, rgba(30, 40, 70), "background"},
        {60, 260, rgba(255, 160, 0), "centre of the plain sprite"},
        {100, 20, rgba(255, 230, 0), "the line"},
        {300, 60, rgba(40, 180, 60), "outer clip only"},
        {350, 100, rgba(200, 30, 30), "both clips"},
        {350, 200, rgba(30, 40, 70), "inner box above the outer one: clipped away"},
        {450, 100, rgba(30, 40, 70), "inner box right of the outer one: clipped away"},
        {30, 60, rgba(142, 147, 162), "half-transparent white panel"},
    };
    for (const Probe& p : probes) {
        EXPECT_TRUE(near(*image, p.x, p.y, p.colour, 3)) << p.what;
    }
}

TEST_F(SampleSceneTest, FailsClearlyWithoutAUsablePath) {
    EXPECT_NE(runSample({}), 0);
    EXPECT_NE(runSample({dir_ + "/no/such/folder/scene.png"}), 0);
    EXPECT_FALSE(std::filesystem::exists(dir_ + "/no/such/folder/scene.png"));
}
