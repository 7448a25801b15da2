local title = EngineLabelTTF:create("Hello, wörld", "DejaVu Sans", 18)
local score = EngineLabelBMFont:create("0", "font/digits.fnt")
if title then title:setString("Ready") end
if score then score:setString("1200") end
