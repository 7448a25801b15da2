#pragma once

#include <string>
#include <vector>

class ScriptCipher;

/// Turns a game's source folder into a package that release mode loads.
///
/// Every *.lua below script/ becomes an encrypted script named by its dotted module path
/// (script/ui/hud.lua is the module ui.hud); every other file is an asset named by its path
/// in the folder. Both are stored below the package's release/ folder at the path the
/// resolver builds for a row with isload 2, and listed in the resource library at
/// release/FILE36D/... in the table "version_" + the version. Names starting with "." are
/// left out. The package is built beside the output folder and replaces it only when
/// complete.
class GamePackager {
  public:
    GamePackager(const ScriptCipher& cipher, const std::string& version);

    /// False with a message naming the file or folder at fault; nothing is left behind then.
    bool pack(const std::string& source, const std::string& output, std::string& error);

    int scriptCount() const { return scripts_; }
    int assetCount() const { return assets_; }
    /// Things worth telling that did not stop the package.
    const std::vector<std::string>& warnings() const { return warnings_; }

    /// The module name of a path below script/ ("ui/hud.lua" -> "ui.hud"). False when a part
    /// of the path is empty or holds a "." the loader would read as a folder separator.
    static bool moduleName(const std::string& pathBelowScript, std::string& module,
                           std::string& error);

  private:
    const ScriptCipher& cipher_;
    std::string version_;
    int scripts_ = 0;
    int assets_ = 0;
    std::vector<std::string> warnings_;
};
