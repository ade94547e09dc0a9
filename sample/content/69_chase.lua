-- The two chase puzzles in the mini-game package: the thief-blocking puzzle (VaRudUd, one template a level under
-- "varudud/prefab/levelcomponents/") and the police chase (VuUrgentPursuit, a root template and a part template of
-- ten boards under "vuurgentpursuit/prefab/"). A board is a UI rect whose children are the points (PointMark, child
-- 0 the highlight of a reachable target), the roads between them and the pieces (PieceMark) standing on them.
-- Units are canvas pixels; a board spans about 700 x 700 around the middle of the screen.
local pkg = "chase.ab"
archive { name = pkg, location = "offline", package = "MiniGamePackage" }
local shared = "assets/raruzadevi/chase/"
local CB = "mq::ChaseBoard::"
local middle = 4

-- One palette: a city at dusk, blue police, a charcoal thief, lilac grandmas, cardboard boxes.
local P = {
  ground = {226, 232, 220}, road = {150, 156, 168}, point = {248, 248, 244}, rim = {96, 104, 118},
  exit = {238, 120, 64}, glow = {120, 214, 120}, police = {52, 104, 204}, policeDark = {28, 58, 128},
  badge = {250, 214, 80}, thief = {52, 52, 60}, mask = {238, 238, 238}, grandma = {176, 126, 200},
  hair = {240, 240, 248}, box = {196, 150, 96}, boxDark = {140, 100, 58}, ink = {40, 44, 58},
  paper = {250, 246, 236}, red = {222, 64, 56}, yellow = {246, 196, 56}, green = {72, 180, 96},
  off = {70, 70, 78}, held = {210, 70, 70},
}
local function c(rgb, a) return color(rgb[1] / 255, rgb[2] / 255, rgb[3] / 255, a or 1) end
local function clamp(v, lo, hi) return math.max(lo, math.min(hi, v)) end
local function mix(a, b, t) return { a[1] + (b[1] - a[1]) * t, a[2] + (b[2] - a[2]) * t, a[3] + (b[3] - a[3]) * t } end
local function rgba(rgb, a) return { math.floor(rgb[1]), math.floor(rgb[2]), math.floor(rgb[3]), math.floor(a) } end

