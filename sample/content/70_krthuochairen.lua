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

-- A small propeller plane seen from the side, nose to the right.
local plane = picture("plane", 96, 48, function(x, y)
  local body = (x - 48) ^ 2 / 40 ^ 2 + (y - 24) ^ 2 / 12 ^ 2 <= 1
  local wing = x > 34 and x < 60 and y > 18 and y < 30
  local tail = x > 8 and x < 20 and y > 24 and y < 24 + (20 - x) * 1.4
  local prop = x > 87 and x < 91 and y > 10 and y < 38
  if wing then return rgba(P.wood, 255) end
  if body or tail then
    if (x - 66) ^ 2 + (y - 27) ^ 2 < 16 then return rgba(P.sky, 255) end
    return rgba(P.red, 255)
  end
  if prop then return rgba(P.ink, 255) end
  return nil
end)
-- The level list's passed mark and its tick and heart badges.
local passedLook = picture("passed", 64, 64, function(x, y)
  local d = math.max(math.abs(x - 32), math.abs(y - 32))
  if d > 30 then return nil end
  if d > 27 then return rgba(P.ink, 255) end
  return rgba(P.grass, 255)
end)
local pendingLook = picture("pending", 64, 64, function(x, y)
  local d = math.max(math.abs(x - 32), math.abs(y - 32))
  if d > 30 then return nil end
  if d > 27 then return rgba(P.ink, 255) end
  return rgba(P.stone, 255)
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
-- The level list's buttons, one for each level laid out in a row; a longer list would add copies of the first.
local levelButtons = {}
for i = 1, 3 do
  levelButtons[i] = { name = "Item" .. i, ui = true, anchoredPosition = vec2((i - 2) * 190, 0), sizeDelta = vec2(140, 140),
    components = { component("platform::Image", { sprite = pendingLook }), component("platform::Button") }, children = {
      { name = "label", ui = true, sizeDelta = vec2(140, 140), components = {
        component("platform::Text", { text = "?", fontSize = 56, color = c(P.paper), alignment = 4 }) } },
      { name = "duihao", ui = true, anchoredPosition = vec2(50, 50), sizeDelta = vec2(36, 36), components = {
        component("platform::Image", { sprite = white, color = c(P.gold) }) } },
      { name = "xin", ui = true, anchoredPosition = vec2(-50, 50), sizeDelta = vec2(36, 36), components = {
        component("platform::Image", { sprite = white, color = c(P.red) }) } },
    } }
end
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
        LevelDescription = { "Draw a slide from the ledge to the flag", "Shield him from the falling stones for 5 seconds",
                             "Catch him off the seesaw and lead him to the flag" } }),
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
      -- The level list, shown by the host's menus; a button per record, each marked passed.
      { name = "ChooseLevelUI", ui = true, active = false, anchorMin = vec2(0, 0), anchorMax = vec2(1, 1),
        sizeDelta = vec2(0, 0), components = {
          component("platform::Canvas", { sortingOrder = 6 }),
          component("platform::Image", { sprite = white, color = c(P.paper, 0.94) }),
          component(K .. "ChooseLevelUIView", { levelItem = ref("ChooseLevelUI/Levels/Item1"),
            levelRoot = ref("ChooseLevelUI/Levels"), passed = passedLook,
            backButton = ref("ChooseLevelUI/Back", "platform::Button") }) },
        children = {
          label("Title", vec2(0, -200), vec2(600, 70), 48, P.ink, "LEVELS"),
          { name = "Levels", ui = true, sizeDelta = vec2(600, 160), children = levelButtons },
          { name = "Back", ui = true, anchorMin = vec2(0.5, 0), anchorMax = vec2(0.5, 0), anchoredPosition = vec2(0, 160),
            sizeDelta = vec2(220, 70), components = {
              component("platform::Image", { sprite = white, color = c(P.ink) }),
              component("platform::Button") }, children = {
              { name = "label", ui = true, sizeDelta = vec2(220, 70), components = {
                component("platform::Text", { text = "BACK", fontSize = 30, color = c(P.paper), alignment = middle }) } } } },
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

-- The drawn line: ink on the renderer, and a body that falls once the level starts or one that holds its place.
for _, kind in ipairs({ { "line", 0 }, { "line_fixed", 1 } }) do
  template {
    archive = pkg, path = base .. "prefab/" .. kind[1] .. ".prefab",
    root = { name = "Line", components = {
      component("platform::LineRenderer", { startColor = c(P.ink), endColor = c(P.ink) }),
      component("platform::Rigidbody2D", { bodyType = kind[2], mass = 1.5 }) } },
  }
end

-- `lineBody`: 0 a line that falls once the level starts, 1 one that holds its place.
local function level(n, lineBody, children)
  local all = {
    -- Points at least 18 pixels apart (the spacing is a squared pixel distance).
    { name = "Draw", components = { component(K .. "DrawLineView", { Distance = 324, width = 0.12,
      LinePrefab = asset(base .. "prefab/" .. (lineBody == 1 and "line_fixed" or "line") .. ".prefab") }) } },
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
-- 2: the figure on the floor, a boulder above and a plane dropping pebbles on him from the start; the line is his
-- roof until the countdown ends.
level(2, 0, {
  solid("floor", {0, -3.2}, {5.6, 0.4}, P.ground),
  { name = "Figure", position = vec3(0, -2.7, 0), components = {
      component("platform::CircleCollider2D", { radius = 0.3 }),
      component("platform::Rigidbody2D", { mass = 1 }),
      component(K .. "StartSimulated"),
      component(K .. "CollisionToEndView", { isOverOrNext = true, Collisions = { ref("Boulder") } }),
    }, children = { { name = "look", scale = vec3(0.95, 0.95, 1), components = {
      component("platform::SpriteRenderer", { sprite = figure }) } } } },
  { name = "Boulder", position = vec3(0.1, 1.0, 0), components = {
      component("platform::CircleCollider2D", { radius = 0.55 }),
      component("platform::Rigidbody2D", { mass = 6 }),
      component(K .. "StartSimulated"),
    }, children = { { name = "look", scale = vec3(1.75, 1.75, 1), components = {
      component("platform::SpriteRenderer", { sprite = boulder }) } } } },
  { name = "Plane", position = vec3(-0.2, 2.1, 0), components = {
      component(K .. "airplane", { Bullet = ref("Plane/Pebble"), Offset = vec3(0.2, -0.35, 0), interval = 1.5,
        CollisionToEnd = ref("Figure", K .. "CollisionToEndView") }),
    }, children = {
      { name = "look", scale = vec3(1.3, 1.3, 1), components = {
        component("platform::SpriteRenderer", { sprite = plane }) } },
      { name = "Pebble", active = false, components = {
          component("platform::CircleCollider2D", { radius = 0.14 }),
          component("platform::Rigidbody2D", { mass = 0.5 }),
        }, children = { { name = "look", scale = vec3(0.45, 0.45, 1), components = {
          component("platform::SpriteRenderer", { sprite = boulder }) } } } },
    } },
})
-- 3: a seesaw on a hinge in the middle; the figure drops from the left and rolls off its far end, short of the flag
-- on its narrow pad: a line from below the seesaw down to the pad carries him there.
level(3, 1, {
  solid("ledge", {-2.0, 1.7}, {1.4, 0.3}, P.ground),
  stickFigure({-2.3, 2.2}),
  { name = "Seesaw", position = vec3(0, -1.2, 0), components = {
      component("platform::BoxCollider2D", { size = vec2(2.2, 0.18) }),
      component("platform::Rigidbody2D", { mass = 2 }),
      component("platform::HingeJoint2D", { anchor = vec2(0, 0), connectedAnchor = vec2(0, -1.2) }),
      component(K .. "StartSimulated"),
    }, children = { { name = "look", scale = vec3(2.2 * 25, 0.18 * 25, 1), components = {
      component("platform::SpriteRenderer", { sprite = white, color = c(P.wood) }) } } } },
  solid("post", {0, -2.2}, {0.2, 1.8}, P.ground),
  solid("pad", {2.55, -3.0}, {0.7, 0.3}, P.grass),
  -- The flag stands a little left of the goal's middle, clear of the screen's edge.
  watcher("goal", {2.55, -2.5}, {0.6, 0.6}, false, { { name = "flag", position = vec3(-0.25, 0.35, 0),
    scale = vec3(1.4, 1.4, 1), components = { component("platform::SpriteRenderer", { sprite = flag }) } } },
    { ref("Figure") }),
  watcher("pit", {-1.6, -4.4}, {2.4, 0.6}, true, { spikesLook(2.4) }, { ref("Figure") }),
  watcher("drop", {1.6, -4.4}, {2.4, 0.6}, true, { spikesLook(2.4) }, { ref("Figure") }),
})
