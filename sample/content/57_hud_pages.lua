-- The map HUD's pages panel: a button at the right edge, under the zoom buttons, opens a panel that fades and
-- slides in. Its three tabs switch between a pager of unit cards with indicator dots, a page about the city and a
-- rename card whose box grows with its text and rises above the on-screen keyboard. The logic adds the motion; the
-- template holds the widgets. Packed with the HUD.
local hudArchive = "map_root.ab"

local paper = color(0.97, 0.95, 0.9, 1)
local ink = color(0.12, 0.12, 0.16, 1)
local shade = color(0.1, 0.12, 0.16, 1)
local blue = color(0.24, 0.47, 0.71, 1)
local deep = color(0.16, 0.22, 0.32, 1)
local dim = color(0.55, 0.6, 0.68, 1)
local middle, left = 4, 3

local function rect(name, size, position, components, children, extra)
  local node = { name = name, ui = true, sizeDelta = size, anchoredPosition = position or {0, 0},
                 components = components or {}, children = children or {} }
  for k, v in pairs(extra or {}) do node[k] = v end
  return node
end
local function image(tint, raycast)
  return component("HRX::UI::HRXImage", { sprite = asset("UI/MapHud/panel.sprite"), color = tint,
                                          raycastTarget = raycast ~= false })
end
local function keyed(key, size, tint, anchor)
  return component("HRX::UI::HRXText", { m_Key = key, fontSize = size, color = tint or paper,
                                          alignment = anchor or middle, raycastTarget = false })
end
local function label(text, size, tint, anchor)
  return component("HRX::UI::HRXText", { text = text, fontSize = size, color = tint or paper,
                                          alignment = anchor or middle, raycastTarget = false })
end
local fill = { anchorMin = {0, 0}, anchorMax = {1, 1} }

-- A tab: its own image is the off look, hidden while the tab is on, when the lit plate shows under the caption.
local function tab(name, key, x, page)
  return rect(name, {196, 64}, {x, 0}, {
    image(deep),
    component("HRX::UI::HRXTab", { group = ref("Panel/Tabs", "HRX::UI::HRXTabGroup"), TabTag = name,
                                   TabPage = { ref("Panel/" .. page) }, Activate = { ref("Panel/Tabs/" .. name .. "/Lit") } }),
  }, {
    rect("Lit", {196, 64}, {0, 0}, { image(blue, false) }, {}, { active = false }),
    rect("Caption", {180, 56}, {0, 0}, { keyed(key, 28) }),
  })
end

