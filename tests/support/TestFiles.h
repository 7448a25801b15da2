#pragma once

// Files and scratch folders for tests: the helpers every test area needs the same way.

#include <cstddef>
#include <string>
#include <vector>

namespace zrtest {

/// Writes the bytes to the file, making its parent folders; an existing file is replaced.
void writeFile(const std::string& path, const std::string& bytes);

/// The whole file as bytes ("" when it cannot be read).
std::string readFile(const std::string& path);

/// A fresh folder named prefix followed by six random characters (mkdtemp); "" when none can be
/// made. The caller removes it.
std::string makeTempDir(const std::string& prefix);

/// The bytes as lower-case hexadecimal, two digits each.
std::string hexOf(const void* data, size_t length);
inline std::string hexOf(const std::string& bytes) {
    return hexOf(bytes.data(), bytes.size());
}

/// The bytes that hexadecimal text spells (two digits each; a trailing odd digit is ignored).
std::vector<unsigned char> bytesOfHex(const std::string& text);

}  // namespace zrtest
