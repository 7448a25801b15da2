/*
 * Spreads rectangles over pages by repeated trial packing. Each round packs everything still
 * unplaced into a page of the largest size; what fits makes up that page and the rest goes to the
 * next round. When nothing is left over, smaller pages are tried from the smallest area up, and
 * otherwise the page is cut to the power-of-two box around its contents. Trial placements use only
 * page 0 or -1, and pack puts in the real page number when a page is finished.
 */
#include "zrclip/AtlasPacker.h"

#include <stb_rect_pack.h>

#include <algorithm>
#include <utility>

namespace clip {

size_t AtlasPacker::packInto(const std::vector<Size>& sizes, const std::vector<int>& which,
                             int width, int height, std::vector<Placement>& placements) const {
    // Each rectangle carries its padding on the right and below; the page is as much larger,
    // so that rectangles may touch its right and bottom edges.
    int w = width + padding_;
    int h = height + padding_;
    // stb_rect_pack works in exact pixel columns when it has at least as many nodes as the target
    // is wide; with fewer it may round widths up. The nodes must live as long as the context.
    std::vector<stbrp_node> nodes(static_cast<size_t>(w));
    stbrp_context context;
    stbrp_init_target(&context, w, h, nodes.data(), w);
    std::vector<stbrp_rect> rects(which.size());
    for (size_t i = 0; i < which.size(); ++i) {
        // The id carries the index into sizes, so which may be any subset. With padding 2 and a
        // page width of 256, a 256 wide rectangle becomes 258 in a 258 wide target and still fits.
        rects[i].id = which[i];
        rects[i].w = sizes[which[i]].width + padding_;
        rects[i].h = sizes[which[i]].height + padding_;
    }
    stbrp_pack_rects(&context, rects.data(), static_cast<int>(rects.size()));
    size_t packed = 0;
    for (const stbrp_rect& r : rects) {
        Placement& p = placements[r.id];
        if (r.was_packed) {
            p.x = r.x;
            p.y = r.y;
            p.page = 0;
            ++packed;
        } else {
            // Entries not listed in which are left as they were, and x and y mean nothing here.
            p.page = -1;
        }
    }
    return packed;
}

// Every attempt overwrites the placements, so after false they hold the last failed trial.
bool AtlasPacker::shrink(const std::vector<Size>& sizes, const std::vector<int>& which,
                         std::vector<Placement>& placements, Page& page) const {
    long long area = 0;
    int widest = 1;
    int tallest = 1;
    for (int i : which) {
        area += static_cast<long long>(sizes[i].width) * sizes[i].height;
        widest = std::max(widest, sizes[i].width);
        tallest = std::max(tallest, sizes[i].height);
    }
    std::vector<std::pair<int, int>> candidates;
    for (int w = 1; w <= maxSize_; w *= 2) {
        for (int h = 1; h <= maxSize_; h *= 2) {
            bool largest = w == maxSize_ && h == maxSize_;
            // These are only lower bounds that save hopeless attempts; packInto decides. Two
            // 100x100 rectangles cover 20000 pixels, so 128x128 (16384) is dropped and 128x256 is
            // tried. The largest size is left out because the caller has already packed it.
            if (!largest && w >= widest && h >= tallest && static_cast<long long>(w) * h >= area) {
                candidates.emplace_back(w, h);
            }
        }
    }
    // Smallest first; of equal areas the squarer one.
    std::sort(candidates.begin(), candidates.end(), [](const auto& a, const auto& b) {
        long long aa = static_cast<long long>(a.first) * a.second;
        long long ba = static_cast<long long>(b.first) * b.second;
        if (aa != ba) {
            return aa < ba;
        }
        return std::max(a.first, a.second) < std::max(b.first, b.second);
    });
    for (const auto& [w, h] : candidates) {
        if (packInto(sizes, which, w, h, placements) == which.size()) {
            page.width = w;
            page.height = h;
            return true;
        }
    }
    return false;
}

bool AtlasPacker::pack(const std::vector<Size>& sizes, std::vector<Placement>& placements,
                       std::vector<Page>& pages, int& oversized) const {
    placements.assign(sizes.size(), Placement());
    pages.clear();
    oversized = -1;
    // This check also guarantees that the loop below ends: each rectangle fits on an empty page by
    // itself, so every round places at least one.
    for (size_t i = 0; i < sizes.size(); ++i) {
        if (sizes[i].width > maxSize_ || sizes[i].height > maxSize_ || sizes[i].width <= 0 ||
            sizes[i].height <= 0) {
            oversized = static_cast<int>(i);
            return false;
        }
    }
    std::vector<int> remaining(sizes.size());
    for (size_t i = 0; i < sizes.size(); ++i) {
        remaining[i] = static_cast<int>(i);
    }
    std::vector<Placement> trial(sizes.size());
    while (!remaining.empty()) {
        size_t packed = packInto(sizes, remaining, maxSize_, maxSize_, trial);
        Page page{maxSize_, maxSize_, 0};
        std::vector<int> here;
        std::vector<int> rest;
        for (int i : remaining) {
            (trial[i].page == 0 ? here : rest).push_back(i);
        }
        // shrink works on a copy, because the other branch needs the full-size placements intact
        // if it fails.
        std::vector<Placement> smaller(trial);
        if (packed == remaining.size() && shrink(sizes, here, smaller, page)) {
            trial.swap(smaller);
        } else {
            // A full page: cut it down to the power-of-two box of what it holds.
            int right = 1;
            int bottom = 1;
            for (int i : here) {
                right = std::max(right, trial[i].x + sizes[i].width);
                bottom = std::max(bottom, trial[i].y + sizes[i].height);
            }
            // Contents reaching to x 300 and y 90 give a page of 512x128. The positions stay valid
            // since only empty space is cut off.
            page.width = 1;
            page.height = 1;
            while (page.width < right) {
                page.width *= 2;
            }
            while (page.height < bottom) {
                page.height *= 2;
            }
        }
        int index = static_cast<int>(pages.size());
        for (int i : here) {
            placements[i] = {index, trial[i].x, trial[i].y};
            page.usedArea += static_cast<long long>(sizes[i].width) * sizes[i].height;
        }
        pages.push_back(page);
        remaining.swap(rest);
    }
    return true;
}

// Sums areas before dividing, so large pages weigh more: a full 128x128 page and a half-full
// 256x256 page give 49152 / 81920 = 0.6, not 0.75.
double AtlasPacker::fillRatio(const std::vector<Page>& pages) {
    long long used = 0;
    long long total = 0;
    for (const Page& p : pages) {
        used += p.usedArea;
        total += static_cast<long long>(p.width) * p.height;
    }
    return total == 0 ? 0 : static_cast<double>(used) / static_cast<double>(total);
}

}  // namespace clip
