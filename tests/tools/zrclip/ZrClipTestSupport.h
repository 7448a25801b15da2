#pragma once

// Shared support of the zrclip tests: descriptions and images written into scratch folders,
// the tool run in-process or as a program, and its output loaded back through LoadInfoLib the
// way the game loads its two index files.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "../ToolTestSupport.h"
#include "app/AppInformation.h"
#include "movieclip/ZrMovieClipInfoLib.h"
#include "movieclip/ZrMovieClipSymbolFileInfo.h"
#include "movieclip/ZrMovieClipSymbolInfo.h"
#include "movieclip/ZrStringIntDict.h"
#include "movieclip/ZrTextureInfoLib.h"
#include "ui/LoadInfoLib.h"
#include "zrclip/ImageFile.h"

namespace cliptest {

/// An image whose every pixel differs from its neighbours (seeded), so that a misplaced or
/// shifted copy shows; `border` transparent pixels all round, half-transparent pixels inside.
inline clip::ImageFile patternImage(int width, int height, int seed, int border = 0) {
    clip::ImageFile image;
    image.width = width;
    image.height = height;
    image.pixels.assign(size_t(width) * height * 4, 0);
    for (int y = border; y < height - border; ++y) {
        for (int x = border; x < width - border; ++x) {
            uint8_t* p = image.pixel(x, y);
            p[0] = uint8_t(seed * 37 + x * 11);
            p[1] = uint8_t(seed * 91 + y * 7);
            p[2] = uint8_t(x * y + seed);
            p[3] = uint8_t(1 + (x + y + seed) % 255);
        }
    }
    return image;
}

inline void savePng(const clip::ImageFile& image, const std::string& path) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::string error;
    ASSERT_TRUE(image.save(path, error)) << error;
}

/// What a game loads from one library's output folder: the symbol index and the texture index
/// through LoadInfoLib::loadInfoLib, into the registry and the texture library the player uses,
/// with resource names resolving into the folder and the extensions ".plist" that zrclip's index
/// keys leave out. Cleared again (LoadInfoLib::clearInfoLib) when it goes.
class LoadedContent {
  public:
    LoadedContent(const std::string& folder, const std::string& library)
        : registry(*velk::ZrMovieClipInfoLib::instance()),
          textures(*velk::ZrTextureInfoLib::instance()) {
        AppInformation* app = AppInformation::getInstance();
        savedPrefix_ = app->android_dev_res_path_prefix;
        savedReslib_ = app->search_file_from_reslib;
        app->android_dev_res_path_prefix = folder + "/";
        app->search_file_from_reslib = false;
        velk::ZrMovieClipInfoLib::animFileExtensionStr = ".plist";
        velk::ZrTextureInfoLib::textureFileExtensionStr = ".plist";
        velk::LoadInfoLib::loadInfoLib((library + ".symbols.plist").c_str(),
                                       (library + ".textures.plist").c_str());
    }
    ~LoadedContent() {
        velk::LoadInfoLib::clearInfoLib();
        velk::ZrMovieClipInfoLib::animFileExtensionStr.clear();
        velk::ZrTextureInfoLib::textureFileExtensionStr.clear();
        AppInformation* app = AppInformation::getInstance();
        app->android_dev_res_path_prefix = savedPrefix_;
        app->search_file_from_reslib = savedReslib_;
    }

    velk::ZrMovieClipSymbolInfo* symbol(const char* name) {
        return registry.getOneSymbolInfo(name);
    }
    int libId(const char* name) {
        int id = -1;
        registry.getLibNameStringToInt()->getInt(name, id);
        return id;
    }
    std::string libName(int id) {
        const char* text = registry.getLibNameStringToInt()->getStringFromInt(id);
        return text != nullptr ? text : "";
    }
    std::string instanceName(int id) {
        const char* text = registry.getInstanceNameStringToInt()->getStringFromInt(id);
        return text != nullptr ? text : "";
    }

    velk::ZrMovieClipInfoLib& registry;
    velk::ZrTextureInfoLib& textures;

  private:
    std::string savedPrefix_;
    bool savedReslib_ = false;
};

inline std::string zrclipPath() {
    return ZRCLIP_PATH;
}

}  // namespace cliptest
