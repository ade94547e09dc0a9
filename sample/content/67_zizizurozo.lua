-- "Black hole", the sample swallowing game (ZizizuRozo), in the mini-game package: the game template (ground ring,
-- hole with its camera rig, launcher, boss, HUD and sounds) and the level templates 1, 2, 3 and 24, each a small
-- low-poly town whose objects carry the tags of the level's weapon types. The world is small: the hole's gap starts
-- 0.07 wide and the town fits in a square of about 1.2 around the origin. The HUD is a screen-camera canvas in
-- pixels (720 x 1280) on its camera's view, 8 pixels to a world unit.
local pkg = "zizizurozo.ab"
archive { name = pkg, location = "offline", package = "MiniGamePackage" }
local base = "assets/raruzadevi/zizizurozo/"
local NS = "mq::ZizizuRozo::"
local T = "platform::Transform"
local middle = 4

-- One palette: soft grass, warm paper, ink, and a few bright accents.
local P = {
  grass = {132, 190, 104}, grassDeep = {104, 164, 84}, paper = {248, 240, 224}, ink = {40, 44, 58},
  leaf = {62, 138, 78}, trunk = {128, 92, 62}, red = {220, 72, 60}, orange = {242, 146, 52}, gold = {246, 198, 64},
  blue = {64, 112, 190}, teal = {48, 156, 158}, wall = {246, 232, 206}, roof = {196, 88, 66}, stone = {168, 170, 178},
  night = {34, 22, 52}, violet = {120, 72, 170}, sky = {178, 214, 236},
}
local function c(rgb, a) return color(rgb[1] / 255, rgb[2] / 255, rgb[3] / 255, a or 1) end

-- ---- meshes and materials ----
local meshes = {}
for _, m in ipairs({ "cube", "sphere", "cylinder", "cone", "quad" }) do
  meshes[m] = base .. "meshes/" .. m .. ".mesh"
  mesh { archive = pkg, path = meshes[m], primitive = m, segments = (m == "quad" or m == "cube") and 12 or 16 }
end
local mats = {}
local function mat(name, rgb, shader)
  mats[name] = base .. "materials/" .. name .. ".mat"
  material { archive = pkg, path = mats[name], color = rgb, shader = shader }
end
for name, rgb in pairs(P) do mat(name, rgb) end
mat("white", {255, 255, 255})

