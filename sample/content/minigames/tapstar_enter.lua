-- "Tap the star": the entry of the sample Lua mini-game. The contract table keeps the host's loader and message
-- function, loads the level template, builds the level and reports "Finish" and "Close".
local GAME_STATE = { NONE = 0, LOADING = 1, PLAYING = 2, PAUSE = 3, FINISH = 4, SUSPEND = 5 }
local LEVEL_TEMPLATE = "raruzadevi/tapstar/prefab/level.prefab"
local FINISH_CODE = 51

TapStar = TapStar or {}

local Ctrl = {}
Ctrl.__index = Ctrl

function Ctrl:Open(levelId, loader, messager)
  self:DestroyLevel()
  self.levelId, self.loader, self.messager = levelId, loader, messager
  self.state = GAME_STATE.LOADING
  loader(LEVEL_TEMPLATE, function(template)
    if not template then error("the level template " .. LEVEL_TEMPLATE .. " is missing") end
    TapStar.current = nil
    template:Instantiate()
    self.level = TapStar.current
    self.level:Init(self, levelId)
    self.state = GAME_STATE.PLAYING
  end)
end

function Ctrl:State() return self.state end
function Ctrl:IsCarEnable() return false end
function Ctrl:Reset() self:Open(self.levelId, self.loader, self.messager) end
function Ctrl:Pause() if self.state == GAME_STATE.PLAYING then self.state = GAME_STATE.PAUSE end end
function Ctrl:Resume() if self.state == GAME_STATE.PAUSE then self.state = GAME_STATE.PLAYING end end
function Ctrl:Suspend() self.state = GAME_STATE.SUSPEND end

-- The level ends once: a tap on the star wins, giving up or the host's Fail loses.
function Ctrl:Finish(won)
  if self.state ~= GAME_STATE.PLAYING and self.state ~= GAME_STATE.PAUSE then return end
  self.state = GAME_STATE.FINISH
  self.level:ShowResult(won)
  self.messager("Finish", { won, FINISH_CODE })
end

function Ctrl:Fail() self:Finish(false) end

function Ctrl:Close()
  self:DestroyLevel()
  self.state = GAME_STATE.NONE
  self.messager("Close", nil)
end

function Ctrl:DestroyLevel()
  if self.level then
    self.level:Destroy()
    self.level = nil
  end
end

return { NewCtrl = function() return setmetatable({ state = GAME_STATE.NONE }, Ctrl) end }
