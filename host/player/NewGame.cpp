/*
 * Creates a small runnable game: a script and the image it shows. write first checks that the
 * target is missing or an empty folder, then creates the folders, writes the text from mainScript
 * and has writeBall compute and save the picture. It stops with a message at the first failure,
 * and what was created until then stays in place.
 */
#include "NewGame.h"

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <vector>

#include "engine/EngineImage.h"

namespace fs = std::filesystem;

namespace {

// The script text asks for the same name, so the two must change together.
const char kImageName[] = "ball.png";

// A soft-edged orange ball, so that the sprite shows its position and its alpha.
bool writeBall(const std::string& path) {
    const int size = 64;
    std::vector<uint8_t> rgba(static_cast<size_t>(size) * size * 4);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // The half measures from the pixel's middle; the centre, 32, lies between pixels 31
            // and 32, which keeps the ball symmetric.
            double dx = x + 0.5 - size / 2.0;
            double dy = y + 0.5 - size / 2.0;
            double edge = size / 2.0 - std::sqrt(dx * dx + dy * dy);
            // edge is the distance inwards from the circle of radius 32, so the rim fades over one
            // pixel. At x 0, y 32 the distance from the centre is about 31.504, edge is 0.496 and
            // the stored alpha 126; in the corners edge is negative and alpha 0.
            double alpha = edge >= 1 ? 1 : (edge <= 0 ? 0 : edge);
            uint8_t* p = &rgba[(static_cast<size_t>(y) * size + x) * 4];
            p[0] = 250;
            p[1] = 150;
            p[2] = 40;
            p[3] = static_cast<uint8_t>(std::lround(alpha * 255));
        }
    }
    engine::EngineImage image;
    return image.initWithRawData(rgba.data(), rgba.size(), size, size, 8, true) &&
           image.saveToFile(path);
}

}  // namespace

// The raw string needs no escapes for Lua's quotes; it ends only at a closing parenthesis followed
// by lua and a quote, which the script must therefore not contain. The text starts right after the
// opening parenthesis, so the file has no blank first line.
const char* NewGame::mainScript() {
    return R"lua(-- The game starts here: the player runs script/main.lua (require 'main').
-- Run it with: zrplayer --dev THIS_FOLDER
-- Edit and save: the player restarts the game in the same window.

local director = EngineDirector:getInstance()
-- The design size in points: 320 wide for a portrait phone; (0, 0) is the lower left corner.
local size = director:getWinSize()

local scene = EngineScene:node()
local background = EngineLayerColor:create(EngineColor4B:create(30, 60, 90, 255))
scene:addChild(background)

local label = EngineLabelTTF:create("Tap anywhere", "DejaVu Sans", 24)
label:setPosition(size.width / 2, size.height - 60)
background:addChild(label)

-- Assets are named by their place in the game folder.
local ball = EngineSprite:createWithFile(ZrFileUtils:getActualFullPathFromRelativePath("ball.png"))
ball:setPosition(size.width / 2, size.height / 2)
background:addChild(ball)

-- Touches arrive in points, like positions: event 0 began, 1 moved, 2 ended, 3 cancelled.
-- Returning true on began claims the touch and brings its moves and end.
background:registerScriptTouchHandler(function(event, x, y)
    if event == 0 then
        ball:stopAllActions()
        ball:runAction(EngineMoveTo:create(0.3, x, y))
        label:setString(string.format("Tapped at %d, %d", x, y))
        return true
    end
    return false
end)
background:setTouchEnabled(true)

director:runWithScene(scene)
print(string.format("game: running at %dx%d points", size.width, size.height))
)lua";
}

bool NewGame::write(const std::string& dir, std::string& error) {
    std::error_code ec;
    if (fs::exists(dir, ec)) {
        if (!fs::is_directory(dir, ec)) {
            error = "--new " + dir + ": not a folder";
            return false;
        }
        // A folder that cannot be read sets ec and is refused as well.
        if (!fs::is_empty(dir, ec) || ec) {
            error = "--new " + dir + ": the folder is not empty; give a new or empty one";
            return false;
        }
    }
    const fs::path root(dir);
    // This also creates dir itself and any missing parents.
    fs::create_directories(root / "script", ec);
    if (ec) {
        error = "--new " + dir + ": cannot be created (" + ec.message() + ")";
        return false;
    }
    const fs::path script = root / "script" / "main.lua";
    {
        std::ofstream out(script, std::ios::binary);
        out << mainScript();
        // Closing flushes the buffered text, so a write error such as a full disk may show only
        // now; the stream is tested after it.
        out.close();
        if (!out) {
            error = "--new " + script.string() + ": cannot be written";
            return false;
        }
    }
    // The image goes beside the script folder, not into it, because the script names it relative
    // to the game folder.
    const fs::path image = root / kImageName;
    if (!writeBall(image.string())) {
        error = "--new " + image.string() + ": cannot be written";
        return false;
    }
    return true;
}