-- A w x h picture from a function of the pixel centre giving {r, g, b, a} (nil for clear), rows from the bottom.
local function picture(name, w, h, paint)
  local out = {}
  for y = 0, h - 1 do
    for x = 0, w - 1 do out[#out + 1] = paint(x + 0.5, y + 0.5) or {0, 0, 0, 0} end
  end
  local path = shared .. "pictures/" .. name .. ".png"
  texture { archive = pkg, path = path, width = w, height = h, pattern = "pixels", pixels = out }
  sprite { archive = pkg, path = shared .. "pictures/" .. name .. ".sprite", texture = path }
  return asset(shared .. "pictures/" .. name .. ".sprite")
end
local function disc(x, y, cx, cy, r) return clamp(r - math.sqrt((x - cx) ^ 2 + (y - cy) ^ 2) + 0.5, 0, 1) end
local function box(x, y, cx, cy, hw, hh)
  return clamp(math.min(hw - math.abs(x - cx), hh - math.abs(y - cy)) + 0.5, 0, 1)
end
-- Lays `top` over `under` by its cover.
local function over(under, top, a)
  if a <= 0 then return under end
  if not under then return rgba(top, 255 * a) end
  local m = mix(under, top, a)
  return rgba(m, math.max(under[4], 255 * a))
end

local S = 64
local white = picture("white", 4, 4, function() return {255, 255, 255, 255} end)
local pointSprite = picture("point", S, S, function(x, y)
  local px = over(nil, P.rim, disc(x, y, 32, 32, 30))
  return over(px, mix(P.point, {255, 255, 255}, (y - 10) / 80), disc(x, y, 32, 32, 25))
end)
local exitSprite = picture("exit", S, S, function(x, y)
  local px = over(nil, mix(P.exit, P.ink, 0.3), disc(x, y, 32, 32, 30))
  px = over(px, P.exit, disc(x, y, 32, 32, 25))
  -- An arrow pointing up and out.
  local shaft = box(x, y, 32, 26, 5, 12)
  local head = clamp(math.min(14 - math.abs(x - 32) - (y - 38) * 0.9, y - 36) + 0.5, 0, 1)
  return over(px, P.paper, math.max(shaft, head))
end)
local glowSprite = picture("glow", S, S, function(x, y)
  local d = math.sqrt((x - 32) ^ 2 + (y - 32) ^ 2)
  local ring = clamp(1 - math.abs(d - 27) / 4, 0, 1)
  return ring > 0 and rgba(P.glow, 255 * ring) or nil
end)
local function person(name, body, head, extra)
  return picture(name, S, S, function(x, y)
    local px = over(nil, mix(body, P.ink, 0.35), disc(x, y, 32, 24, 22))
    px = over(px, body, disc(x, y, 32, 24, 19))
    px = over(px, mix(head, P.ink, 0.25), disc(x, y, 32, 44, 15))
    px = over(px, head, disc(x, y, 32, 44, 13))
    if extra then px = extra(px, x, y) end
    return px
  end)
end
local skin = {246, 214, 180}
local policeSprite = person("police", P.police, skin, function(px, x, y)
  px = over(px, P.policeDark, box(x, y, 32, 55, 15, 5))       -- the cap
  return over(px, P.badge, disc(x, y, 32, 22, 6))             -- the badge
end)
local policeChosen = person("police_chosen", mix(P.police, {255, 255, 255}, 0.35), skin, function(px, x, y)
  px = over(px, P.policeDark, box(x, y, 32, 55, 15, 5))
  px = over(px, P.badge, disc(x, y, 32, 22, 8))
  local d = math.sqrt((x - 32) ^ 2 + (y - 32) ^ 2)
  return over(px, P.badge, clamp(1 - math.abs(d - 30) / 2, 0, 1))
end)
local policeHeld = person("police_held", P.held, skin, function(px, x, y)
  return over(px, P.policeDark, box(x, y, 32, 55, 15, 5))
end)
local thiefSprite = person("thief", P.thief, skin, function(px, x, y)
  px = over(px, P.thief, box(x, y, 32, 46, 14, 4))            -- the mask
  px = over(px, P.mask, disc(x, y, 26, 46, 2.5))
  px = over(px, P.mask, disc(x, y, 38, 46, 2.5))
  return over(px, P.mask, box(x, y, 32, 20, 12, 2))           -- a striped shirt
end)
local grandmaSprite = person("grandma", P.grandma, skin, function(px, x, y)
  px = over(px, P.hair, disc(x, y, 32, 56, 9))                -- a bun
  px = over(px, P.ink, disc(x, y, 27, 45, 3))                 -- glasses
  return over(px, P.ink, disc(x, y, 37, 45, 3))
end)
local function cardboard(name, eyes)
  return picture(name, S, S, function(x, y)
    local px = over(nil, P.boxDark, box(x, y, 32, 30, 26, 24))
    px = over(px, P.box, box(x, y, 32, 30, 22, 20))
    px = over(px, P.boxDark, box(x, y, 32, 46, 22, 2))
    if eyes then
      px = over(px, P.ink, box(x, y, 32, 38, 14, 5))
      px = over(px, P.mask, disc(x, y, 26, 38, 2.5))
      px = over(px, P.mask, disc(x, y, 38, 38, 2.5))
    end
    return px
  end)
end
local boxSprite = cardboard("box", false)
local hideBoxSprite = cardboard("box_thief", true)
local function lamp(name, lit)
  return picture(name, S, S, function(x, y)
    local px = over(nil, P.ink, box(x, y, 32, 32, 14, 30))
    for i, colour in ipairs({ P.red, P.yellow, P.green }) do
      local on = lit == i
      px = over(px, on and colour or mix(colour, P.off, 0.75), disc(x, y, 32, 52 - (i - 1) * 20, 8))
    end
    return px
  end)
end
local lightGreen, lightRed, lightYellow, lightOff = lamp("light_green", 3), lamp("light_red", 1), lamp("light_yellow", 2),
  lamp("light_off", 0)
local hand = picture("finger", S, S, function(x, y)
  local px = over(nil, P.ink, disc(x, y, 30, 20, 16))
  px = over(px, P.paper, disc(x, y, 30, 20, 13))
  px = over(px, P.ink, box(x, y, 30, 42, 7, 16))
  return over(px, P.paper, box(x, y, 30, 42, 4, 14))
end)

-- Sounds made from tones: 0 move, 1 select, 2 win, 3 escape.
local sounds = {
  { "move", { wave = "tone", hz = 440, to_hz = 560, seconds = 0.12, volume = 0.4 } },
  { "select", { wave = "tone", hz = 660, seconds = 0.08, volume = 0.3 } },
  { "win", { wave = "tone", hz = 520, to_hz = 1040, seconds = 0.6, volume = 0.4 } },
  { "escape", { wave = "tone", hz = 500, to_hz = 200, seconds = 0.5, volume = 0.4 } },
}
local clips = {}
for i, s in ipairs(sounds) do
  local tone = s[2]
  tone.archive = pkg
  tone.path = shared .. "sfx/" .. s[1] .. ".clip"
  clip(tone)
  clips[i] = asset(tone.path)
end

-- ---- Animations ----
-- Clips that scale one node below the animated object ("" for itself) through keys {time, scale}.
local animFolder = shared .. "animation/"
local function scaleClip(name, length, loop, tracks)
  local curves = {}
  for _, track in ipairs(tracks) do
    local keys = {}
    for i, k in ipairs(track.keys) do keys[i] = { time = k[1], value = vec3(k[2], k[2], 1) } end
    curves[#curves + 1] = { path = track.path, property = 2, keys = keys }
  end
  asset { archive = pkg, path = animFolder .. name .. ".anim", type = "platform::AnimationClip", fields = {
    length = length, loop = loop, curves = curves } }
  return asset(animFolder .. name .. ".anim")
end
local function controller(name, fields)
  asset { archive = pkg, path = animFolder .. name .. ".controller", type = "platform::AnimatorController",
          fields = fields }
  return asset(animFolder .. name .. ".controller")
end
-- Condition modes: 1 if, 2 if not, 6 equals. Parameter types: 3 integer, 4 bool, 9 trigger.
local function when(mode, parameter, threshold) return { mode = mode, parameter = parameter, threshold = threshold or 0 } end
-- A chosen officer bobs until it is let go.
local chosenController = controller("officer", {
  states = { { name = "Idle", motion = scaleClip("officer_idle", 0.1, false, { { path = "", keys = { {0, 1} } } }) },
             { name = "Chosen", motion = scaleClip("officer_chosen", 0.6, true,
               { { path = "", keys = { {0, 1.08}, {0.3, 1.18}, {0.6, 1.08} } } }) } },
  parameters = { { name = "isChoose", type = 4 } },
  transitions = { { from = "Idle", to = "Chosen", duration = 0.05, conditions = { when(1, "isChoose") } },
                  { from = "Chosen", to = "Idle", duration = 0.05, conditions = { when(2, "isChoose") } } },
})

-- ---- Boards ----
local SIZE = 72
-- A board from its points {name, x, y, exit}, roads {a, b} and pieces {kind, at}. Kinds: 0 police, 1 thief,
-- 2 grandma, 3 box, 4 light.
local function boardNode(def)
  local byName, links, children = {}, {}, {}
  for _, p in ipairs(def.points) do byName[p[1]] = p; links[p[1]] = {} end
  for _, r in ipairs(def.roads) do
    local a, b = byName[r[1]], byName[r[2]]
    local dx, dy = b[2] - a[2], b[3] - a[3]
    children[#children + 1] = { name = "road_" .. r[1] .. "_" .. r[2], ui = true,
      anchoredPosition = vec2((a[2] + b[2]) / 2, (a[3] + b[3]) / 2), sizeDelta = vec2(math.sqrt(dx * dx + dy * dy), 16),
      rotation = vec3(0, 0, math.deg(math.atan(dy, dx))),
      components = { component("platform::Image", { sprite = white, color = c(P.road), raycastTarget = false }) } }
    table.insert(links[r[1]], r[2])
  end
  for _, p in ipairs(def.points) do
    local kids = {
      { name = "highlight", ui = true, active = false, sizeDelta = vec2(SIZE + 22, SIZE + 22), components = {
        component("platform::Image", { sprite = glowSprite, raycastTarget = false }) } },
    }
    if p[4] then
      kids[#kids + 1] = { name = "label", ui = true, anchoredPosition = vec2(0, -SIZE * 0.75), sizeDelta = vec2(120, 30),
        components = { component("platform::Text", { text = "EXIT", fontSize = 20, color = c(P.exit), alignment = middle }) } }
    end
    children[#children + 1] = { name = p[1], ui = true, anchoredPosition = vec2(p[2], p[3]), sizeDelta = vec2(SIZE, SIZE),
      components = {
        component("platform::Image", { sprite = p[4] and exitSprite or pointSprite }),
        component(CB .. "PointMark", { exit = p[4] or false, links = links[p[1]] }),
      }, children = kids }
  end
  local looks = { [0] = policeSprite, thiefSprite, grandmaSprite, boxSprite, lightGreen }
  for i, piece in ipairs(def.pieces) do
    local at = byName[piece[2]]
    local components = {
      component("platform::Image", { sprite = looks[piece[1]], raycastTarget = piece[1] == 0 }),
      component(CB .. "PieceMark", { kind = piece[1], at = piece[2] }),
    }
    if piece[1] == 0 and def.chosenAnimation then
      components[#components + 1] = component("platform::Animator", { runtimeAnimatorController = chosenController })
    end
    children[#children + 1] = { name = (piece[3] or ("piece" .. i)), ui = true, anchoredPosition = vec2(at[2], at[3]),
      sizeDelta = vec2(SIZE, SIZE), components = components }
  end
  return { name = "Board", ui = true, anchoredPosition = vec2(0, -130), sizeDelta = vec2(760, 760), children = children }
end

-- The levels, shared by both games. Level 1 needs one move: close the last free road. Levels 2 and 3 drive the
-- thief into a pocket and close it behind him; a grandma wanders, a box hides the thief for a turn.
local levels = {
  {
    points = { {"T", 0, 0}, {"A", -160, 0}, {"B", 160, 0}, {"C", 0, 160}, {"D", 160, 160},
               {"EA", -320, 0, true}, {"EB", 320, 0, true}, {"EC", 0, 320, true} },
    roads = { {"T", "A"}, {"T", "B"}, {"T", "C"}, {"A", "EA"}, {"B", "EB"}, {"C", "EC"}, {"D", "C"}, {"D", "B"} },
    pieces = { {1, "T", "thief"}, {0, "A"}, {0, "B"}, {0, "D"} },
  },
  {
    points = { {"T", 0, -80}, {"L", -160, -80}, {"R", 160, -80}, {"U", 0, 80}, {"U2", 0, 240}, {"Q", 160, 80},
               {"W", -160, 240}, {"G", -160, 80}, {"EL", -320, -80, true}, {"ER", 320, -80, true},
               {"EU", 0, 380, true} },
    roads = { {"T", "L"}, {"T", "R"}, {"T", "U"}, {"U", "U2"}, {"L", "EL"}, {"R", "ER"}, {"U2", "EU"}, {"Q", "R"},
              {"W", "U2"}, {"G", "L"}, {"G", "W"} },
    pieces = { {1, "T", "thief"}, {0, "L"}, {0, "Q"}, {0, "W"}, {2, "G", "grandma"} },
  },
  {
    points = { {"T", 0, 0}, {"L", -160, 0}, {"R", 160, 0}, {"U", 0, 140}, {"U2", 0, 280}, {"S", 0, -140},
               {"S2", 0, -280}, {"Q", 160, 140}, {"W", -160, 280}, {"V", 160, -280},
               {"EL", -320, 0, true}, {"ER", 320, 0, true}, {"EU", 0, 400, true}, {"ES", 0, -400, true} },
    roads = { {"T", "L"}, {"T", "R"}, {"T", "U"}, {"T", "S"}, {"U", "U2"}, {"S", "S2"}, {"L", "EL"}, {"R", "ER"},
              {"U2", "EU"}, {"S2", "ES"}, {"Q", "R"}, {"W", "U2"}, {"V", "S2"} },
    pieces = { {1, "T", "thief"}, {0, "L"}, {0, "Q"}, {0, "W"}, {0, "V"}, {3, "S", "box"} },
  },
}

local function text(name, value, at, size, fontSize, colour, extra)
  local n = { name = name, ui = true, anchorMin = vec2(0.5, 1), anchorMax = vec2(0.5, 1), anchoredPosition = at,
    sizeDelta = size, components = { component("platform::Text", { text = value, fontSize = fontSize,
      color = c(colour), alignment = middle }) } }
  for k, v in pairs(extra or {}) do n[k] = v end
  return n
end
-- A dark strip behind the title, legible on the day and the night background alike.
local function titleBar()
  return { name = "titleBar", ui = true, anchorMin = vec2(0.5, 1), anchorMax = vec2(0.5, 1), anchoredPosition = vec2(0, -270),
    sizeDelta = vec2(560, 84), components = { component("platform::Image", { sprite = white, color = c(P.ink, 0.85),
      raycastTarget = false }) } }
end
local function background()
  return { name = "Background", ui = true, anchorMin = vec2(0, 0), anchorMax = vec2(1, 1), sizeDelta = vec2(0, 0),
    components = { component("platform::Image", { sprite = white, color = c(P.ground), raycastTarget = false }) } }
end

-- ---- The thief-blocking puzzle ----
local RU = "mq::VaRudUd::"
local rudud = "assets/raruzadevi/varudud/"
for n, def in ipairs(levels) do
  local b = boardNode({ points = def.points, roads = def.roads, pieces = def.pieces, chosenAnimation = true })
  b.children[#b.children + 1] = { name = "hideTheif", ui = true, active = false, sizeDelta = vec2(SIZE, SIZE),
    components = { component("platform::Image", { sprite = hideBoxSprite, raycastTarget = false }) } }
  template {
    archive = pkg, path = rudud .. "prefab/levelcomponents/level" .. n .. ".prefab",
    root = { name = "VaRudUdLevel" .. n, ui = true, anchorMin = vec2(0, 0), anchorMax = vec2(1, 1),
      sizeDelta = vec2(0, 0), components = {
        component("platform::Canvas", { sortingOrder = 5 }),
        component("platform::CanvasGroup"),
        component(RU .. "LevelEnter", { GamePanel = ref("Panel", RU .. "GamePanel"), shouzhiObj = ref("Finger") }),
        component(RU .. "GameManagerView", { board = ref("Board"), hideTheif = ref("Board/hideTheif"),
                                             sprites = { policeSprite, policeChosen } }),
        component(RU .. "MusicManager", { clips = clips }),
      }, children = {
        background(),
        b,
        { name = "Panel", ui = true, anchorMin = vec2(0, 0), anchorMax = vec2(1, 1), sizeDelta = vec2(0, 0),
          components = { component(RU .. "GamePanel", { txtLevel = ref("Panel/txtLevel", "platform::Text") }) },
          children = {
            titleBar(),
            text("txtTitle", "", vec2(0, -270), vec2(700, 70), 48, P.badge),
            text("txtLevel", "", vec2(0, -330), vec2(400, 40), 28, P.rim),
            text("hint", "Trap the thief: drag a police officer onto a glowing point", vec2(0, -330), vec2(700, 40),
                 24, P.rim),
          } },
        { name = "Finger", ui = true, active = false, anchoredPosition = vec2(200, 120), sizeDelta = vec2(72, 72),
          components = { component("platform::Image", { sprite = hand, raycastTarget = false }) } },
      } },
  }
end

-- ---- The police chase ----
-- The root carries the managers, the panel with its title, the fail tip and the tip panel; the part template
-- "part0" holds the boards of levels 1 to 10 (1 to 3 here), inactive, under "Boards". Level 1 is the tutorial,
-- level 2 brings a traffic light and the night theme, level 3 a box.
local UP = "mq::VuUrgentPursuit::"
local pursuit = "assets/raruzadevi/vuurgentpursuit/"
local night = { ground = {58, 66, 96}, road = {96, 104, 140} }
local nightGrandma = person("grandma_night", mix(P.grandma, {40, 40, 80}, 0.3), skin, function(px, x, y)
  px = over(px, P.hair, disc(x, y, 32, 56, 9))
  return over(px, P.badge, disc(x, y, 32, 24, 4))             -- a torch
end)
local nightBox = cardboard("box_night", false)
local nightHideBox = cardboard("box_thief_night", true)
local nightGreen, nightRed, nightYellow = lamp("light_green_night", 3), lamp("light_red_night", 1),
  lamp("light_yellow_night", 2)
local daySky = picture("day_sky", 4, 32, function(x, y) return rgba(mix(P.ground, {200, 222, 236}, y / 32), 255) end)
local nightSky = picture("night_sky", 4, 32, function(x, y) return rgba(mix({20, 26, 52}, night.ground, y / 32), 255) end)
local pursuitSounds = {}
for i, s in ipairs(clips) do pursuitSounds[i] = s end
for _, s in ipairs({ {"car", 180, 120}, {"tap1", 700, 900}, {"tap2", 600, 800}, {"tap3", 500, 700}, {"tap4", 400, 600} }) do
  local path = pursuit .. "sfx/" .. s[1] .. ".clip"
  clip { archive = pkg, path = path, wave = "tone", hz = s[2], to_hz = s[3], seconds = 0.2, volume = 0.3 }
end
-- Indices 4 and 5 are unused; 6 the car, 7 to 10 the scenery.
pursuitSounds[5] = clips[1]
pursuitSounds[6] = clips[1]
for i, name in ipairs({ "car", "tap1", "tap2", "tap3", "tap4" }) do pursuitSounds[6 + i] = asset(pursuit .. "sfx/" .. name .. ".clip") end

-- The arrow over a target, pointing down.
local arrowSprite = picture("arrow", 32, 32, function(x, y)
  local a = clamp(math.min(y - 2, 14 - math.abs(x - 16) - (y - 16) * 0) + 0.5, 0, 1)
  local head = clamp(y - 2 - math.abs(x - 16) * 0.9, 0, 1) * (y < 18 and 1 or 0)
  local shaft = box(x, y, 16, 24, 4, 8)
  local v = math.max(head, shaft) * a
  return v > 0 and rgba(P.badge, 255 * v) or nil
end)
local function pursuitBoard(n, def, extra)
  local b = boardNode(def)
  b.name = "Level" .. n
  b.active = false
  b.anchoredPosition = vec2(0, -130)
  for _, child in ipairs(extra or {}) do b.children[#b.children + 1] = child end
  -- Every point: the highlight (child 0), the stop (1) and go (2) markers that a light shows, a ring (3) and the
  -- arrow (4) that bobs over a target; an exit keeps its label after them.
  local points = {}
  for _, p in ipairs(def.points) do points[p[1]] = true end
  for _, child in ipairs(b.children) do
    if points[child.name] then
      local label = child.children[2]
      local function marker(name, text, colour)
        return { name = name, ui = true, active = false, anchoredPosition = vec2(0, -50), sizeDelta = vec2(90, 32),
          components = { component("platform::Text", { text = text, fontSize = 20, color = c(colour), alignment = middle }) } }
      end
      child.children = {
        child.children[1],
        marker("stop", "STOP", P.red),
        marker("go", "GO", P.green),
        { name = "ring", ui = true, active = false, sizeDelta = vec2(SIZE + 8, SIZE + 8), components = {
          component("platform::Image", { sprite = glowSprite, color = c(P.badge), raycastTarget = false }) } },
        { name = "arrow", ui = true, active = false, anchoredPosition = vec2(0, 60), sizeDelta = vec2(40, 40), children = {
          { name = "jiantou", ui = true, sizeDelta = vec2(36, 36), components = {
            component("platform::Image", { sprite = arrowSprite, raycastTarget = false }) } } } },
      }
      if label then child.children[#child.children + 1] = label end
    end
  end
  return b
end

-- The guides' animations. Level 1 walks through its steps by the integer "index": at step 0 a hand taps the officer
-- to move and then the free point to move it to; later steps show nothing. Level 3's guide plays its own animation
-- on the trigger "2": a ring pulses round the box.
local handTrack = function(path, keys) return { path = path, keys = keys } end
local stepController = controller("guide_steps", {
  states = {
    { name = "Step0", motion = scaleClip("guide_step0", 1.2, true, {
      handTrack("from", { {0, 0.9}, {0.3, 1.15}, {0.6, 0.9}, {0.61, 0}, {1.2, 0} }),
      handTrack("to", { {0, 0}, {0.6, 0}, {0.61, 0.9}, {0.9, 1.15}, {1.2, 0.9} }) }) },
    { name = "Step1", motion = scaleClip("guide_step1", 0.1, false, { handTrack("from", { {0, 0} }), handTrack("to", { {0, 0} }) }) },
    { name = "Step2", motion = scaleClip("guide_step2", 0.1, false, { handTrack("from", { {0, 0} }), handTrack("to", { {0, 0} }) }) },
  },
  parameters = { { name = "index", type = 3 } },
  transitions = { { from = "", to = "Step1", conditions = { when(6, "index", 1) } },
                  { from = "", to = "Step2", conditions = { when(6, "index", 2) } } },
})
local tipController = controller("guide_tip", {
  states = {
    { name = "Idle", motion = scaleClip("guide_idle", 0.1, false, { handTrack("ring", { {0, 0} }) }) },
    { name = "Tip2", motion = scaleClip("guide_tip2", 0.8, true, { handTrack("ring", { {0, 1}, {0.4, 1.25}, {0.8, 1} }) }) },
  },
  parameters = { { name = "2", type = 9 } },
  transitions = { { from = "Idle", to = "Tip2", conditions = { when(1, "2") } } },
})
-- A guide node 440 above the board's middle; `at` gives board places of its marks.
local function guideMark(name, sprite, at, size, colour)
  return { name = name, ui = true, anchoredPosition = vec2(at[1], at[2] - 440), sizeDelta = vec2(size, size),
    scale = vec3(0, 0, 1), components = { component("platform::Image", { sprite = sprite, color = colour,
      raycastTarget = false }) } }
end

-- ---- Scenery ----
-- Tappable things along the bottom of the street: each bounces once on a tap (the trigger "Press") and sounds; the
-- car honks on a click of its own. They lie on the scenery layer 12, which the game names "L12".
local SCENERY = 12
local leaf, trunk, wall, roof, awning, water, tyre, glass = {92, 170, 96}, {128, 92, 60}, {236, 222, 196},
  {198, 84, 64}, {232, 96, 96}, {110, 170, 230}, {44, 44, 52}, {190, 220, 240}
local treeSprite = picture("tree", S, S, function(x, y)
  local px = over(nil, trunk, box(x, y, 32, 12, 5, 12))
  px = over(px, mix(leaf, P.ink, 0.3), disc(x, y, 32, 38, 22))
  return over(px, leaf, disc(x, y, 30, 40, 19))
end)
local houseSprite = picture("house", S, S, function(x, y)
  local px = over(nil, mix(wall, P.ink, 0.3), box(x, y, 32, 20, 24, 18))
  px = over(px, wall, box(x, y, 32, 20, 21, 16))
  px = over(px, roof, clamp(math.min(28 - math.abs(x - 32) - (y - 38), y - 37) + 0.5, 0, 1))
  px = over(px, trunk, box(x, y, 32, 12, 5, 9))
  return over(px, glass, box(x, y, 20, 24, 5, 5))
end)
local shopSprite = picture("shop", S, S, function(x, y)
  local px = over(nil, mix(wall, P.ink, 0.3), box(x, y, 32, 22, 26, 20))
  px = over(px, wall, box(x, y, 32, 22, 23, 18))
  px = over(px, glass, box(x, y, 32, 18, 16, 9))
  local stripe = math.floor((x - 6) / 8) % 2 == 0 and awning or P.paper
  return over(px, stripe, box(x, y, 32, 44, 26, 5))
end)
local fountainSprite = picture("fountain", S, S, function(x, y)
  local px = over(nil, P.rim, box(x, y, 32, 12, 24, 8))
  px = over(px, water, box(x, y, 32, 16, 20, 4))
  px = over(px, P.rim, box(x, y, 32, 26, 4, 12))
  return over(px, water, disc(x, y, 32, 44, 9))
end)
local carSprite = picture("car", S, S, function(x, y)
  local px = over(nil, P.red, box(x, y, 32, 24, 28, 9))
  px = over(px, P.red, box(x, y, 30, 36, 16, 7))
  px = over(px, glass, box(x, y, 30, 36, 12, 5))
  px = over(px, tyre, disc(x, y, 16, 14, 7))
  return over(px, tyre, disc(x, y, 48, 14, 7))
end)
local pressController = controller("scenery_press", {
  states = { { name = "Idle", motion = scaleClip("scenery_idle", 0.1, false, { { path = "", keys = { {0, 1} } } }) },
             { name = "Press", motion = scaleClip("scenery_press", 0.4, false,
               { { path = "", keys = { {0, 1}, {0.12, 1.25}, {0.26, 0.9}, {0.4, 1} } } }) } },
  parameters = { { name = "Press", type = 9 } },
  transitions = { { from = "Idle", to = "Press", conditions = { when(1, "Press") } },
                  { from = "Press", to = "Idle", hasExitTime = true, exitTime = 1 } },
})
-- A thing of the street `x` from the middle of the bottom edge, named as the game knows it.
local function scenery(name, sprite, x, size, tappable)
  local components = { component("platform::Image", { sprite = sprite, raycastTarget = not tappable }) }
  if tappable then
    components[#components + 1] = component("platform::BoxCollider2D", { size = vec2(size, size) })
    components[#components + 1] = component("platform::Animator", { runtimeAnimatorController = pressController })
  end
  return { name = name, ui = true, layer = tappable and SCENERY or nil, anchorMin = vec2(0.5, 0), anchorMax = vec2(0.5, 0),
    anchoredPosition = vec2(x, 20 + size / 2), sizeDelta = vec2(size, size), components = components }
end
local street = {
  scenery("3", shopSprite, -290, 110, true),
  scenery("1", treeSprite, -160, 100, true),
  scenery("car", carSprite, 0, 110, false),
  scenery("2", houseSprite, 160, 110, true),
  scenery("5", fountainSprite, 290, 100, true),
}

local tutorial = levels[1]
local lit = { points = levels[2].points, roads = levels[2].roads,
              pieces = { {1, "T", "thief"}, {0, "L"}, {0, "Q"}, {0, "W"}, {2, "G", "grandma"}, {4, "U2", "light"} } }
local boards = {
  pursuitBoard(1, tutorial, {
    { name = "Guide", ui = true, anchoredPosition = vec2(0, 440), sizeDelta = vec2(10, 10), components = {
      component(UP .. "GuideView", { id = 1, tipText = ref("Level1/Guide/tip", "platform::Text"),
                                     canChoosePlayer = { "piece4" }, canMovePoint = { "A", "B", "C" } }),
      component("platform::Animator", { runtimeAnimatorController = stepController }) },
      children = { { name = "tip", ui = true, sizeDelta = vec2(800, 50), components = {
        component("platform::Text", { text = "", fontSize = 28, color = c(P.policeDark), alignment = middle }) } },
        -- piece4 stands on D (160, 160) and goes to C (0, 160); the finger points down at each from above.
        guideMark("from", hand, { 160, 200 }, 64), guideMark("to", hand, { 0, 200 }, 64) } },
  }),
  pursuitBoard(2, lit),
  pursuitBoard(3, levels[3], {
    { name = "Guide", ui = true, anchoredPosition = vec2(0, 440), sizeDelta = vec2(10, 10), components = {
      component(UP .. "GuideView", { id = 2 }),
      component("platform::Animator", { runtimeAnimatorController = tipController }) },
      children = { guideMark("ring", glowSprite, { 0, -140 }, SIZE + 30, c(P.badge)) } },
  }),
}
template {
  archive = pkg, path = pursuit .. "prefab/levelcomponents/part0.prefab",
  root = { name = "Part0", ui = true, anchorMin = vec2(0, 0), anchorMax = vec2(1, 1), sizeDelta = vec2(0, 0),
           children = boards },
}

local function group(name, at)
  return { name = name, ui = true, active = false, anchoredPosition = at, sizeDelta = vec2(620, 160), children = {
    { name = "text", ui = true, sizeDelta = vec2(600, 160), components = {
      component("platform::Text", { text = "", fontSize = 26, color = c(P.ink), alignment = middle }) } } } }
end
template {
  archive = pkg, path = pursuit .. "prefab/vuurgentpursuitroot.prefab",
  root = { name = "VuUrgentPursuitRoot", ui = true, anchorMin = vec2(0, 0), anchorMax = vec2(1, 1),
    sizeDelta = vec2(0, 0), components = {
      component("platform::Canvas", { sortingOrder = 5 }),
      component(UP .. "LevelEnter", { ad = ref("Music", "platform::AudioSource") }),
      component(UP .. "LevelController", { levelSprite = { 0, 1, 0, 1, 0, 1, 0, 1, 0, 1 } }),
      component(UP .. "GameManager", { FX_Success = ref("Success"), Canvas = ref(".", "platform::Canvas") }),
      component(UP .. "CameraManager"),
      component(UP .. "MusicManager", { clips = pursuitSounds }),
      component(UP .. "SpriteManager", { grandmaSprites = { grandmaSprite, nightGrandma },
        boxSprites = { boxSprite, nightBox }, hideBoxSprites = { hideBoxSprite, nightHideBox },
        lightsSprites = { nightGreen, nightRed, nightYellow }, part2Bk = nightSky }),
      component(UP .. "ChessManagerView", { spriteList = { lightGreen, lightRed, lightYellow } }),
    }, children = {
      { name = "Background", ui = true, anchorMin = vec2(0, 0), anchorMax = vec2(1, 1), sizeDelta = vec2(0, 0),
        components = { component("platform::Image", { sprite = daySky, raycastTarget = false }),
                       component(UP .. "Interactive", { imgCar = ref("Background/car") }) }, children = street },
      { name = "Boards", ui = true, anchorMin = vec2(0, 0), anchorMax = vec2(1, 1), sizeDelta = vec2(0, 0) },
      { name = "Panel", ui = true, anchorMin = vec2(0, 0), anchorMax = vec2(1, 1), sizeDelta = vec2(0, 0), components = {
        component(UP .. "GamePanel", { txtLevel = ref("Panel/txtLevel", "platform::Text"),
          txtTitle = ref("Panel/txtTitle", "platform::Text"), sprites = { policeSprite, policeChosen, policeHeld },
          lightSprites = { lightOff, lightOff }, failTip = ref("Panel/failTip") }) }, children = {
        titleBar(),
        text("txtTitle", "", vec2(0, -270), vec2(700, 70), 48, P.badge),
        text("txtLevel", "", vec2(0, -330), vec2(400, 40), 28, P.rim),
        { name = "failTip", ui = true, active = false, sizeDelta = vec2(640, 160), components = {
          component("platform::Image", { sprite = white, color = c(P.ink, 0.85), raycastTarget = false }) }, children = {
          { name = "text", ui = true, sizeDelta = vec2(620, 150), components = {
            component("platform::Text", { text = "The thief got away!\nClose every road to an exit before he reaches it.",
              fontSize = 26, color = c(P.paper), alignment = middle }) } } } },
      } },
      { name = "Success", ui = true, active = false, anchorMin = vec2(0.5, 1), anchorMax = vec2(0.5, 1),
        anchoredPosition = vec2(0, -150), sizeDelta = vec2(500, 60), components = {
          component("platform::Text", { text = "CAUGHT!", fontSize = 48, color = c(P.green), alignment = middle }) } },
      { name = "TipPanel", ui = true, anchorMin = vec2(0, 0), anchorMax = vec2(1, 1), sizeDelta = vec2(0, 0), components = {
        component("platform::Image", { sprite = white, color = c(P.paper, 0.92) }),
        component(UP .. "TipPanel", { txt = ref("TipPanel/heading", "platform::Text"), part1 = ref("TipPanel/part1"),
          part2 = ref("TipPanel/part2"), part3 = ref("TipPanel/part3"), part4 = ref("TipPanel/part4") }) }, children = {
        { name = "heading", ui = true, anchoredPosition = vec2(0, 120), sizeDelta = vec2(400, 60), components = {
          component("platform::Text", { text = "", fontSize = 44, color = c(P.policeDark), alignment = middle }) } },
        group("part1", vec2(0, 0)), group("part2", vec2(0, 0)), group("part3", vec2(0, 0)), group("part4", vec2(0, 0)),
        { name = "close", ui = true, anchoredPosition = vec2(0, -120), sizeDelta = vec2(400, 40), components = {
          component("platform::Text", { text = "tap to go on", fontSize = 22, color = c(P.rim), alignment = middle }) } },
      } },
      { name = "Music", ui = true, components = { component("platform::AudioSource", { loop = true }) } },
    } },
}
