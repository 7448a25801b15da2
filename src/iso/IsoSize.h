#pragma once

/// Extent of an object on the isometric grid in cells: width along x, length along y, height
/// along z.
struct IsoSize {
    int width = 0;
    int length = 0;
    int height = 0;

    IsoSize() = default;
    IsoSize(int w, int l, int h) : width(w), length(l), height(h) {}
};
