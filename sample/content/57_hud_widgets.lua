-- The map HUD's widget panel: a button at the left edge opens a panel that the player can drag about the screen,
-- with an accordion of two sections: a unit's radar chart and a roll plate of the city's sections. Its icons live
-- in a sprite atlas of a bundle of their own; the panel's sprites name that atlas by its tag alone, so the client
-- binds them once the atlas loader has found it in the bundles. Packed with the HUD.
local hudArchive = "map_root.ab"
local atlasArchive = "hud_atlas.ab"
archive { name = atlasArchive, location = "main" }

-- ---- The icon atlas: 16 x 16 icons side by side, '#' white, anything else clear ----
local blank = "................"
local icons = {
  { "radar", { blank, ".......##.......", "......#..#......", ".....#.##.#.....", "....#.#..#.#....",
               "...#.#.##.#.#...", "..#.#.####.#.#..", ".#.#.######.#.#.", "..#.#.####.#.#..", "...#.#....#.#...",
               "....#.#..#.#....", ".....#.##.#.....", "......#..#......", ".......##.......", blank, blank } },
  { "down", { blank, blank, blank, blank, "..##........##..", "...##......##...", "....##....##....", ".....##..##.....",
              "......####......", ".......##.......", blank, blank, blank, blank, blank, blank } },
  { "up", { blank, blank, blank, blank, blank, blank, ".......##.......", "......####......", ".....##..##.....",
            "....##....##....", "...##......##...", "..##........##..", blank, blank, blank, blank } },
  { "grip", { blank, blank, blank, blank, "..##..##..##..##", "..##..##..##..##", blank, blank,
              "..##..##..##..##", "..##..##..##..##", blank, blank, blank, blank, blank, blank } },
}
local pixels = {}
for y = 16, 1, -1 do  -- the texture's first row is its bottom one
  for _, icon in ipairs(icons) do
    local row = icon[2][y]
    for x = 1, 16 do
      pixels[#pixels + 1] = row:sub(x, x) == "#" and {255, 255, 255, 255} or {255, 255, 255, 0}
    end
  end
end
texture { archive = atlasArchive, path = "UI/Atlas/HudIcons.png", width = 16 * #icons, height = 16, pattern = "pixels",
          pixels = pixels }
local members = {}
for i, icon in ipairs(icons) do
  local path = "UI/Atlas/HudIcons/" .. icon[1] .. ".sprite"
  sprite { archive = atlasArchive, path = path, texture = "UI/Atlas/HudIcons.png", rect = {16 * (i - 1), 0, 16, 16} }
  members[#members + 1] = path
  -- The HUD's own sprite of the icon: bound late, to the atlas of the tag "HudIcons".
  sprite { archive = hudArchive, path = "UI/HudWidgets/" .. icon[1] .. ".sprite", atlas = "HudIcons", name = icon[1] }
end
atlas { archive = atlasArchive, path = "UI/Atlas/HudIcons.spriteatlas", texture = "UI/Atlas/HudIcons.png",
        sprites = members }

-- A soft disc for the plate and its buttons.
local discPixels = {}
local n = 64
for y = 0, n - 1 do
  for x = 0, n - 1 do
    local d = math.sqrt((x + 0.5 - n / 2) ^ 2 + (y + 0.5 - n / 2) ^ 2)
    discPixels[#discPixels + 1] = {255, 255, 255, math.floor(math.max(0, math.min(1, n / 2 - d)) * 255 + 0.5)}
  end
end
texture { archive = hudArchive, path = "UI/HudWidgets/disc.png", width = n, height = n, pattern = "pixels",
          pixels = discPixels }
sprite { archive = hudArchive, path = "UI/HudWidgets/disc.sprite", texture = "UI/HudWidgets/disc.png" }

-- ---- The panel ----
local paper = color(0.97, 0.95, 0.9, 1)
local shade = color(0.1, 0.12, 0.16, 0.82)
local blue = color(0.24, 0.47, 0.71, 1)
local deep = color(0.16, 0.22, 0.32, 1)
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
local function label(text, size, tint)
  return component("HRX::UI::HRXText", { text = text, fontSize = size, color = tint or paper, alignment = middle,
                                          raycastTarget = false })
end
local function icon(name, size, position, tint)
  return rect("Icon", {size, size}, position or {0, 0}, { image(tint or paper, "UI/HudWidgets/" .. name .. ".sprite") })
end
-- A section's header: the same place holds its opening button (arrow down) and its closing one (arrow up).
local function header(name, caption, x, arrow)
  return rect(name, {146, 44}, {x, 92}, { image(blue), component("HRX::UI::HRXButton") }, {
    rect("Caption", {100, 44}, {-14, 0}, { label(caption, 22) }),
    icon(arrow, 24, {52, 0}),
  })
end

-- The unit's five attributes around its chart, from the top clockwise as the chart's axes go anticlockwise.
local attributes = { "ATK", "DEF", "SPD", "HP", "RNG" }
local values = { 0.85, 0.55, 0.7, 0.45, 0.6 }
local radarChildren = {}
for i, name in ipairs(attributes) do
  local a = math.rad(90 + 72 * (i - 1))
  radarChildren[#radarChildren + 1] = rect("Axis" .. i, {64, 30}, {112 * math.cos(a), 112 * math.sin(a) - 12},
                                           { label(name, 18, color(0.85, 0.9, 1, 1)) })
end
local radarView = rect("RadarView", {292, 246}, {0, -52}, {}, {
  rect("Radar", {180, 180}, {0, -14}, {
    component("HRX::UI::RadarChart", { angleOffset = 90, showBackground = true, backgroundColor = deep,
                                       splitLineColor = color(0.78, 0.85, 0.95, 1), splitLineWidth = 1.5,
                                       color = color(0.96, 0.62, 0.2, 0.92), values = values, raycastTarget = false }),
  }, radarChildren),
}, { active = false })

-- The plate: six sections around a disc, each with its name shown under the plate when it comes to the top.
local sections = { "Keep", "Barracks", "Market", "Farm", "Smithy", "Harbour" }
local tints = { color(0.85, 0.33, 0.3, 1), color(0.95, 0.7, 0.25, 1), color(0.45, 0.72, 0.35, 1),
                color(0.3, 0.65, 0.8, 1), color(0.5, 0.42, 0.78, 1), color(0.8, 0.45, 0.65, 1) }
local plateButtons, views, buttonRefs, viewRefs = {}, {}, {}, {}
for i = 0, 5 do
  local phi = math.rad(60 * (i - 1))
  plateButtons[#plateButtons + 1] = rect("Sector" .. i, {44, 44}, {66 * math.sin(phi), 66 * math.cos(phi)},
    { image(tints[i + 1], "UI/HudWidgets/disc.sprite"), component("HRX::UI::HRXButton") }, {
      rect("Text", {44, 30}, {0, 5}, { label(tostring(i + 1), 20) }, {}, { active = false }),
      rect("Icon", {8, 8}, {0, -15}, { image(color(1, 1, 1, 0.85)) }),
    })
  buttonRefs[#buttonRefs + 1] = ref("Panel/PlateView/RollPlate/Plate/Sector" .. i)
  views[#views + 1] = rect("View" .. i, {260, 48}, {0, -96}, { image(tints[i + 1]) },
                           { rect("Name", {240, 40}, {0, 0}, { label(sections[i + 1], 24) }) }, { active = false })
  viewRefs[#viewRefs + 1] = ref("Panel/PlateView/View" .. i)
end
local plateView = rect("PlateView", {292, 246}, {0, -52}, {}, {
  rect("RollPlate", {190, 190}, {0, 24}, {
    component("HRX::UI::HRXImage", { sprite = asset("UI/HudWidgets/disc.sprite"), color = color(0, 0, 0, 0) }),
    component("HRX::UI::RollPlate", { Buttons = buttonRefs, views = viewRefs, rollPlate = ref("Panel/PlateView/RollPlate/Plate"),
                                      slices = 6, sizeScale = vec2(0.8, 1),
                                      BtnHide = ref("Panel/PlateView/RollPlate/Hide", "HRX::UI::HRXButton") }),
  }, {
    rect("Plate", {180, 180}, {0, 0}, { image(deep, "UI/HudWidgets/disc.sprite") }, plateButtons),
    rect("Hide", {40, 40}, {0, 0}, { image(paper, "UI/HudWidgets/disc.sprite"), component("HRX::UI::HRXButton") },
         { icon("up", 22, {0, 0}, deep) }),
  }),
  table.unpack(views),
}, { active = false })

template {
  archive = hudArchive, path = "UI/HudWidgets.prefab",
  root = rect("HudWidgets", {0, 0}, {0, 0}, {}, {
    -- The opener at the left edge, above the message log.
    rect("Toggle", {80, 80}, {56, 120}, { image(blue), component("HRX::UI::HRXButton"),
                                          component("HRX::UI::BtnDropDown", { ListView = ref("Panel") }) },
         { icon("radar", 56) }, { anchorMin = {0, 0.5}, anchorMax = {0, 0.5} }),
    -- The panel beside it, between the message log below and the chat above.
    rect("Panel", {300, 350}, {260, 0}, {
      image(shade), component("HRX::UI::DragHandler"),
      component("HRX::UI::DropDownList", {
        btnDropDowns = { ref("Panel/RadarOpen"), ref("Panel/PlateOpen") },
        btnHideUps = { ref("Panel/RadarClose"), ref("Panel/PlateClose") },
        listViews = { ref("Panel/RadarView"), ref("Panel/PlateView") },
        defaultListViewIndex = 0 }),
    }, {
      -- The grip along the top: drag the panel by it (or by any empty part of the panel).
      rect("Grip", {300, 40}, {0, 155}, { image(color(0.06, 0.08, 0.11, 0.9)) }, {
        rect("Title", {200, 40}, {-30, 0}, { label("Unit and city", 22) }),
        icon("grip", 28, {120, 0}, color(0.7, 0.75, 0.82, 1)),
      }),
      header("RadarOpen", "Unit", -74, "down"),
      header("RadarClose", "Unit", -74, "up"),
      header("PlateOpen", "City", 74, "down"),
      header("PlateClose", "City", 74, "up"),
      radarView,
      plateView,
    }, { active = false, anchorMin = {0, 0.5}, anchorMax = {0, 0.5} }),
  }, { anchorMin = {0, 0}, anchorMax = {1, 1} }),
}
