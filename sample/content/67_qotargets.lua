-- "Target pop", the sample game of the toolkit's bridge variant, in the mini-game package: the entry template
-- (game root, entry and template generator, the camera), whose generator places the board by bundle path (the
-- game's loader answers it a frame later) and the managers by a direct reference. The managers' template holds the
-- pool manager fed from a reference list, the sound and effect players, the frame-rate meter and the game's manager;
-- the board holds a level whose spots are records restored at the start. Its script is in minigames/qotargets/ and
-- in the script map of 60_minigames.lua; its C++ (the manager and the targets) is the logic's qo_targets.cpp. Laid
-- out for a 720 x 1280 screen, where the world's units are the screen's pixels.
local pkg = "minigames.ab"
local base = "assets/raruzadevi/qotargets/"
local Zel = "RaruzaDevi::QoVedeRedodu::ZelG::"
local width, height = 720, 1280
local middle = 4

local ink = color(0.1, 0.11, 0.16, 1)
local paper = color(0.96, 0.94, 0.89, 1)
local gold = color(0.98, 0.76, 0.22, 1)
local red = color(0.86, 0.27, 0.27, 1)
local field = color(0.13, 0.2, 0.3, 1)

clip { archive = pkg, path = base .. "pop.clip", wave = "tone", hz = 760, to_hz = 1320, seconds = 0.16, volume = 0.45 }

local dot = {}
local size = 16
for y = 0, size - 1 do
  for x = 0, size - 1 do
    local dx, dy = (x + 0.5) / size * 2 - 1, (y + 0.5) / size * 2 - 1
    local fall = math.max(0, 1 - (dx * dx + dy * dy))
    dot[#dot + 1] = {255, 255, 255, math.floor(255 * fall * fall + 0.5)}
  end
end
texture { archive = pkg, path = base .. "spark.png", width = size, height = size, pattern = "pixels", pixels = dot }
material { archive = pkg, path = base .. "spark.mat", shader = "Unlit/Transparent", color = {255, 255, 255},
           texture = base .. "spark.png" }

local function node(name, size, position, components, children, extra)
  local n = { name = name, ui = true, sizeDelta = size, anchoredPosition = position or {0, 0},
              components = components or {}, children = children or {} }
  for k, v in pairs(extra or {}) do n[k] = v end
  return n
end
local function plate(tint) return component("platform::Image", { color = tint }) end
local function label(text, size, tint)
  return component("platform::Text", { text = text, fontSize = size, color = tint or paper, alignment = middle })
end

-- A target: a red disc of square rings that the player taps; it comes from the pool onto a free spot.
template {
  archive = pkg, path = base .. "prefab/target.prefab",
  root = node("Target", {112, 112}, {0, 0}, { plate(red), component("platform::Button"), component("Game::QoTarget") }, {
    node("Ring", {80, 80}, {0, 0}, { plate(paper) }, {
      node("Eye", {44, 44}, {0, 0}, { plate(red) }),
    }),
  }),
}

-- The burst of a hit: a short round spray of gold sparks in the world, under the board's labels.
template {
  archive = pkg, path = base .. "prefab/burst.prefab",
  root = { name = "Burst", components = {
    component("platform::ParticleSystem", { duration = 0.3, loop = false, playOnAwake = false, rateOverTime = 0,
                                            bursts = { vec2(0, 36) }, startLifetime = vec2(0.45, 0.7),
                                            startSpeed = vec2(240, 460), startSize = vec2(26, 44),
                                            startColor = gold, endColor = color(1, 0.5, 0.2, 0), endSize = 0.4,
                                            drag = 2, shape = 1, radius = 12, simulationSpace = 1 }),
    component("platform::ParticleSystemRenderer", { material = asset(base .. "spark.mat"), sortingOrder = 5 }) } },
}

-- A spot of the level: a faint square where a target may stand.
template {
  archive = pkg, path = base .. "prefab/spot.prefab",
  root = node("Spot", {128, 128}, {0, 0}, { plate(color(1, 1, 1, 0.08)), component(Zel .. "Level::ZelLevelObject") }),
}

-- The pool templates: both direct references.
asset { archive = pkg, path = base .. "data/pool_refer.asset", type = Zel .. "ZelReferSo", fields = { list = {
  { name = "Target", guild = "qotargets-target", _realRefer = asset(base .. "prefab/target.prefab") },
  { name = "Burst", guild = "qotargets-burst", _realRefer = asset(base .. "prefab/burst.prefab") },
} } }

-- The flow of the game as editable data (the manager builds its own machine in code).
local function state(name, x, transitions)
  local list = {}
  for _, t in ipairs(transitions) do list[#list + 1] = { condition = t[1], from = name, to = t[2] } end
  return { name = name, guid = "qotargets-" .. name, postion = vec2(x, 0), transitionList = list }
end
asset { archive = pkg, path = base .. "data/flow.asset", type = Zel .. "Fsm::ZelFsmSo", fields = {
  label = "Target pop", conditinlist = { "tLoaded", "tBeginRun", "tWin", "tTimeUp" },
  stateList = { state("enter", 0, { {"tLoaded", "ready"} }), state("ready", 200, { {"tBeginRun", "running"} }),
                state("running", 400, { {"tWin", "won"}, {"tTimeUp", "lost"} }), state("won", 600, {}),
                state("lost", 600, {}) },
} }

-- The managers, placed by a direct reference.
template {
  archive = pkg, path = base .. "prefab/managers.prefab",
  root = { name = "Managers", children = {
    { name = "Pools", components = { component(Zel .. "ZelPoolMgr", {
        poolRefer = asset(base .. "data/pool_refer.asset"), root = ref("Returned", "platform::Transform"),
        poolDefaultParent = ref("Returned", "platform::Transform") }) } },
    -- Where the pools keep their instances while no one uses them: inactive, so they neither show nor sound.
    { name = "Returned", active = false },
    { name = "Sfx", components = { component(Zel .. "PolySfxMgr", {
        prefab = ref("Voice", "platform::AudioSource"),
        dict = { keyData = { "pop" }, valueData = { asset(base .. "pop.clip") } } }) } },
    { name = "Voice", active = false, components = { component("platform::AudioSource") } },
    { name = "Vfx", components = { component(Zel .. "PolyVfxMgr") } },
    { name = "Fps", components = { component(Zel .. "FpsMgr", { tarFps = 60, showFps = true }) } },
    { name = "Game", components = { component("Game::QoTargetsMgr", { hitsToWin = 6, seconds = 20 }) } },
  } },
}

-- The level's spots, two rows of three.
local spots = {}
for row = 0, 1 do
  for column = -1, 1 do
    spots[#spots + 1] = {
      refer = { name = "Spot", guild = "qotargets-spot", _realRefer = asset(base .. "prefab/spot.prefab") },
      groupType = "Spots", isActive = true, pos = vec3(width / 2 + column * 180, height / 2 + 60 - row * 200, 0),
      scale = vec3(1, 1, 1), objTag = "spot" .. #spots + 1 }
  end
end

-- The board, placed by bundle path.
template {
  archive = pkg, path = base .. "prefab/board.prefab",
  root = node("Board", {0, 0}, {0, 0}, { component("platform::Canvas") }, {
    node("Title", {640, 90}, {0, 400}, { label("Target pop", 60, gold) }),
    node("Hud", {640, 70}, {0, 320}, {}, {
      node("Score", {300, 60}, {-160, 0}, { label("", 34) }),
      node("Clock", {300, 60}, {160, 0}, { label("", 34) }),
    }),
    node("Banner", {640, 70}, {0, -330}, { label("", 40, paper) }),
    node("Hint", {640, 50}, {0, -420}, { label("Tap six targets before the clock runs out", 24,
                                               color(0.72, 0.78, 0.88, 1)) }),
    node("Level", {10, 10}, {0, 0}, { component(Zel .. "Level::ZelLevel", {
        isDataing = true, LevelObjects = spots, groups = { ref("Level/Spots", Zel .. "Level::ZelLevelGroup") } }) }, {
      node("Spots", {10, 10}, {0, 0}, { component(Zel .. "Level::ZelLevelGroup", { groupType = "Spots" }) }),
    }),
  }, { anchorMin = {0, 0}, anchorMax = {1, 1} }),
}

-- The entry: the game root, the entry and its template generator on one object, and the camera of the effects.
template {
  archive = pkg, path = base .. "prefab/entry.prefab",
  root = { name = "TargetPop", components = {
    component(Zel .. "ZelGame"),
    component(Zel .. "PolyGameEntry"),
    component(Zel .. "PolyGameEntryGenFromPrefab", { list = {
      { name = "Board", guild = "qotargets-board", notRealRefer = true,
        assetBundlePath = "raruzadevi/qotargets/prefab/board.prefab" },
      { name = "Managers", guild = "qotargets-managers", _realRefer = asset(base .. "prefab/managers.prefab") },
    } }),
  }, children = {
    { name = "Camera", position = vec3(width / 2, height / 2, -100), components = {
      component("platform::Camera", { orthographic = true, orthographicSize = height / 2, depth = 20,
                                      backgroundColor = field, nearClipPlane = 1, farClipPlane = 400 }) } },
  } },
}
