-- The bridge-building game "QoVedeRedodu" in the mini-game package: the entry template (game root, entry and
-- template generator, camera and sun), the managers, the game and member settings, the member and grid point
-- templates in one palette, a ten-row level table and three levels of cliffs, anchors, water and a goal. Its host
-- script is minigames/qovederedodu/, in the script map of 60_minigames.lua. World units are metres; the bridge
-- lies in the plane z = 0 and the camera looks at it along +z.
local pkg = "minigames.ab"
-- The host serves the game's folder "raruzadevi/qovederedodu/" from "qovederedodu3/" (the base library's loader maps it).
local base = "assets/raruzadevi/qovederedodu3/"
local Zel = "RaruzaDevi::QoVedeRedodu::ZelG::"
local Q = "RaruzaDevi::QoVedeRedodu::"

-- The palette: warm wood, grey road, blue steel, hemp rope, red anchors, earth and water.
local palette = {
  road = {74, 78, 88}, wood = {196, 142, 82}, steel = {96, 132, 178}, rope = {214, 190, 140},
  anchor = {214, 72, 60}, point = {244, 236, 220}, cliff = {126, 96, 70}, grass = {112, 160, 84},
  water = {64, 140, 206, 170}, goal = {250, 204, 64}, pole = {240, 240, 240}, sky = {168, 206, 232},
}
local function mat(name, shader)
  local rgb = palette[name]
  material { archive = pkg, path = base .. "mat/" .. name .. ".mat", shader = shader or "Lit/Diffuse",
             color = { rgb[1], rgb[2], rgb[3], rgb[4] or 255 } }
  return asset(base .. "mat/" .. name .. ".mat")
end
local m = {}
for _, name in ipairs({ "road", "wood", "steel", "rope", "anchor", "point", "cliff", "grass", "goal", "pole" }) do
  m[name] = mat(name)
end
m.water = mat("water", "Unlit/Transparent")
mesh { archive = pkg, path = base .. "mesh/cube.mesh", primitive = "cube" }
mesh { archive = pkg, path = base .. "mesh/sphere.mesh", primitive = "sphere", segments = 10 }
mesh { archive = pkg, path = base .. "mesh/cylinder.mesh", primitive = "cylinder", segments = 12 }
local cube, sphere, cylinder = asset(base .. "mesh/cube.mesh"), asset(base .. "mesh/sphere.mesh"), asset(base .. "mesh/cylinder.mesh")
local function look(mesh, material) return component("platform::MeshRenderer", { mesh = mesh, material = material }) end

-- Physics layers: 10 grid points, 12 road, 14 beams and rope links, 15 ground that members may not cross,
-- 16 broken members, 17 broken rope links.
local L = { point = 10, road = 12, beam = 14, ground = 15 }

-- Sounds made from tones.
clip { archive = pkg, path = base .. "sfx/place.clip", wave = "tone", hz = 520, to_hz = 700, seconds = 0.12, volume = 0.4 }
clip { archive = pkg, path = base .. "sfx/snap.clip", wave = "noise", hz = 900, seconds = 0.25, volume = 0.5 }
clip { archive = pkg, path = base .. "sfx/cheer.clip", wave = "tone", hz = 660, to_hz = 1320, seconds = 0.6, volume = 0.4 }

-- The game's tuning and the four kinds of member.
asset { archive = pkg, path = base .. "data/game_config.asset", type = Q .. "GameConfig", fields = {
  gameVersion = "v0.0.1", maxLevel = 10, shadowDistance = 50, copyOffset = vec3(0, 0, 3) } }
local kinds = {
  Road = { cost = 20, mass = 2, reach = 6, force = 6000, color = palette.road },
  Wood = { cost = 10, mass = 1, reach = 6, force = 4000, color = palette.wood },
  Steel = { cost = 30, mass = 2, reach = 9, force = 9000, color = palette.steel },
  Rope = { cost = 6, mass = 0.5, reach = 12, force = 4000, part = 3000, color = palette.rope },
}
for name, k in pairs(kinds) do
  asset { archive = pkg, path = base .. "data/" .. name:lower() .. ".asset", type = Q .. "SupportConfig", fields = {
    placeSfx = "place", destroySfx = "snap", massPerMeter = k.mass, moneyCostPerMeter = k.cost, maxLength = k.reach,
    canConnectNearby = name ~= "Rope", breakForce = k.force, ropePartBreakForce = k.part or 0,
    previewColor = color(k.color[1] / 255, k.color[2] / 255, k.color[3] / 255, 0.5) } }
end

local function refer(name, path) return { name = name, guild = "qovederedodu-" .. name:lower(), _realRefer = asset(path) } end

