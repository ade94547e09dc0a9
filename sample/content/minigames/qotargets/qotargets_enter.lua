-- "Target pop": the entry of the sample game of the toolkit's bridge variant, opened through the host's Lua side.
-- The contract table installs the game's load function over the host's loader (it answers a frame later), places
-- the entry template, gives the game root its level and result actions and starts the entry; the root's result
-- actions report "Finish".
local GAME_STATE = { NONE = 0, LOADING = 1, PLAYING = 2, PAUSE = 3, FINISH = 4, SUSPEND = 5 }
local ENTRY = "raruzadevi/qotargets/prefab/entry.prefab"
local FINISH_CODE = 52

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
  loader(ENTRY, function(entry)
    if not entry then error("the entry template " .. ENTRY .. " is missing") end
    self.entry = entry:Instantiate()
    local root = QoVedeRedodu.Root()
    root.levelIndex = levelId
    QoVedeRedodu.SetResults(root, function() self:Finish(true) end, function() self:Finish(false) end)
    -- The start is ours: the generator's own start on its first update stays off.
    local generator = QoVedeRedodu.Entry(self.entry)
    QoVedeRedodu.SetEnabled(generator, false)
    generator:StartFromLua()
    self.state = GAME_STATE.PLAYING
  end)
end

function Ctrl:State() return self.state end
function Ctrl:IsCarEnable() return false end
function Ctrl:Reset() self:Open(self.levelId, self.loader, self.messager) end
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
  if self.entry then
    QoVedeRedodu.Destroy(self.entry)
    self.entry = nil
  end
end

return { NewCtrl = function() return setmetatable({ state = GAME_STATE.NONE }, Ctrl) end }
