-- "Slide away", the sample tap-to-slide game (VezOzired), in the mini-game package: the game root with its level
-- table, grid files, element factory, camera, pictures, clips and guide, and the level label; its eight levels are the
-- text grids of minigames/vezozired/levels. Cells are one world unit; the camera looks along +z at the grid around the
-- origin.
-- An archive of its own in the mini-game package: a client that lacks the game's asset kinds refuses this archive
-- alone, and the package's other games load as before.
local pkg = "vezozired.ab"
archive { name = pkg, location = "offline", package = "MiniGamePackage" }
local base = "assets/raruzadevi/vezozired/"
local NS = "mq::VezOzired::"
local T = "platform::Transform"

-- One palette: warm paper, dark ink, three board tints (matched by index with the backgrounds and colours).
local paper = {246, 238, 222}
local paperDeep = {229, 216, 194}
local ink = {44, 48, 62}
local slate = {92, 106, 128}
local sand = {238, 222, 186}
local tints = { {46, 148, 153}, {229, 114, 92}, {226, 170, 58} }
local tintNames = { "teal", "coral", "gold" }

local function clamp(v, lo, hi) return math.max(lo, math.min(hi, v)) end
local function mix(a, b, t) return { a[1] + (b[1] - a[1]) * t, a[2] + (b[2] - a[2]) * t, a[3] + (b[3] - a[3]) * t } end
local function rgba(c, a) return { c[1], c[2], c[3], a } end
-- Signed distance (pixels) to a rounded box centred at (cx, cy) with half sizes hx, hy and corner radius r.
local function roundBox(x, y, cx, cy, hx, hy, r)
  local qx = math.abs(x - cx) - hx + r
  local qy = math.abs(y - cy) - hy + r
  local ox, oy = math.max(qx, 0), math.max(qy, 0)
  return math.sqrt(ox * ox + oy * oy) + math.min(math.max(qx, qy), 0) - r
