#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

/// The build configuration: build identity, server addresses and key material, as
/// "key = value" lines (see config/build.conf).
///
/// The library's own configuration is embedded at build time. A build without the embedded
/// copy reads the file named by ZR_BUILD_CONFIG_FILE (compile definition), else
/// $ZR_SOURCE_DIR/config/build.conf, else config/build.conf in the current folder.
class BuildConfig {
  public:
    /// The library's configuration, loaded on first use. Empty (every lookup missing) after a
    /// log line when none could be found or it does not parse.
    static const BuildConfig& shared();

    /// Reads a configuration file's whole text. False when the file cannot be opened.
    static bool readFile(const std::string& path, std::string& text);

    /// Parses a configuration text. False with a message naming the line on the first
    /// malformed line or repeated key; the entries read before it are kept.
    bool parse(const std::string& text, std::string* error = nullptr);

    bool has(const std::string& key) const;
    /// The value, or fallback when the key is missing.
    std::string get(const std::string& key, const std::string& fallback = "") const;
    /// A list of integers (decimal or 0x hex, separated by commas or blanks). False, with out
    /// emptied, when the key is missing or an entry is not an integer in [min, max].
    bool getIntList(const std::string& key, long long min, long long max,
                    std::vector<long long>& out) const;
    /// The key word table ("key_words"): 32-bit words; empty when missing or malformed.
    std::vector<uint32_t> keyWords() const;
    /// Where the shared configuration came from ("embedded" or a file path); "" when missing.
    const std::string& origin() const { return origin_; }

  private:
    static BuildConfig load();

    std::map<std::string, std::string> entries_;
    std::string origin_;
};
