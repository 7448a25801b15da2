local id = ZrAccelerometer:open(1000, function(acceleration)
    print(acceleration.x, acceleration.y)
end)
ZrAccelerometer:close(id)
