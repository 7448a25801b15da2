-- The text nodes' counted calls (data/text_count_calls.lua), run by render_script_test.cpp in a
-- GL context with the fonts of tests/ui/data.

local here = string.match(debug.getinfo(1, "S").source, "^@(.*)/[^/]*$")
local group = dofile(here .. "/../data/text_count_calls.lua")

test("results of " .. group[1], function()
    for _, call in ipairs(group[2]()) do
        expectEq(select("#", call[3]()), call[1], call[2])
    end
end)
