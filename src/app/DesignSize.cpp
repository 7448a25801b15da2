#include "app/DesignSize.h"

DesignSize DesignSize::forSurface(int surfaceWidth, int surfaceHeight) {
    DesignSize size;
    if (surfaceWidth <= 0 || surfaceHeight <= 0) {
        // No surface yet: nothing to fit; the view then keeps its frame size.
        return size;
    }
    const float ratio = static_cast<float>(static_cast<double>(surfaceHeight) / surfaceWidth);
    if (ratio >= 1.5f) {
        const float s = static_cast<float>(surfaceWidth / 320.0);
        size.width = 320;
        size.height = static_cast<int>(static_cast<float>(surfaceHeight) / s);
    } else {
        const float t = static_cast<float>(surfaceWidth / 320.0);
        const float g = static_cast<float>((surfaceHeight - t * 80.0) / 400.0);
        if (!(g > 0)) {
            // A strip at most a quarter as high as wide has no sensible layout: keep the frame.
            return size;
        }
        size.width = static_cast<int>(static_cast<float>(surfaceWidth) / g);
        size.height = static_cast<int>(static_cast<float>(surfaceHeight) / g);
    }
    return size;
}
