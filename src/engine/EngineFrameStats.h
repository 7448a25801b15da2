#pragma once

#include <cstddef>

namespace engine {

/// What one frame of the director took, for the on-screen statistics and for profiling.
///
/// Times are wall-clock milliseconds on the CPU: the update is the scheduler's tick (scripts,
/// actions), the draw is the scene's visit up to the buffer swap (the GPU may still be busy).
struct EngineFrameStats {
    unsigned int frame = 0;  // the director's total frame count after this frame
    double updateMs = 0;
    double drawMs = 0;
    unsigned int nodes = 0;        // nodes in the running scene; 0 unless counted (see director)
    unsigned int drawCalls = 0;    // GL draw calls of the scene
    std::size_t textureBytes = 0;  // GL memory of every live texture
    double fps = 0;                // frames per second of wall time, averaged over a moment
};

}  // namespace engine
