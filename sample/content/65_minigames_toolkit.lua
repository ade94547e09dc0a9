-- "Star garden", the sample toolkit game (Lua-library variant), in the mini-game package beside "Tap the star": a
-- game root whose entry registers the managers under it (the pool manager reports ready a frame late), a language
-- table in CSV, a typed settings table read into Lua tables, a pooled star, a generated sound, a haptic on each tap,
-- a badge from the streaming-assets folder, stars restored from a prefab image, a text-id label, and two Lua
-- components that find each other. Its scripts are in
-- minigames/zelsample/ and in the script map of 60_minigames.lua.
local pkg = "minigames.ab"
local base = "assets/raruzadevi/zelsample/"

text { archive = pkg, path = base .. "data/lang.csv", text = table.concat({
  "Star garden texts",
  "id,en,zh",
  "title,Star garden,星星花园",
  "hint,Tap the flower {0} times,点击花朵{0}次",
  "score,Stars: {0} / {1},星星：{0} / {1}",
  "won,Well done!,做得好！",
  "lost,Try again,再试一次",
  "tap,TAP,点击",
  "lang,中文,English",
  "quit,Give up,放弃",
}, "\n") .. "\n" }

-- The garden's settings per level, a typed table that the configuration manager reads into Lua tables.
text { archive = pkg, path = base .. "data/garden.csv", text = table.concat({
  "Star garden settings",
  "level,target,petalScale,motto",
  "int,int,float,string",
  "1,5,1.0,first bloom",
  "2,7,1.15,second bloom",
}, "\n") .. "\n" }

-- A badge that ships in the app's streaming-assets folder; the asset-bundle manager loads it over a few frames.
archive { name = "zelsample_badge", location = "streaming" }
texture { archive = "zelsample_badge", path = "assets/zelsample_badge/badge.png", width = 32, height = 32,
          pattern = "gradient", color = {120, 200, 255}, to = {40, 110, 220} }
sprite { archive = "zelsample_badge", path = "assets/zelsample_badge/badge.sprite",
         texture = "assets/zelsample_badge/badge.png" }

texture { archive = pkg, path = base .. "star.png", width = 32, height = 32, pattern = "gradient",
          color = {255, 226, 120}, to = {236, 160, 40} }
sprite { archive = pkg, path = base .. "star.sprite", texture = base .. "star.png" }

local ink = color(0.12, 0.12, 0.16, 1)
local paper = color(0.96, 0.94, 0.89, 1)
local leaf = color(0.3, 0.62, 0.4, 1)
local petal = color(0.86, 0.42, 0.56, 1)
local sky = color(0.16, 0.2, 0.34, 0.92)
local middle = 4
local Lib = "RaruzaDevi::lib_Tavrin::"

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
local function button(name, size, position, tint, captionSize)
  return node(name, size, position, { panel(tint), component("platform::Button") }, {
    node("Shade", {size[1], 8}, {0, -size[2] / 2 + 4}, { panel(color(0, 0, 0, 0.18)) }),
    fill("Label", { label("", captionSize or 30, paper) }),
  })
end

-- One pooled star: a small golden square that the board puts on the next free slot.
template {
  archive = pkg, path = base .. "prefab/star.prefab",
  root = node("Star", {72, 72}, {0, 0}, { panel(color(1, 1, 1, 1), base .. "star.sprite") }),
}