-- A grid point: a small ball on its 2D body.
template { archive = pkg, path = base .. "prefab/grid_point.prefab", root = {
  name = "GridPoint", layer = L.point, scale = vec3(0.5, 0.5, 0.5), components = {
    component("platform::Rigidbody2D", { bodyType = 2, mass = 2 }),
    component("platform::CircleCollider2D", { radius = 0.5 }),
    look(sphere, m.point),
    component(Q .. "GridPoint", { rb = ref(".", "platform::Rigidbody2D"), meshRenderer = ref(".", "platform::MeshRenderer") }),
  } } }

-- A bar: a box body between two hinges; the road is wider and carries the cars.
local function bar(name, isRoad, depth, material, layer)
  template { archive = pkg, path = base .. "prefab/" .. name:lower() .. ".prefab", root = {
    name = name, layer = layer, scale = vec3(1, 0.3, depth), components = {
      component("platform::Rigidbody2D", { bodyType = 2 }),
      component("platform::BoxCollider2D", { size = vec2(isRoad and 0.95 or 1, 1) }),
      component("platform::HingeJoint2D"), component("platform::HingeJoint2D"),
      look(cube, material),
      component(Q .. "Bar", { isRoad = isRoad, supportType = name, rb = ref(".", "platform::Rigidbody2D"),
        boxCollider = ref(".", "platform::BoxCollider2D"), meshRenderer = ref(".", "platform::MeshRenderer"),
        config = asset(base .. "data/" .. name:lower() .. ".asset"),
        selfPrefabRefer = { name = name, guild = "qovederedodu-" .. name:lower() } }),
    } } }
end
bar("Road", true, 2, m.road, L.road)
bar("Wood", false, 0.5, m.wood, L.beam)
bar("Steel", false, 0.5, m.steel, L.beam)

-- A rope: a line through its links; a link is a short thin piece tied to the next.
template { archive = pkg, path = base .. "prefab/rope.prefab", root = {
  name = "Rope", components = {
    component("platform::LineRenderer", { material = m.rope, startWidth = 0.12, endWidth = 0.12 }),
    component(Q .. "Rope", { supportType = "Rope", lineRenderer = ref(".", "platform::LineRenderer"),
      config = asset(base .. "data/rope.asset"), selfPrefabRefer = { name = "Rope", guild = "qovederedodu-rope" } }),
  } } }
-- A link stands at its point and reaches to the next one, so its piece and its box lie ahead of it.
template { archive = pkg, path = base .. "prefab/rope_part.prefab", root = {
  name = "RopePart", layer = L.beam, scale = vec3(1, 0.12, 0.12), components = {
    component("platform::Rigidbody2D", { mass = 0.5 }),
    component("platform::BoxCollider2D", { offset = vec2(0.5, 0) }), component("platform::CircleCollider2D", { radius = 0.5 }),
    component("platform::DistanceJoint2D"), component("platform::HingeJoint2D"),
    component(Q .. "RopePart", { rb = ref(".", "platform::Rigidbody2D"), renderer = ref("Piece", "platform::MeshRenderer"),
      springJoint2D = ref(".", "platform::DistanceJoint2D"), hingeJoint2D = ref(".", "platform::HingeJoint2D") }),
  }, children = {
    { name = "Piece", position = vec3(0.5, 0, 0), components = { look(cube, m.rope) } },
  } } }

asset { archive = pkg, path = base .. "data/pool_refer.asset", type = Zel .. "ZelReferSo", fields = { list = {
  refer("GridPoint", base .. "prefab/grid_point.prefab") } } }

