-- The stick-figure puzzle (KRTHuoChaiRen) in the mini-game package: the game root "prefab/main.prefab" (root
-- manager, level list, screen with the countdown, description and level number, the death effect) and levels 1 to
-- 3 under "prefab/level/". A level holds a stick figure, the ground, a goal and deaths; the player draws one line
-- and the level starts when the stroke ends.
--
-- World units: the camera sees about 5.6 x 10 units round the origin on a 720 x 1280 screen; y is up. Colliders sit
-- on unscaled objects; their looks are scaled children (a sprite is 100 pixels to the unit).
local pkg = "krthuochairen.ab"
archive { name = pkg, location = "offline", package = "MiniGamePackage" }
local base = "assets/raruzadevi/krthuochairen/"
local K = "mq::KRTHuoChaiRen::"
local middle = 4

-- One palette: paper, ink lines, a grass goal, red danger, a warm wooden plank.
local P = {
  paper = {240, 236, 226}, ink = {40, 44, 58}, ground = {120, 110, 100}, grass = {90, 170, 96},
  red = {214, 64, 56}, wood = {196, 142, 82}, sky = {210, 228, 240}, gold = {246, 196, 56}, stone = {120, 124, 140},
}
local function c(rgb, a) return color(rgb[1] / 255, rgb[2] / 255, rgb[3] / 255, a or 1) end
local function clamp(v, lo, hi) return math.max(lo, math.min(hi, v)) end
local function rgba(rgb, a) return { rgb[1], rgb[2], rgb[3], math.floor(a) } end

