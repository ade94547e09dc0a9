-- The hole-shot game "Zevo", opened as the host's script side opens it: the entry template is placed, the game
-- root gets the level number and the result actions (which report "Finish"), the level, part and background templates
-- are placed inactive and handed to the level manager, and the entry starts. The camera effects' shaders are
-- registered first, since the entry's effect materials name them; the pools find their effects in the entry.
local GAME_STATE = { NONE = 0, LOADING = 1, PLAYING = 2, PAUSE = 3, FINISH = 4, SUSPEND = 5 }
local BASE = "raruzadevi/zevo/prefab/"
local FRAGMENTS = 7
local SHADERS = "raruzadevi/common/image_effects/"
local FINISH_CODE = 74

local Ctrl = {}
Ctrl.__index = Ctrl

local function Load(loader, path, done)
  loader(path, function(object)
    if not object then error("the template " .. path .. " is missing") end
    done(object)
  end)
end

function Ctrl:Open(levelId, loader, messager)
  self:DestroyAll()
  self.levelId, self.loader, self.messager = levelId, loader, messager
  self.state = GAME_STATE.LOADING
  self.placed = {}
  Load(loader, SHADERS .. "bloom.frag.txt", function(bloom)
    Load(loader, SHADERS .. "occlusion.frag.txt", function(occlusion)
      if self.state ~= GAME_STATE.LOADING then return end  -- closed while the texts were read
      Zevo.RegisterShaders(bloom, occlusion)
      self:PlaceEntry()
    end)
  end)
end

function Ctrl:PlaceEntry()
  Load(self.loader, BASE .. "entry.prefab", function(entry)
    self.entry = entry:Instantiate()
    local root = Zevo.Root()
    root.levelIndex = self.levelId
    Zevo.SetResults(root, function() self:Finish(true) end, function() self:Finish(false) end)
    Load(self.loader, BASE .. "level.prefab", function(level)
      local made = level:Instantiate()
      self.placed[#self.placed + 1] = made
      Zevo.SetLevelPrefab(made)
    end)
    Load(self.loader, BASE .. "background.prefab", function(background)
      local made = background:Instantiate()
      self.placed[#self.placed + 1] = made
      Zevo.SetBackground(made)
    end)
    for fragment = 1, FRAGMENTS do
      Load(self.loader, BASE .. "part_" .. fragment .. ".prefab", function(part)
        local made = part:Instantiate()
        self.placed[#self.placed + 1] = made
        Zevo.SetPart(fragment, made)
      end)
    end
    ZelGameEntryGenFromPrefab.StartFromLua(self.entry)
    self.state = GAME_STATE.PLAYING
  end)
end

function Ctrl:State() return self.state end
function Ctrl:IsCarEnable() return false end
function Ctrl:Reset()
  local progress = Zevo.Progress()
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
  self:DestroyAll()
  self.state = GAME_STATE.NONE
  self.messager("Close", nil)
end

function Ctrl:DestroyAll()
  for _, made in ipairs(self.placed or {}) do Zevo.Destroy(made) end
  self.placed = {}
  if self.entry then
    Zevo.Destroy(self.entry)
    self.entry = nil
  end
end

return { NewCtrl = function() return setmetatable({ state = GAME_STATE.NONE }, Ctrl) end }
