#pragma once

#include <string>
#include <vector>

namespace velk {

/// Stateless file operations shared by the shell, the movie clips and the scripts.
///
/// Relative source paths are read through the engine's file access (inside the package);
/// every other path is used as it stands.
class ZrFileUtils {
  public:
    /// 1 when the file is present and matches; -1 when it cannot be opened or sought to its
    /// end; -2 when its size differs from expectedSize; -3 when the size matches but the MD5
    /// (32 lower-case hex digits, compared exactly) differs. expectedSize -1 skips both checks,
    /// a null or empty expectedMd5 skips the digest.
    static int fileExists(const char* path, long expectedSize, const char* expectedMd5);
    /// Makes the path a folder, creating every missing folder on the way with mode 0755; an
    /// existing folder is set to 0755. 0 on success.
    static int createDirectoryIfNotExits(const char* path);
    /// Removes a file, or a folder with everything below it (links are removed, never
    /// followed). 0 on success, -1 when the path cannot be examined, else the first failure.
    static int removeDirectory(const char* path);
    /// Copies source (package-relative or absolute) to destination, creating the
    /// destination's folder. 0 on success; -1 for a null path, an absolute source that is
    /// missing or a folder, a destination that is a folder or exists while overwrite is 0, a
    /// source that cannot be read, or a destination that cannot be written.
    static int copyFile(const char* source, const char* destination, int overwrite);
    /// The real path of an asset name (the resource-name resolver), as a text owned by an
    /// autoreleased engine string: valid until the pool drains at the end of the frame.
    static const char* getActualFullPathFromRelativePath(const char* name);
};

/// Appends every maximal run of text that holds none of the separator characters; empty
/// pieces are never produced.
void strSplit(const std::string& text, const std::string& separators,
              std::vector<std::string>& out);

/// Whether a relative path, joined to a folder, names something inside that folder: not
/// empty, not absolute, and no ".." step leads above the folder at any point.
bool staysInsideFolder(const std::string& relative);

}  // namespace velk

/// Creates the folder part of destination (before its last "/"), then copies with overwrite.
int CreateFolderAndCopyFile(const char* source, const char* destination);
