-- The mini-game package: an offline package in the read-only data folder with the Lua mini-games' script map, their
-- scripts, a sample Lua game ("Tap the star") and the test host's screen. Game assets are named by lower-case
-- paths under "assets/raruzadevi/"; the host's loader puts "assets/" before the path a game asks for.
local pkg = "minigames.ab"
archive { name = pkg, location = "offline", package = "MiniGamePackage" }

local scripts = {
  mq_common_game_ctrl = "minigames/mq_common_game_ctrl.lua",
  tapstar_enter = "minigames/tapstar_enter.lua",
  tapstar_level = "minigames/tapstar_level.lua",
  -- The toolkit sample (65_minigames_toolkit.lua packs its assets).
  zelsample_enter = "minigames/zelsample/zelsample_enter.lua",
  zelsample_components = "minigames/zelsample/zelsample_components.lua",
  -- The bridge-variant sample (67_qotargets.lua packs its assets).
  qotargets_enter = "minigames/qotargets/qotargets_enter.lua",
  -- The bridge-building game (68_qovederedodu.lua packs its assets), opened by its game name.
  QoVedeRedodu = "minigames/qovederedodu/qovederedodu_enter.lua",
  -- The hole-shot game (67_zevo.lua packs its assets), opened by its game name.
  Zevo = "minigames/zevo/zevo_enter.lua",
}
local names = {}
for name in pairs(scripts) do names[#names + 1] = name end
table.sort(names)
local map = {}
for _, name in ipairs(names) do
  local path = "Assets/RaruzaDevi/Lua/" .. name .. ".lua.txt"
  text { archive = pkg, path = path, file = scripts[name] }
  map[#map + 1] = name .. ":" .. path
end
text { archive = pkg, path = "Assets/RaruzaDevi/lua_file_list.txt", text = table.concat(map, "\n") .. "\n" }
-- The anti-aliasing image effect's shader (GLSL ES), built by the effect from this text.
text { archive = pkg, path = "assets/raruzadevi/common/fxaa.frag.txt", file = "minigames/fxaa.frag" }
-- The Lua library's image effects' shaders (GLSL ES; passes under PASS_0, PASS_1, ...), which the author assigns to
-- the bloom, occlusion and outline components.
for _, name in ipairs({ "bloom", "occlusion", "outline_buffer", "outline" }) do
  text { archive = pkg, path = "assets/raruzadevi/common/image_effects/" .. name .. ".frag.txt",
         file = "minigames/image_effects/" .. name .. ".frag" }
end

-- Flat colours of one palette.
texture { archive = pkg, path = "assets/raruzadevi/common/white.png", width = 4, height = 4, color = {255, 255, 255} }
sprite { archive = pkg, path = "assets/raruzadevi/common/white.sprite", texture = "assets/raruzadevi/common/white.png" }
texture { archive = pkg, path = "assets/raruzadevi/common/night.png", width = 4, height = 32, pattern = "gradient",
          color = {40, 52, 96}, to = {18, 22, 44} }
sprite { archive = pkg, path = "assets/raruzadevi/common/night.sprite", texture = "assets/raruzadevi/common/night.png" }

local ink = color(0.12, 0.12, 0.16, 1)
local paper = color(0.96, 0.94, 0.89, 1)
local gold = color(0.96, 0.74, 0.2, 1)
local teal = color(0.2, 0.6, 0.62, 1)
local brick = color(0.78, 0.33, 0.26, 1)
local middle = 4

local function node(name, size, position, components, children, extra)
  local n = { name = name, ui = true, sizeDelta = size, anchoredPosition = position or {0, 0},
              components = components or {}, children = children or {} }
  for k, v in pairs(extra or {}) do n[k] = v end
  return n
end
local function fill(name, components, children, extra)
  local all = { anchorMin = {0, 0}, anchorMax = {1, 1} }
  for k, v in pairs(extra or {}) do all[k] = v end
  return node(name, {0, 0}, {0, 0}, components, children, all)
end
local function panel(tint, sprite)
  return component("platform::Image", { sprite = asset(sprite or "assets/raruzadevi/common/white.sprite"), color = tint })
end
local function label(text, size, tint)
  return component("platform::Text", { text = text, fontSize = size, color = tint or ink, alignment = middle })
end
-- A button: its face, then (child 1) its label.
local function button(name, size, position, tint, caption, captionSize)
  return node(name, size, position, { panel(tint), component("platform::Button") }, {
    node("Shade", {size[1], 8}, {0, -size[2] / 2 + 4}, { panel(color(0, 0, 0, 0.18)) }),
    fill("Label", { label(caption, captionSize or 30, paper) }),
  })
end

-- The level of "Tap the star": the root's third-generation behaviour makes the level's Lua object, a
-- first-generation behaviour animates the prompt each frame (static mode), a second-generation behaviour shows the
-- hint once Lua binds it (table mode), and the level entry runs the buttons' actions.
template {
  archive = pkg, path = "assets/raruzadevi/tapstar/prefab/level.prefab",
  root = fill("TapStarLevel", {
    component("platform::Canvas"),
    component("mq::LevelEntry", { buttons = { ref("Board/Finish", "platform::Button"), ref("Board/Fail", "platform::Button") } }),
    component("mq::GameLuaBehaviour_3", {
      AwakeStartLuaSrcName = "tapstar_level", isLuaHaveLifeCycle = true,
      data = { {"entry", ref(".", "mq::LevelEntry")}, {"title", ref("Board/Title", "platform::Text")},
               {"hint", ref("Board/Hint", "mq::GameLuaBehaviour_New")}, {"hintText", ref("Board/Hint", "platform::Text")} },
      stringObj = { {"won", "Well done!"}, {"lost", "Try again"} },
    }),
  }, {
    fill("Backdrop", { panel(color(1, 1, 1, 1), "assets/raruzadevi/common/night.sprite") }),
    node("Board", {640, 900}, {0, 0}, { panel(color(0.16, 0.2, 0.34, 0.92)) }, {
      node("Title", {600, 90}, {0, 360}, { label("Level", 56, paper) }),
      node("Hint", {580, 70}, {0, 280}, {
        label("", 26, color(0.8, 0.85, 0.95, 1)),
        component("mq::GameLuaBehaviour_New", { isStaticType = false, isLuaHaveLifeCycle = true }),
      }),
      button("Finish", {360, 360}, {0, 20}, gold, "TAP\nTHE STAR", 44),
      node("Prompt", {560, 60}, {0, -220}, {
        label("Tap the star", 30, gold),
        component("mq::GameLuaBehaviour", {
          isStaticType = true, isUpdate = true, isLuaHaveLifeCycle = true, AwakeStartLuaSrcName = "TapStarPrompt",
          TextObj = { {"label", ref("Board/Prompt", "platform::Text")} },
          longObj = { {"period", 20} },
        }),
      }),
      button("Fail", {220, 72}, {0, -340}, brick, "Give up", 28),
    }),
  }),
}

-- The test host: a list of level buttons over the package, the line that marks a game or level that cannot open, and
-- the back and reset buttons shown while a level runs.
local levels = 6
local items = {}
for i = 1, levels do
  local column = (i - 1) % 3
  local row = (i - 1) // 3
  items[#items + 1] = button("Level" .. i, {170, 170}, {-200 + column * 200, 80 - row * 200}, teal, tostring(i), 56)
end
template {
  archive = pkg, path = "Assets/RaruzaDevi/TestHost/LevelManager.prefab",
  root = fill("TestHost", {
    component("platform::Canvas", { sortingOrder = 10 }),  -- the host's own buttons stay above the level
    component("mq::LevelManager", {
      levelNum = levels, levelItem = ref("List/Grid/Level1"), levelRoot = ref("List/Grid", "platform::UiRect"),
      CommonBtn = ref("Common"), backBtn = ref("Common/Back", "platform::Button"),
      resetBtn = ref("Common/Reset", "platform::Button"), commUI = ref("List"), commUI1 = ref("Footer"),
      UseLuaOpen = true, MiniGameEnterString = "tapstar_enter",
      failMark = ref("List/Failed", "platform::Text"),
    }),
  }, {
    fill("List", { panel(color(1, 1, 1, 1), "assets/raruzadevi/common/night.sprite") }, {
      node("Title", {640, 100}, {0, 420}, { label("Mini-games", 64, paper) }),
      node("Subtitle", {640, 50}, {0, 340}, { label("Tap the star: choose a level", 28, color(0.8, 0.85, 0.95, 1)) }),
      -- Shown with the reason when the game or a level cannot open.
      node("Failed", {660, 110}, {0, 245}, {
        component("platform::Text", { fontSize = 24, color = color(1, 0.6, 0.5, 1), alignment = middle,
                                      resizeTextForBestFit = true, resizeTextMinSize = 14, resizeTextMaxSize = 24 }),
      }, {}, { active = false }),
      node("Grid", {600, 400}, {0, 0}, {}, items),
    }),
    node("Footer", {640, 50}, {0, -520}, { label("Test host: each level opens through Lua", 22, color(0.7, 0.75, 0.85, 1)) }),
    node("Common", {640, 90}, {0, 560}, {}, {
      button("Back", {200, 72}, {-150, 0}, brick, "Fail", 28),
      button("Reset", {200, 72}, {150, 0}, teal, "Reset", 28),
    }, { active = false }),
  }),
}
