-- The level of "Tap the star". The level root's third-generation behaviour requires this module and makes the
-- level object with New; the hint is a second-generation behaviour bound to a table here, and the prompt a
-- first-generation behaviour in static mode, animated through the global table TapStarPrompt.
TapStar = TapStar or {}

-- The prompt: its dots cycle every `period` frames. A behaviour is the same value while it lives; its count goes
-- with it.
TapStarPrompt = TapStarPrompt or { frames = {} }
function TapStarPrompt.OnDestroy(behaviour) TapStarPrompt.frames[behaviour] = nil end
function TapStarPrompt.Update(behaviour)
  local frames = (TapStarPrompt.frames[behaviour] or 0) + 1
  TapStarPrompt.frames[behaviour] = frames
  local period = behaviour.longObjDic.period.value
  local dots = string.rep(".", (frames // period) % 4)
  behaviour.TextObjDic.label.text = (TapStar.ended and "Back to the list" or "Tap the star") .. dots
end

local Hint = {}
Hint.__index = Hint
function Hint:OnEnable(behaviour)
  self.text.text = "Level " .. self.levelId .. ": one tap on the star wins"
end

local Level = {}
Level.__index = Level

function Level:New() return setmetatable({}, Level) end

function Level:Awake(behaviour)
  self.data = behaviour.luaData
  TapStar.current = self
end

function Level:Init(ctrl, levelId)
  TapStar.ended = false
  self.data.entry:Init(levelId, {
    Finish = function() ctrl:Finish(true) end,
    Fail = function() ctrl:Finish(false) end,
  })
  self.data.title.text = "Level " .. levelId
  self.data.hint:BindLuaTable(setmetatable({ text = self.data.hintText, levelId = levelId }, Hint))
end

function Level:ShowResult(won)
  TapStar.ended = true
  self.data.title.text = won and self.data.won or self.data.lost
end

function Level:Destroy() self.data.entry:DestroyLevel() end

function Level:OnDestroy()
  if TapStar.current == self then TapStar.current = nil end
end

return Level
