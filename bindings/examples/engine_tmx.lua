local map = EngineTMXTiledMap:create("map/level1.tmx")
if map then
    local ground = map:layerNamed("ground")
    print(ground:tileGIDAt(0, 0), map:getMapSize().width)
end
