-- The counted calls of data/gl_count_calls.lua, run by render_script_test.cpp in a GL context
-- with resource names under tests/ui/data/movieclip/ and zrtest.content, the folder of the
-- movie-clip test content that zrclip built.

local here = string.match(debug.getinfo(1, "S").source, "^@(.*)/[^/]*$")
local groups = dofile(here .. "/../data/gl_count_calls.lua")

-- As a game loads zrclip's output: its index keys leave the folder and the extension out, and
-- the names are made as the indexes are read.
ZrMovieClipInfoLib.animFileUrlPreStr = zrtest.content
ZrMovieClipInfoLib.animFileExtensionStr = ".plist"
ZrTextureInfoLib.textureFileUrlPreStr = zrtest.content
ZrTextureInfoLib.textureFileExtensionStr = ".plist"
LoadInfoLib:loadInfoLib(zrtest.content .. "clips.symbols.plist", zrtest.content .. "clips.textures.plist")
ZrMovieClipInfoLib.animFileUrlPreStr = ""
ZrMovieClipInfoLib.animFileExtensionStr = ""
ZrTextureInfoLib.textureFileUrlPreStr = ""
ZrTextureInfoLib.textureFileExtensionStr = ""

for _, group in ipairs(groups) do
    test("results of " .. group[1], function()
        for _, call in ipairs(group[2]()) do
            expectEq(select("#", call[3]()), call[1], call[2])
        end
    end)
end
