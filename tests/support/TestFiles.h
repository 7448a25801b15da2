#pragma once

// Files and scratch folders for tests: the helpers every test area needs the same way.

#include <string>

namespace zrtest {

/// Writes the bytes to the file, making its parent folders; an existing file is replaced.
void writeFile(const std::string& path, const std::string& bytes);

/// The whole file as bytes ("" when it cannot be read).
std::string readFile(const std::string& path);

/// A fresh folder named prefix followed by six random characters (mkdtemp); "" when none can be
/// made. The caller removes it.
std::string makeTempDir(const std::string& prefix);

}  // namespace zrtest