local function picture(name, w, h, paint)
  local out = {}
  for y = 0, h - 1 do
    for x = 0, w - 1 do out[#out + 1] = paint(x + 0.5, y + 0.5) or {0, 0, 0, 0} end
  end
  local path = base .. "pictures/" .. name .. ".png"
  texture { archive = pkg, path = path, width = w, height = h, pattern = "pixels", pixels = out }
  sprite { archive = pkg, path = base .. "pictures/" .. name .. ".sprite", texture = path }
  return asset(base .. "pictures/" .. name .. ".sprite")
end
local function ring(x, y, cx, cy, r, t) return clamp(t / 2 - math.abs(math.sqrt((x - cx) ^ 2 + (y - cy) ^ 2) - r) + 0.5, 0, 1) end
-- Distance from a point to a segment.
local function seg(x, y, ax, ay, bx, by, t)
  local dx, dy = bx - ax, by - ay
  local k = clamp(((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy), 0, 1)
  local d = math.sqrt((x - ax - k * dx) ^ 2 + (y - ay - k * dy) ^ 2)
  return clamp(t / 2 - d + 0.5, 0, 1)
end

texture { archive = pkg, path = base .. "pictures/white.png", width = 4, height = 4, color = {255, 255, 255} }
sprite { archive = pkg, path = base .. "pictures/white.sprite", texture = base .. "pictures/white.png" }
local white = asset(base .. "pictures/white.sprite")
-- The stick figure curled into a ball: a head, a body and limbs inside a circle.
local figure = picture("figure", 64, 64, function(x, y)
  local a = math.max(ring(x, y, 32, 32, 29, 4), ring(x, y, 32, 44, 7, 3.5), seg(x, y, 32, 37, 32, 20, 3.5),
    seg(x, y, 32, 31, 22, 24, 3), seg(x, y, 32, 31, 42, 24, 3), seg(x, y, 32, 20, 24, 9, 3), seg(x, y, 32, 20, 40, 9, 3))
  if a <= 0 then
    if math.sqrt((x - 32) ^ 2 + (y - 32) ^ 2) < 28 then return rgba(P.paper, 255) end
    return nil
  end
  return rgba(P.ink, 255 * a)
end)
local boulder = picture("boulder", 64, 64, function(x, y)
  local d = math.sqrt((x - 32) ^ 2 + (y - 32) ^ 2)
  if d > 31 then return nil end
  local shade = clamp(0.8 + (y - x) / 160, 0.6, 1.1)
  return rgba({ math.floor(P.stone[1] * shade), math.floor(P.stone[2] * shade), math.floor(P.stone[3] * shade) }, 255)
end)
local spikes = picture("spikes", 64, 32, function(x, y)
  local tooth = (x % 16) - 8
  if y < 6 or y < 30 - math.abs(tooth) * 3 then return rgba(P.red, 255) end
  return nil
end)
local flag = picture("flag", 64, 64, function(x, y)
  if x > 14 and x < 19 then return rgba(P.ink, 255) end
  if x >= 19 and y > 36 and y < 60 and x < 19 + (y - 36) * 0 + 34 - math.abs(y - 48) then return rgba(P.grass, 255) end
  return nil
end)
local burst = picture("burst", 64, 64, function(x, y)
  local d = math.sqrt((x - 32) ^ 2 + (y - 32) ^ 2)
  local angle = math.atan(y - 32, x - 32)
  local r = 18 + 10 * math.abs(math.sin(angle * 4))
  if d > r then return nil end
  return rgba(d < 10 and P.gold or P.red, 255)
end)

-- A soft white disc that the goal's glow tints through the light material's "_MainColor".
local halo = picture("halo", 64, 64, function(x, y)
  local d = math.sqrt((x - 32) ^ 2 + (y - 32) ^ 2) / 31
  if d >= 1 then return nil end
  return { 255, 255, 255, math.floor(200 * (1 - d * d)) }
end)
material { archive = pkg, path = base .. "art/light.mat", shader = "Unlit/Transparent", color = {255, 255, 255} }

for _, s in ipairs({ { "menu", 330, 392 }, { "game", 392, 494 }, { "victory", 523, 784 }, { "failed", 300, 150 },
                     { "succeed", 660, 990 }, { "click", 880, 880 } }) do
  clip { archive = pkg, path = base .. "sfx/" .. s[1] .. ".clip", wave = "tone", hz = s[2], to_hz = s[3],
         seconds = s[1] == "click" and 0.05 or 0.4, volume = 0.3 }
end
local function sfx(name) return asset(base .. "sfx/" .. name .. ".clip") end

-- ---- The game root ----
local function label(name, at, size, fontSize, colour, value)
  return { name = name, ui = true, anchorMin = vec2(0.5, 1), anchorMax = vec2(0.5, 1), anchoredPosition = at,
    sizeDelta = size, components = { component("platform::Text", { text = value or "", fontSize = fontSize,
      color = c(colour), alignment = middle }) } }
end
template {
  archive = pkg, path = base .. "prefab/main.prefab",
  root = { name = "MainManager", components = {
      component(K .. "MainManager", { Levels = ref(".", K .. "LevelData"), MainUI = ref("MainUI", K .. "MainUI"),
        DeathGameObject = ref("Death"), MainUIBGM = sfx("menu"), GameBGM = sfx("game"), victoryBGM = sfx("victory"),
        FailedEffect = sfx("failed"), SucceedEffect = sfx("succeed"), ClickEffect = sfx("click"),
        backgroundColor = c(P.sky), LightMaterial = asset(base .. "art/light.mat") }),
      component(K .. "LevelData", { CountDown = { 8, 5, 8 }, NextLevelOrOver = { false, true, false },
        LevelDescription = { "Draw a slide from the ledge to the flag", "Shield him from the boulder for 5 seconds",
                             "Land on the seesaw and roll to the flag" } }),
    }, children = {
      { name = "Death", active = false, scale = vec3(1.6, 1.6, 1), components = {
        component("platform::SpriteRenderer", { sprite = burst }) } },
      { name = "MainUI", ui = true, anchorMin = vec2(0, 0), anchorMax = vec2(1, 1), sizeDelta = vec2(0, 0), components = {
        component("platform::Canvas", { sortingOrder = 5 }),
        component(K .. "MainUI", { CountDown = ref("MainUI/CountDown", "platform::Text"),
          LevelDescription = ref("MainUI/LevelDescription", "platform::Text"),
          LevelIndex = ref("MainUI/LevelIndex", "platform::Text"),
          resetButton = ref("MainUI/Reset", "platform::Button"), lightButton = ref("MainUI/Light", "platform::Button") }) },
        children = {
        { name = "Light", ui = true, anchorMin = vec2(1, 0), anchorMax = vec2(1, 0), anchoredPosition = vec2(-110, 110),
          sizeDelta = vec2(150, 64), components = {
            component("platform::Image", { sprite = white, color = c(P.gold) }),
            component("platform::Button") }, children = {
            { name = "label", ui = true, sizeDelta = vec2(150, 64), components = {
              component("platform::Text", { text = "LIGHT", fontSize = 28, color = c(P.ink), alignment = middle }) } } } },
        { name = "Reset", ui = true, anchorMin = vec2(0, 0), anchorMax = vec2(0, 0), anchoredPosition = vec2(110, 110),
          sizeDelta = vec2(150, 64), components = {
            component("platform::Image", { sprite = white, color = c(P.ink) }),
            component("platform::Button") }, children = {
            { name = "label", ui = true, sizeDelta = vec2(150, 64), components = {
              component("platform::Text", { text = "RETRY", fontSize = 28, color = c(P.paper), alignment = middle }) } } } },
        label("LevelIndex", vec2(0, -250), vec2(600, 60), 40, P.ink),
        label("LevelDescription", vec2(0, -310), vec2(680, 50), 28, P.ground),
        label("CountDown", vec2(250, -250), vec2(200, 190), 110, P.red),
      } },
    } },
}

-- ---- Levels ----
local function solid(name, at, size, colour, extra)
  return { name = name, position = vec3(at[1], at[2], 0), rotation = vec3(0, 0, extra and extra.angle or 0),
    components = { component("platform::BoxCollider2D", { size = vec2(size[1], size[2]) }) },
    children = { { name = "look", scale = vec3(size[1] * 25, size[2] * 25, 1), components = {
      component("platform::SpriteRenderer", { sprite = white, color = c(colour) }) } } } }
end
-- The figure sets off rolling to the right when the level starts.
local function stickFigure(at)
  return { name = "Figure", position = vec3(at[1], at[2], 0), components = {
      component("platform::CircleCollider2D", { radius = 0.3 }),
      component("platform::Rigidbody2D", { mass = 1 }),
      component(K .. "StartSimulated", { Velocity = vec2(1.6, 0) }),
    }, children = { { name = "look", scale = vec3(0.95, 0.95, 1), components = {
      component("platform::SpriteRenderer", { sprite = figure }) } } } }
end
local function watcher(name, at, size, death, looks, collisions)
  local kids = {}
  for _, look in ipairs(looks or {}) do kids[#kids + 1] = look end
  return { name = name, position = vec3(at[1], at[2], 0), components = {
      component("platform::BoxCollider2D", { size = vec2(size[1], size[2]), isTrigger = true }),
      component(K .. "CollisionToEndView", { isOverOrNext = death, Collisions = collisions }),
    }, children = kids }
end
local function spikesLook(width)
  return { name = "spikes", scale = vec3(width / 0.64, 1, 1), components = {
    component("platform::SpriteRenderer", { sprite = spikes }) } }
end
local flagLook = { name = "flag", position = vec3(0, 0.35, 0), scale = vec3(1.4, 1.4, 1), components = {
  component("platform::SpriteRenderer", { sprite = flag }) }, children = {
  -- The goal glows gold behind its flag.
  { name = "glow", position = vec3(0.1, 0.1, 0.01), scale = vec3(1.3, 1.3, 1), components = {
    component("platform::SpriteRenderer", { sprite = halo, sortingOrder = -1 }),
    component(K .. "luminous", { TargetColor = c(P.gold, 0.85) }) } } } }

-- `lineBody`: 0 a line that falls once the level starts, 1 one that holds its place.
local function level(n, lineBody, children)
  local all = {
    { name = "Draw", components = { component(K .. "DrawLineView", { width = 0.12, lineColor = c(P.ink),
                                                                     bodyType = lineBody }) } },
  }
  for _, child in ipairs(children) do all[#all + 1] = child end
  -- The screen's sides hold the figure in view.
  for i, x in ipairs({ -3.0, 3.0 }) do
    all[#all + 1] = { name = "side" .. i, position = vec3(x, 0, 0), components = {
      component("platform::BoxCollider2D", { size = vec2(0.2, 12) }) } }
  end
  template {
    archive = pkg, path = base .. "prefab/level/" .. n .. ".prefab",
    root = { name = "Level" .. n, components = {
      component(K .. "Level", { Main = asset(base .. "prefab/main.prefab") }) }, children = all },
  }
end

-- 1: a ledge on the left, the flag low on the right and spikes between. A slide from the ledge wins.
level(1, 1, {
  solid("ledge", {-1.9, 1.2}, {1.8, 0.3}, P.ground),
  stickFigure({-2.3, 1.7}),
  solid("pad", {1.9, -2.2}, {1.6, 0.3}, P.grass),
  watcher("goal", {1.9, -1.7}, {1.2, 0.6}, false, { flagLook }, { ref("Figure") }),
  watcher("pit", {0, -4.4}, {5.6, 0.6}, true, { spikesLook(5.6) }, { ref("Figure") }),
})
-- 2: the figure on the floor and a boulder above; the line is his roof until the countdown ends.
level(2, 0, {
  solid("floor", {0, -3.2}, {5.6, 0.4}, P.ground),
  { name = "Figure", position = vec3(0, -2.7, 0), components = {
      component("platform::CircleCollider2D", { radius = 0.3 }),
      component("platform::Rigidbody2D", { mass = 1 }),
      component(K .. "StartSimulated"),
      component(K .. "CollisionToEndView", { isOverOrNext = true, Collisions = { ref("Boulder") } }),
    }, children = { { name = "look", scale = vec3(0.95, 0.95, 1), components = {
      component("platform::SpriteRenderer", { sprite = figure }) } } } },
  { name = "Boulder", position = vec3(0.1, 2.0, 0), components = {
      component("platform::CircleCollider2D", { radius = 0.55 }),
      component("platform::Rigidbody2D", { mass = 6 }),
      component(K .. "StartSimulated"),
    }, children = { { name = "look", scale = vec3(1.75, 1.75, 1), components = {
      component("platform::SpriteRenderer", { sprite = boulder }) } } } },
})
-- 3: a seesaw on a hinge in the middle; the figure drops from the left, the flag waits on the right.
level(3, 1, {
  solid("ledge", {-2.0, 1.7}, {1.4, 0.3}, P.ground),
  stickFigure({-2.3, 2.2}),
  { name = "Seesaw", position = vec3(0, -1.2, 0), components = {
      component("platform::BoxCollider2D", { size = vec2(3.2, 0.18) }),
      component("platform::Rigidbody2D", { mass = 2 }),
      component("platform::HingeJoint2D", { anchor = vec2(0, 0), connectedAnchor = vec2(0, -1.2) }),
      component(K .. "StartSimulated"),
    }, children = { { name = "look", scale = vec3(3.2 * 25, 0.18 * 25, 1), components = {
      component("platform::SpriteRenderer", { sprite = white, color = c(P.wood) }) } } } },
  solid("post", {0, -2.2}, {0.2, 1.8}, P.ground),
  solid("pad", {2.1, -3.0}, {1.4, 0.3}, P.grass),
  watcher("goal", {2.1, -2.5}, {1.0, 0.6}, false, { flagLook }, { ref("Figure") }),
  watcher("pit", {-1.6, -4.4}, {2.4, 0.6}, true, { spikesLook(2.4) }, { ref("Figure") }),
  watcher("drop", {1.6, -4.4}, {2.4, 0.6}, true, { spikesLook(2.4) }, { ref("Figure") }),
})
