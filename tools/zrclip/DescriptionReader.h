#pragma once

#include <string>

#include "zrclip/ClipDescription.h"

namespace clip {

/// Reads a description file (JSON, comments allowed) into a checked ClipDescription.
///
/// Every fault is reported as "FILE:LINE:COLUMN: PATH: what", PATH naming the place in the
/// description (symbols.Button.layers[0].keyFrames[1]): syntax errors, unknown or mistyped
/// keys, frames out of range or out of order, unknown labels and symbols, symbols that contain
/// themselves, and tweens whose two key frames do not hold one same element each.
class DescriptionReader {
  public:
    /// False with the message in error; out is then incomplete.
    bool read(const std::string& path, ClipDescription& out, std::string& error);
};

}  // namespace clip
