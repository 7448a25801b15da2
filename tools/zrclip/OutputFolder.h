#pragma once

#include <string>
#include <vector>

namespace clip {

/// The folder a command writes, built whole beside its final place and moved there only when
/// complete, so that a failure leaves the earlier content untouched and nothing half-written.
///
/// A folder may be replaced when it is missing, empty, or an earlier output of zrclip (it
/// holds the manifest ".zrclip", which lists the files written).
class OutputFolder {
  public:
    static constexpr const char* kManifest = ".zrclip";

    OutputFolder() = default;
    /// Removes the work folder unless commit() moved it into place.
    ~OutputFolder();
    OutputFolder(const OutputFolder&) = delete;
    OutputFolder& operator=(const OutputFolder&) = delete;

    /// Checks that target may be replaced and makes the work folder; false with a message.
    bool open(const std::string& target, std::string& error);
    /// Where to write until commit().
    const std::string& workPath() const { return work_; }
    /// Writes the manifest and puts the work folder in the target's place.
    bool commit(const std::vector<std::string>& files, std::string& error);

  private:
    std::string target_;
    std::string work_;
};

}  // namespace clip
