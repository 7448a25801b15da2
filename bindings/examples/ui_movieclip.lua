-- Content built by zrclip is loaded once: LoadInfoLib:loadInfoLib(symbolIndex, textureIndex).
-- Then the factory makes clips, sprites and buttons by symbol name.
if ZrMovieClipFactory:checkExistByName("hero_walk") then
    local hero = ZrMovieClipFactory:getMovieClipByName("hero_walk")
    hero:gotoAndPlay(0)
end
print(ZrMovieClipFactory:checkExistByName("no_such_symbol"))   --> false
