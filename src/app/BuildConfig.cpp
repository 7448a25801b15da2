/*
 * Turns "key = value" text into a lookup table and keeps one shared copy for the process. The
 * first call of shared() runs load(), which takes the embedded text or the first file it can open
 * and hands it to parse(); the lookups then work on the filled map. Missing or malformed
 * configuration gives an empty object and a log line, so callers must cope with absent keys.
 */
#include "app/BuildConfig.h"

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "engine/EngineLog.h"

// The build defines ZR_HAVE_EMBEDDED_BUILD_CONFIG when it generates the embedded copy.
#ifdef ZR_HAVE_EMBEDDED_BUILD_CONFIG
#include "zr_build_config.inc"
#endif

namespace {

// Carriage returns count as blanks, so text with CRLF line ends parses the same as text with plain
// line feeds.
std::string trim(const std::string& s) {
    size_t begin = s.find_first_not_of(" \t\r");
    if (begin == std::string::npos) {
        return "";
    }
    size_t end = s.find_last_not_of(" \t\r");
    return s.substr(begin, end - begin + 1);
}

}  // namespace

BuildConfig BuildConfig::load() {
    BuildConfig config;
    std::string text;
    std::string origin;
#ifdef ZR_HAVE_EMBEDDED_BUILD_CONFIG
    text = kEmbeddedBuildConfig;
    origin = "embedded";
#else
    std::vector<std::string> candidates;
#ifdef ZR_BUILD_CONFIG_FILE
    candidates.push_back(ZR_BUILD_CONFIG_FILE);
#endif
    if (const char* dir = std::getenv("ZR_SOURCE_DIR"); dir != nullptr && *dir != '\0') {
        candidates.push_back(std::string(dir) + "/config/build.conf");
    }
    candidates.push_back("config/build.conf");
    // The first file that opens wins, even if it is empty or fails to parse; later candidates are
    // not tried then.
    for (const std::string& path : candidates) {
        if (readFile(path, text)) {
            origin = path;
            break;
        }
    }
    if (origin.empty()) {
        engine::engineLog("BuildConfig: config/build.conf: not found (set ZR_SOURCE_DIR)");
        return config;
    }
#endif
    std::string error;
    if (!config.parse(text, &error)) {
        engine::engineLog("BuildConfig: %s: %s", origin.c_str(), error.c_str());
        // A fresh object is returned because parse() keeps the entries it read before the error,
        // and a half-read configuration must not be used.
        return BuildConfig();
    }
    config.origin_ = origin;
    return config;
}

bool BuildConfig::readFile(const std::string& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    std::ostringstream bytes;
    bytes << in.rdbuf();
    text = bytes.str();
    return true;
}

const BuildConfig& BuildConfig::shared() {
    // Never destroyed: read by worker threads until the process ends.
    static const BuildConfig* config = new BuildConfig(load());
    return *config;
}

bool BuildConfig::parse(const std::string& text, std::string* error) {
    std::istringstream in(text);
    std::string raw;
    std::string line;
    int lineNumber = 0;
    int startLine = 0;
    auto fail = [&](const std::string& why) {
        if (error != nullptr) {
            *error = "line " + std::to_string(startLine) + ": " + why;
        }
        return false;
    };
    while (std::getline(in, raw)) {
        ++lineNumber;
        // An empty line buffer means a new entry starts here, so an error in a continued entry
        // names its first line.
        if (line.empty()) {
            startLine = lineNumber;
        }
        std::string piece = trim(raw);
        if (line.empty() && (piece.empty() || piece[0] == '#')) {
            continue;
        }
        // A trailing backslash joins the next line with one space: "a = 1,\" followed by "2" gives
        // the value "1, 2". Inside a continuation a line starting with # is value text, and a
        // blank line ends the entry.
        if (!piece.empty() && piece.back() == '\\') {
            piece.pop_back();
            line += piece + " ";
            continue;
        }
        line += piece;
        // Only the first = separates, so a value may itself contain one.
        size_t eq = line.find('=');
        if (eq == std::string::npos) {
            return fail("expected \"key = value\"");
        }
        std::string key = trim(line.substr(0, eq));
        std::string value = trim(line.substr(eq + 1));
        if (key.empty()) {
            return fail("empty key");
        }
        // emplace leaves an existing entry alone, so after a repeated key the first value stays.
        if (!entries_.emplace(key, value).second) {
            return fail("key \"" + key + "\" given twice");
        }
        line.clear();
    }
    if (!line.empty()) {
        return fail("continued line ends the text");
    }
    return true;
}

bool BuildConfig::has(const std::string& key) const {
    return entries_.count(key) != 0;
}

std::string BuildConfig::get(const std::string& key, const std::string& fallback) const {
    auto it = entries_.find(key);
    return it == entries_.end() ? fallback : it->second;
}

bool BuildConfig::getIntList(const std::string& key, long long min, long long max,
                             std::vector<long long>& out) const {
    out.clear();
    auto it = entries_.find(key);
    if (it == entries_.end()) {
        return false;
    }
    std::string text = it->second;
    for (char& c : text) {
        if (c == ',' || c == '\t') {
            c = ' ';
        }
    }
    std::istringstream in(text);
    std::string item;
    while (in >> item) {
        // strtoll reports overflow only through errno and does not clear it on success.
        errno = 0;
        char* end = nullptr;
        // Base 0 reads the prefix: "0x10" is 16 and "010" is octal, 8. The end pointer must reach
        // the terminator, so "12ab" is refused.
        long long value = std::strtoll(item.c_str(), &end, 0);
        if (errno != 0 || end == item.c_str() || *end != '\0' || value < min || value > max) {
            out.clear();
            return false;
        }
        out.push_back(value);
    }
    return true;
}

std::vector<uint32_t> BuildConfig::keyWords() const {
    std::vector<long long> values;
    std::vector<uint32_t> words;
    // The upper bound guarantees that each value fits 32 bits, so the narrowing below loses
    // nothing.
    if (getIntList("key_words", 0, 0xffffffffLL, values)) {
        words.assign(values.begin(), values.end());
    }
    return words;
}
