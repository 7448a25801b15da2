#pragma once

/// The logical screen the game is laid out on, derived from the surface size in pixels.
///
/// Portrait, 320 units wide, unless the screen is short and wide (height / width below 1.5):
/// then both sides shrink by one factor so that a wide screen shows a little more than 320.
struct DesignSize {
    int width = 0;
    int height = 0;

    /// The design size for a surface of width x height pixels. The arithmetic keeps the
    /// precisions the layouts were tuned with: the ratio and the scale factors are single
    /// precision, the tablet factor's numerator double; results are truncated toward zero.
    /// 0 x 0 (no design size: the view keeps its frame) for an empty surface or one at most a
    /// quarter as high as it is wide.
    static DesignSize forSurface(int surfaceWidth, int surfaceHeight);
};
