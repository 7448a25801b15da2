// zrclip's atlas packer on 2,000 small images against stb_rect_pack called directly on one
// page (the cost of paging and of shrinking pages to powers of two), and the fill it reaches
// beside a simple shelf packer on the same images.
// Prints the time of both, their ratio, and both fill ratios.
#include <benchmark/benchmark.h>
#include <stb_rect_pack.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <vector>

#include "BenchReport.h"
#include "zrclip/AtlasPacker.h"

namespace {

using clip::AtlasPacker;

const int kImages = 2000;
const int kMaxSize = 1024;
const int kPadding = 2;

// Mean seconds for one packing of the whole image set, written by the two benchmark functions and
// read by main after the run. Each stays 0 when a command line filter leaves its benchmark out.
double g_packer_seconds = 0;
double g_stbrp_seconds = 0;

// Icons, glyphs and sprites: 8 to 40 pixels a side, seeded so that every run packs the same.
const std::vector<AtlasPacker::Size>& images() {
    static const std::vector<AtlasPacker::Size> sizes = [] {
        // The sequence of mt19937 is fixed by the standard but the mapping done by
        // uniform_int_distribution is not, so another standard library may give other sizes from
        // the same seed.
        std::mt19937 random(14);
        std::uniform_int_distribution<int> side(8, 40);
        std::vector<AtlasPacker::Size> out(kImages);
        for (AtlasPacker::Size& s : out) {
            // Values in braces are evaluated left to right, so the width is drawn before the
            // height.
            s = {side(random), side(random)};
        }
        return out;
    }();
    return sizes;
}

// Rows as high as their tallest image, images sorted by height; full pages, the last one cut
// to the power-of-two box of what it holds.
std::vector<AtlasPacker::Page> shelfPack(const std::vector<AtlasPacker::Size>& sizes) {
    std::vector<AtlasPacker::Size> sorted(sizes);
    // Tallest first means that the first image of a row sets its height and later ones fit under
    // it.
    std::sort(sorted.begin(), sorted.end(),
              [](const auto& a, const auto& b) { return a.height > b.height; });
    std::vector<AtlasPacker::Page> pages;
    // x and y are the corner for the next image, row is the height of the current row so far, and
    // right is the farthest image edge on the page, without padding.
    int x = 0, y = 0, row = 0, right = 0;
    AtlasPacker::Page page{kMaxSize, kMaxSize, 0};
    // Doubles each side from 1 until it covers the contents: right = 600 and y + row = 300 give
    // 1024 by 512. The counters are then cleared for the next page.
    auto close = [&] {
        int w = 1, h = 1;
        while (w < right) {
            w *= 2;
        }
        while (h < y + row) {
            h *= 2;
        }
        page.width = w;
        page.height = h;
        pages.push_back(page);
        page = {kMaxSize, kMaxSize, 0};
        x = y = row = right = 0;
    };
    for (const AtlasPacker::Size& s : sorted) {
        // The row break has to come before the page test, because it moves y. With x = 1000, a 30
        // wide image would end at 1030, so it starts a new row; after a first row 40 high, y
        // becomes 0 + 40 + 2 = 42.
        if (x + s.width > kMaxSize) {
            x = 0;
            y += row + kPadding;
            row = 0;
        }
        if (y + s.height > kMaxSize) {
            close();
        }
        // Only image pixels count as used, so padding lowers the fill.
        page.usedArea += static_cast<long long>(s.width) * s.height;
        right = std::max(right, x + s.width);
        row = std::max(row, s.height);
        x += s.width + kPadding;
    }
    // The last page is still open here. An empty image list would also give one page, of 1 by 1.
    close();
    return pages;
}

void BM_ZrclipPacker(benchmark::State& state) {
    AtlasPacker packer(kMaxSize, kPadding);
    std::vector<AtlasPacker::Placement> placements;
    std::vector<AtlasPacker::Page> pages;
    double total = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        int oversized = -1;
        benchmark::DoNotOptimize(packer.pack(images(), placements, pages, oversized));
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    // The library may call this function several times with growing iteration counts; each call
    // overwrites the mean, so main sees the last one.
    g_packer_seconds = total / static_cast<double>(state.iterations());
    state.counters["pages"] = static_cast<double>(pages.size());
}
BENCHMARK(BM_ZrclipPacker)->Unit(benchmark::kMillisecond);

void BM_StbRectPackDirect(benchmark::State& state) {
    // Every rectangle carries its padding on the right and bottom, so the page is widened by the
    // same 2 pixels: x + width + 2 <= 1026 is the same as x + width <= 1024.
    const int side = kMaxSize + kPadding;
    std::vector<stbrp_node> nodes(side);
    std::vector<stbrp_rect> rects(images().size());
    double total = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        // Packing writes its results into the rectangles, so they are filled anew each time, and
        // that filling is part of the measured time.
        for (size_t i = 0; i < rects.size(); ++i) {
            rects[i] = {};
            rects[i].id = static_cast<int>(i);
            rects[i].w = images()[i].width + kPadding;
            rects[i].h = images()[i].height + kPadding;
        }
        stbrp_context context;
        // The context and its nodes hold the state of a packing, so each iteration starts them
        // afresh.
        stbrp_init_target(&context, side, side, nodes.data(), side);
        benchmark::DoNotOptimize(
            stbrp_pack_rects(&context, rects.data(), static_cast<int>(rects.size())));
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    g_stbrp_seconds = total / static_cast<double>(state.iterations());
}
BENCHMARK(BM_StbRectPackDirect)->Unit(benchmark::kMillisecond);

void printFill(const char* name, const std::vector<AtlasPacker::Page>& pages) {
    std::printf("fill, %-20s %6.1f%% over %zu page(s):", name, 100 * AtlasPacker::fillRatio(pages),
                pages.size());
    for (const AtlasPacker::Page& page : pages) {
        // The braces make a list of one page, so the same function gives the fill of a single
        // page.
        std::printf(" %dx%d %.1f%%", page.width, page.height, 100 * AtlasPacker::fillRatio({page}));
    }
    std::printf("\n");
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();

    std::vector<AtlasPacker::Placement> placements;
    std::vector<AtlasPacker::Page> pages;
    int oversized = -1;
    // A separate packing outside the timing, so the fill is printed even when no benchmark was
    // selected.
    AtlasPacker(kMaxSize, kPadding).pack(images(), placements, pages, oversized);
    std::vector<AtlasPacker::Page> shelves = shelfPack(images());
    std::printf("%d images of 8 to 40 pixels a side, pages up to %dx%d, padding %d\n", kImages,
                kMaxSize, kMaxSize, kPadding);
    std::printf("zrclip packer:             %10.2f ms\n", g_packer_seconds * 1000);
    std::printf("stb_rect_pack, one page:   %10.2f ms\n", g_stbrp_seconds * 1000);
    // Guards the division when the direct benchmark did not run.
    if (g_stbrp_seconds > 0) {
        std::printf("ratio (zrclip / direct):   %10.2f\n", g_packer_seconds / g_stbrp_seconds);
        zrbench::printComparison("atlas packing, zrclip vs stb_rect_pack", g_packer_seconds * 1e6,
                                 g_stbrp_seconds * 1e6, g_packer_seconds / g_stbrp_seconds, 0);
    }
    printFill("zrclip packer", pages);
    printFill("shelf packer", shelves);
    return 0;
}
