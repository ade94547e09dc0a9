-- The icons of the map HUD's message log: five 32 px pictures in a row (a coin, a sword, a smile, a scroll and a
-- flag), a sprite over each, and the sprite asset the log's rich text names them through ("[0#coin]" and so on).
-- Packed with the map root; the log's lines are texts of the language tables ("MapLog_...").
local archiveName = "map_root.ab"
local side = 32
local icons = {"coin", "sword", "smile", "scroll", "flag"}

local clear = {0, 0, 0, 0}
local function dist(x, y, cx, cy) return math.sqrt((x - cx) ^ 2 + (y - cy) ^ 2) end

-- The colour of icon `name` at pixel (x, y) of its square, y from the bottom.
local paint = {
  coin = function(x, y)
    local d = dist(x, y, 15.5, 15.5)
    if d >= 14 then return clear end
    if d > 10 then return {196, 140, 30, 255} end
    if math.abs(x - 15.5) < 1.5 and y > 9 and y < 22 then return {196, 140, 30, 255} end
    return {250, 204, 70, 255}
  end,
  sword = function(x, y)
    if math.abs(x - y) < 3 and x > 9 and x < 29 then return {214, 220, 230, 255} end
    if math.abs(x + y - 20) < 2 and x > 3 and x < 17 then return {140, 90, 40, 255} end
    if math.abs(x - y) < 2 and x > 2 and x <= 9 then return {110, 70, 30, 255} end
    return clear
  end,
  smile = function(x, y)
    local d = dist(x, y, 15.5, 15.5)
    if d >= 14 then return clear end
    local eye = dist(x, y, 10.5, 20.5) < 2.5 or dist(x, y, 20.5, 20.5) < 2.5
    local mouth = d > 6 and d < 9 and y < 13
    if eye or mouth then return {90, 50, 10, 255} end
    return {255, 214, 60, 255}
  end,
  scroll = function(x, y)
    if x <= 6 or x >= 26 or y <= 3 or y >= 29 then return clear end
    if y % 5 == 0 and x > 9 and x < 23 then return {120, 90, 60, 255} end
    return {238, 222, 184, 255}
  end,
  flag = function(x, y)
    if x > 6 and x < 9 and y > 2 and y < 30 then return {110, 80, 50, 255} end
    if x >= 9 and x < 26 and y > 16 and y < 29 then return {210, 50, 50, 255} end
    return clear
  end,
}

local pixels = {}
for y = 0, side - 1 do
  for i, name in ipairs(icons) do
    for x = 0, side - 1 do pixels[#pixels + 1] = paint[name](x, y) end
  end
end
texture { archive = archiveName, path = "UI/LogIcons.png", width = side * #icons, height = side, pattern = "pixels",
          pixels = pixels }

local groups = {}
for i, name in ipairs(icons) do
  local path = "UI/LogIcons/" .. name .. ".sprite"
  sprite { archive = archiveName, path = path, texture = "UI/LogIcons.png", rect = {(i - 1) * side, 0, side, side} }
  groups[#groups + 1] = { tag = name, size = 20, width = 1, sprites = { { sprite = path, name = name } } }
end

sprite_asset { archive = archiveName, path = "UI/LogIcons.asset", id = 0, texture = "UI/LogIcons.png", groups = groups }
