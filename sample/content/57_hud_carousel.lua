-- The map HUD's troop carousel: a button in the title bar opens a strip of unit portraits in the middle of the
-- screen. The player flings it; it snaps to whole portraits, brakes at its ends and names the portrait at the front.
-- The portraits are drawn here from rows of text: a glyph of the unit's arms on a card of its colour. Packed with the
-- HUD.
local archiveName = "map_root.ab"

local blank = "................"
local units = {
  { "Swordsman", {0.78, 0.3, 0.28}, {
    "..............##", ".............###", "............###.", "...........###..", "..........###...",
    ".........###....", "........###.....", ".......###......", "..#...###.......", "..##.###........",
    "...####.........", "....##..........", "...####.........", "..##..##........", ".##.............",
    "##.............." } },
  { "Archer", {0.36, 0.62, 0.3}, {
    ".....##.........", ".....#.##.......", ".....#..##......", ".....#...#......", ".....#...##.....",
    ".....#....#.....", ".....#....#...#.", "###############.", ".....#....#...#.", ".....#....#.....",
    ".....#...##.....", ".....#...#......", ".....#..##......", ".....#.##.......", ".....##.........",
    blank } },
  { "Spearman", {0.85, 0.6, 0.22}, {
    ".......##.......", "......####......", ".....######.....", "......####......", ".......##.......",
    ".....######.....", ".......##.......", ".......##.......", ".......##.......", ".......##.......",
    ".......##.......", ".......##.......", ".......##.......", ".......##.......", ".......##.......",
    "......####......" } },
  { "Knight", {0.3, 0.48, 0.75}, {
    blank, "..############..", "..#....##....#..", "..#....##....#..", "..#....##....#..",
    "..############..", "..#....##....#..", "..#....##....#..", "...#...##...#...", "...#...##...#...",
    "....#..##..#....", ".....#.##.#.....", "......####......", ".......##.......", blank, blank } },
  { "Mage", {0.52, 0.38, 0.78}, {
    ".......##.......", "...#...##...#...", "....#..##..#....", ".....######.....", "..############..",
    ".....######.....", "....#..##..#....", "...#...##...#...", ".......##.......", ".......##.......",
    ".......##.......", ".......##.......", ".......##.......", ".......##.......", "......####......",
    blank } },
  { "Scout", {0.3, 0.66, 0.68}, {
    blank, blank, blank, ".....######.....", "...##......##...", "..#....##....#..", ".#....####....#.",
    "#....######....#", ".#....####....#.", "..#....##....#..", "...##......##...", ".....######.....",
    blank, blank, blank, blank } },
  { "Healer", {0.82, 0.42, 0.6}, {
    blank, "......####......", "......####......", "......####......", "......####......",
    ".##############.", ".##############.", ".##############.", ".##############.", "......####......",
    "......####......", "......####......", "......####......", blank, blank, blank } },
  { "Catapult", {0.58, 0.46, 0.34}, {
    "..............##", ".............###", "............##..", "...........##...", "..........##....",
    ".........##.....", "........##......", ".......##.......", "..##########....", "..#........#....",
    "..##########....", "...##....##.....", "..#..#..#..#....", "..#..#..#..#....", "...##....##.....",
    blank } },
}