-- The hole's three looks: deep night with a drifting nebula of a violet, a teal or a red and a scatter of stars. The
-- picture repeats seamlessly, since the disc shows a tenth to a half of it and scrolls it as the hole moves.
local holeLooks = {}
local S = 128
local function wave(x, y, fx, fy, phase) return math.sin((x * fx + y * fy) * 2 * math.pi / S + phase) end
for i, accent in ipairs({ P.violet, P.teal, P.red }) do
  local path = base .. "textures/hole" .. i .. ".png"
  local stars = {}
  local seed = 17 * i
  local function rand() seed = (seed * 1103515245 + 12345) % 2147483648; return seed / 2147483648 end
  for _ = 1, 160 do stars[#stars + 1] = { rand() * S, rand() * S, 0.6 + rand() * 1.0, 0.4 + rand() * 0.6 } end
  local glow = {}
  for _, st in ipairs(stars) do
    for dy = -2, 2 do
      for dx = -2, 2 do
        local x, y = math.floor(st[1]) + dx, math.floor(st[2]) + dy
        local ox, oy = x + 0.5 - st[1], y + 0.5 - st[2]
        local a = math.max(0, 1 - math.sqrt(ox * ox + oy * oy) / st[3]) * st[4]
        local at = (y % S) * S + (x % S) + 1
        glow[at] = math.min(1, (glow[at] or 0) + a)
      end
    end
  end
  local px = {}
  for y = 0, S - 1 do
    for x = 0, S - 1 do
      -- Whole waves across the picture, so its edges meet.
      local n = (wave(x, y, 1, 2, i) + wave(x, y, 3, -1, 2 * i) + 0.6 * wave(x, y, -2, 5, 0.5 * i)
                 + 0.4 * wave(x, y, 7, 4, 3 * i)) / 3
      local k = math.max(0, n) ^ 1.5 * 0.85
      local a = glow[y * S + x + 1] or 0
      local function mix(channel)
        local v = P.night[channel] + (accent[channel] - P.night[channel]) * k
        return math.floor(v + (255 - v) * a)
      end
      px[#px + 1] = { mix(1), mix(2), mix(3), 255 }
    end
  end
  texture { archive = pkg, path = path, width = S, height = S, pattern = "pixels", pixels = px }
  holeLooks[i] = base .. "materials/hole" .. i .. ".mat"
  material { archive = pkg, path = holeLooks[i], color = {255, 255, 255}, texture = path, shader = "Unlit/Texture" }
end

-- ---- pictures of the HUD ----
local function clamp(v, lo, hi) return math.max(lo, math.min(hi, v)) end
local function cover(d) return clamp(0.5 - d, 0, 1) end
local function picture(name, w, h, paint)
  local px = {}
  for y = 0, h - 1 do
    for x = 0, w - 1 do px[#px + 1] = paint(x + 0.5, y + 0.5) or {0, 0, 0, 0} end
  end
  local path = base .. "pictures/" .. name .. ".png"
  texture { archive = pkg, path = path, width = w, height = h, pattern = "pixels", pixels = px }
  sprite { archive = pkg, path = base .. "pictures/" .. name .. ".sprite", texture = path }
  return asset(base .. "pictures/" .. name .. ".sprite")
end
local function roundBox(x, y, cx, cy, hx, hy, r)
  local qx, qy = math.abs(x - cx) - hx + r, math.abs(y - cy) - hy + r
  local ox, oy = math.max(qx, 0), math.max(qy, 0)
  return math.sqrt(ox * ox + oy * oy) + math.min(math.max(qx, qy), 0) - r
end
local white = picture("white", 4, 4, function() return {255, 255, 255, 255} end)
local tile = picture("tile", 64, 64, function(x, y)
  local a = cover(roundBox(x, y, 32, 32, 31, 31, 14))
  return a > 0 and {255, 255, 255, 255 * a} or nil
end)
local ring = picture("ring", 96, 96, function(x, y)
  local r = math.sqrt((x - 48) ^ 2 + (y - 48) ^ 2)
  local a = cover(math.abs(r - 40) - 5)
  return a > 0 and {255, 255, 255, 200 * a} or nil
end)
local dot = picture("dot", 64, 64, function(x, y)
  local a = cover(math.sqrt((x - 32) ^ 2 + (y - 32) ^ 2) - 30)
  return a > 0 and {255, 255, 255, 255 * a} or nil
end)
-- Zoom icons: a magnifier with a plus (zoom out) or a minus (zoom back in).
local function magnifier(plus)
  return function(x, y)
    local r = math.sqrt((x - 26) ^ 2 + (y - 38) ^ 2)
    local lens = cover(math.abs(r - 16) - 3)
    local hx, hy = x - 44, y - 18
    local handle = (math.abs(hx + hy) < 5 and hx > -4 and hx < 10) and 1 or 0
    local bar = (math.abs(y - 38) < 3 and math.abs(x - 26) < 9) and 1 or 0
    local stem = (plus and math.abs(x - 26) < 3 and math.abs(y - 38) < 9) and 1 or 0
    local a = math.max(lens, handle, bar, stem)
    return a > 0 and {255, 255, 255, 255 * a} or nil
  end
end
local zoomOut = picture("zoom_out", 64, 64, magnifier(true))
local zoomIn = picture("zoom_in", 64, 64, magnifier(false))
local hand = picture("finger", 56, 72, function(x, y)
  local d = math.min(roundBox(x, y, 19, 50, 7, 18, 7), roundBox(x, y, 30, 23, 22, 19, 11))
  local a = cover(d)
  return a > 0 and {255, 255, 255, 255 * a} or nil
end)

-- ---- sounds, in SoundType order ----
local sounds = base .. "sounds/"
local clipList = {}
local recipes = {
  { "time_up", { wave = "square", hz = 660, to_hz = 330, seconds = 0.6, volume = 0.3 } },
  { "size_up", { wave = "tone", hz = 440, to_hz = 880, seconds = 0.35, volume = 0.35 } },
  { "power_up", { wave = "notes", hz = 523, notes = 3, seconds = 0.5, volume = 0.35 } },
  { "win", { wave = "notes", hz = 523, notes = 5, seconds = 1.2, volume = 0.4 } },
  { "lose", { wave = "square", hz = 300, to_hz = 120, seconds = 0.9, volume = 0.3 } },
  { "col_bullet", { wave = "tone", hz = 900, seconds = 0.08, volume = 0.3 } },
  { "col_grenade", { wave = "noise", seconds = 0.15, release = 0.1, volume = 0.3, seed = 3 } },
  { "col_bomb", { wave = "noise", seconds = 0.3, release = 0.25, volume = 0.35, seed = 5 } },
  { "col_common", { wave = "tone", hz = 720, to_hz = 980, seconds = 0.09, volume = 0.28 } },
  { "attack", { wave = "noise", seconds = 0.12, release = 0.1, volume = 0.3, seed = 9 } },
}
for i, r in ipairs(recipes) do
  local sound = r[2]
  sound.archive = pkg
  sound.path = sounds .. r[1] .. ".clip"
  clip(sound)
  clipList[i] = asset(sound.path)
end
clip { archive = pkg, path = sounds .. "music.clip", wave = "notes", hz = 196, notes = 8, seconds = 6, volume = 0.1 }

-- The game's text table (read by the host; the game asks for it and does not use it).
text { archive = pkg, path = base .. "tablecsv/lang.csv", text = table.concat({
  "id,en,zh",
  "guide,Drag anywhere to steer the hole,拖动屏幕控制黑洞",
  "battle,Boss fight!,首领战",
  "time_up,Time up!,时间到",
  "size_up,Size up!,变大了",
}, "\n") .. "\n" }

-- ---- the boss's animator: four bool parameters and a state for each ----
-- Each state holds a still clip of its own length; the boss's limbs are posed by its parts.
local states = {}
for _, st in ipairs({ { "Idle", 1.2, true }, { "Move", 0.6, true }, { "Hurt", 0.3, false }, { "Dead", 0.6, false },
                      { "Attack", 0.5, true } }) do
  local path = base .. "anim/boss_" .. st[1]:lower() .. ".anim"
  asset { archive = pkg, path = path, type = "platform::AnimationClip", fields = { length = st[2], loop = st[3] } }
  states[#states + 1] = { name = st[1], motion = asset(path) }
end
local function when(from, to, parameter, mode)
  return { from = from, to = to, conditions = { { mode = mode or 1, parameter = parameter } }, duration = 0.1 }
end
local bossAnimator = base .. "anim/boss.controller"
asset { archive = pkg, path = bossAnimator, type = "platform::AnimatorController", fields = {
  parameters = { { name = "Move", type = 4 }, { name = "Hurt", type = 4 }, { name = "Dead", type = 4 },
                 { name = "Attack", type = 4 } },
  states = states,
  transitions = {
    when("Idle", "Move", "Move"), when("Move", "Hurt", "Hurt"), when("Idle", "Hurt", "Hurt"),
    when("Hurt", "Move", "Hurt", 2), when("Move", "Dead", "Dead"), when("Hurt", "Dead", "Dead"),
    when("Idle", "Dead", "Dead"), when("Move", "Attack", "Attack"), when("Idle", "Attack", "Attack"),
    when("Hurt", "Attack", "Attack"),
  },
} }

-- ---- template helpers ----
local function part(name, meshName, matName, at, size, turn, extra)
  local n = { name = name, position = at or vec3(0, 0, 0), scale = size or vec3(1, 1, 1), rotation = turn,
              components = { component("platform::MeshRenderer", { mesh = asset(meshes[meshName]),
                                                                    material = asset(mats[matName] or matName) }) } }
  for k, v in pairs(extra or {}) do n[k] = v end
  return n
end
local function ui(name, size, at, components, children, extra)
  local n = { name = name, ui = true, sizeDelta = size or vec2(0, 0), anchoredPosition = at or vec2(0, 0),
              components = components or {}, children = children or {} }
  for k, v in pairs(extra or {}) do n[k] = v end
  return n
end
local function image(spriteRef, tint, extra)
  local f = { sprite = spriteRef, color = tint or color(1, 1, 1, 1) }
  for k, v in pairs(extra or {}) do f[k] = v end
  return component("platform::Image", f)
end
local function label(text_, size, tint, extra)
  local f = { text = text_, fontSize = size, color = tint or c(P.paper), alignment = middle, raycastTarget = false,
              horizontalOverflow = 1 }
  for k, v in pairs(extra or {}) do f[k] = v end
  return component("platform::Text", f)
end
local function filled(spriteRef, tint, amount)
  return component("platform::FilledImage", { sprite = spriteRef, color = tint, fillAmount = amount or 1,
                                              raycastTarget = false })
end

-- The weapon types in type order: name, tag, colour and the icon's shape.
local weapons = {
  { "Bullet", "decoration", P.gold }, { "Grapeshot", "desert", P.orange }, { "Darts", "decoration_scale", P.teal },
  { "SpikyBall", "wall_collider", P.stone }, { "Grenade", "loweffect", P.leaf }, { "Bomb", "wall_ground", P.ink },
  { "Gun", "change_lod_now", P.blue }, { "Gasoline", "camera_collider", P.red },
}

-- ---- the HUD ----
local W, H = 720, 1280
local function weaponButton(i)
  local w = weapons[i]
  return ui("Btn" .. w[1], vec2(132, 132), vec2(0, 0), {
    image(tile, c(w[3])),
    component(NS .. "EventCalls", { downTargets = { ref("HUD/AttackBtn/Btn" .. w[1] .. "/Atk", NS .. "WeaponAtk") },
                                    downMethods = { "OnAtkBtnDown" },
                                    upTargets = { ref("HUD/AttackBtn/Btn" .. w[1] .. "/Atk", NS .. "WeaponAtk") },
                                    upMethods = { "OnAtkBtnUp" } }),
  }, {
    ui("Atk", vec2(132, 132), vec2(0, 0), { component(NS .. "WeaponAtk") }, {
      ui("Count", vec2(132, 48), vec2(0, -30), { label("0 ", 34, c(P.paper)) }),
      ui("Name", vec2(132, 40), vec2(0, 30), { label(w[1], 22, c(P.paper, 0.9)) }),
    }),
    ui("Empty", vec2(132, 132), vec2(0, 0), { image(tile, c(P.ink, 0.6), { raycastTarget = false }) }, {
      ui("Cross", vec2(132, 40), vec2(0, 0), { label("EMPTY", 24, c(P.paper)) }),
    }, { active = false }),
  }, { tag = w[2], anchorMin = vec2(0.5, 0.5), anchorMax = vec2(0.5, 0.5) })
end
local buttons = {}
for i = 1, 8 do buttons[i] = weaponButton(i) end
local unlockIcons = {}
for i, w in ipairs(weapons) do
  unlockIcons[i] = ui(w[1], vec2(300, 90), vec2(0, 0), {}, {
    ui("Icon", vec2(300, 90), vec2(0, 0), { image(tile, c(w[3], 0.95), { raycastTarget = false }) }, {
      ui("Text", vec2(300, 90), vec2(0, 0), { label(w[1] .. " unlocked!", 30, c(P.paper)) }),
    }),
  })
end
local function banner(name, text_, tint, size, at, extra)
  return ui(name, size, at, { image(tile, tint, { raycastTarget = false }) }, {
    ui("Label", size, vec2(0, 0), { label(text_, 54, c(P.paper)) }),
  }, extra)
end

local hud = { name = "HUD", ui = true, components = {
  component("platform::Canvas", { renderMode = 1, worldCamera = ref("UICamera", "platform::Camera"), planeDistance = 10,
                                  sortingOrder = 5 }),
  component(NS .. "Canvasmanager", {
    AttackBtn = ref("HUD/AttackBtn", T), Progressbar = ref("HUD/ExpBar", T), Guide = ref("HUD/Guide", T),
    Leftdown = ref("HUD/Leftdown", T), Rightup = ref("HUD/Rightup", T), ScalingBtn = ref("HUD/ScalingBtn", T),
    TransRocker = ref("HUD/Rocker", T), Panel = ref("HUD/Panel", T),
  }),
}, children = {
  ui("ScalingBtn", vec2(96, 96), vec2(-70, -250), {
    image(zoomOut, c(P.ink, 0.85)),
    component(NS .. "ScailingBtn", { amplification = zoomOut, reduce = zoomIn }),
    component(NS .. "EventCalls", { clickTargets = { ref("Hole/CameraRig/Camera", NS .. "CameraChange"),
                                                     ref("HUD/ScalingBtn", NS .. "ScailingBtn") },
                                    clickMethods = { "ChangeCameraView", "ChangeImg" } }),
  }, {}, { anchorMin = vec2(1, 1), anchorMax = vec2(1, 1) }),
  ui("Leftdown", vec2(2, 2), vec2(0, 0), {}, {}, { anchorMin = vec2(0, 0), anchorMax = vec2(0, 0) }),
  ui("Rightup", vec2(2, 2), vec2(0, 0), {}, {}, { anchorMin = vec2(1, 1), anchorMax = vec2(1, 1) }),
  ui("Rocker", vec2(150, 150), vec2(0, -300), { image(ring, c(P.paper, 0.8), { raycastTarget = false }),
                                                component(NS .. "Rocker", { UI_camera = ref("UICamera", "platform::Camera") }) }, {
    ui("Knob", vec2(70, 70), vec2(0, 0), { image(dot, c(P.paper, 0.9), { raycastTarget = false }) }),
  }),
  ui("CountDown", vec2(220, 70), vec2(0, -110), { component(NS .. "CountDown") }, {
    ui("Fill", vec2(220, 70), vec2(0, 0), { filled(white, c(P.teal, 0.9)) }),
    ui("Text", vec2(220, 70), vec2(0, 0), { label("00:25", 44, c(P.paper)) }),
  }, { anchorMin = vec2(0.5, 1), anchorMax = vec2(0.5, 1) }),
  ui("LevelProgress", vec2(460, 40), vec2(30, -190), { component(NS .. "LevelProgress") }, {
    ui("Back", vec2(460, 24), vec2(0, 0), { image(white, c(P.ink, 0.55), { raycastTarget = false }) }, {
      ui("Fill", vec2(460, 24), vec2(0, 0), { filled(white, c(P.gold), 0) }),
    }),
    ui("Point", vec2(36, 36), vec2(-230, 0), { image(dot, c(P.red), { raycastTarget = false }) }),
    ui("Level", vec2(90, 50), vec2(-290, 0), { image(tile, c(P.ink, 0.8), { raycastTarget = false }) }, {
      ui("Text", vec2(90, 50), vec2(0, 0), { label(" 1 ", 32, c(P.paper)) }),
    }),
  }, { anchorMin = vec2(0.5, 1), anchorMax = vec2(0.5, 1) }),
  -- The experience bar with its back along the bottom edge, apart from the boss's life bar in the fight: both go
  -- when the level ends.
  ui("ExpBar", vec2(606, 24), vec2(0, 60), { image(white, c(P.ink, 0.45), { raycastTarget = false }) }, {
    ui("Fill", vec2(600, 18), vec2(0, 0), { filled(white, c(P.violet), 0), component(NS .. "ProgressBar") }),
  }, { anchorMin = vec2(0.5, 0), anchorMax = vec2(0.5, 0) }),
  ui("AttackBtn", vec2(W, H), vec2(0, 0), {}, buttons),
  ui("Panel", vec2(W, H), vec2(0, 0), {}, {
    banner("PanelUp", "", c(P.ink, 0.85), vec2(W, 220), vec2(0, 0)),
    banner("PanelDown", "", c(P.ink, 0.85), vec2(W, 220), vec2(0, 0)),
    banner("TextUp", "BOSS", c(P.red, 0.0), vec2(W, 120), vec2(0, 60)),
    banner("TextDown", "FIGHT!", c(P.red, 0.0), vec2(W, 120), vec2(0, -60)),
    banner("TimeUp", "TIME UP!", c(P.orange, 0.95), vec2(480, 160), vec2(0, 120)),
    banner("Perfect", "PERFECT!", c(P.gold, 0.95), vec2(480, 160), vec2(0, 0)),
  }),
  ui("unlockTips", vec2(300, 90), vec2(0, 2000), {}, unlockIcons),
  ui("unlockTipsShow", vec2(300, 90), vec2(0, 300), {}),
  ui("SizeUpPa", vec2(300, 60), vec2(0, 120), {}, {
    ui("SizeUpText", vec2(300, 60), vec2(0, 0), { label("SIZE UP!", 44, c(P.gold)) }, {}, { active = false }),
  }),
  ui("LevelUpText", vec2(600, 80), vec2(700, 200), { label("The hole grows with what it swallows!", 34, c(P.paper)) },
     {}, { active = false }),
  ui("Plus", vec2(200, 60), vec2(0, 60), { component(NS .. "LightPlus", { transNum = ref("HUD/Plus/Num", T) }) }, {
    -- A popup falls from 110 above the hole to 110 below it in 0.4 s, so popups in quick succession stand apart.
    ui("Num", vec2(200, 50), vec2(0, 110), { label("+ 1", 34, c(P.paper)) }, {}, { active = false }),
  }),
  ui("Guide", vec2(W, H), vec2(0, 0), { image(white, c(P.ink, 0.55)) }, {
    ui("Card", vec2(600, 300), vec2(0, 120), { image(tile, c(P.paper, 0.96), { raycastTarget = false }) }, {
      ui("Title", vec2(560, 70), vec2(0, 80), { label("Swallow the town!", 44, c(P.ink)) }),
      ui("Text", vec2(560, 120), vec2(0, -10), { label("Drag anywhere to steer the hole.\nBig things fall in once it has grown.",
                                                       28, c(P.ink), { horizontalOverflow = 0 }) }),
    }),
    ui("Play", vec2(260, 96), vec2(0, -120), {
      image(tile, c(P.teal)),
      component(NS .. "EventCalls", { clickTargets = { ref("HUD", NS .. "Canvasmanager") }, clickMethods = { "HideGuide" } }),
    }, { ui("Label", vec2(260, 96), vec2(0, 0), { label("PLAY", 44, c(P.paper)) }) }),
    ui("finger", vec2(56, 72), vec2(100, -160), { image(hand, c(P.paper), { raycastTarget = false }) }, {}, { active = false }),
    ui("btnTips", vec2(420, 60), vec2(0, -300), { image(tile, c(P.ink, 0.85), { raycastTarget = false }) }, {
      ui("Text", vec2(420, 60), vec2(0, 0), { label("Hold a button to fire!", 30, c(P.paper)) }),
    }, { active = false }),
  }),
} }

-- ---- projectiles, one per weapon type ----
local launcherChildren = {}
local shapes = { "sphere", "sphere", "cone", "sphere", "cylinder", "sphere", "cube", "cylinder" }
for i, w in ipairs(weapons) do
  launcherChildren[i] = { name = w[1], children = {
    { name = "Shot", active = false, children = {
      part("Body", shapes[i], w[1] == "Bomb" and "ink" or "gold", vec3(0, 0, 0), vec3(0.02, 0.02, 0.02), nil,
           { components = { component("platform::MeshRenderer", { mesh = asset(meshes[shapes[i]]),
                                                                  material = asset(mats[({ "gold", "orange", "teal",
                                                                    "stone", "leaf", "ink", "blue", "red" })[i]]) }) } }),
      part("Hit", "sphere", "orange", vec3(0, 0, 0), vec3(0.03, 0.03, 0.03), nil, { active = false }),
      part("Glow", "sphere", "paper", vec3(0, 0, -0.012), vec3(0.01, 0.01, 0.01)),
    } },
  } }
end

-- ---- the boss ----
local function bossFigure()
  return { name = "Figure", children = {
    part("Belly", "sphere", "violet", vec3(0, 0.09, 0), vec3(0.13, 0.13, 0.11)),
    part("Head", "sphere", "violet", vec3(0, 0.18, 0), vec3(0.09, 0.08, 0.08)),
    part("EyeL", "sphere", "paper", vec3(-0.02, 0.19, -0.035), vec3(0.022, 0.022, 0.01)),
    part("EyeR", "sphere", "paper", vec3(0.02, 0.19, -0.035), vec3(0.022, 0.022, 0.01)),
    part("HornL", "cone", "gold", vec3(-0.03, 0.23, 0), vec3(0.02, 0.04, 0.02)),
    part("HornR", "cone", "gold", vec3(0.03, 0.23, 0), vec3(0.02, 0.04, 0.02)),
    { name = "ArmL", position = vec3(-0.075, 0.12, 0), children = {
      part("Arm", "cube", "violet", vec3(0, -0.035, 0), vec3(0.025, 0.07, 0.025)) } },
    { name = "ArmR", position = vec3(0.075, 0.12, 0), children = {
      part("Arm", "cube", "violet", vec3(0, -0.035, 0), vec3(0.025, 0.07, 0.025)) } },
    part("LegL", "cube", "ink", vec3(-0.035, 0.02, 0), vec3(0.03, 0.04, 0.03)),
    part("LegR", "cube", "ink", vec3(0.035, 0.02, 0), vec3(0.03, 0.04, 0.03)),
  } }
end
local boss = { name = "Boss", position = vec3(0, 0.02, 0), components = { component(NS .. "Monster") }, children = {
  { name = "Body", position = vec3(0, 0, 0.7), rotation = vec3(0, 180, 0), active = false, components = {
    component("platform::Animator", { runtimeAnimatorController = asset(bossAnimator) }),
  }, children = {
    { name = "Target", position = vec3(0, 0.12, 0) },
    bossFigure(),
    part("Shadow", "cylinder", "grassDeep", vec3(0, 0.001, 0), vec3(0.16, 0.001, 0.16)),
    { name = "LifeBar", position = vec3(0, 0.3, 0), components = {
      component("platform::Canvas", { renderMode = 2 }) }, ui = true, sizeDelta = vec2(200, 26),
      scale = vec3(0.001, 0.001, 0.001), children = {
      ui("Back", vec2(200, 26), vec2(0, 0), { image(white, c(P.ink, 0.8), { raycastTarget = false }) }, {
        ui("Fill", vec2(192, 18), vec2(0, 0), { filled(white, c(P.red)) }),
      }),
    } },
  } },
} }

-- ---- the game template ----
local materialsOfHole = {}
for i, path in ipairs(holeLooks) do materialsOfHole[i] = asset(path) end
template {
  archive = pkg, path = base .. "prefab/levelcomponents/game.prefab",
  root = { name = "ZizizuRozoGame", components = {
    component(NS .. "ZizizuRozoLevelEnter", { parentObj = ref("Level") }),
    component("platform::AudioSource"),
    component(NS .. "SoundManager", { clipCommonList = clipList, audioSource = ref("Music", "platform::AudioSource") }),
  }, children = {
    { name = "Sun", rotation = vec3(55, -30, 0), components = { component("platform::Light", { intensity = 1 }) } },
    { name = "Ground", components = {
      component("platform::MeshRenderer", { material = asset(mats.grass) }),
      component("platform::MeshCollider"),
      component(NS .. "Ring"),
    } },
    { name = "Hole", components = {
      component(NS .. "BlackHole", { ring = ref("Ground", NS .. "Ring"), transhole = ref("Hole/Visible/Disc", T),
                                     sizeffect = ref("Hole/Visible/SizeFx", T), materials = materialsOfHole }),
      component(NS .. "PlayerMove"),
    }, children = {
      { name = "CameraRig", children = {
        { name = "Camera", position = vec3(0, 0.42, -0.36), rotation = vec3(52, 0, 0), tag = "MainCamera", components = {
          component("platform::Camera", { fieldOfView = 60, nearClipPlane = 0.005, farClipPlane = 40, depth = 0,
                                          backgroundColor = c(P.sky) }),
          component(NS .. "CameraChange", { _camera = ref("Hole/CameraRig/Camera", "platform::Camera") }),
        } },
      } },
      { name = "Visible", children = {
        -- The pit under the gap: a dark disc a little wider than the gap, just below the ground.
        part("Disc", "cylinder", holeLooks[1], vec3(0, -0.004, 0), vec3(0.082, 0.001, 0.082)),
        part("Rim", "cylinder", "ink", vec3(0, -0.006, 0), vec3(0.09, 0.001, 0.09)),
        { name = "Catch", position = vec3(0, 0.03, 0), components = {
          component("platform::BoxCollider", { isTrigger = true, size = vec3(0.075, 0.06, 0.075) }),
          component(NS .. "GetDown"),
        } },
        { name = "SizeFx", position = vec3(0, 0.01, 0), components = {
          component("platform::ParticleSystem", { loop = false, playOnAwake = false, duration = 0.6, rateOverTime = 0,
                                                  bursts = { vec2(0, 24) }, startLifetime = vec2(0.3, 0.6),
                                                  startSpeed = vec2(0.05, 0.12), startSize = vec2(0.004, 0.01),
                                                  startColor = c(P.gold), endColor = color(1, 1, 1, 0), shape = 1,
                                                  radius = 0.04 }),
          component("platform::ParticleSystemRenderer"),
        }, children = { { name = "Spark1" }, { name = "Spark2" } } },
      } },
      { name = "Collect", position = vec3(0, -0.12, 0), components = {
        component("platform::BoxCollider", { isTrigger = true, size = vec3(1.2, 0.1, 1.2) }),
        component(NS .. "GetScore"),
      } },
    } },
    { name = "Level" },
    { name = "Launcher", components = { component(NS .. "Throweapon") }, children = launcherChildren },
    boss,
    -- The HUD's world unit is 8 pixels: the joystick's reach (20 times the screen's aspect in world units) then
    -- comes to 90 pixels, a little past the rim of its base.
    { name = "UICamera", position = vec3(0, 0, -1000), components = {
      component("platform::Camera", { orthographic = true, orthographicSize = H / 16, clearFlags = 1, cullingMask = 0,
                                      depth = 10, nearClipPlane = 0.1, farClipPlane = 100 }),
    } },
    hud,
    { name = "Music", components = { component("platform::AudioSource", { clip = asset(sounds .. "music.clip"), loop = true,
                                                                          playOnAwake = true }) } },
  } },
}

-- ---- the towns ----
-- Objects of each weapon type, as (footprint, builder); each stands on the ground at its origin, kinematic, tagged.
local builders = {
  -- Bullet: bushes and fire hydrants.
  function(n, s)
    if n % 3 == 0 then
      return { part("Post", "cylinder", "red", vec3(0, s * 0.5, 0), vec3(s * 0.5, s, s * 0.5)),
               part("Cap", "sphere", "red", vec3(0, s, 0), vec3(s * 0.5, s * 0.5, s * 0.5)) }
    end
    return { part("Leaves", "sphere", n % 2 == 0 and "leaf" or "grassDeep", vec3(0, s * 0.45, 0), vec3(s, s * 0.9, s)) }
  end,
  -- Grapeshot: small cars.
  function(n, s)
    local paint = ({ "blue", "gold", "red", "teal" })[n % 4 + 1]
    return { part("Body", "cube", paint, vec3(0, s * 0.22, 0), vec3(s * 0.5, s * 0.3, s)),
             part("Cabin", "cube", "paper", vec3(0, s * 0.45, -s * 0.05), vec3(s * 0.42, s * 0.22, s * 0.5)) }
  end,
  -- Darts: trees.
  function(n, s)
    return { part("Trunk", "cylinder", "trunk", vec3(0, s * 0.3, 0), vec3(s * 0.18, s * 0.6, s * 0.18)),
             part("Crown", "cone", "leaf", vec3(0, s * 0.85, 0), vec3(s * 0.8, s * 0.9, s * 0.8)) }
  end,
  -- SpikyBall: kiosks.
  function(n, s)
    return { part("Box", "cube", "wall", vec3(0, s * 0.35, 0), vec3(s, s * 0.7, s)),
             part("Awning", "cube", n % 2 == 0 and "red" or "teal", vec3(0, s * 0.72, 0), vec3(s * 1.05, s * 0.08, s * 1.05)) }
  end,
  -- Grenade: vans.
  function(n, s)
    return { part("Body", "cube", "orange", vec3(0, s * 0.3, 0), vec3(s * 0.5, s * 0.5, s)),
             part("Window", "cube", "sky", vec3(0, s * 0.42, s * 0.5), vec3(s * 0.44, s * 0.18, s * 0.02)) }
  end,
  -- Bomb: houses.
  function(n, s)
    return { part("Walls", "cube", "wall", vec3(0, s * 0.3, 0), vec3(s, s * 0.6, s * 0.8)),
             part("Roof", "cone", "roof", vec3(0, s * 0.78, 0), vec3(s * 1.2, s * 0.4, s * 1.0), vec3(0, 45, 0)) }
  end,
  -- Gun: towers.
  function(n, s)
    return { part("Tower", "cylinder", "stone", vec3(0, s * 0.6, 0), vec3(s * 0.6, s * 1.2, s * 0.6)),
             part("Top", "cone", "blue", vec3(0, s * 1.35, 0), vec3(s * 0.7, s * 0.3, s * 0.7)) }
  end,
  -- Gasoline: blocks of flats.
  function(n, s)
    return { part("Block", "cube", "paper", vec3(0, s * 0.8, 0), vec3(s, s * 1.6, s * 0.7)),
             part("Top", "cube", "roof", vec3(0, s * 1.62, 0), vec3(s * 1.02, s * 0.05, s * 0.72)) }
  end,
}
local footprints = { 0.022, 0.048, 0.07, 0.1, 0.14, 0.16, 0.2, 0.24 }

local function townObject(type_, n, x, z)
  local s = footprints[type_]
  local h = ({ 1, 0.5, 1.2, 0.8, 0.6, 0.9, 1.5, 1.7 })[type_] * s
  return { name = weapons[type_][1] .. n, tag = weapons[type_][2], position = vec3(x, 0, z),
           rotation = vec3(0, (n * 37) % 360, 0), components = {
    component("platform::Rigidbody", { isKinematic = true, mass = 1 }),
    component("platform::BoxCollider", { center = vec3(0, h * 0.5, 0), size = vec3(s * 0.9, h, s * 0.9) }),
  }, children = builders[type_](n, s) }
end

-- A town on a lattice: `mix` gives the weapon type of each place (nil leaves it free). The first few places round
-- the origin stay free, so the hole starts on bare ground.
local function town(levelId, count, spacing, extent, mix)
  local objects = {}
  local n = 0
  for i = -extent, extent do
    for j = -extent, extent do
      local x, z = i * spacing, j * spacing
      if math.abs(i) + math.abs(j) > 1 then
        local type_ = mix(i, j)
        if type_ and type_ <= count then
          n = n + 1
          -- A small offset by place keeps the lattice from looking drawn with a ruler.
          local jx = ((i * 7 + j * 13) % 5 - 2) * spacing * 0.06
          local jz = ((i * 11 + j * 3) % 5 - 2) * spacing * 0.06
          objects[#objects + 1] = townObject(type_, n, x + jx, z + jz)
        end
      end
    end
  end
  local holder = {}
  for t = 1, count do holder[t] = { name = weapons[t][1], tag = weapons[t][2] } end
  template {
    archive = pkg, path = base .. "prefab/levelcomponents/level" .. levelId .. ".prefab",
    root = { name = "Level" .. levelId, components = { component(NS .. "LevelManager") }, children = {
      { name = "Streets", children = {
        part("Fence", "cube", "paper", vec3(0, 0.004, (extent + 1) * spacing), vec3((2 * extent + 2) * spacing, 0.008, 0.004)),
        part("FenceBack", "cube", "paper", vec3(0, 0.004, -(extent + 1) * spacing), vec3((2 * extent + 2) * spacing, 0.008, 0.004)),
      } },
      { name = "Town", children = objects },
      { name = "Weapons", components = { component(NS .. "Weapons") }, children = holder },
    } },
  }
end

-- Level 1 (bushes and cars), 2 (and trees), 3 (and kiosks): small things everywhere, bigger ones along the streets
-- every fourth row and column.
local function streets(i, j)
  if i % 4 == 0 or j % 4 == 0 then return (i + j) % 2 == 0 and 2 or 1 end
  if (i % 4 == 2) and (j % 4 == 2) then return 4 end
  if (i + 2 * j) % 5 == 0 then return 3 end
  return 1
end
-- Level 1 is the first a player meets: its town stands closer, so a plain sweep of the hole collects enough.
town(1, 2, 0.045, 11, streets)
town(2, 3, 0.055, 9, streets)
town(3, 4, 0.06, 9, streets)
-- Level 24 offers every weapon: the small things in the middle, the large ones further out.
town(24, 8, 0.09, 12, function(i, j)
  local r = math.max(math.abs(i), math.abs(j))
  if r <= 3 then return (i + j) % 3 == 0 and 2 or 1 end
  if r <= 5 then return ((i + j) % 2 == 0) and 3 or 2 end
  if r <= 7 then return ((i * j) % 3 == 0) and 4 or 3 end
  -- The large ones stand on every second or third place, so that they keep clear of each other.
  if r <= 9 then
    if i % 2 ~= 0 or j % 2 ~= 0 then return nil end
    return ((i + j) % 4 == 0) and 5 or 6
  end
  if i % 3 ~= 0 or j % 3 ~= 0 then return nil end
  return ((i + j) % 2 == 0) and 7 or 8
end)
