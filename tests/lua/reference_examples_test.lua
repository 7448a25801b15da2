-- The examples of the script reference (bindings/examples/*.lua) run as written inside the real
-- script host, so the reference cannot show a call that the binding refuses.

local here = string.match(debug.getinfo(1, "S").source, "^@(.*)/[^/]*$")
local bindings = here .. "/../../bindings"

local package = assert(io.open(bindings .. "/ZrBinding.pkg", "rb"))
local stems = {}
for stem in string.gmatch(package:read("*a"), '%$pfile "([%w_]+)%.pkg"') do
    stems[#stems + 1] = stem
end
package:close()

for _, stem in ipairs(stems) do
    local path = bindings .. "/examples/" .. stem .. ".lua"
    local file = io.open(path, "rb")
    if file then
        file:close()
        test("the example of " .. stem, function()
            local chunk = assert(loadfile(path))
            local quiet = setmetatable({ print = function() end }, { __index = _G })
            setfenv(chunk, quiet)
            chunk()
        end)
    end
end

test("every package has an example", function()
    for _, stem in ipairs(stems) do
        local file = io.open(bindings .. "/examples/" .. stem .. ".lua", "rb")
        expectTrue(file ~= nil, stem .. " has bindings/examples/" .. stem .. ".lua")
        if file then
            file:close()
        end
    end
end)
