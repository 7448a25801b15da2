ZrMovieClipInfoLib.animFileExtensionStr = ".plist"
ZrTextureInfoLib.textureFileExtensionStr = ".plist"
local textures = ZrTextureInfoLib:instance()
local found, atlas = textures:getTextureListNameByFrameName("star.png", "")
print(found, atlas, ZrMovieClipInfoLib:instance():isSymbolInfoExist("Star"))