end
local function cover(d) return clamp(0.5 - d, 0, 1) end
-- A w x h picture from a function of the pixel centre giving {r, g, b, a} (nil for clear), rows from the bottom.
local function pixels(w, h, paint)
  local out = {}
  for y = 0, h - 1 do
    for x = 0, w - 1 do out[#out + 1] = paint(x + 0.5, y + 0.5) or {0, 0, 0, 0} end
  end
  return out
end
local function picture(name, w, h, paint)
  local path = base .. "pictures/" .. name .. ".png"
  texture { archive = pkg, path = path, width = w, height = h, pattern = "pixels", pixels = pixels(w, h, paint) }
  sprite { archive = pkg, path = base .. "pictures/" .. name .. ".sprite", texture = path }
  return path, base .. "pictures/" .. name .. ".sprite"
end

-- Board faces: a rounded tile in the round's tint, lighter at the top, with a darker rim at the bottom.
local boardPictures = {}
local boardSprites = {}
for i, tint in ipairs(tints) do
  local path, spritePath = picture("board_" .. tintNames[i], 90, 90, function(x, y)
    local a = cover(roundBox(x, y, 45, 45, 43, 43, 16))
    if a <= 0 then return nil end
    local light = mix(tint, {255, 255, 255}, clamp((y - 45) / 90, 0, 0.35))
    local rim = cover(roundBox(x, y, 45, 49, 43, 39, 14))
    local c = mix(mix(tint, ink, 0.35), light, rim)
    return rgba(c, 255 * a)
  end)
  boardPictures[i] = path
  boardSprites[i] = spritePath
end
-- The arrow, white so that it reads on every tint; it points up and the board turns it.
local _, arrowSprite = picture("arrow", 50, 50, function(x, y)
  local head = y > 24 and y < 46 and math.abs(x - 25) < (46 - y) * 0.95
  local stem = y >= 6 and y <= 26 and math.abs(x - 25) < 6.5
  if head or stem then return {255, 255, 255, 240} end
  return nil
end)
local _, shadeSprite = picture("shade", 90, 90, function(x, y)
  local a = cover(roundBox(x, y, 45, 45, 43, 43, 16))
  return a > 0 and {30, 30, 40, 70 * a} or nil
end)
local _, blockSprite = picture("block", 100, 100, function(x, y)
  local d = roundBox(x, y, 50, 50, 47, 47, 18)
  local a = cover(math.abs(d + 3) - 3)
  return a > 0 and {214, 64, 58, 255 * a} or nil
end)
-- A gear: a slate wheel of eight teeth with a paper hub.
local _, gearSprite = picture("gear", 84, 84, function(x, y)
  local dx, dy = x - 42, y - 42
  local r = math.sqrt(dx * dx + dy * dy)
  local angle = math.atan(dy, dx)
  local tooth = (math.cos(angle * 8) > 0.2) and 40 or 31
  if r < 11 then return rgba(paper, 255) end
  local a = cover(r - tooth)
  if a <= 0 then return nil end
  return rgba(mix(slate, ink, r / 60), 255 * a)
end)
local _, burstSprite = picture("burst", 96, 96, function(x, y)
  local dx, dy = x - 48, y - 48
  local r = math.sqrt(dx * dx + dy * dy)
  local angle = math.atan(dy, dx)
  local ray = (math.cos(angle * 6) + 1) * 0.5
  local a = clamp((46 - r) / 46, 0, 1) * (0.35 + 0.65 * ray) * clamp((r - 14) / 8, 0, 1)
  return a > 0.02 and {255, 226, 140, 230 * a} or nil
end)
-- A number tile: sand with an ink rim; the count stands on it as world text.
local _, numberSprite = picture("number", 90, 90, function(x, y)
  local d = roundBox(x, y, 45, 45, 43, 43, 16)
  local a = cover(d)
  if a <= 0 then return nil end
  local inner = cover(d + 5)
  return rgba(mix(slate, sand, inner), 255 * a)
end)
-- A rotate element: a disc with a curved arrow round it, and the arms that reach its neighbours.
local _, discSprite = picture("disc", 80, 80, function(x, y)
  local dx, dy = x - 40, y - 40
  local r = math.sqrt(dx * dx + dy * dy)
  local a = cover(r - 36)
  if a <= 0 then return nil end
  local angle = math.atan(dy, dx)
  local ring = math.abs(r - 24) < 4.5 and angle > -2.4 and angle < 2.6
  local tip = angle <= -2.0 and angle >= -2.9 and math.abs(r - 24) < 10 - (angle + 2.9) * 10
  if ring or tip then return {255, 255, 255, 255 * a} end
  return rgba(mix(ink, slate, r / 40), 255 * a)
end)
local _, armSprite = picture("arm", 16, 60, function(x, y)
  local a = cover(roundBox(x, y, 8, 30, 6, 29, 5))
  return a > 0 and rgba(ink, 230 * a) or nil
end)
local _, ringSprite = picture("guide_ring", 120, 120, function(x, y)
  local dx, dy = x - 60, y - 60
  local r = math.sqrt(dx * dx + dy * dy)
  local a = cover(math.abs(r - 52) - 4)
  return a > 0 and {255, 255, 255, 255 * a} or nil
end)
local _, handSprite = picture("guide_hand", 56, 72, function(x, y)
  local finger = roundBox(x, y, 19, 50, 7, 18, 7)
  local palm = roundBox(x, y, 30, 23, 22, 19, 11)
  local d = math.min(finger, palm)
  local a = cover(d)
  if a <= 0 then return nil end
  return rgba(mix(ink, paper, cover(d + 3.5)), 255 * a)
end)
-- Backgrounds: soft paper gradients, one per tint.
local backgrounds = {}
for i, tint in ipairs(tints) do
  local path = base .. "pictures/background_" .. tintNames[i] .. ".png"
  local top = mix(paper, tint, 0.08)
  local bottom = mix(paperDeep, tint, 0.18)
  texture { archive = pkg, path = path, width = 96, height = 128, pattern = "gradient",
            color = {math.floor(bottom[1]), math.floor(bottom[2]), math.floor(bottom[3])},
            to = {math.floor(top[1]), math.floor(top[2]), math.floor(top[3])} }
  backgrounds[i] = path
end
sprite { archive = pkg, path = base .. "pictures/background.sprite", texture = backgrounds[1] }
texture { archive = pkg, path = base .. "pictures/white.png", width = 4, height = 4, color = {255, 255, 255} }
sprite { archive = pkg, path = base .. "pictures/white.sprite", texture = base .. "pictures/white.png" }

local function c(rgb, a) return color(rgb[1] / 255, rgb[2] / 255, rgb[3] / 255, a or 1) end
local function node(name, position, components, children, extra)
  local n = { name = name, position = position or vec3(0, 0, 0), components = components or {}, children = children or {} }
  for k, v in pairs(extra or {}) do n[k] = v end
  return n
end
local function picture_(spritePath, order, tint)
  return component("platform::SpriteRenderer", { sprite = asset(spritePath), sortingOrder = order or 0, color = tint })
end
local function body() return component("platform::Rigidbody2D", { gravityScale = 0, freezeRotation = true }) end
local function box(w, h) return component("platform::BoxCollider2D", { isTrigger = true, size = vec2(w, h) }) end

-- The four element templates, in the factory's order: Board, Gear, Rotate, Number.
template {
  archive = pkg, path = base .. "prefab/elements/board.prefab",
  root = node("Board", nil, {
    component(NS .. "BoardBehaviour", {
      arrow = ref("Skin/Arrow", T), skin = ref("Skin", T), spriteRenderer = ref("Skin", "platform::SpriteRenderer"),
      block = ref("Skin/Block"), mGearFx = ref("GearFx"), trail = ref("Trail", "platform::TrailRenderer"),
      clickAnim = ref("Skin", T), animObj = ref("Skin", T), speed = 14, offValue = 0.46,
    }),
    box(0.8, 0.8), body(),
  }, {
    node("Trail", vec3(0, -0.46, 0.01), {
      component("platform::TrailRenderer", { time = 0.22, minVertexDistance = 0.05, startWidth = 0.56, endWidth = 0.5 }),
    }, {}, { active = false }),
    node("Skin", nil, { picture_(boardSprites[1], 2) }, {
      node("Shade", vec3(0.04, -0.06, 0.02), { picture_(shadeSprite, 1) }),
      node("Arrow", vec3(0, 0, -0.01), { picture_(arrowSprite, 3) }),
      node("Block", vec3(0, 0, -0.02), { picture_(blockSprite, 4) }, {}, { active = false }),
    }),
    node("GearFx", vec3(0, 0, -0.03), { picture_(burstSprite, 6) }, {
      node("Sparks", nil, {
        component("platform::ParticleSystem", {
          loop = false, playOnAwake = false, duration = 0.8, rateOverTime = 0, bursts = { vec2(0, 18) },
          startLifetime = vec2(0.35, 0.7), startSpeed = vec2(1.2, 2.6), startSize = vec2(0.1, 0.2),
          startColor = c({255, 214, 120}), endColor = color(1, 1, 1, 0), endSize = 0.4, shape = 1, radius = 0.15,
          simulationSpace = 1,
        }),
        component("platform::ParticleSystemRenderer", { sortingOrder = 7 }),
      }),
    }, { active = false, scale = vec3(1.3, 1.3, 1) }),
  }),
}
template {
  archive = pkg, path = base .. "prefab/elements/gear.prefab",
  root = node("Gear", nil, {
    component(NS .. "GearBehaviour", { _gear = ref("Teeth", T), animObj = ref("Teeth", T), _speed = -3 }),
    component("platform::CircleCollider2D", { isTrigger = true, radius = 0.38 }), body(),
  }, {
    node("Teeth", nil, { picture_(gearSprite, 2) }),
  }),
}
local arms = {}
local armPlaces = { {"ArmUp", vec3(0, 0.48, 0.05), 0, 0.16, 0.6}, {"ArmRight", vec3(0.48, 0, 0.05), -90, 0.6, 0.16},
                    {"ArmDown", vec3(0, -0.48, 0.05), 180, 0.16, 0.6}, {"ArmLeft", vec3(-0.48, 0, 0.05), 90, 0.6, 0.16} }
local armRefs = {}
for _, arm in ipairs(armPlaces) do
  -- The bar is turned to point at its neighbour; its collider stays axis-aligned in the turner's space.
  arms[#arms + 1] = node(arm[1], arm[2], { box(arm[4], arm[5]) }, {
    node("Bar", nil, { picture_(armSprite, 1) }, {}, { rotation = vec3(0, 0, arm[3]) }),
  })
  armRefs[#armRefs + 1] = ref("Up/Turn/" .. arm[1])
end
template {
  archive = pkg, path = base .. "prefab/elements/rotate.prefab",
  root = node("Rotate", nil, {
    component(NS .. "RotateElement", {
      upObj = ref("Up", T), rotateObj = ref("Up/Turn", T), oldY = 0, newY = 0.1, time = 0.22,
      mShowArr = {1, 1, 1, 1}, mGameArr = armRefs, clickAnim = ref("Up", T),
    }),
    box(0.8, 0.8), body(),
  }, {
    node("Up", nil, {}, {
      node("Turn", nil, {}, arms),
      node("Disc", vec3(0, 0, -0.01), { picture_(discSprite, 2) }),
    }),
    -- The neighbour trigger: a cross into the four adjacent cells, behind the elements so that taps reach them.
    node("Sense", vec3(0, 0, 0.1), { component(NS .. "NeighbourSensor"), box(1.5, 0.2), box(0.2, 1.5) }),
  }),
}
template {
  archive = pkg, path = base .. "prefab/elements/number.prefab",
  root = node("Number", nil, {
    component(NS .. "NumberBehaviour", { _textMesh = ref("Face/Label", "platform::TextMesh"), animObj = ref("Face", T),
                                        _number = 2 }),
    box(0.8, 0.8), body(),
  }, {
    node("Shade", vec3(0.04, -0.06, 0.02), { picture_(shadeSprite, 1) }),
    node("Face", nil, {}, {
      node("Tile", nil, { picture_(numberSprite, 2) }),
      node("Label", vec3(0, 0, -0.02), {
        component("platform::MeshRenderer", { sortingOrder = 3 }),
        component("platform::TextMesh", { text = "2", fontSize = 64, characterSize = 0.6, color = c(ink) }),
      }),
    }),
  }),
}
asset { archive = pkg, path = base .. "config/elements.asset", type = NS .. "MapNodeFactory", fields = {
  prefabs = { asset(base .. "prefab/elements/board.prefab"), asset(base .. "prefab/elements/gear.prefab"),
              asset(base .. "prefab/elements/rotate.prefab"), asset(base .. "prefab/elements/number.prefab") },
} }

-- The eight levels: the text grids of minigames/vezozired/levels, written as grid files by the build's grid writer
-- (packed with --define vezozired=<folder>).
local maps = {}
if define.vezozired then
  for i = 1, 8 do
    local path = base .. "levels/level" .. i .. ".bytes"
    local input = assert(io.open(define.vezozired .. "/level" .. i .. ".bytes", "rb"), "the grid file of level " .. i .. " is missing")
    text { archive = pkg, path = path, text = input:read("a") }
    input:close()
    maps[i] = asset(path)
  end
end
asset { archive = pkg, path = base .. "config/levels.asset", type = NS .. "LevelConfigs", fields = { maps = maps } }

-- The level table: the host's level number and the position of its grid file.
local table_ = { "note,desc,id,level_index", "text,text,int,int", "-,-,level number,grid file position", "#,#,#,#" }
local notes = { "guide", "gears", "numbers", "rotators", "can be lost", "guided rotation", "gears and numbers", "all" }
for i, note in ipairs(notes) do table_[#table_ + 1] = note .. ",," .. i .. "," .. i end
text { archive = pkg, path = base .. "tablecsv/level.csv", text = table.concat(table_, "\n") .. "\n" }

local textures_ = {}
local bgs_ = {}
local colors_ = {}
for i, tint in ipairs(tints) do
  textures_[i] = asset(boardPictures[i])
  bgs_[i] = asset(backgrounds[i])
  colors_[i] = c(tint)
end

-- The round's sounds, generated: a rising chime for a win, a falling square for a loss, a noise burst for a gear,
-- a low buzz for a blocked tap, a slide for a turn, and four removal notes that climb with quick removals.
local sounds = base .. "sounds/"
clip { archive = pkg, path = sounds .. "success.clip", wave = "notes", hz = 523, notes = 4, seconds = 0.9, volume = 0.45 }
clip { archive = pkg, path = sounds .. "fail.clip", wave = "square", hz = 330, to_hz = 150, seconds = 0.7, volume = 0.3 }
clip { archive = pkg, path = sounds .. "gear.clip", wave = "noise", seconds = 0.25, release = 0.2, volume = 0.35, seed = 7 }
clip { archive = pkg, path = sounds .. "wrong.clip", wave = "square", hz = 140, seconds = 0.15, volume = 0.3 }
clip { archive = pkg, path = sounds .. "rotate.clip", wave = "tone", hz = 300, to_hz = 520, seconds = 0.3, volume = 0.35 }
local removeClips = {}
for i, hz in ipairs({ 660, 784, 880, 1047 }) do
  local path = sounds .. "remove" .. i .. ".clip"
  clip { archive = pkg, path = path, wave = "tone", hz = hz, seconds = 0.18, volume = 0.35 }
  removeClips[i] = asset(path)
end
local music = sounds .. "music.clip"
clip { archive = pkg, path = music, wave = "notes", hz = 262, notes = 6, seconds = 4, volume = 0.12 }

-- The game root: tables, the round's look and sound, the camera that hands taps to the elements, the background
-- and the guide. The elements are made under it.
template {
  archive = pkg, path = base .. "prefab/gameroot.prefab",
  root = node("VezOziredRoot", nil, {
    component(NS .. "StaticPool", { levelObj = asset(base .. "tablecsv/level.csv") }),
    component(NS .. "ResBehaviour", {
      nodeFactory = asset(base .. "config/elements.asset"), levelConfigs = asset(base .. "config/levels.asset"),
      camera = ref("Camera", "platform::Camera"), textures = textures_, bgs = bgs_, color = colors_,
      bgm = ref("Music", "platform::AudioSource"), bg = ref("Background"),
      spriteRenderer = ref("Background/Picture", "platform::SpriteRenderer"),
    }),
    component(NS .. "SoundMgr", {
      mOneShotSource = ref("Effects", "platform::AudioSource"), gameSuccess = asset(sounds .. "success.clip"),
      gameFail = asset(sounds .. "fail.clip"), gear = asset(sounds .. "gear.clip"), wrong = asset(sounds .. "wrong.clip"),
      rotate = asset(sounds .. "rotate.clip"), boardList = removeClips,
    }),
    component(NS .. "LvBehaviour", { camVector3 = vec3(0, 0, -10), size = 5 }),
  }, {
    node("Camera", vec3(0, 0, -10), {
      component("platform::Camera", { orthographic = true, orthographicSize = 5, depth = 5, backgroundColor = c(paper) }),
      component("platform::Physics2DRaycaster"),
    }, {}, { tag = "MainCamera" }),
    node("Background", vec3(0, 0, 2), {}, {
      node("Picture", nil, { picture_(base .. "pictures/background.sprite", -10) }, {}, { scale = vec3(9.6, 9.6, 1) }),
    }),
    node("Guide", vec3(0, 0, -0.5), { component(NS .. "GuideBehaviour") }, {
      node("Ring", nil, { picture_(ringSprite, 20, color(1, 1, 1, 0.95)) }),
      node("Hand", vec3(0.34, -0.46, -0.01), { picture_(handSprite, 21) }),
    }),
    node("Music", nil, { component("platform::AudioSource", { clip = asset(music), loop = true, playOnAwake = true }) }),
    node("Effects", nil, { component("platform::AudioSource") }),
  }),
}

-- The level label over the grid.
local middle = 4
template {
  archive = pkg, path = base .. "prefab/ui.prefab",
  root = { name = "VezOziredUI", ui = true, anchorMin = vec2(0, 0), anchorMax = vec2(1, 1), sizeDelta = vec2(0, 0), components = {
    component("platform::Canvas", { sortingOrder = 5 }),
    component(NS .. "UIPanel", { mTxtLv = ref("Top/Level", "platform::Text") }),
  }, children = {
    { name = "Top", ui = true, anchorMin = vec2(0.5, 1), anchorMax = vec2(0.5, 1), anchoredPosition = vec2(0, -90),
      sizeDelta = vec2(300, 110), components = {
        component("platform::Image", { sprite = asset(base .. "pictures/white.sprite"), color = c(ink, 0.88) }),
      }, children = {
        { name = "Caption", ui = true, anchoredPosition = vec2(0, 34), sizeDelta = vec2(300, 40), components = {
          component("platform::Text", { text = "LEVEL", fontSize = 26, color = c(sand), alignment = middle }) } },
        { name = "Level", ui = true, anchoredPosition = vec2(0, -16), sizeDelta = vec2(300, 76), components = {
          component("platform::Text", { text = "", fontSize = 50, color = c(paper), alignment = middle }) } },
      } },
    { name = "Hint", ui = true, anchorMin = vec2(0.5, 0), anchorMax = vec2(0.5, 0), anchoredPosition = vec2(0, 80),
      sizeDelta = vec2(640, 50), components = {
        component("platform::Text", { text = "Tap a board to slide it the way its arrow points", fontSize = 24,
                                      color = c(ink, 0.75), alignment = middle }) } },
  } },
}