-- A unit card of the pager, one page wide.
local units = {
  { "Swordsman", "Holds the line. Strong against cavalry.", color(0.72, 0.3, 0.28, 1) },
  { "Archer", "Strikes from afar. Weak up close.", color(0.3, 0.55, 0.32, 1) },
  { "Cavalry", "Fast raids around the flanks.", color(0.3, 0.42, 0.7, 1) },
}
local cards = {}
for i, unit in ipairs(units) do
  cards[#cards + 1] = rect("Card" .. i, {600, 330}, {300 + 600 * (i - 1), 0}, { image(unit[3], false) }, {
    rect("Badge", {120, 120}, {-190, 40}, { image(color(1, 1, 1, 0.25), false) }, {
      rect("Number", {120, 120}, {0, 0}, { label(tostring(i), 72) }),
    }),
    rect("Name", {320, 60}, {80, 70}, { label(unit[1], 40, paper, left) }),
    rect("Line", {320, 90}, {80, -10}, { label(unit[2], 24, color(0.95, 0.93, 0.88, 1), left) }),
    rect("Page", {560, 40}, {0, -130}, { label(i .. " / " .. #units, 22, color(1, 1, 1, 0.8)) }),
  }, { anchorMin = {0, 0.5}, anchorMax = {0, 0.5} })
end

local unitsPage = rect("UnitsPage", {600, 420}, {0, -30}, {}, {
  rect("Pager", {600, 330}, {0, 30}, {
    image(color(0, 0, 0, 0.2)),
    component("HRX::UI::HRXRectMask2D"),
    component("HRX::UI::HRXScrollRect", { content = ref("Panel/UnitsPage/Pager/Content", "platform::UiRect"),
                                          vertical = false, inertia = false, movementType = 2 }),
    component("HRX::UI::HRXPageView", { content = ref("Panel/UnitsPage/Pager/Content", "platform::UiRect"),
                                        toggleList = ref("Panel/UnitsPage/Dots", "platform::UiRect"),
                                        sensitivity = 1 }),
  }, {
    rect("Content", {600, 330}, {0, 0}, {}, cards, { anchorMin = {0, 0.5}, anchorMax = {0, 0.5}, pivot = {0, 0.5} }),
  }),
  -- One dot: the pager copies it for every further page.
  rect("Dots", {120, 28}, {0, -170}, { component("platform::ToggleGroup") }, {
    rect("Dot", {24, 24}, {-40, 0}, {
      image(dim),
      component("platform::Toggle", { group = ref("Panel/UnitsPage/Dots", "platform::ToggleGroup"),
                                      graphic = ref("Panel/UnitsPage/Dots/Dot/On", "HRX::UI::HRXImage") }),
    }, { rect("On", {16, 16}, {0, 0}, { image(paper, false) }) }),
  }),
}, { active = false })

local cityPage = rect("CityPage", {600, 420}, {0, -30}, {}, {
  rect("Title", {560, 60}, {0, 150}, { label("Harbour town", 40) }),
  rect("Lines", {560, 260}, {0, -10}, { label("Population 12 400\nGarrison 3 troops\nGranary four fifths full\nMarket day tomorrow",
                                               30, paper, 1) }),
}, { active = false })

-- The rename card: its box sits in a view one line high and grows upwards from its pivot as lines are added. While
-- the box has focus the card alone rises above the on-screen keyboard.
local box = "Panel/RenamePage/Card/View/Box"
local renamePage = rect("RenamePage", {600, 420}, {0, -30}, {}, {
  rect("Card", {580, 260}, {0, 118}, { image(deep) }, {
    rect("Title", {540, 50}, {0, -36}, { keyed("HudPages_Rename", 30) }, {},
         { anchorMin = {0.5, 1}, anchorMax = {0.5, 1} }),
    rect("View", {540, 90}, {0, 20}, { component("platform::ScrollRect", { horizontal = false, vertical = false }) }, {
      rect("Box", {540, 90}, {0, 0}, {
        image(paper),
        component("HRX::UI::HRXinputField", { textComponent = ref(box .. "/Text", "platform::Text"),
                                              placeholder = ref(box .. "/Hint", "HRX::UI::HRXText"),
                                              characterLimit = 120, SelectAllFlag = true }),
        component("HRX::UI::HRXInputFieldScaler", { fontSize = 30 }),
        component("HRX::UI::HRXTouchKeyBoard", { m_MovePanel = ref("Panel/RenamePage/Card") }),
      }, {
        rect("Text", {-28, -20}, {0, 0}, { component("platform::Text", { fontSize = 30, color = ink, alignment = 0,
                                                                        raycastTarget = false }) }, {}, fill),
        rect("Hint", {-28, -20}, {0, 0}, { keyed("HudPages_RenameHint", 30, dim, 0) }, {}, fill),
      }, { anchorMin = {0.5, 0}, anchorMax = {0.5, 0}, pivot = {0.5, 0} }),
    }, { anchorMin = {0.5, 0}, anchorMax = {0.5, 0}, pivot = {0.5, 0} }),
  -- Its pivot stands 78 units above its bottom edge: lifted there, the card covers the tab row and clears the keyboard.
  }, { anchorMin = {0.5, 0}, anchorMax = {0.5, 0}, pivot = {0.5, 0.3} }),
}, { active = false })

template {
  archive = hudArchive, path = "UI/HudPages.prefab",
  -- A canvas of its own, over the HUD and the lines of the greeting, sign-in and chat.
  root = rect("HudPages", {0, 0}, {0, 0}, { component("platform::Canvas", { sortingOrder = 20 }) }, {
    -- The opener at the right edge, under the zoom buttons: three stacked pages.
    rect("Open", {96, 96}, {-72, -170}, { image(blue), component("HRX::UI::HRXButton") }, {
      rect("Sheet1", {52, 12}, {0, 18}, { image(paper, false) }),
      rect("Sheet2", {52, 12}, {0, 0}, { image(paper, false) }),
      rect("Sheet3", {52, 12}, {0, -18}, { image(paper, false) }),
    }, { anchorMin = {1, 0.5}, anchorMax = {1, 0.5} }),
    -- The panel stands on the lower part of the screen; the keyboard lifts it.
    rect("Panel", {640, 560}, {0, 150}, { image(shade), component("platform::CanvasGroup") }, {
      rect("Tabs", {600, 64}, {0, 220}, { component("HRX::UI::HRXTabGroup") }, {
        tab("Units", "HudPages_Units", -200, "UnitsPage"),
        tab("City", "HudPages_City", 0, "CityPage"),
        tab("Rename", "HudPages_Rename", 200, "RenamePage"),
      }),
      unitsPage,
      cityPage,
      renamePage,
      rect("Close", {56, 56}, {300, 260}, { image(color(0.75, 0.3, 0.28, 1)), component("HRX::UI::HRXButton") }, {
        rect("X", {56, 56}, {0, 0}, { label("x", 36) }),
      }),
    }, { active = false, anchorMin = {0.5, 0}, anchorMax = {0.5, 0}, pivot = {0.5, 0} }),
  }, fill),
}
