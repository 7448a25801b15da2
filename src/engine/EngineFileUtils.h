#pragma once

#include <string>

namespace engine {

class EngineDictionary;

/// Maps a resource name and type ("asset", "script") to the path of the real file.
typedef std::string (*EnginePathConversionFunc)(const std::string& name, const std::string& type);

/// The engine's file access: the package root, the writable folder, whole-file reads, the
/// custom path-conversion hook and the property-list reader.
///
/// Relative paths are relative to the package root; absolute paths are used as they stand.
class EngineFileUtils {
  public:
    static EngineFileUtils* sharedFileUtils();

    /// The folder the package's files are named relative to, ending in "/". Defaults to the
    /// current directory at first use; an empty dir sets that again.
    void setPackageRoot(const std::string& dir);
    const std::string& getPackageRoot() const { return packageRoot_; }

    /// The folder the game may write to, ending in "/"; created when missing. Defaults to the
    /// current directory at first use; an empty dir sets that again.
    void setWritablePath(const std::string& dir);
    const std::string& getWritablePath() const { return writablePath_; }

    /// Absolute paths unchanged, others joined to the package root; "" stays "" so that
    /// opening it fails rather than naming the root folder.
    std::string fullPathFromRelativePath(const std::string& path) const;

    /// Reads a whole file into out. False (out emptied) when it cannot be read, with the log
    /// line "EngineFileUtils: cannot open <full path>" unless popup notify is off.
    bool getFileData(const std::string& path, std::string& out) const;
    /// The same as a malloc'ed buffer the caller frees with free(); one zero byte follows the
    /// data so text parsers may use it directly. Null and *size 0 on failure. The file is
    /// always opened read-only in binary; mode is accepted for the loaders' call form only.
    unsigned char* getFileData(const char* path, const char* mode, unsigned long* size) const;

    /// True when the path names a regular file (following links).
    bool isFileExist(const std::string& path) const;

    /// Whether a missing file is reported in the log; on by default.
    void setPopupNotify(bool notify) { popupNotify_ = notify; }
    bool isPopupNotify() const { return popupNotify_; }

    /// Installs the conversion hook; null uninstalls it.
    void setPathConversionFunc(EnginePathConversionFunc func) { conversion_ = func; }
    EnginePathConversionFunc getPathConversionFunc() const { return conversion_; }
    /// The hook's answer for the name, or the name itself when no hook is installed.
    std::string convertPath(const std::string& name, const std::string& type = "asset") const;

    /// Reads a property-list file (see EnginePlistReader); autoreleased, or null after a log
    /// line when the file is missing or not a well-formed property list.
    EngineDictionary* dictionaryWithContentsOfFile(const std::string& path) const;
    /// The same for a property-list text held in memory.
    EngineDictionary* dictionaryWithContentsOfData(const std::string& text) const;

  private:
    EngineFileUtils();

    std::string packageRoot_;
    std::string writablePath_;
    bool popupNotify_ = true;
    EnginePathConversionFunc conversion_ = nullptr;
};

}  // namespace engine
