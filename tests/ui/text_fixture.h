#pragma once

// Drawing tests of the text nodes: the GL fixture with resource names resolved in development
// mode under tests/ui/data/, where "asset/fnt/testBFG.fnt" is a bitmap font of bars whose
// heights encode the characters (see data/make_bar_font.py), so shown numbers read back from
// pixels.

#include <GLES/gl.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "app/AppInformation.h"
#include "support/GLTestContext.h"

namespace zrtest {

class TextTest : public GLTest {
  protected:
    static constexpr const char* kSans = "DejaVu Sans";

    void SetUp() override {
        GLTest::SetUp();
        AppInformation::resetInstanceForTests();
        AppInformation* info = AppInformation::getInstance();
        info->search_file_from_reslib = false;
        info->android_dev_res_path_prefix = std::string(ZR_TEST_SOURCE_DIR) + "/ui/data/";
    }

    void TearDown() override {
        GLTest::TearDown();
        AppInformation::resetInstanceForTests();
    }

    /// The bar-font text drawn in the rectangle (GL coordinates): one character per run of
    /// ink columns, read from the run's height; '?' for a height the font does not have.
    static std::string readBars(int x, int y, int width, int height) {
        static const char kCodes[] = ".0123456789-k";  // a bar is 3 x (code + 1) pixels high
        std::vector<unsigned char> pixels(static_cast<std::size_t>(width) * height * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        auto inkRows = [&](int column) {
            int rows = 0;
            for (int j = 0; j < height; ++j) {
                rows += pixels[(static_cast<std::size_t>(j) * width + column) * 4] > 128 ? 1 : 0;
            }
            return rows;
        };
        std::string text;
        int runHeight = 0;
        for (int i = 0; i <= width; ++i) {
            const int rows = i < width ? inkRows(i) : 0;
            if (rows > 0) {
                runHeight = std::max(runHeight, rows);
                continue;
            }
            if (runHeight > 0) {
                const int code = static_cast<int>(std::lround(runHeight / 3.0)) - 1;
                const bool known = code >= 0 && code < static_cast<int>(sizeof kCodes) - 1;
                text += known ? kCodes[code] : '?';
                runHeight = 0;
            }
        }
        return text;
    }
};

}  // namespace zrtest
