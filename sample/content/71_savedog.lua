-- The dog-saving game in the mini-game package (SaveDog): levels under "savedog/prefab/". A level holds the line
-- drawer, the dog on the ground, walls the stroke may not cross (layer 0) and bees held still until the first
-- finished stroke starts the game and its countdown. A dog untouched when the countdown ends wins.
--
-- World units: an orthographic camera sees 5.6 x 10 units round the origin on a 720 x 1280 screen; y is up.
local pkg = "savedog.ab"
archive { name = pkg, location = "offline", package = "MiniGamePackage" }
local base = "assets/raruzadevi/savedog/"
local D = "mq::SaveDog::"
local middle = 4

local P = {
  sky = {214, 232, 222}, grass = {104, 170, 90}, soil = {140, 104, 76}, dog = {214, 160, 96}, dogDark = {120, 78, 44},
  ink = {40, 44, 58}, bee = {246, 196, 56}, wall = {120, 124, 140}, paper = {250, 246, 236}, red = {214, 64, 56},
}
local function c(rgb, a) return color(rgb[1] / 255, rgb[2] / 255, rgb[3] / 255, a or 1) end
local function clamp(v, lo, hi) return math.max(lo, math.min(hi, v)) end
local function disc(x, y, cx, cy, r) return clamp(r - math.sqrt((x - cx) ^ 2 + (y - cy) ^ 2) + 0.5, 0, 1) end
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
local function paint(layers, x, y)
  local px
  for _, l in ipairs(layers) do
    local a = l[2]
    if a > 0 then
      if not px then px = { l[1][1], l[1][2], l[1][3], math.floor(255 * a) }
      else
        for i = 1, 3 do px[i] = math.floor(px[i] + (l[1][i] - px[i]) * a) end
        px[4] = math.max(px[4], math.floor(255 * a))
      end
    end
  end
  return px
end
texture { archive = pkg, path = base .. "pictures/white.png", width = 4, height = 4, color = {255, 255, 255} }
sprite { archive = pkg, path = base .. "pictures/white.sprite", texture = base .. "pictures/white.png" }
local white = asset(base .. "pictures/white.sprite")
-- A sitting dog seen from the side: body, head, ear, eye and tail.
local dogSprite = picture("dog", 64, 64, function(x, y)
  local body = clamp(math.min(22 - math.abs(x - 28), 12 - math.abs(y - 18)) + 0.5, 0, 1)
  return paint({
    { P.dog, math.max(body, disc(x, y, 44, 36, 12), disc(x, y, 8, 30, 4)) },
    { P.dogDark, math.max(disc(x, y, 38, 42, 6), clamp(3 - math.abs(x - 14), 0, 1) * clamp(10 - math.abs(y - 8), 0, 1),
                          clamp(3 - math.abs(x - 40), 0, 1) * clamp(10 - math.abs(y - 8), 0, 1)) },
    { P.ink, math.max(disc(x, y, 48, 38, 2), disc(x, y, 56, 33, 2.5)) },
  }, x, y)
end)
local beeSprite = picture("bee", 32, 32, function(x, y)
  local stripe = (math.floor(x / 5) % 2 == 0) and P.ink or P.bee
  return paint({ { P.paper, math.max(disc(x, y, 12, 24, 6), disc(x, y, 20, 24, 6)) },
                 { stripe, disc(x, y, 16, 14, 10) } }, x, y)
end)

local function box(name, at, size, colour, layer, extra)
  local n = { name = name, position = vec3(at[1], at[2], 0), layer = layer or 0, components = {
      component("platform::BoxCollider2D", { size = vec2(size[1], size[2]) }) },
    children = { { name = "look", scale = vec3(size[1] * 25, size[2] * 25, 1), components = {
      component("platform::SpriteRenderer", { sprite = white, color = c(colour) }) } } } }
  for k, v in pairs(extra or {}) do n[k] = v end
  return n
