-- What the map screen adds over the map root: the clouds of low zoom (a template with three soft puffs to pick
-- from) and the map's HUD (a title bar, a hint line, zoom buttons and a language switch). Packed with the map root.
local archiveName = "map_root.ab"

-- A soft pale puff of n x n pixels: a few overlapping round lobes, alpha falling off towards their edges.
local function puff(path, n, lobes)
  local pixels = {}
  for y = 0, n - 1 do
    for x = 0, n - 1 do
      local a = 0
      for _, lobe in ipairs(lobes) do
        local dx, dy = (x + 0.5) / n - lobe[1], (y + 0.5) / n - lobe[2]
        local d = math.sqrt(dx * dx + dy * dy) / lobe[3]
        if d < 1 then a = math.max(a, (1 - d * d) ^ 1.5) end
      end
      pixels[#pixels + 1] = {234, 238, 246, math.floor(a * 160 + 0.5)}
    end
  end
  texture { archive = archiveName, path = path .. ".png", width = n, height = n, pattern = "pixels", pixels = pixels }
  sprite { archive = archiveName, path = path .. ".sprite", texture = path .. ".png" }
end

puff("MapCloud/puff_a", 48, { {0.5, 0.5, 0.34}, {0.3, 0.55, 0.24}, {0.7, 0.45, 0.26} })
puff("MapCloud/puff_b", 48, { {0.45, 0.5, 0.3}, {0.68, 0.58, 0.28}, {0.25, 0.42, 0.2} })
puff("MapCloud/puff_c", 48, { {0.5, 0.48, 0.4}, {0.28, 0.6, 0.18}, {0.74, 0.6, 0.2} })

-- The cloud faces the map camera (turned down as far as the camera setting turns it); at this scale a puff is about
-- seven world units across.
template {
  archive = archiveName, path = "Assets/Res/map/MapCloud/cloud_a.prefab",
  root = { name = "Cloud", rotation = {50, 0, 0}, scale = {14, 14, 14}, components = {
    component("platform::SpriteRenderer", { sprite = asset("MapCloud/puff_a.sprite"), color = color(1, 1, 1, 0) }),
    component("HRX::Map::MapCloud", { FadeInTime = 1.5, FadeOutTime = 2, DurationTimeRandom = vec2(4, 8),
                                      MoveSpeedRandom = vec2(0.4, 1),
                                      SpriteList = { asset("MapCloud/puff_a.sprite"), asset("MapCloud/puff_b.sprite"),
                                                     asset("MapCloud/puff_c.sprite") } }),
  } },
}

-- ---- The HUD ----

-- Icons of 16 x 16 pixels drawn from rows of text: '#' is white, anything else clear.
local function icon(path, rows)
  local pixels = {}
  for y = #rows, 1, -1 do  -- the texture's first row is its bottom one
    for x = 1, 16 do
      pixels[#pixels + 1] = rows[y]:sub(x, x) == "#" and {255, 255, 255, 255} or {255, 255, 255, 0}
    end
  end
  texture { archive = archiveName, path = path .. ".png", width = 16, height = 16, pattern = "pixels", pixels = pixels }
  sprite { archive = archiveName, path = path .. ".sprite", texture = path .. ".png" }
end

local blank = "................"
local bar = "..############.."
local stem = ".......##......."
icon("UI/MapHud/plus", { blank, blank, stem, stem, stem, stem, stem, bar, bar, stem, stem, stem, stem, stem, blank, blank })
icon("UI/MapHud/minus", { blank, blank, blank, blank, blank, blank, blank, bar, bar, blank, blank, blank, blank, blank,
                          blank, blank })
icon("UI/MapHud/globe", {
  blank,
  ".....######.....",
  "...##..##..##...",
  "..#...#..#...#..",
  ".#...#....#...#.",
  ".############.#.",
  "#....#....#....#",
  "#....#....#....#",
  "#....#....#....#",
  "#....#....#....#",
  ".############.#.",
  ".#...#....#...#.",
  "..#...#..#...#..",
  "...##..##..##...",
  ".....######.....",
  blank })
texture { archive = archiveName, path = "UI/MapHud/panel.png", width = 4, height = 4, color = {255, 255, 255} }
sprite { archive = archiveName, path = "UI/MapHud/panel.sprite", texture = "UI/MapHud/panel.png" }

local ink = color(0.12, 0.12, 0.16, 1)
local paper = color(0.97, 0.95, 0.9, 1)
local shade = color(0.1, 0.12, 0.16, 0.72)
local blue = color(0.24, 0.47, 0.71, 1)
local left, middle = 3, 4  -- text anchors: upper-left 0 ... lower-right 8

local function rect(name, size, position, components, children, extra)
  local node = { name = name, ui = true, sizeDelta = size, anchoredPosition = position or {0, 0},
                 components = components or {}, children = children or {} }
  for k, v in pairs(extra or {}) do node[k] = v end
  return node
end
local function panel(tint, sprite)
  return component("HRX::UI::HRXImage", { sprite = asset(sprite or "UI/MapHud/panel.sprite"), color = tint })
end
local function label(key, size, tint, anchor)
  return component("HRX::UI::HRXText", { m_Key = key, fontSize = size, color = tint or paper,
                                          alignment = anchor or middle, raycastTarget = false })
end
-- A round-cornerless tile with an icon, a button and a pointer listener; the logic finds it by name.
local function iconButton(name, position, sprite, anchor)
  return rect(name, {96, 96}, position,
              { panel(blue), component("HRX::UI::HRXButton"), component("HRX::EventTriggerListener") },
              { rect("Icon", {64, 64}, {0, 0}, { panel(paper, sprite) }) },
              { anchorMin = anchor, anchorMax = anchor })
end

template {
  archive = archiveName, path = "UI/MapHud.prefab",
  -- The logic puts the mask layer on the root.
  root = rect("MapHud", {0, 0}, {0, 0}, { component("platform::Canvas", { sortingOrder = 5 }) }, {
    -- The title bar along the top.
    rect("TopBar", {0, 110}, {0, 0}, { panel(shade) }, {
      rect("Title", {-180, 60}, {-70, -32}, { label("MapHud_Title", 38, paper, left) }, {},
           { anchorMin = {0, 1}, anchorMax = {1, 1} }),
      rect("Zoom", {-180, 40}, {-70, -80}, { label("MapHud_Zoom", 24, color(0.82, 0.88, 0.95, 1), left) }, {},
           { anchorMin = {0, 1}, anchorMax = {1, 1} }),
    }, { anchorMin = {0, 1}, anchorMax = {1, 1}, pivot = {0.5, 1} }),
    iconButton("Language", {-64, -55}, "UI/MapHud/globe.sprite", {1, 1}),
    -- The zoom buttons at the right edge, half way down.
    iconButton("ZoomIn", {-72, 70}, "UI/MapHud/plus.sprite", {1, 0.5}),
    iconButton("ZoomOut", {-72, -50}, "UI/MapHud/minus.sprite", {1, 0.5}),
    -- The hint along the bottom: what a tap does, then the place tapped.
    rect("BottomBar", {-40, 90}, {0, 40}, { panel(shade) }, {
      rect("Hint", {-40, 80}, {0, 0}, { label("MapHud_Hint", 30, paper, middle) }, {},
           { anchorMin = {0, 0.5}, anchorMax = {1, 0.5} }),
    }, { anchorMin = {0, 0}, anchorMax = {1, 0}, pivot = {0.5, 0} }),
  }, { anchorMin = {0, 0}, anchorMax = {1, 1} }),
}
