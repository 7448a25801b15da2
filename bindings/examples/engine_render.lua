-- nil without render textures (or a GL context).
local canvas = EngineRenderTexture:create(64, 64)
if canvas then
    canvas:beginWithClear(0, 0, 0, 1)
    local dot = EngineLayerColor:create(EngineColor4B:create(255, 0, 0, 255), 8, 8)
    dot:visit()
    canvas:endDrawing()
    local image = canvas:newImage()
    local pixel = image:getPixel(0, 63)         -- bottom left: the red square
    print(pixel.r, image:getWidth())
    canvas:saveToFile("snapshot.png")           -- relative to the writable folder
end
