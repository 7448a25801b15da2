-- A fade works on the node alpha, which cascades to the children.
local panel = ZrBaseNode:node()
panel:runAction(ZrAlphaTo:actionWithDuration(0.5, 0))
-- Buttons come from symbols with "normal" and "down" layers (ZrMovieClipFactory:getButtonByName).
print(ZrBaseButton.defaultAutoColorMaskEnable)