-- The level table: free text, the column names, then one row per level (budget, level, field of view, theme).
local rows = { "QoVedeRedodu levels", "name,money,trueLevelIndex,baseFov,bgIndex" }
for i = 1, 10 do rows[#rows + 1] = string.format("level%d,%d,%d,%d,%d", i, 600 + i * 150, i, 60 + i, (i - 1) % 3) end
text { archive = pkg, path = base .. "data/levels.csv", text = table.concat(rows, "\n") .. "\n" }

-- The managers, placed by a direct reference.
template { archive = pkg, path = base .. "prefab/managers.prefab", root = { name = "Managers", children = {
  { name = "Pools", components = { component(Zel .. "ZelPoolMgr", {
      poolRefer = asset(base .. "data/pool_refer.asset"), root = ref("Pooled", "platform::Transform"),
      poolDefaultParent = ref("Returned", "platform::Transform") }) } },
  { name = "Pooled" },
  -- Where returned instances wait: inactive, so they neither show nor collide.
  { name = "Returned", active = false },
  { name = "Sfx", components = { component(Zel .. "PolySfxMgr", { prefab = ref("Voice", "platform::AudioSource"),
      dict = { keyData = { "place", "snap", "win_cheer" },
               valueData = { asset(base .. "sfx/place.clip"), asset(base .. "sfx/snap.clip"), asset(base .. "sfx/cheer.clip") } } }) } },
  { name = "Voice", active = false, components = { component("platform::AudioSource") } },
  { name = "Vfx", components = { component(Zel .. "PolyVfxMgr") } },
  { name = "Config", components = { component(Q .. "ConfigMgr", {
      polyLevelCfgTextRefer = refer("levels", base .. "data/levels.csv"),
      gameConfigRefer = refer("config", base .. "data/game_config.asset") }) } },
  { name = "Progress", components = { component(Q .. "ProgressMgr", { shadowDistance = 50 }) } },
  { name = "Levels", components = { component(Q .. "PolyLevelMgr") } },
  { name = "Grid", components = { component(Q .. "GridMgr", { gridWidth = 1 }) } },
  { name = "Supports", components = { component(Q .. "UI::SupportsMgr", {
      woodPrefab = refer("Wood", base .. "prefab/wood.prefab"), roadPrefab = refer("Road", base .. "prefab/road.prefab"),
      steelPrefab = refer("Steel", base .. "prefab/steel.prefab"), ropePrefab = refer("Rope", base .. "prefab/rope.prefab"),
      ropePartPrefabRefer = refer("RopePart", base .. "prefab/rope_part.prefab") }) } },
} } }

-- A level: two cliffs with grass tops and the anchors at their edges, water in the gap and a goal flag beyond.
local levels = {
  { gap = 12, anchors = { vec2(0, 0), vec2(12, 0) } },
  { gap = 14, anchors = { vec2(0, 0), vec2(14, 0), vec2(0, -3), vec2(14, -3) } },
  { gap = 16, anchors = { vec2(0, 0), vec2(16, 0), vec2(8, -5) }, pillar = 8 },
}
for index, level in ipairs(levels) do
  local gap = level.gap
  local function block(name, x, y, w, h, material, layer, extra)
    local n = { name = name, position = vec3(x, y, 0), scale = vec3(w, h, 4), layer = layer or L.ground,
                components = { component("platform::BoxCollider2D"), look(cube, material) } }
    for _, c in ipairs(extra or {}) do n.components[#n.components + 1] = c end
    return n
  end
  local children = {
    block("CliffLeft", -5, -12, 10, 24, m.cliff), block("GrassLeft", -5, -0.1, 10, 0.2, m.grass),
    block("CliffRight", gap + 5, -12, 10, 24, m.cliff), block("GrassRight", gap + 5, -0.1, 10, 0.2, m.grass),
    block("Seabed", gap / 2, -18, gap, 12, m.cliff),
    { name = "Water", position = vec3(gap / 2, -9, 0), scale = vec3(gap, 6, 4), components = {
        component("platform::BoxCollider2D", { isTrigger = true }), look(cube, m.water),
        component(Q .. "PolyLevel_WinLoseCollider", { isWin = false }), component(Q .. "PolyLevel_Water") } },
    { name = "Goal", position = vec3(gap + 1.6, 1.5, 0), components = {
        component("platform::BoxCollider2D", { isTrigger = true, size = vec2(2, 3) }),
        component(Q .. "PolyLevel_WinLoseCollider", { isWin = true }) }, children = {
        { name = "Pole", position = vec3(0, 0, 0), scale = vec3(0.15, 3, 0.15), components = { look(cylinder, m.pole) } },
        { name = "Flag", position = vec3(0.5, 1.1, 0), scale = vec3(1, 0.6, 0.05), components = { look(cube, m.goal) } },
      } },
  }
  for i, a in ipairs(level.anchors) do
    children[#children + 1] = { name = "AnchorMark" .. i, position = vec3(a[1], a[2], 0.3), scale = vec3(1.1, 0.2, 1.1),
                                components = { look(cylinder, m.anchor) }, rotation = vec3(90, 0, 0) }
  end
  if level.pillar then
    children[#children + 1] = block("Pillar", level.pillar, -9, 1.5, 8, m.cliff)
  end
  template { archive = pkg, path = base .. "prefab/level_" .. index .. ".prefab", root = {
    name = "PolyLevel-" .. index, active = false, components = {
      component(Zel .. "Level::ZelLevel"),
      component(Q .. "PolyLevel", { levelIndex = index, gridPointPos = level.anchors, zelLevel = ref(".", Zel .. "Level::ZelLevel") }),
    }, children = children } }
end

-- The entry: the game root, the entry and its template generator on one object, the camera and the sun.
template { archive = pkg, path = base .. "prefab/entry.prefab", root = { name = "QoVedeRedodu", components = {
  component(Zel .. "ZelGame"),
  component(Zel .. "PolyGameEntry"),
  component(Zel .. "PolyGameEntryGenFromPrefab", { list = {
    refer("Managers", base .. "prefab/managers.prefab") } }),
}, children = {
  -- The screen stands upright: the view is fitted to the width of the widest level.
  { name = "Camera", position = vec3(8, -2, -40), tag = "MainCamera", components = {
    component("platform::Camera", { orthographic = true, orthographicSize = 16, depth = 20, nearClipPlane = 1,
                                    farClipPlane = 200, backgroundColor = color(0.66, 0.81, 0.91, 1) }) } },
  { name = "Sun", rotation = vec3(40, 30, 0), components = { component("platform::Light", { intensity = 1 }) } },
} } }
