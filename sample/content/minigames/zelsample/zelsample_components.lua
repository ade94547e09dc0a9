-- The Lua components of "Star garden". The toolkit's Lua host builds them once the game root's gate is open:
-- ZelSampleBoard on the root (its values come from the object's LuaData) and ZelSampleScore on the score label,
-- which the board finds among its children.
local T = Zel.Types

ZelSampleBoard = {}
ZelSampleBoard.__index = ZelSampleBoard
ZelSampleBoard._DefineList = {
  { name = "target", type = T.Int32Type }, { name = "petal", type = T.ColorType },
  { name = "entry", type = "Object" }, { name = "title", type = "Object" }, { name = "hint", type = "Object" },
  { name = "tapLabel", type = "Object" }, { name = "langLabel", type = "Object" }, { name = "quitLabel", type = "Object" },
  { name = "flower", type = "Object" }, { name = "localize", type = "Object" },
  { name = "sfx", type = "Object" }, { name = "config", type = "Object" }, { name = "settings", type = "Object" },
  { name = "vibration", type = "Object" }, { name = "bundles", type = "Object" }, { name = "badge", type = "Object" },
  { name = "decor", type = "Object" },
}
for i = 1, 5 do ZelSampleBoard._DefineList[#ZelSampleBoard._DefineList + 1] = { name = "slot" .. i, type = "Object" } end

function ZelSampleBoard.New(binder)
  local self = setmetatable({ binder = binder, stars = 0, ended = false }, ZelSampleBoard)
  Zel.GetLuaData(binder):InitLua(self)
  ZelSample.ctrl:Attach(self)
  return self
end

-- HapticType.LightImpact
local LIGHT_IMPACT = 4

-- The level's row of the settings table: its target, as a typed record in a Lua table.
function ZelSampleBoard:ReadSettings(levelId)
  local tbl = self.config:ConvertCSVtoDataTable(self.settings)
  local count = self.config:RecordCount(tbl)
  if count == 0 then return end
  local row = {}
  self.config:SetLuaValue(tbl, math.max(1, math.min(levelId, count)), row)
  self.target = row.target
end

-- The badge lies in the streaming-assets folder; it shows once its bundle has loaded.
function ZelSampleBoard:LoadBadge()
  local bundles, badge = self.bundles, self.badge
  bundles:LoadAsync("zelsample_badge", function(name)
    if not name or not IsAlive(badge) then return end
    badge.sprite = bundles:LoadAsset(name, "assets/zelsample_badge/badge.sprite")
    badge.color = Color(1, 1, 1, 1)
  end)
end

function ZelSampleBoard:Begin(ctrl, levelId)
  self.flower.color = self.petal
  self:ReadSettings(levelId)
  self.decor:Restore()
  self:LoadBadge()
  self.entry:Init(levelId, {
    Tap = function() self:Tap() end,
    Lang = function() self:SwitchLanguage() end,
    Fail = function() ctrl:Finish(false) end,
  })
end

-- The score label's component, found once it exists (it is made after the board).
function ZelSampleBoard:Score()
  self.score = self.score or Zel.GetLuaCompInChildren(self.binder, "ZelSampleScore")
  return self.score
end

function ZelSampleBoard:Text(key, ...)
  return self.localize:GetTranslateFormat(key, ...)
end

-- Every text from the language table of the current language.
function ZelSampleBoard:Refresh()
  self.title.text = self.ended and self:Text(self.won and "won" or "lost") or self:Text("title")
  self.hint.text = self:Text("hint", self.target)
  self.tapLabel.text = self:Text("tap")
  self.langLabel.text = self:Text("lang")
  self.quitLabel.text = self:Text("quit")
  local score = self:Score()
  if score then score:Show(self:Text("score", self.stars, self.target)) end
end

function ZelSampleBoard:Update()
  if not self.shown then
    self.shown = true
    self:Refresh()
  end
end

function ZelSampleBoard:Tap()
  if self.ended then return end
  self.stars = self.stars + 1
  Zel.PoolObject("Star", self["slot" .. self.stars])
  self.sfx:PlaySfxForAWhile("pop", 0.3, 1)
  self.vibration:PlayPreset(LIGHT_IMPACT)
  self:Refresh()
  if self.stars >= self.target then ZelSample.ctrl:Finish(true) end
end

function ZelSampleBoard:SwitchLanguage()
  local current = self.localize:CurrentLanguage()
  self.localize:ChangeLanguage(current == "zh" and "en" or "zh")
  self:Refresh()
end

function ZelSampleBoard:ShowResult(won)
  self.ended, self.won = true, won
  self:Refresh()
end

ZelSampleScore = {}
ZelSampleScore.__index = ZelSampleScore
ZelSampleScore._DefineList = { { name = "label", type = "Object" } }
function ZelSampleScore.New(binder)
  local self = setmetatable({ binder = binder }, ZelSampleScore)
  Zel.GetLuaData(binder):InitLua(self)
  return self
end
function ZelSampleScore:Show(text) self.label.text = text end
