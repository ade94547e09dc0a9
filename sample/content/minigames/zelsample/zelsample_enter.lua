-- "Star garden": the entry of the sample toolkit game. The contract table loads the star and the game through the
-- host's loader, makes the root the Lua host of its components, warms the star pool before the gate opens, gives
-- the sound manager a generated sound, and reports "Finish" and "Close".
require("zelsample_components")

local GAME_STATE = { NONE = 0, LOADING = 1, PLAYING = 2, PAUSE = 3, FINISH = 4, SUSPEND = 5 }
local GAME = "raruzadevi/zelsample/prefab/game.prefab"
local STAR = "raruzadevi/zelsample/prefab/star.prefab"
local FINISH_CODE = 65

ZelSample = ZelSample or {}

local Ctrl = {}
Ctrl.__index = Ctrl

function Ctrl:Open(levelId, loader, messager)
  self:DestroyLevel()
  self.levelId, self.loader, self.messager = levelId, loader, messager
  self.state = GAME_STATE.LOADING
  ZelSample.ctrl = self
  loader(STAR, function(star)
    if not star then error("the star template " .. STAR .. " is missing") end
    loader(GAME, function(game)
      if not game then error("the game template " .. GAME .. " is missing") end
      self.root = game:Instantiate()
      Zel.UseAsComponentHost()
      Zel.WarmPool("Star", star, 3)
      self.pop = self.pop or Zel.NewToneClip("pop", 880, 0.18)
      self.state = GAME_STATE.PLAYING
    end)
  end)
end

-- The board reports here once the gate has opened and it has been made.
function Ctrl:Attach(board)
  self.board = board
  board.sfx:AddSound("pop", self.pop)
  board:Begin(self, self.levelId)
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
  if self.board then self.board:ShowResult(won) end
  self.messager("Finish", { won, FINISH_CODE })
end

function Ctrl:Fail() self:Finish(false) end

function Ctrl:Close()
  self:DestroyLevel()
  self.state = GAME_STATE.NONE
  self.messager("Close", nil)
end

function Ctrl:DestroyLevel()
  if self.board then
    self.board.entry:DestroyLevel()
    self.board = nil
  end
end

return { NewCtrl = function() return setmetatable({ state = GAME_STATE.NONE }, Ctrl) end }
