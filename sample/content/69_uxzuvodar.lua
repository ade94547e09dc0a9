-- "Car park", the sample parking puzzle (UxZuvoDar), in the mini-game package: the game template with its camera, the
-- records of ten levels, two car skins and two town skins (inactive nodes the pools copy), the screen interface with
-- the skin store, the tutorial's hand, the sounds and the two shaders. One cell is one world unit; the car park lies
-- from the origin along +x and +z, the camera looks down on it from the south.
local pkg = "uxzuvodar.ab"
archive { name = pkg, location = "offline", package = "MiniGamePackage" }
local base = "assets/raruzadevi/uxzuvodar/"
local NS = "UxZuvoDar::"
local T = "platform::Transform"
local R = "platform::UiRect"
local middle = 4

-- One palette: asphalt, paper white, grass, sand and a few bright accents.
local P = {
  asphalt = {84, 88, 98}, road = {62, 66, 76}, curb = {226, 222, 210}, grass = {122, 184, 98}, grassDeep = {96, 158, 80},
  sand = {228, 204, 150}, sandDeep = {206, 176, 120}, paper = {248, 244, 232}, ink = {36, 40, 52}, roof = {204, 92, 70},
  wall = {244, 232, 208}, glass = {120, 170, 210}, tyre = {30, 30, 36}, gold = {246, 196, 64}, red = {220, 70, 60},
  green = {70, 180, 90}, amber = {240, 160, 50}, grey = {120, 124, 132}, blue = {60, 110, 190}, teal = {48, 150, 150},
}
local function c(rgb, a) return color(rgb[1] / 255, rgb[2] / 255, rgb[3] / 255, a or 1) end

-- ---- shaders, meshes and materials ----
-- The game registers its shaders from these texts before it asks for its template.
for _, s in ipairs({ "car", "parking" }) do
  text { archive = pkg, path = base .. "shaders/" .. s .. ".frag.txt", file = "minigames/uxzuvodar/" .. s .. ".frag" }
end
local meshes = {}
for _, m in ipairs({ "cube", "cylinder" }) do
  meshes[m] = base .. "meshes/" .. m .. ".mesh"
  mesh { archive = pkg, path = meshes[m], primitive = m, segments = 12 }
end
local mats = {}
local function mat(name, rgb, shader)
  mats[name] = base .. "materials/" .. name .. ".mat"
  material { archive = pkg, path = mats[name], color = rgb, shader = shader }
end
for name, rgb in pairs(P) do mat(name, rgb) end
mat("body", {255, 255, 255}, "UxZuvoDar/Car")
mat("pattern", P.asphalt, "UxZuvoDar/Parking")
mat("patternSand", {96, 92, 90}, "UxZuvoDar/Parking")

texture { archive = pkg, path = base .. "textures/white.png", width = 4, height = 4, color = {255, 255, 255} }
sprite { archive = pkg, path = base .. "textures/white.sprite", texture = base .. "textures/white.png" }
local white = asset(base .. "textures/white.sprite")

