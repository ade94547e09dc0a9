-- The bridge-building game "QoVedeRedodu", opened as the host's script side opens it: the game's loader answers
-- through the host's loader (a frame later), the entry template is placed, the game root gets the level and the
-- result actions (which report "Finish"), the entry starts, and the level's template, placed inactive, becomes the
-- level manager's template.
local GAME_STATE = { NONE = 0, LOADING = 1, PLAYING = 2, PAUSE = 3, FINISH = 4, SUSPEND = 5 }
local BASE = "raruzadevi/qovederedodu/prefab/"
local LEVELS = 10  -- level templates; rows past them reuse them in turn
local FINISH_CODE = 53

local Ctrl = {}
Ctrl.__index = Ctrl

function Ctrl:Open(levelId, loader, messager)
  self:DestroyLevel()
  self.levelId, self.loader, self.messager = levelId, loader, messager
  self.state = GAME_STATE.LOADING
  QoVedeRedodu.SetLoadFunc(function(path, done)
    loader(path, function(object)
      QoVedeRedodu.NextFrame(function() done(object) end)
    end)
  end)
  loader(BASE .. "entry.prefab", function(entry)
    if not entry then error("the entry template is missing") end
    self.entry = entry:Instantiate()
    local root = QoVedeRedodu.Root()
    root.levelIndex = levelId
    QoVedeRedodu.SetResults(root, function() self:Finish(true) end, function() self:Finish(false) end)
    local generator = QoVedeRedodu.Entry(self.entry)
    QoVedeRedodu.SetEnabled(generator, false)
    generator:StartFromLua()
    local template = BASE .. "level_" .. ((levelId - 1) % LEVELS + 1) .. ".prefab"
    loader(template, function(level)
      if not level then error("the level template " .. template .. " is missing") end
      self.level = level:Instantiate()
      QoVedeRedoduGame.SetCurLevelPrefab(self.level)
    end)
    self.state = GAME_STATE.PLAYING
  end)
end

function Ctrl:State() return self.state end
function Ctrl:IsCarEnable() return false end
function Ctrl:Reset()
  local progress = QoVedeRedoduGame.Progress()
  if progress then progress:ResetLua() end
end
function Ctrl:Pause() if self.state == GAME_STATE.PLAYING then self.state = GAME_STATE.PAUSE end end
function Ctrl:Resume() if self.state == GAME_STATE.PAUSE then self.state = GAME_STATE.PLAYING end end
function Ctrl:Suspend() self.state = GAME_STATE.SUSPEND end

function Ctrl:Finish(won)
  if self.state ~= GAME_STATE.PLAYING and self.state ~= GAME_STATE.PAUSE then return end
  self.state = GAME_STATE.FINISH
  self.messager("Finish", { won, FINISH_CODE })
end

function Ctrl:Fail() self:Finish(false) end

function Ctrl:Close()
  self:DestroyLevel()
  self.state = GAME_STATE.NONE
  self.messager("Close", nil)
end

function Ctrl:DestroyLevel()
  for _, key in ipairs({ "level", "entry" }) do
    if self[key] then
      QoVedeRedodu.Destroy(self[key])
      self[key] = nil
    end
  end
end

return { NewCtrl = function() return setmetatable({ state = GAME_STATE.NONE }, Ctrl) end }
