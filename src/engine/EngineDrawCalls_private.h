#pragma once

namespace engine {
namespace detail {

// Draw calls issued since the director last reset the count (once a frame, before the scene
// is drawn). Every glDrawArrays / glDrawElements of the engine counts itself here.
inline unsigned int& drawCallCount() {
    static unsigned int count = 0;
    return count;
}

inline void countDrawCall() {
    ++drawCallCount();
}

}  // namespace detail
}  // namespace engine
