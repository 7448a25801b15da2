local SCORE = InitStaticInt:getEventTypeFromStr("SCORE_CHANGED")
local dispatcher = ZrBaseEventDispatcher()
local listener = { total = 0 }
local onScore = function(self, event)
    self.total = self.total + tolua.cast(event, "ZrEventInt").intData
end
dispatcher:addEventListenerScript(SCORE, listener, onScore, 0)
dispatcher:dispatchEvent(ZrEvent:gerZrEvent(SCORE, 10))   -- an int event, typed ZrEvent
dispatcher:removeEventListenerScript(SCORE, listener, onScore)
