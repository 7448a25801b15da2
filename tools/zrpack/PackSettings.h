#pragma once

#include <string>

/// What a package is built with: the script key and the default content version, taken from
/// the build configuration built into the library or from a configuration file.
///
/// The key is derived by the core itself (AppInformation::generate_key), so a package built
/// here decrypts exactly as the library will decrypt it.
class PackSettings {
  public:
    PackSettings() = default;
    ~PackSettings();
    PackSettings(const PackSettings&) = delete;
    PackSettings& operator=(const PackSettings&) = delete;

    /// Loads the configuration: the library's own when configPath is empty, else that file.
    /// False with a message naming the problem on failure.
    bool load(const std::string& configPath, std::string& error);

    /// The 32-byte script key; valid after a successful load().
    const unsigned char* scriptKey() const { return key_; }
    /// The configuration's packaged_app_version: the version a fresh install runs.
    const std::string& defaultVersion() const { return defaultVersion_; }
    /// Where the configuration came from, for messages.
    const std::string& origin() const { return origin_; }

  private:
    unsigned char key_[32] = {};
    std::string defaultVersion_;
    std::string origin_;
};