-- A card of n x n pixels: the unit's colour, lighter at the top, a pale rim, and the glyph three times over with a
-- dark drop shadow.
local n, glyphScale, inset, rim = 64, 3, 8, 3
local function portrait(path, tint, rows)
  local function glyphAt(x, y)  -- y from the top
    local gx, gy = (x - inset) // glyphScale, (y - inset) // glyphScale
    if gx < 0 or gy < 0 or gx > 15 or gy > 15 then return false end
    return rows[gy + 1]:sub(gx + 1, gx + 1) == "#"
  end
  local pixels = {}
  for y = n - 1, 0, -1 do  -- the texture's first row is its bottom one
    for x = 0, n - 1 do
      local p
      if x < rim or y < rim or x >= n - rim or y >= n - rim then
        p = {245, 240, 228, 255}
      elseif glyphAt(x, y) then
        p = {250, 248, 240, 255}
      elseif glyphAt(x - 2, y - 2) then
        p = {28, 30, 40, 255}
      else
        local light = 1.15 - 0.35 * y / n
        p = {}
        for c = 1, 3 do p[c] = math.floor(math.min(1, tint[c] * light) * 255 + 0.5) end
        p[4] = 255
      end
      pixels[#pixels + 1] = p
    end
  end
  texture { archive = archiveName, path = path .. ".png", width = n, height = n, pattern = "pixels", pixels = pixels }
  sprite { archive = archiveName, path = path .. ".sprite", texture = path .. ".png" }
end
for i, unit in ipairs(units) do portrait("UI/HudCarousel/unit_" .. i, unit[2], unit[3]) end
-- The opener's icon: three heads in a row.
portrait("UI/HudCarousel/troops", {0.24, 0.47, 0.71}, {
  blank, blank, blank, "..##...##...##..", ".####.####.####.", ".####.####.####.", "..##...##...##..", blank,
  ".####.####.####.", "################", "################", "################", "################", blank, blank,
  blank })

local paper = color(0.97, 0.95, 0.9, 1)
local shade = color(0.1, 0.12, 0.16, 0.82)
local blue = color(0.24, 0.47, 0.71, 1)
local middle = 4
local function rect(name, size, position, components, children, extra)
  local node = { name = name, ui = true, sizeDelta = size, anchoredPosition = position or {0, 0},
                 components = components or {}, children = children or {} }
  for k, v in pairs(extra or {}) do node[k] = v end
  return node
end
local function image(tint, sprite)
  return component("HRX::UI::HRXImage", { sprite = asset(sprite or "UI/MapHud/panel.sprite"), color = tint })
end
-- The unit names stay in English in either language, so their label is the engine's own, which no Arabic mirror
-- turns round.
local function label(text, size, tint)
  return component("platform::Text", { text = text, fontSize = size, color = tint or paper, alignment = middle,
                                       raycastTarget = false })
end

local window = "Panel/Window"
template {
  archive = archiveName, path = "UI/HudCarousel.prefab",
  root = rect("HudCarousel", {0, 0}, {0, 0}, {}, {
    -- The opener in the title bar, beside the language switch.
    rect("Open", {80, 80}, {-160, -55}, { image(blue), component("HRX::UI::HRXButton"),
                                          component("HRX::UI::BtnDropDown", { ListView = ref("Panel") }) },
         { rect("Icon", {60, 60}, {0, 0}, { image(paper, "UI/HudCarousel/troops.sprite") }) },
         { anchorMin = {1, 1}, anchorMax = {1, 1} }),
    -- The strip in the middle of the screen, between the buttons at the edges: the name of the unit at the front
    -- over the carousel's window, which clips the cards at its sides.
    rect("Panel", {460, 300}, {0, 10}, { image(shade) }, {
      rect("Name", {300, 44}, {0, 122}, { label("Swordsman", 30) }),
      rect("Window", {440, 236}, {0, -12}, {
        image(color(1, 1, 1, 1)),
        component("platform::RectMask2D", { showMaskGraphic = false }),
        component("HRX::UI::ScrollViewPro", {
          type = 0, listDirection = 0, alignType = 2, itemHeight = 136,
          parent = ref(window), baseItem = ref(window .. "/Card"),
          _radius = 250, _showNum = 6, _maxNum = #units, _farScale = 0.55, _nearScale = 1,
          _fadeColor = color(0.2, 0.22, 0.28, 1), brakeTime = 0.15, dragBackTime = 0.8 }),
      }, {
        -- The card that the slots copy: a plate whose portrait takes the carousel's shade.
        rect("Card", {136, 136}, {0, 0}, {
          image(color(0.9, 0.86, 0.76, 1)),
          component("HRX::UI::ScrollViewProItem", { colorControlList = { ref(window .. "/Card"), ref(window .. "/Card/Portrait") } }),
        }, {
          rect("Portrait", {124, 124}, {0, 0}, { image(paper, "UI/HudCarousel/unit_1.sprite") }),
        }, { active = false }),
      }),
    }, { active = false }),
  }, { anchorMin = {0, 0}, anchorMax = {1, 1} }),
}

-- The units' names and portraits in the order the carousel shows them, for the logic.
local names = {}
for i, unit in ipairs(units) do names[#names + 1] = unit[1] end
text { archive = archiveName, path = "UI/HudCarousel/units.bytes", text = table.concat(names, "\n") }
