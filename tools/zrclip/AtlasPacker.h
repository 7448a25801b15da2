#pragma once

#include <string>
#include <vector>

namespace clip {

/// Places rectangles on as few power-of-two pages as it can, with stb_rect_pack's skyline
/// packer: each page is filled up to the largest size allowed, and the last one is shrunk to
/// the smallest power-of-two size that still holds what it got.
class AtlasPacker {
  public:
    struct Size {
        int width = 0;
        int height = 0;
    };
    struct Placement {
        int page = -1;
        int x = 0;
        int y = 0;
    };
    struct Page {
        int width = 0;
        int height = 0;
        /// Pixels covered by the rectangles on it (without padding).
        long long usedArea = 0;
    };

    /// maxSize: the largest page side (a power of two); padding: empty pixels between two
    /// rectangles (not along the page's edges).
    AtlasPacker(int maxSize, int padding) : maxSize_(maxSize), padding_(padding) {}

    /// Places every rectangle. False when one of them is larger than a page; then
    /// `oversized` is its index and nothing is placed.
    bool pack(const std::vector<Size>& sizes, std::vector<Placement>& placements,
              std::vector<Page>& pages, int& oversized) const;

    /// Covered pixels over page pixels, over all pages (0 without pages).
    static double fillRatio(const std::vector<Page>& pages);

  private:
    /// Packs the listed rectangles into a width x height page; the ones that fit get their
    /// place, the others page -1. Returns how many fit.
    size_t packInto(const std::vector<Size>& sizes, const std::vector<int>& which, int width,
                    int height, std::vector<Placement>& placements) const;
    /// The smallest power-of-two page that holds all of `which`; false when only the largest
    /// does, or none.
    bool shrink(const std::vector<Size>& sizes, const std::vector<int>& which,
                std::vector<Placement>& placements, Page& page) const;

    int maxSize_;
    int padding_;
};

}  // namespace clip