-- ---- sounds ----
local sounds = base .. "sounds/"
local clips = {}
for _, r in ipairs({
  { "buttonSound", { wave = "tone", hz = 880, seconds = 0.06, volume = 0.3 } },
  { "finishAudioClip", { wave = "notes", hz = 523, notes = 3, seconds = 0.4, volume = 0.3 } },
  { "obstacleHitAudioClip", { wave = "noise", seconds = 0.12, release = 0.1, volume = 0.3, seed = 4 } },
  { "drivingAwayAudioClip", { wave = "square", hz = 110, to_hz = 180, seconds = 0.5, volume = 0.18 } },
  { "finalCoinCollectClip", { wave = "tone", hz = 1320, seconds = 0.07, volume = 0.25 } },
  { "bounceSpawnAudioClip", { wave = "tone", hz = 520, to_hz = 780, seconds = 0.08, volume = 0.25 } },
  { "bounceHideAudioClip", { wave = "tone", hz = 780, to_hz = 420, seconds = 0.08, volume = 0.25 } },
  { "hornShort", { wave = "square", hz = 392, seconds = 0.15, volume = 0.2 } },
  { "hornLong", { wave = "square", hz = 392, seconds = 0.5, volume = 0.2 } },
}) do
  local sound = r[2]
  sound.archive = pkg
  sound.path = sounds .. r[1] .. ".clip"
  clip(sound)
  clips[#clips + 1] = { name = r[1], clip = asset(sound.path) }
end
clip { archive = pkg, path = sounds .. "music.clip", wave = "notes", hz = 262, notes = 8, seconds = 6, volume = 0.08 }

-- ---- node helpers ----
local function part(name, meshName, matName, at, size, turn, extra)
  local n = { name = name, position = at or vec3(0, 0, 0), scale = size or vec3(1, 1, 1), rotation = turn,
              components = { component("platform::MeshRenderer", { mesh = asset(meshes[meshName]),
                                                                    material = asset(mats[matName] or matName) }) } }
  for k, v in pairs(extra or {}) do n[k] = v end
  return n
end

-- A car of `len` cells facing +z, its centre at the origin of its node: body, cabin, wheels and an exhaust.
local function car(name, len, sporty, at)
  local p = at .. "/" .. name .. "/"
  local l = len - 0.14
  local body = part("Body", "cube", "body", vec3(0, 0.28, 0), vec3(0.78, sporty and 0.26 or 0.34, l))
  local cabin = part("Cabin", "cube", "body", vec3(0, sporty and 0.5 or 0.6, -0.08 * len),
                     vec3(0.66, sporty and 0.2 or 0.28, l * (sporty and 0.38 or 0.5)))
  local glass = part("Glass", "cube", "glass", vec3(0, sporty and 0.5 or 0.6, -0.08 * len + l * (sporty and 0.19 or 0.25)),
                     vec3(0.6, sporty and 0.16 or 0.22, 0.04))
  local wheels = {}
  for i, at in ipairs({ { -0.4, 0.32 }, { 0.4, 0.32 }, { -0.4, -0.32 }, { 0.4, -0.32 } }) do
    wheels[i] = part("Wheel" .. i, "cylinder", "tyre", vec3(at[1], 0.14, at[2] * l), vec3(0.28, 0.08, 0.28),
                     vec3(0, 0, 90))
  end
  -- The wobble of a hit car turns the shell about a rest of a quarter turn, so the model inside turns it back.
  local model = { name = "Model", rotation = vec3(0, -90, 0),
                  children = { body, cabin, glass, wheels[1], wheels[2], wheels[3], wheels[4] } }
  if sporty then
    model.children[#model.children + 1] = part("Spoiler", "cube", "ink", vec3(0, 0.5, -l * 0.46), vec3(0.74, 0.05, 0.14))
  end
  local shell = { name = "Shell", rotation = vec3(0, 90, 0), children = { model } }
  return {
    name = name, active = false, layer = 12, components = {
      component(NS .. "MovableController", { acceleration = 60, maxSpeed = 15,
                                             movableRenderer = ref(p .. "Shell/Model/Body", "platform::MeshRenderer"),
                                             collidablePart = ref(p .. "Shell", T),
                                             hitParticle = ref(p .. "Hit", "platform::ParticleSystem"),
                                             exhaustParticle = ref(p .. "Exhaust", "platform::ParticleSystem") }),
      component("platform::BoxCollider", { center = vec3(0, 0.35, 0), size = vec3(0.86, 0.7, len - 0.1) }),
      component("platform::Rigidbody", { useGravity = false, constraints = 126 }),
    }, children = {
      shell,
      { name = "Hit", position = vec3(0, 0.4, len / 2), components = {
        component("platform::ParticleSystem", { loop = false, playOnAwake = false, duration = 0.3, rateOverTime = 0,
                                                bursts = { vec2(0, 12) }, startLifetime = vec2(0.2, 0.4),
                                                startSpeed = vec2(1, 2), startSize = vec2(0.06, 0.12),
                                                startColor = c(P.paper), endColor = color(1, 1, 1, 0), shape = 1,
                                                radius = 0.2 }),
        component("platform::ParticleSystemRenderer"),
      } },
      { name = "Exhaust", position = vec3(0.25, 0.15, -len / 2), components = {
        component("platform::ParticleSystem", { loop = true, playOnAwake = true, duration = 1, rateOverTime = 6,
                                                startLifetime = vec2(0.3, 0.5), startSpeed = vec2(0.2, 0.4),
                                                startSize = vec2(0.08, 0.14), startColor = c(P.grey, 0.6),
                                                endColor = color(1, 1, 1, 0), shape = 1, radius = 0.03 }),
        component("platform::ParticleSystemRenderer"),
      } },
    },
  }
end

-- A block of the car park (a planter or a sand crate) that wobbles when a car hits it.
local function block(name, top, side, at)
  local p = at .. "/" .. name .. "/"
  return {
    name = name, active = false, layer = 13, components = {
      component(NS .. "ObstacleController", { collidablePart = ref(p .. "Top", T) }),
      component("platform::BoxCollider", { center = vec3(0, 0.3, 0), size = vec3(0.86, 0.6, 0.86) }),
      component("platform::Rigidbody", { isKinematic = true }),
    }, children = {
      { name = "Top", children = {
        part("Base", "cube", side, vec3(0, 0.2, 0), vec3(0.82, 0.4, 0.82)),
        part("Crown", "cylinder", top, vec3(0, 0.55, 0), vec3(0.6, 0.3, 0.6)),
      } },
    },
  }
end

-- A row of little houses along +x from the node, `n` of them.
local function houses(name, n, at, wall, roof, extra)
  local kids = {}
  for i = 1, n do
    local h = 0.9 + ((i * 7) % 5) * 0.25
    kids[#kids + 1] = part("House" .. i, "cube", wall, vec3((i - 1) * 2 + 1, h / 2, 1), vec3(1.6, h, 1.6))
    kids[#kids + 1] = part("Roof" .. i, "cube", roof, vec3((i - 1) * 2 + 1, h + 0.12, 1), vec3(1.75, 0.24, 1.75))
  end
  local node = { name = name, position = at, children = kids }
  for k, v in pairs(extra or {}) do node[k] = v end
  return node
end

-- A road piece with its trigger and its end point; `along` is the road's direction, `lane` the lane's centre offset.
local function road(name, size, centre, trigger, endName, endAt, extra)
  local kids = { part("Asphalt", "cube", "road", vec3(centre[1], -0.04, centre[3]), size), { name = endName, position = endAt } }
  for _, k in ipairs(extra or {}) do kids[#kids + 1] = k end
  return { name = name, components = {
    component("platform::BoxCollider", { isTrigger = true, center = trigger[1], size = trigger[2] }),
  }, children = kids }
end

local function curb() return part("Curb", "cube", "curb", vec3(0, 0.05, 0), vec3(1, 0.1, 0.12)) end

local function pad(name, matName, pivot)
  return { name = name, children = { part("Pad", "cube", matName, pivot, vec3(1, 0.04, 1)) } }
end

local function prop(name, kind, at, kids)
  return { name = name, position = at, layer = 14, components = {
    component(NS .. kind), component("platform::Animator"),
    component("platform::BoxCollider", { center = vec3(0, 0.8, 0), size = vec3(0.8, 1.6, 0.8) }),
  }, children = kids }
end

-- The start and win panels of a town, built with the screen's helpers further down.
local startCanvas, winCanvas

-- The ground: what the raining coins land on. Its box reaches two units down, so that no falling coin steps through
-- it in one physics step.
local function ground(matName)
  local n = part("Ground", "cube", matName, vec3(0, -0.2, 0), vec3(90, 0.2, 90), nil, { tag = "Floor" })
  n.components[#n.components + 1] = component("platform::BoxCollider", { center = vec3(0, -4.5, 0),
                                                                         size = vec3(1, 10, 1) })
  return n
end

-- A town skin: ground, houses around the car park, curbs, roads with triggers and ends, the three parking pads, props.
local function town(name, ground_, groundDeep, wall, roof, patternMat, at)
  local p = at .. "/" .. name .. "/"
  local function r(path) return ref(p .. path, T) end
  return {
    name = name, active = false, components = {
      component(NS .. "EnvironmentController", {
        topEnvironment = r("Top"), rightEnvironment = r("Right"), bottomEnvironment = r("Bottom"),
        leftEnvironment = r("Left"), leftBorder = r("Borders/Left"), topBorder = r("TopRoad/TopBorder"),
        rightBorder = r("BottomRoad/RightBorder"), bottomBorder = r("Borders/BottomFrame/Bottom"), topRoad = r("TopRoad"),
        rightRoad = r("RightRoad"), bottomRoad = r("BottomRoad"),
        leftOutRoadEndPoint = r("LeftRoad/LeftEnd"), bottomRoadEndPoint = r("BottomRoad/BottomEnd"),
        rightRoadEndPoint = r("RightRoad/RightEnd"), topRoadEndPoint = r("TopRoad/TopEnd"),
        bottomParking = r("BottomParking"), middleParking = r("MiddleParking"),
        topParking = r("TopParking"), parkingPatternMaterial = asset(mats[patternMat]), blendDuration = 0.5,
        coinsGatherTrigger = ref(p .. "CoinsGather", "platform::BoxCollider"),
      }),
      component(NS .. "EnvironmentStartPanel", {
        startCanvas = ref(p .. "StartCanvas"), startCanvasGroup = ref(p .. "StartCanvas", "platform::CanvasGroup"),
        startCanvasRect = ref(p .. "StartCanvas", R), titleImage = ref(p .. "StartCanvas/Title", R),
        tapToPlayText = ref(p .. "StartCanvas/Hint", "platform::Text"),
      }),
      component(NS .. "EnvironmentWinPanel", {
        winCanvas = ref(p .. "WinCanvas"), winCanvasGroup = ref(p .. "WinCanvas", "platform::CanvasGroup"),
        winCanvasRect = ref(p .. "WinCanvas", R), coinImage = ref(p .. "WinCanvas/Coin", R),
        coinsText = ref(p .. "WinCanvas/Amount", "platform::Text"),
      }),
    }, children = {
      ground(ground_),
      startCanvas(),
      winCanvas(),
      { name = "CoinsGather", tag = "CoinsGatherPoint", position = vec3(0, 3, 0), components = {
        component("platform::BoxCollider", { isTrigger = true, size = vec3(1.6, 1.6, 1.6) }),
      } },
      houses("Top", 8, vec3(-6, 0, 0), wall, roof),
      houses("Right", 8, vec3(0, 0, 0), wall, roof, { rotation = vec3(0, 90, 0) }),
      houses("Bottom", 8, vec3(0, 0, 0), wall, roof, { rotation = vec3(0, 180, 0) }),
      houses("Left", 8, vec3(-5.5, 0, -6), wall, roof, { rotation = vec3(0, -90, 0) }),
      -- The curbs keep one coordinate of their own and take the other from the car park's size; their frames put
      -- them on the edges: the top one rides with the top road, the right one with the bottom road's corner, the
      -- bottom one in a frame turned a quarter so that its second coordinate runs along x.
      { name = "Borders", children = {
        { name = "Left", position = vec3(-0.12, 0, 0), rotation = vec3(0, 90, 0), children = { curb() } },
        { name = "BottomFrame", rotation = vec3(0, 90, 0), children = {
          { name = "Bottom", position = vec3(0.12, 0, 0), rotation = vec3(0, -90, 0), children = { curb() } },
        } },
      } },
      -- Roads: the top one runs east above the car park, the right one south, the bottom one west, the left one north.
      road("TopRoad", vec3(80, 0.04, 3.5), vec3(20, 0, 2), { vec3(20, 0.5, 0.85), vec3(80, 1, 1) }, "TopEnd",
           vec3(45, 0, 2.25), { { name = "TopBorder", position = vec3(0, 0, -0.37), children = { curb() } } }),
      road("RightRoad", vec3(3.5, 0.04, 80), vec3(2, 0, -20), { vec3(0.85, 0.5, -20), vec3(1, 1, 80) }, "RightEnd",
           vec3(2.25, 0, -45)),
      road("BottomRoad", vec3(80, 0.04, 3.5), vec3(-20, 0, -2), { vec3(-20, 0.5, -0.85), vec3(80, 1, 1) }, "BottomEnd",
           vec3(-45, 0, -2.25), { { name = "RightBorder", position = vec3(-0.37, 0, 0), rotation = vec3(0, 90, 0),
                                  children = { curb() } } }),
      road("LeftRoad", vec3(3.5, 0.04, 80), vec3(-2, 0, 20), { vec3(-0.85, 0.5, 20), vec3(1, 1, 80) }, "LeftEnd",
           vec3(-2.25, 0, 45)),
      pad("BottomParking", patternMat, vec3(-0.5, -0.02, -0.5)),
      pad("MiddleParking", patternMat, vec3(0.5, -0.02, 0.5)),
      pad("TopParking", patternMat, vec3(0.5, -0.02, 0.5)),
      prop("ArrowSign", "ArrowSign", vec3(-1, 0, -1), {
        part("Pole", "cylinder", "grey", vec3(0, 0.6, 0), vec3(0.08, 0.6, 0.08)),
        part("Board", "cube", "blue", vec3(0, 1.3, 0), vec3(0.7, 0.4, 0.06)),
      }),
      prop("TrafficLight", "TrafficLight", vec3(-1, 0, 4), {
        part("Pole", "cylinder", "ink", vec3(0, 0.7, 0), vec3(0.08, 0.7, 0.08)),
        part("Box", "cube", "ink", vec3(0, 1.6, 0), vec3(0.3, 0.8, 0.3)),
        part("TopColored", "cube", "red", vec3(0, 1.85, 0.16), vec3(0.18, 0.18, 0.04)),
        part("MiddleColored", "cube", "amber", vec3(0, 1.6, 0.16), vec3(0.18, 0.18, 0.04)),
        part("BottomColored", "cube", "green", vec3(0, 1.35, 0.16), vec3(0.18, 0.18, 0.04)),
        part("TopGray", "cube", "grey", vec3(0, 1.85, 0.16), vec3(0.18, 0.18, 0.04), nil, { active = false }),
        part("MiddleGray", "cube", "grey", vec3(0, 1.6, 0.16), vec3(0.18, 0.18, 0.04), nil, { active = false }),
        part("BottomGray", "cube", "grey", vec3(0, 1.35, 0.16), vec3(0.18, 0.18, 0.04), nil, { active = false }),
      }),
      prop("BuildingSign", "BuildingSign", vec3(-1.2, 0, 8), {
        part("Frame", "cube", roof, vec3(0, 1.1, 0), vec3(0.9, 0.6, 0.08)),
        part("Leg", "cube", "grey", vec3(0, 0.45, 0), vec3(0.08, 0.9, 0.08)),
      }),
    },
  }
end

-- ---- levels ----
-- Cars: kind (0 short, 1 long), cell x, cell y (rows count down from the far edge), angle; 0 faces +z (up the
-- screen), 270 faces -x along its row, 90 +x. Upright cars stand in the even columns; crosswise cars share the nearest
-- row, facing out to the side they are on; the blocks stand in the odd columns and stop no car's way out.
local levels = {}
for k = 1, 10 do
  local w = 5 + (k - 1) // 3
  local h = 6 + (k - 1) // 2
  local cars, blocks = {}, {}
  for col = 0, w - 1, 2 do
    local row = 0
    local stack = 1 + ((col + k) % 3 == 0 and 1 or 0)
    for s = 1, stack do
      local kind = ((col + s + k) % 4 == 0 and row + 3 <= h - 2) and 1 or 0
      local len = kind == 1 and 3 or 2
      if row + len <= h - 2 and #cars < 2 + k then
        cars[#cars + 1] = vec4(kind, col, row + (k + col) % 2, 0)
        row = row + len + 1
      end
    end
  end
  if k >= 2 then
    cars[#cars + 1] = vec4(0, 0, h - 1, 270)
    if w >= 6 then cars[#cars + 1] = vec4(0, w - 1, h - 1, 90) end
  end
  for col = 1, w - 1, 2 do
    if (col + k) % 3 ~= 1 then blocks[#blocks + 1] = vec4(0, col, 1 + (col * k) % (h - 2), 0) end
  end
  levels[k] = { size = vec2(w, h), cars = cars, obstacles = blocks, tutorial = k == 1 and { vec2(0, 1) } or {} }
end

-- ---- the screen ----
local W, H = 720, 1280
local function ui(name, size, at, components, children, extra)
  local n = { name = name, ui = true, sizeDelta = size or vec2(0, 0), anchoredPosition = at or vec2(0, 0),
              components = components or {}, children = children or {} }
  for k, v in pairs(extra or {}) do n[k] = v end
  return n
end
local function image(tint, catchesTaps)
  return component("platform::Image", { sprite = white, color = tint, raycastTarget = catchesTaps ~= false })
end
local function label(text_, size, tint)
  return component("platform::Text", { text = text_, fontSize = size, color = tint or c(P.paper), alignment = middle,
                                       raycastTarget = false })
end
local function button(name, size, at, tint, caption, anchors)
  return ui(name, size, at, { image(tint), component("platform::Button") }, {
    ui("Label", size, vec2(0, 0), { label(caption, 30) }),
  }, anchors)
end
local top = { anchorMin = vec2(0.5, 1), anchorMax = vec2(0.5, 1) }
local bottom = { anchorMin = vec2(0.5, 0), anchorMax = vec2(0.5, 0) }
local left = { anchorMin = vec2(0, 1), anchorMax = vec2(0, 1), pivot = vec2(0, 1) }
local right = { anchorMin = vec2(1, 1), anchorMax = vec2(1, 1), pivot = vec2(1, 1) }

local screen = ui("Screen", vec2(W, H), vec2(0, 0), {
  component("platform::Canvas", { sortingOrder = 5 }),
  component("platform::CanvasScaler", { referenceResolution = vec2(W, H) }),
  component(NS .. "UIController", { gameUI = ref("Screen", NS .. "GameUIController"),
                                    blackFadePanel = ref("Screen/Fade", "platform::CanvasGroup") }),
  component(NS .. "GameUIController", {
    mainCanvas = ref("Screen", "platform::Canvas"), mainCanvasScaler = ref("Screen", "platform::CanvasScaler"),
    safeAreaPanel = ref("Screen/Safe", R), replayButton = ref("Screen/Safe/ReplaySlot/Replay", R),
    skipButton = ref("Screen/Safe/SkipSlot/Skip", R), shopButton = ref("Screen/Shop", R),
    levelText = ref("Screen/Safe/Level", "platform::Text"), coinsAmountText = ref("Screen/Safe/Coins", "platform::Text"),
  }),
}, {
  ui("Safe", vec2(0, 0), vec2(0, 0), {}, {
    -- A dark band keeps the level and the coins legible over the light houses behind them.
    ui("Band", vec2(300, 120), vec2(0, -98), { image(c(P.ink, 0.55), false) }, {}, top),
    ui("Level", vec2(360, 70), vec2(0, -70), { label("LEVEL 1", 44, c(P.paper)) }, {}, top),
    ui("Coins", vec2(200, 50), vec2(0, -130), { label("0", 30, c(P.gold)) }, {}, top),
    -- The buttons slide within their slots: shown at (0, 470), hidden 200 to the side, off the screen.
    ui("SkipSlot", vec2(0, 0), vec2(100, -570), {}, { button("Skip", vec2(150, 64), vec2(-200, 470), c(P.red), "Skip") },
       { anchorMin = vec2(0, 1), anchorMax = vec2(0, 1) }),
    ui("ReplaySlot", vec2(0, 0), vec2(-100, -570), {},
       { button("Replay", vec2(150, 64), vec2(200, 470), c(P.teal), "Replay") },
       { anchorMin = vec2(1, 1), anchorMax = vec2(1, 1) }),
  }, { anchorMin = vec2(0, 0), anchorMax = vec2(1, 1) }),
  button("Shop", vec2(200, 72), vec2(0, 80), c(P.gold), "Store", bottom),
  ui("StorePanel", vec2(620, 640), vec2(0, 0), {
    image(c(P.ink, 0.94)),
    component(NS .. "SkinStoreView", {
      coinsText = ref("Screen/StorePanel/Coins", "platform::Text"),
      carPreview = ref("Screen/StorePanel/CarSkin", "platform::Text"),
      environmentPreview = ref("Screen/StorePanel/TownSkin", "platform::Text"),
      buyCarButton = ref("Screen/StorePanel/BuyCar", R), buyEnvironmentButton = ref("Screen/StorePanel/BuyTown", R),
      closeButton = ref("Screen/StorePanel/Close", R),
      panelGroup = ref("Screen/StorePanel", "platform::CanvasGroup"),
      preview = ref("Screen/StorePanel/CarSkin", "platform::Text"),
      -- Opening: the panel pops in from a little smaller and fades in; an unlock flashes the preview line gold.
      openAnimation = {
        panelScale = { { delay = 0, duration = 0.01, value = vec4(0.85, 0.85, 1, 0) },
                       { delay = 0.02, duration = 0.25, ease = 26, value = vec4(1, 1, 1, 0) } },
        panelFade = { { delay = 0, duration = 0.01, value = vec4(0, 0, 0, 0) },
                      { delay = 0.02, duration = 0.2, value = vec4(1, 0, 0, 0) } },
      },
      unlockAnimation = {
        previewColor = { { delay = 0, duration = 0.15, value = vec4(0.96, 0.77, 0.25, 1) },
                         { delay = 0.2, duration = 0.3, value = vec4(0.97, 0.96, 0.91, 1) } },
      },
    }),
    component("platform::CanvasGroup"),
  }, {
    ui("Title", vec2(560, 70), vec2(0, 250), { label("STORE", 48, c(P.gold)) }),
    ui("Coins", vec2(560, 50), vec2(0, 185), { label("0", 34) }),
    ui("CarSkin", vec2(560, 50), vec2(0, 100), { label("Cars", 28) }),
    button("BuyCar", vec2(360, 72), vec2(0, 30), c(P.blue), "New cars"),
    ui("TownSkin", vec2(560, 50), vec2(0, -60), { label("Town", 28) }),
    button("BuyTown", vec2(360, 72), vec2(0, -130), c(P.green), "New town"),
    button("Close", vec2(200, 64), vec2(0, -250), c(P.red), "Close"),
  }, { active = false }),
  ui("Tutorial", vec2(W, H), vec2(0, 0), {}, {
    ui("Hand", vec2(60, 60), vec2(0, 0), { image(c(P.paper)), component("platform::CanvasGroup", { alpha = 0 }) }, {
      ui("Tip", vec2(24, 24), vec2(0, 36), { image(c(P.red)) }),
    }, { anchorMin = vec2(0, 0), anchorMax = vec2(0, 0) }),
  }, { anchorMin = vec2(0, 0), anchorMax = vec2(0, 0), pivot = vec2(0, 0), active = false }),
  -- The fade lies over the whole screen: it must not catch the taps meant for the buttons below it.
  ui("Fade", vec2(0, 0), vec2(0, 0), { image(c(P.ink), false), component("platform::CanvasGroup", { alpha = 0 }) }, {},
     { anchorMin = vec2(0, 0), anchorMax = vec2(1, 1) }),
})

-- The win panel lies over the car park facing up, so the camera sees it upright; the game sizes it to the level
-- (100 canvas units a cell) and puts it over the middle. The coins rain around it and gather above its coin.
winCanvas = function()
  return ui("WinCanvas", vec2(500, 600), vec2(0, 0), {
    component("platform::Canvas", { renderMode = 2 }), component("platform::CanvasGroup"),
  }, {
    ui("Back", vec2(-40, -40), vec2(0, 0), { image(c(P.ink, 0.96)) }, {},
       { anchorMin = vec2(0, 0), anchorMax = vec2(1, 1) }),
    ui("Title", vec2(440, 90), vec2(0, -90), { label("LEVEL CLEAR", 64, c(P.gold)) }, {}, top),
    ui("Coin", vec2(110, 110), vec2(0, 20), { image(c(P.gold)) }, {
      ui("Inner", vec2(70, 70), vec2(0, 0), { image(c(P.amber)) }),
    }),
    ui("Amount", vec2(400, 130), vec2(0, -130), { label("+0", 80, c(P.paper)) }),
  }, { active = false, position = vec3(0, 0.3, 0), rotation = vec3(90, 0, 0), scale = vec3(0.01, 0.01, 0.01) })
end

-- The start panel lies where the win panel does: the game's title and its one rule, faded out as play begins.
startCanvas = function()
  return ui("StartCanvas", vec2(500, 600), vec2(0, 0), {
    component("platform::Canvas", { renderMode = 2 }), component("platform::CanvasGroup"),
  }, {
    ui("Title", vec2(400, 200), vec2(0, 60), { image(c(P.gold), false), component("platform::CanvasGroup") }, {
      ui("Name", vec2(400, 200), vec2(0, 0), { label("CAR PARK", 72, c(P.ink)) }),
    }),
    ui("Hint", vec2(480, 120), vec2(0, -130), { label("Swipe cars out", 36, c(P.paper)) }),
  }, { position = vec3(0, 0.35, 0), rotation = vec3(90, 0, 0), scale = vec3(0.01, 0.01, 0.01) })
end

-- A coin of the win: a gold disc that falls, rolls a little and is pulled to the panel. Its layer is one the game
-- keeps from meeting itself, so that no coin comes to rest on another, short of the ground.
local coin = { name = "Coin", active = false, layer = 15, components = {
  component(NS .. "Coin", { coinRigidbody = ref("Coin", "platform::Rigidbody") }),
  component("platform::BoxCollider", { size = vec3(0.4, 0.08, 0.4) }),
  component("platform::Rigidbody", { useGravity = true }),
}, children = { part("Disc", "cylinder", "gold", vec3(0, 0, 0), vec3(0.4, 0.04, 0.4)) } }

-- ---- the game template ----
template {
  archive = pkg, path = base .. "prefab/zuvodar.prefab",
  root = { name = "UxZuvoDarGame", components = {
    component(NS .. "GameDataSource", {
      carKinds = { { index = 0, size = vec2(1, 2) }, { index = 1, size = vec2(1, 3) } },
      obstacleKinds = { { size = vec2(1, 1) } },
      levels = levels,
      collisionData = { { easeFunction = 14, duration = 0.08, offset = 6 }, { easeFunction = 23, duration = 0.35,
                                                                             offset = 0 } },
      maxSpeed = 15, acceleration = 60,
      carSkins = {
        { id = 0, preview = "Classic", cars = { ref("Skins/Classic/Short"), ref("Skins/Classic/Long") } },
        { id = 1, preview = "Sport", cars = { ref("Skins/Sport/Short"), ref("Skins/Sport/Long") } },
      },
      environmentSkins = {
        { id = 10, preview = "Green town", environment = ref("Skins/GreenTown"), obstacles = { ref("Skins/Planter") } },
        { id = 11, preview = "Sand town", environment = ref("Skins/SandTown"), obstacles = { ref("Skins/Crate") } },
      },
      carSkinPrice = 100, environmentSkinPrice = 150,
      clips = clips, music = { asset(sounds .. "music.clip") }, coin = ref("Coin"),
    }),
    component(NS .. "GameController"),
    component(NS .. "LevelController"),
    component(NS .. "UITouchHandler"),
    component(NS .. "TutorialController", { tutorialCanvas = ref("Screen/Tutorial"),
                                            tutorialCanvasRect = ref("Screen/Tutorial", R),
                                            pointerImage = ref("Screen/Tutorial/Hand", R) }),
    component(NS .. "GameAudioController"),
  }, children = {
    { name = "Sun", rotation = vec3(50, -35, 0), components = { component("platform::Light", { intensity = 1 }) } },
    { name = "Camera", rotation = vec3(58, 0, 0), tag = "MainCamera", components = {
      component("platform::Camera", { fieldOfView = 50, nearClipPlane = 0.3, farClipPlane = 120,
                                      backgroundColor = c({178, 214, 236}) }),
      component(NS .. "CameraController"),
    } },
    { name = "Skins", children = {
      { name = "Classic", children = { car("Short", 2, false, "Skins/Classic"), car("Long", 3, false, "Skins/Classic") } },
      { name = "Sport", children = { car("Short", 2, true, "Skins/Sport"), car("Long", 3, true, "Skins/Sport") } },
      block("Planter", "grassDeep", "curb", "Skins"),
      block("Crate", "sandDeep", "amber", "Skins"),
      town("GreenTown", "grass", "grassDeep", "wall", "roof", "pattern", "Skins"),
      town("SandTown", "sand", "sandDeep", "paper", "teal", "patternSand", "Skins"),
    } },
    coin,
    screen,
  } },
}
