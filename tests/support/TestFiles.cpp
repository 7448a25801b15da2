/*
 * Small helpers for whole files, temporary folders and hex text, working on bytes without newline
 * conversion. They share no state.
 */
#include "support/TestFiles.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace zrtest {

void writeFile(const std::string& path, const std::string& bytes) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A file that cannot be opened gives an empty string, the same as an empty file.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string makeTempDir(const std::string& prefix) {
    std::string pattern = prefix + "XXXXXX";
    // mkdtemp writes the chosen name over the six X's, so it needs a writable, null-terminated
    // copy.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (::mkdtemp(buffer.data()) == nullptr) {
        return "";
    }
    return buffer.data();
}

std::string hexOf(const void* data, size_t length) {
    static const char kHex[] = "0123456789abcdef";
    const auto* bytes = static_cast<const unsigned char*>(data);
    std::string out;
    out.reserve(length * 2);
    for (size_t i = 0; i < length; ++i) {
        // High half first: the byte 0x3f becomes "3", then "f".
        out += kHex[bytes[i] >> 4];
        out += kHex[bytes[i] & 15];
    }
    return out;
}

std::vector<unsigned char> bytesOfHex(const std::string& text) {
    std::vector<unsigned char> out;
    // Takes two digits at a time; an odd last digit is dropped, so "abc" gives the single byte
    // 0xab.
    for (size_t i = 0; i + 1 < text.size(); i += 2) {
        out.push_back(static_cast<unsigned char>(std::stoi(text.substr(i, 2), nullptr, 16)));
    }
    return out;
}

}  // namespace zrtest
