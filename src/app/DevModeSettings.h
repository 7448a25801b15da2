#pragma once

#include <string>

/// Prepares a writable folder so that the next boot runs in development mode, the way a
/// developer forces it on a device: the stored "version" is "dev", the stored "BundleVersion"
/// matches the build's packaged bundle version (so the boot sees neither a first run nor an
/// upgrade and copies nothing over it), and a resource library that opens lies in its place.
class DevModeSettings {
  public:
    /// Writes the settings rows and, when missing, an empty resource library under
    /// writablePath (which must end in "/"). False with a reason when a file cannot be
    /// written; the folder is then left as far as it got.
    static bool force(const std::string& writablePath, std::string* error = nullptr);

  private:
    DevModeSettings() = delete;
};
