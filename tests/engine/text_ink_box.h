#pragma once

#include <GLES/gl.h>

#include <algorithm>
#include <vector>

namespace zrtest {

/// Where the frame holds ink (a pixel with any colour component above the threshold) within
/// a rectangle, in GL coordinates (origin at the lower left).
struct InkBox {
    bool any = false;
    int minX = 0, minY = 0, maxX = 0, maxY = 0;

    float centerX() const { return (minX + maxX) / 2.0f; }
    float centerY() const { return (minY + maxY) / 2.0f; }

    static InkBox read(int x, int y, int width, int height, int threshold = 128) {
        std::vector<unsigned char> pixels(static_cast<std::size_t>(width) * height * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        InkBox box;
        for (int j = 0; j < height; ++j) {
            for (int i = 0; i < width; ++i) {
                const unsigned char* p = &pixels[(static_cast<std::size_t>(j) * width + i) * 4];
                if (std::max({p[0], p[1], p[2]}) <= threshold) {
                    continue;
                }
                if (!box.any) {
                    box = InkBox{true, x + i, y + j, x + i, y + j};
                }
                box.minX = std::min(box.minX, x + i);
                box.maxX = std::max(box.maxX, x + i);
                box.minY = std::min(box.minY, y + j);
                box.maxY = std::max(box.maxY, y + j);
            }
        }
        return box;
    }
};

}  // namespace zrtest
