local DOWN = InitStaticInt:getEventTypeFromStr("TOUCH_EVENT_DOWN")
local panel = ZrBaseNode:node()
panel:setContentSize(200, 100)
panel:setIsTouchEnable(true)
panel:setScissorRect(EngineRect(0, 0, 200, 100))   -- clips its children
panel:getEventDispatcher():addEventListenerScript(DOWN, 1000, function(event)
    local at = tolua.cast(event, "ZrTouchEvent"):getTouchLocationLocal(panel)
    print("down at", at.x, at.y)
end, 0)