-- Two stars beside the leaf, restored from a recorded picture: the first as it was placed, the second moved,
-- turned and grown by its recorded changes.
local function placed(index, x, y, extra)
  local changes = {
    -- {kind (0: a property), where in the instance, the record}
    { 0, '{"sibling":[],"type":"platform::UiRect"}',
      string.format('{"pivot":{"x":0.5,"y":0.5},"offsetMin":{"x":-24,"y":-24},"offsetMax":{"x":24,"y":24},'
        .. '"anchorMin":{"x":0.5,"y":0.5},"anchorMax":{"x":0.5,"y":0.5},"anchor3D":{"x":%d,"y":%d,"z":0},'
        .. '"localScale":{"x":%s,"y":%s,"z":1},"localRot":{"x":0,"y":0,"z":%d}}', x, y, extra.scale, extra.scale, extra.turn) },
    { 0, '{"sibling":[],"type":"platform::SceneObject"}',
      string.format('{"name":"Decor%d","tag":"Untagged","layer":5,"activeSelf":true}', index) },
  }
  -- {template, where under the image's object, the changes}
  return { asset(base .. "prefab/star.prefab"), string.format('{"sibling":[%d]}', index - 1), changes }
end

local slots = {}
for i = 1, 5 do slots[#slots + 1] = node("Slot" .. i, {80, 80}, {-220 + (i - 1) * 110, 0}, { panel(color(1, 1, 1, 0.12)) }) end

template {
  archive = pkg, path = base .. "prefab/game.prefab",
  root = fill("ZelSample", {
    component("platform::Canvas"),
    component(Lib .. "ZelG::ZelGame", {}),
    component(Lib .. "ZelGameEntry"),
    component("mq::LevelEntry", { buttons = { ref("Board/Tap", "platform::Button"), ref("Board/Lang", "platform::Button"),
                                              ref("Board/Fail", "platform::Button") } }),
    component("mq::GameLuaBehaviour", { isStaticType = false, isLuaHaveLifeCycle = true, isUpdate = true }),
    component(Lib .. "LuaData", {
      SerializedValues = { {"target", "5"}, {"petal", "RGBA(0.860, 0.420, 0.560, 1.000)"} },
      SerializedObjValues = { {"entry", ref(".", "mq::LevelEntry")}, {"title", ref("Board/Title", "platform::Text")},
                              {"hint", ref("Board/Hint", "platform::Text")},
                              {"tapLabel", ref("Board/Tap/Label", "platform::Text")},
                              {"langLabel", ref("Board/Lang/Label", "platform::Text")},
                              {"quitLabel", ref("Board/Fail/Label", "platform::Text")},
                              {"flower", ref("Board/Tap", "platform::Image")},
                              {"slot1", ref("Board/Slots/Slot1", "platform::UiRect")},
                              {"slot2", ref("Board/Slots/Slot2", "platform::UiRect")},
                              {"slot3", ref("Board/Slots/Slot3", "platform::UiRect")},
                              {"slot4", ref("Board/Slots/Slot4", "platform::UiRect")},
                              {"slot5", ref("Board/Slots/Slot5", "platform::UiRect")},
                              {"localize", ref("Managers/Localize", Lib .. "ZelLocalizeMgr")},
                              {"sfx", ref("Managers/Sfx", Lib .. "UI::ZelSfxMgr")},
                              {"config", ref("Managers/Config", Lib .. "ConfigMgr")},
                              {"settings", asset(base .. "data/garden.csv")},
                              {"vibration", ref("Managers/Vibration", Lib .. "VibrationMgr")},
                              {"bundles", ref("Managers/Bundles", "mq::MiniGameBase::AssetBundleManager")},
                              {"badge", ref("Board/Badge", "platform::Image")},
                              {"decor", ref("Board/Decor", "Tiny::Rush::PrefabImage")} },
    }),
    component(Lib .. "LuaBinder", { luaName = "ZelSampleBoard", luaBehaviour = ref(".", "mq::GameLuaBehaviour"),
                                    luaData = ref(".", Lib .. "LuaData") }),
  }, {
    fill("Backdrop", { panel(color(1, 1, 1, 1), "assets/raruzadevi/common/night.sprite") }),
    node("Board", {640, 960}, {0, 0}, { panel(sky) }, {
      node("Title", {600, 90}, {0, 390}, { label("", 56, paper) }),
      node("Hint", {600, 60}, {0, 310}, { label("", 28, color(0.8, 0.85, 0.95, 1)) }),
      node("Score", {600, 60}, {0, 240}, {
        label("", 32, color(0.96, 0.74, 0.2, 1)),
        component("mq::GameLuaBehaviour", { isStaticType = false, isLuaHaveLifeCycle = true }),
        component(Lib .. "LuaData", { SerializedObjValues = { {"label", ref("Board/Score", "platform::Text")} } }),
        component(Lib .. "LuaBinder", { luaName = "ZelSampleScore", luaBehaviour = ref("Board/Score", "mq::GameLuaBehaviour"),
                                        luaData = ref("Board/Score", Lib .. "LuaData") }),
      }),
      node("Slots", {600, 100}, {0, 130}, {}, slots),
      button("Tap", {300, 300}, {0, -90}, petal, 56),
      node("Leaf", {220, 26}, {0, -258}, { panel(leaf) }),
      node("Decor", {10, 10}, {0, -258}, { component("Tiny::Rush::PrefabImage", {
        Images = { placed(1, -150, 0, { scale = "1", turn = 0 }), placed(2, 168, -2, { scale = "1.2", turn = 30 }) } }) }),
      node("Badge", {64, 64}, {250, 390}, { component("platform::Image", { color = color(1, 1, 1, 0) }) }),
      node("Footer", {600, 40}, {0, -450}, {
        component("HRX::UI::HRXText", { text = "", fontSize = 22, color = color(0.8, 0.85, 0.95, 1), alignment = middle }),
        component("TinyLocalizationText_qosamecolorconnection", { id = "MiniGame17_Text_1" }) }),
      button("Lang", {200, 72}, {-130, -380}, color(0.2, 0.6, 0.62, 1), 28),
      button("Fail", {200, 72}, {130, -380}, color(0.78, 0.33, 0.26, 1), 28),
    }),
    node("Managers", {10, 10}, {0, 0}, {}, {
      node("Bus", {10, 10}, {0, 0}, { component(Lib .. "ZelG::DelegateMgr") }),
      node("Localize", {10, 10}, {0, 0}, { component(Lib .. "ZelLocalizeMgr", { LanguageCsv = asset(base .. "data/lang.csv") }) }),
      node("Sfx", {10, 10}, {0, 0}, { component(Lib .. "UI::ZelSfxMgr", { prefab = ref("Managers/Voice", "platform::AudioSource") }) }),
      node("Voice", {10, 10}, {0, 0}, { component("platform::AudioSource") }, {}, { active = false }),
      node("Fps", {10, 10}, {0, 0}, { component(Lib .. "ZelG::FpsMgr") }),
      node("Config", {10, 10}, {0, 0}, { component(Lib .. "ConfigMgr") }),
      -- The garden's frame-rate meter never samples (it reads 0), so the haptics are let through at any rate.
      node("Vibration", {10, 10}, {0, 0}, { component(Lib .. "VibrationMgr", { minFps = 0 }) }),
      node("Bundles", {10, 10}, {0, 0}, { component("mq::MiniGameBase::AssetBundleManager") }),
      node("Pools", {10, 10}, {0, 0}, { component(Lib .. "ZelG::ZelPoolMgr", { root = ref("Board/Slots", "platform::UiRect") }) }),
    }),
  }),
}