end
local function bee(i, at)
  return { name = "Bee" .. i, position = vec3(at[1], at[2], 0), layer = 8, components = {
      component("platform::CircleCollider2D", { radius = 0.16 }),
      component("platform::Rigidbody2D", { mass = 0.3 }) },
    children = { { name = "look", components = { component("platform::SpriteRenderer", { sprite = beeSprite }) } } } }
end

-- A drawn line: its renderer and a light body, kinematic while it is drawn.
template {
  archive = pkg, path = base .. "prefab/line.prefab",
  root = { name = "Line", components = {
    component("platform::LineRenderer", { useWorldSpace = false }),
    component("platform::Rigidbody2D", { mass = 0.8, angularDrag = 0.5 }) } },
}

local function level(n, walls, bees, countDown)
  local children = {
    { name = "Camera", position = vec3(0, 0, -10), components = {
      component("platform::Camera", { orthographic = true, orthographicSize = 5.02, backgroundColor = c(P.sky),
                                      nearClipPlane = 0.1, farClipPlane = 100 }) } },
    { name = "Drawer", components = { component(D .. "LinesDrawerView", { cam = ref("Camera", "platform::Camera"),
      linePrefab = asset(base .. "prefab/line.prefab"),
      lineStart = c({40, 80, 170}), lineEnd = c({80, 170, 230}), followHostUi = false }) } },
    box("Ground", {0, -3.6}, {5.6, 0.8}, P.grass, 1),
    { name = "Dog", position = vec3(0, -2.85, 0), layer = 1, components = {
        component("platform::BoxCollider2D", { size = vec2(0.6, 0.5) }),
        component("platform::Rigidbody2D", { mass = 1, freezeRotation = true }),
        component(D .. "DogWatcher") },
      children = { { name = "look", position = vec3(0, 0.1, 0), components = {
        component("platform::SpriteRenderer", { sprite = dogSprite }) } } } },
    { name = "UI", ui = true, anchorMin = vec2(0, 0), anchorMax = vec2(1, 1), sizeDelta = vec2(0, 0), components = {
      component("platform::Canvas", { sortingOrder = 5 }) }, children = {
      { name = "Count", ui = true, anchorMin = vec2(0.5, 1), anchorMax = vec2(0.5, 1), anchoredPosition = vec2(250, -330),
        sizeDelta = vec2(300, 140), components = { component("platform::Text", { text = "", fontSize = 96,
          color = c(P.red), alignment = middle }) } },
      { name = "Hint", ui = true, anchorMin = vec2(0.5, 1), anchorMax = vec2(0.5, 1), anchoredPosition = vec2(0, -210),
        sizeDelta = vec2(680, 50), components = { component("platform::Text", {
          text = "Draw one line to shield the dog from the bees", fontSize = 28, color = c(P.ink), alignment = middle }) } },
    } },
  }
  for i, w in ipairs(walls) do children[#children + 1] = box("Wall" .. i, w[1], w[2], P.wall, 0) end
  local hazards = {}
  for i, at in ipairs(bees) do
    children[#children + 1] = bee(i, at)
    hazards[#hazards + 1] = ref("Bee" .. i)
  end
  template {
    archive = pkg, path = base .. "prefab/level" .. n .. ".prefab",
    root = { name = "SaveDogLevel" .. n, components = {
      component(D .. "SaveDogGame", { countDown = countDown, dog = ref("Dog"), hazards = hazards,
                                      countText = ref("UI/Count", "platform::Text") }) }, children = children },
  }
end

level(1, { { {-1.6, 0.6}, {0.3, 1.6} } }, { {-0.4, 2.4}, {0.2, 2.7}, {0.6, 2.3} }, 5)
level(2, { { {1.2, 0.2}, {1.4, 0.3} }, { {-1.4, 1.4}, {0.3, 1.4} } }, { {-0.8, 2.4}, {0, 2.7}, {0.8, 2.4}, {1.3, 2.6} }, 6)
