-- The hole-shot game "Zevo" in the mini-game package: the entry template (game root, entry, managers, camera rig,
-- sun, sky and HUD), level tables for levels 0 to 6 (level 0 plays as level 1), part templates by fragment index
-- (walled floors of box walls, bounce and death walls, a turning bar, a pulsing block, a ramp with a guide the ball
-- follows, and a floor walled by paths: a polyline, a curve and an island of cubes), the background part, colour
-- pairs, the effects the game takes from its pools and their list, the camera effects' materials, the path record and
-- sounds made from tones. Its host script is minigames/zevo/, in the script map of 60_minigames.lua. World
-- units are metres; a part's floor lies at y = 0 with the ball's start at its origin and the hole ahead along +z.
local pkg = "minigames.ab"
local base = "assets/raruzadevi/zevo/"
local Z = "RaruzaDevi::Zevo::"
local Zel = "RaruzaDevi::Zevo::ZelG::"
local Func = "RaruzaDevi::Zevo::ZelG::BehaviourFunc::"

-- One palette: sand floors, white walls, green bounce, red death, a dark hole, a bright ball.
local palette = {
  floor = {222, 196, 150}, wall = {236, 236, 236}, bounce = {60, 200, 70}, death = {214, 50, 50},
  hole = {40, 34, 40}, ball = {250, 250, 250}, bar = {90, 120, 200}, bg = {78, 74, 74}, line = {255, 255, 255},
  ramp = {240, 150, 50},
}
local function mat(name)
  local rgb = palette[name]
  material { archive = pkg, path = base .. "mat/" .. name .. ".mat", shader = "Lit/Diffuse",
             color = { rgb[1], rgb[2], rgb[3], 255 } }
  return asset(base .. "mat/" .. name .. ".mat")
end
local m = {}
for name in pairs(palette) do m[name] = mat(name) end
mesh { archive = pkg, path = base .. "mesh/cube.mesh", primitive = "cube" }
mesh { archive = pkg, path = base .. "mesh/sphere.mesh", primitive = "sphere", segments = 14 }
mesh { archive = pkg, path = base .. "mesh/cylinder.mesh", primitive = "cylinder", segments = 20 }
local cube, sphere, cylinder = asset(base .. "mesh/cube.mesh"), asset(base .. "mesh/sphere.mesh"),
    asset(base .. "mesh/cylinder.mesh")
local function look(mesh_, material_) return component("platform::MeshRenderer", { mesh = mesh_, material = material_ }) end

clip { archive = pkg, path = base .. "sfx/shoot.clip", wave = "tone", hz = 300, to_hz = 520, seconds = 0.12, volume = 0.4 }
clip { archive = pkg, path = base .. "sfx/strike.clip", wave = "noise", hz = 1200, seconds = 0.06, volume = 0.3 }
clip { archive = pkg, path = base .. "sfx/holed.clip", wave = "tone", hz = 520, to_hz = 1040, seconds = 0.4, volume = 0.4 }
clip { archive = pkg, path = base .. "sfx/fail.clip", wave = "tone", hz = 400, to_hz = 160, seconds = 0.5, volume = 0.4 }

-- The ball's collider: a lively one while it rolls free (state 0), a grippy one while it is pulled, follows a wall
-- or climbs a ramp.
asset { archive = pkg, path = base .. "phys/ball_free.physmat", type = "platform::PhysicsMaterial",
        fields = { dynamicFriction = 0.1, staticFriction = 0.1, bounciness = 0.3 } }
asset { archive = pkg, path = base .. "phys/ball_grip.physmat", type = "platform::PhysicsMaterial",
        fields = { dynamicFriction = 0.6, staticFriction = 0.6, bounciness = 0 } }

-- Layers: 8 the ball, 12 floors, 13 walls (what the ball's inside test casts against), 2 the hole's triggers.
local L = { ball = 8, floor = 12, wall = 13, trigger = 2 }

-- The level tables: a title line, the column names, then one fragment index per part, top part first.
local levels = { { 1 }, { 1 }, { 1, 2 }, { 6, 3 }, { 7, 4, 3 }, { 5, 7, 4, 3 }, { 4, 5, 6, 2, 3 } }
local tables = {}
for index, fragments in ipairs(levels) do
  local rows = {}
  for i, f in ipairs(fragments) do rows[#rows + 1] = string.format("%d,part %d", f, i) end
  local path = base .. "data/level_" .. (index - 1) .. ".csv"
  -- Rows set apart by blank lines, which the reader skips.
  text { archive = pkg, path = path, text = "Zevo level " .. (index - 1) .. "\nfragment,note\n" ..
                                            table.concat(rows, "\n\n") .. "\n" }
  tables[#tables + 1] = asset(path)
end

texture { archive = pkg, path = base .. "tex/white.png", width = 4, height = 4, color = { 255, 255, 255 } }
sprite { archive = pkg, path = base .. "tex/white.sprite", texture = base .. "tex/white.png" }
local white = asset(base .. "tex/white.sprite")
local function heart()
  return component("platform::Image", { sprite = white, color = color(0.9, 0.2, 0.25, 1), raycastTarget = false })
end

-- A part: a floor of 6 by 12 from z = -2 to 10, walls round it, the hole `hole` ahead of the start, and extras.
local function box(name, at, size, material_, layer, extra)
  local n = { name = name, position = at, scale = size, layer = layer,
              components = { component("platform::BoxCollider"), look(cube, material_) } }
  for _, c in ipairs(extra or {}) do n.components[#n.components + 1] = c end
  return n
end
-- `path` is where the wall lies below the part's root (its name when it is a direct child).
local function wall(name, at, size, kind, material_, path)
  return box(name, at, size, material_ or m.wall, L.wall, { component(Z .. "ZevoLevel_Wall", {
    wallType = kind or 0, meshRenderer = ref(path or name, "platform::MeshRenderer") }) })
end
local function part(fragment, hole, extras, options)
  local children = {
    -- Holing pulses the hole's rim (the ground's feedback player).
    { name = "ZevoGround", position = vec3(0, 0, hole), components = { component("platform::FeedbackPlayer", {
        scales = { { animateScaleTarget = ref("ZevoGround/Hole2", "platform::Transform"), mode = 1,
                     animateScaleDuration = 0.35, remapCurveZero = 0, remapCurveOne = 0.35, animateY = false } } }) },
      children = {
      box("Plane", vec3(0, -0.1, 4 - hole), vec3(6, 0.2, 12), m.floor, L.floor),
      { name = "HoleEdge", position = vec3(0, -0.6, 0), layer = L.floor,
        components = { component("platform::SphereCollider", { radius = 0.1 }) } },
      { name = "Hole2", position = vec3(0, 0.01, 0), scale = vec3(1.1, 0.01, 1.1), components = { look(cylinder, m.hole) } },
      { name = "PlaneBg", position = vec3(0, -0.3, 4 - hole), scale = vec3(6.4, 0.2, 12.4), components = { look(cube, m.bg) } },
    } },
    { name = "Hole", components = { component(Z .. "ZevoLevel_Hole", {
        holeAreaOnTriggerEnter = ref("Hole/Area", Func .. "ZelFunc_OnTriggerEnter"),
        holeFallOnTriggerEnter = ref("Hole/Fall", Func .. "ZelFunc_OnTriggerEnter") }) }, children = {
      { name = "Area", position = vec3(0, 0.1, hole), layer = L.trigger, components = {
        component("platform::BoxCollider", { isTrigger = true, size = vec3(1.4, 0.6, 1.4) }),
        component(Func .. "ZelFunc_OnTriggerEnter") } },
      { name = "Fall", position = vec3(0, -1.2, hole), layer = L.trigger, components = {
        component("platform::BoxCollider", { isTrigger = true, size = vec3(1.2, 0.4, 1.2) }),
        component(Func .. "ZelFunc_OnTriggerEnter") } },
    } },
    wall("WallFront", vec3(0, 0.5, 10), vec3(6.2, 1, 0.2)),
    { name = "Ball", position = vec3(0, 0.2, 0), tag = "Player", layer = L.ball, scale = vec3(0.4, 0.4, 0.4), components = {
      component("platform::Rigidbody", { mass = 10, useGravity = false }),
      component("platform::SphereCollider", { radius = 0.5 }),
      component(Z .. "ZevoLevel_Ball", { rb = ref("Ball", "platform::Rigidbody"), meshRenderer = ref("Ball/Mesh", "platform::MeshRenderer"),
        light = ref("Ball/Point Light", "platform::Light"), trail = ref("Ball/Trail"),
        phyMat = asset(base .. "phys/ball_free.physmat"), phyMat2 = asset(base .. "phys/ball_grip.physmat") }),
      -- Holing swells the ball for a moment.
      component("platform::FeedbackPlayer", { scales = { { animateScaleTarget = ref("Ball/Mesh", "platform::Transform"),
        mode = 1, animateScaleDuration = 0.3, remapCurveZero = 0, remapCurveOne = 0.5 } } }),
    }, children = {
      -- The visible ball, apart from the body: the game holds its turn fixed while the body rolls.
      { name = "Mesh", components = { look(sphere, m.ball) } },
      { name = "Trail", active = false, components = { component("platform::TrailRenderer", { material = m.line,
        time = 0.35, startWidth = 0.3, endWidth = 0, startColor = color(1, 1, 1, 0.6), endColor = color(1, 1, 1, 0) }) } },
      { name = "Line", components = { component("platform::LineRenderer", { material = m.line, useWorldSpace = false,
                                                                              startWidth = 0.2, endWidth = 0 }) } },
      -- The hearts float above the ball on a small world-space canvas; the line and the hearts never turn with it.
      { name = "Point Light", components = { component("platform::Light", { kind = 1, range = 2, intensity = 0.45,
                                                                             color = color(1, 0.92, 0.75, 1) }) }, children = { { name = "Canvas", ui = true, sizeDelta = vec2(240, 80), position = vec3(0, 2.5, 0),
        scale = vec3(0.01, 0.01, 0.01), components = { component("platform::Canvas", { renderMode = 2 }) }, children = {
        { name = "Group", ui = true, sizeDelta = vec2(240, 80), children = {
          { name = "Heart0", ui = true, sizeDelta = vec2(60, 60), anchoredPosition = vec2(-75, 0), components = { heart() } },
          { name = "Heart1", ui = true, sizeDelta = vec2(60, 60), anchoredPosition = vec2(0, 0), components = { heart() } },
          { name = "Heart2", ui = true, sizeDelta = vec2(60, 60), anchoredPosition = vec2(75, 0), components = { heart() } },
        } } } } } },
    } },
  }
  if not (options and options.walled == false) then
    children[#children + 1] = wall("WallLeft", vec3(-3, 0.5, 4), vec3(0.2, 1, 12))
    children[#children + 1] = wall("WallRight", vec3(3, 0.5, 4), vec3(0.2, 1, 12))
    children[#children + 1] = wall("WallBack", vec3(0, 0.5, -2), vec3(6.2, 1, 0.2))
  end
  for _, extra in ipairs(extras or {}) do children[#children + 1] = extra end
  template { archive = pkg, path = base .. "prefab/part_" .. fragment .. ".prefab", root = {
    name = "Part-" .. fragment, active = false, components = { component(Z .. "ZevoZelLevelPart") }, children = children } }
end
part(1, 4)
part(2, 4.5, { wall("Bumper", vec3(-1.7, 0.5, 2.5), vec3(2.2, 1, 0.3), 1, m.bounce) })
part(3, 4.5, { wall("Death", vec3(1.5, 0.5, 3.5), vec3(3, 1, 0.3), 2, m.death) })
part(4, 4, { { name = "Turner", position = vec3(0, 0.4, 2.5), components = {
    component(Z .. "CGameObjectRotate", { m_fYRotateSpeed = 60 }) }, children = {
    wall("Bar", vec3(0, 0, 0), vec3(2.2, 0.8, 0.25), 0, m.bar, "Turner/Bar") } } })
part(5, 4.5, { { name = "Pulse", position = vec3(1.8, 0.4, 3), components = {
    component(Z .. "CGameObjectPingPong", { time = 1.5, ScaleOnOff = true, XScaleOnOff = true }) }, children = {
    wall("Block", vec3(0, 0, 0), vec3(1.8, 0.8, 0.5), 1, m.bounce, "Pulse/Block") } } })

-- A ramp in the middle of the way: the ball climbs it (its foot's trigger lets it rise), leaves it over the top and
-- lands beyond; a slanted guide on the right holds a ball that touches it along its side.
part(7, 5, {
  { name = "Ramp", children = {
    { name = "Slope", position = vec3(0, -0.02, 2.2), rotation = vec3(-4, 0, 0), scale = vec3(2.4, 0.2, 2), layer = L.floor,
      components = { component("platform::BoxCollider"), look(cube, m.ramp), component(Z .. "ZevoLevel_Up", {
        tri = ref("Ramp/Foot", Func .. "ZelFunc_OnTriggerEnter"), tri2 = ref("Ramp/Over", Func .. "ZelFunc_OnTriggerExit") }),
        component(Z .. "ZevoLevel_SteepHill") } },
    { name = "Foot", position = vec3(0, 0.2, 1), layer = L.trigger, components = {
      component("platform::BoxCollider", { isTrigger = true, size = vec3(2.4, 0.6, 0.4) }),
      component(Func .. "ZelFunc_OnTriggerEnter") } },
    { name = "Over", position = vec3(0, 0.5, 2.2), layer = L.trigger, components = {
      component("platform::BoxCollider", { isTrigger = true, size = vec3(2.4, 1.2, 2.2) }),
      component(Func .. "ZelFunc_OnTriggerExit") } },
  } },
  { name = "Guide", position = vec3(2.1, 0.5, 4.6), rotation = vec3(0, -40, 0), scale = vec3(0.25, 1, 2.2), layer = L.wall,
    components = { component("platform::BoxCollider"), look(cube, m.wall),
                   component(Z .. "ZevoLevel_Wall", { follow = true, meshRenderer = ref("Guide", "platform::MeshRenderer") }) } },
})

-- A part walled by paths that the part's wall maker turns into walls when it is made: the left and back walls one
-- polyline (a mitred box per straight piece), the right wall a curve (a cube's section laid along it), the front a
-- box, and an island of three stretched cubes left of the way to the hole.
local function point(x, z) return { position = vec3(x, 0, z) } end
local function path(name, points, kind, closed)
  return { name = name, components = { component("platform::Spline", { points = points, splineType = kind,
                                                                      closed = closed or false }) } }
end
part(6, 4.5, {
  { name = "Walls", components = { component(Z .. "ZevoLevelCSV", {
      mesh = cube, mat = m.wall, meshPrefab = ref("Walls/Cube", Z .. "ZevoLevel_Wall"), scpList = {
        { sc = ref("Walls/Rail", "platform::Spline"), scaler = vec3(0.2, 1, 0.2), wallCollideType = 0 },
        { sc = ref("Walls/Bend", "platform::Spline"), scaler = vec3(0.2, 1, 0.4), wallCollideType = 0,
          sampleMode = 1, collideType = 0, isClosed = false },
        { sc = ref("Walls/Island", "platform::Spline"), scaler = vec3(0.2, 0.8, 0.2), wallCollideType = 1 },
      } }) }, children = {
    path("Rail", { point(-3, 10), point(-3, -2), point(3.1, -2) }, 1),
    path("Bend", { point(3, -2.1), point(2.8, 1.5), point(2.3, 5), point(3, 10.1) }, 0),
    path("Island", { point(-2.2, 2.2), point(-1.2, 2.4), point(-1.8, 3.3) }, 1),
    { name = "Cube", active = false, layer = L.wall, components = {
      component("platform::BoxCollider"), look(cube, m.bar),
      component(Z .. "ZevoLevel_Wall", { meshRenderer = ref("Walls/Cube", "platform::MeshRenderer") }) } },
  } },
}, { walled = false })

template { archive = pkg, path = base .. "prefab/background.prefab", root = { name = "Background", active = false,
  components = { component(Z .. "ZevoZelLevelPart") }, children = {
    { name = "Bg", position = vec3(0, -0.5, 4), scale = vec3(30, 0.2, 40), components = { look(cube, m.bg) } } } } }
template { archive = pkg, path = base .. "prefab/level.prefab", root = { name = "ZevoLevel", active = false,
  components = { component(Z .. "ZevoZelLevel") } } }

-- The effects the game takes from its pools by name: a puff where the ball strikes a wall, a ring of sparks where it
-- drops into a hole, and a bigger golden one at the last hole. Soft dots, tinted by the particles.
local dotSize = 16
local dot = {}
for y = 0, dotSize - 1 do
  for x = 0, dotSize - 1 do
    local dx, dy = (x + 0.5) / dotSize * 2 - 1, (y + 0.5) / dotSize * 2 - 1
    local fall = math.max(0, 1 - (dx * dx + dy * dy))
    dot[#dot + 1] = { 255, 255, 255, math.floor(255 * fall * fall + 0.5) }
  end
end
texture { archive = pkg, path = base .. "tex/dot.png", width = dotSize, height = dotSize, pattern = "pixels", pixels = dot }
material { archive = pkg, path = base .. "mat/particle.mat", shader = "Unlit/Transparent", color = { 255, 255, 255 },
           texture = base .. "tex/dot.png" }
local function effect(name, fields)
  fields.loop = false
  fields.playOnAwake = false
  template { archive = pkg, path = base .. "prefab/fx/" .. name .. ".prefab", root = { name = name, active = false,
    components = { component("platform::ParticleSystem", fields),
                   component("platform::ParticleSystemRenderer", { material = asset(base .. "mat/particle.mat") }) } } }
end
effect("MINI_xiaoqiu_pengzhuang", { duration = 0.3, rateOverTime = 0, bursts = { vec2(0, 14) },
  startLifetime = vec2(0.2, 0.4), startSpeed = vec2(1.5, 3.5), startSize = vec2(0.12, 0.25),
  startColor = color(1, 1, 1, 0.9), endColor = color(0.6, 0.85, 1, 0), endSize = 0.05, drag = 4, shape = 1, radius = 0.1 })
effect("MINI_xiaoqiu_jindong01", { duration = 0.5, rateOverTime = 0, bursts = { vec2(0, 30) },
  startLifetime = vec2(0.4, 0.7), startSpeed = vec2(2, 4), startSize = vec2(0.15, 0.3),
  startColor = color(1, 0.85, 0.3, 1), endColor = color(1, 0.5, 0.1, 0), endSize = 0.05, drag = 2, shape = 1, radius = 0.4 })
effect("MINI_xiaoqiu_jindong02", { duration = 0.8, rateOverTime = 0, bursts = { vec2(0, 70) },
  startLifetime = vec2(0.6, 1.1), startSpeed = vec2(3, 7), startSize = vec2(0.2, 0.45),
  startColor = color(1, 0.9, 0.35, 1), endColor = color(1, 0.4, 0.6, 0), endSize = 0.08, drag = 1.5, shape = 1, radius = 0.5 })

-- The game root's path record: where the player record is kept.
asset { archive = pkg, path = base .. "data/path.asset", type = "RaruzaDevi::Zevo::ZelGamePath",
        fields = { gameName = "Zevo" } }
-- The pools' list: the effect templates, pooled under their names.
asset { archive = pkg, path = base .. "data/pool_refer.asset", type = "RaruzaDevi::Zevo::Refer::ZelReferSo", fields = { list = {
  asset(base .. "prefab/fx/MINI_xiaoqiu_pengzhuang.prefab"), asset(base .. "prefab/fx/MINI_xiaoqiu_jindong01.prefab"),
  asset(base .. "prefab/fx/MINI_xiaoqiu_jindong02.prefab") } } }

-- The HUD: the level numbers and the part slots along the top, the info line below them.
local function ui(name, size, at, components, children, extra)
  local n = { name = name, ui = true, sizeDelta = size, anchoredPosition = at, components = components or {},
              children = children or {} }
  for k, v in pairs(extra or {}) do n[k] = v end
  return n
end
local function label(text_, size, tint)
  return component("platform::Text", { text = text_, fontSize = size, color = tint or color(1, 1, 1, 1), alignment = 4,
                                       raycastTarget = false, horizontalOverflow = 1 })
end
local slots, slotRefs = {}, {}
for i = 0, 4 do
  slots[#slots + 1] = ui("Slot" .. i, vec2(34, 16), vec2(-76 + i * 38, 0), {
    component("platform::Image", { sprite = white, color = color(0.16, 0.15, 0.2, 0.3), raycastTarget = false }),
    component(Z .. "ZevoLevelPartSlotUI", { img = ref("HUD/Top/Slots/Slot" .. i .. "/Img", "platform::Image") }) }, {
    ui("Img", vec2(34, 16), vec2(0, 0), { component("platform::Image", { sprite = white, color = color(1, 0.8, 0.2, 1),
                                                                         raycastTarget = false }) }) })
  slotRefs[#slotRefs + 1] = ref("HUD/Top/Slots/Slot" .. i, Z .. "ZevoLevelPartSlotUI")
end
local hud = { name = "HUD", ui = true, components = {
  component("platform::Canvas", { renderMode = 0, sortingOrder = 5 }),
}, children = {
  -- The surface that takes the slingshot's presses, under everything else.
  ui("Touch", vec2(0, 0), vec2(0, 0), { component("platform::Image", { sprite = white, color = color(1, 1, 1, 0) }),
                                        component(Z .. "ZevoInputMgr") }, {},
     { anchorMin = vec2(0, 0), anchorMax = vec2(1, 1) }),
  ui("Top", vec2(300, 80), vec2(0, -50), {}, {
    -- The numbers sit right below "Top", which the game hides with their parents at start and shows with the HUD.
    -- Dark ink: the top of the screen is the pale sky.
    ui("This", vec2(70, 50), vec2(-115, 0), { label("1", 30, color(0.16, 0.15, 0.2, 1)) }),
    ui("Next", vec2(70, 50), vec2(115, 0), { label("2", 30, color(0.16, 0.15, 0.2, 1)) }),
    ui("Slots", vec2(200, 20), vec2(0, 0), {}, slots),
  }, { anchorMin = vec2(0.5, 1), anchorMax = vec2(0.5, 1) }),
  ui("Pop", vec2(600, 50), vec2(0, -270), { label("", 26, color(0.16, 0.15, 0.2, 1)) }, {}, { anchorMin = vec2(0.5, 1), anchorMax = vec2(0.5, 1) }),
} }

-- ---- the tutorial (its own block): a help control on the HUD starts it; the steps teach the slingshot's timings ----
-- A press held 0.3 s on the ball counts as a pull, released it shoots; held 1.1 s longer on the ball it is a long
-- press. The manager's clear surface lies over the HUD while the lesson runs and goes with its last step.
text { archive = pkg, path = base .. "shaders/tutorial_highlight.frag.txt", file = "minigames/qovederedodu/tutorial_highlight.frag" }
material { archive = pkg, path = base .. "mat/tutorial_veil.mat", shader = "Unlit/Transparent", color = { 20, 18, 24, 170 } }
local function tutorialPicture(name, w, h, paint)
  local px = {}
  for y = 0, h - 1 do
    for x = 0, w - 1 do px[#px + 1] = paint(x + 0.5, y + 0.5) or {0, 0, 0, 0} end
  end
  local path = base .. "tex/" .. name .. ".png"
  texture { archive = pkg, path = path, width = w, height = h, pattern = "pixels", pixels = px }
  sprite { archive = pkg, path = base .. "tex/" .. name .. ".sprite", texture = path }
  return asset(base .. "tex/" .. name .. ".sprite")
end
-- This game's arrow points up its own +y, at the target.
local tutorialArrow = tutorialPicture("tutorial_arrow", 64, 96, function(x, y)
  local cx, fromTop = math.abs(x - 32), 96 - y
  local head = fromTop < 44 and cx < (44 - fromTop) * 0.7
  local shaft = fromTop >= 40 and fromTop < 92 and cx < 9
  if head or shaft then return {255, 210, 60, 255} end
end)
local tutorialPanel = tutorialPicture("tutorial_panel", 32, 32, function(x, y)
  local qx, qy = math.max(math.abs(x - 16) - 10, 0), math.max(math.abs(y - 16) - 10, 0)
  local a = math.max(0, math.min(1, 6.5 - math.sqrt(qx * qx + qy * qy)))
  return a > 0 and {250, 246, 236, 255 * a} or nil
end)
local TS = "RaruzaDevi::Zevo::"
local function tutorialStep(action, text_, x, y, size, modules)
  return { module = modules or 7, textInfo = text_, actionType = action, position = vec2(x, y), size = size }
end
asset { archive = pkg, path = base .. "data/tutorial.asset", type = TS .. "TutorialSo", fields = { total = 3, tutorialSteps = {
  tutorialStep(1, "按住小球，向后拉", 0, 0, 0.08),
  tutorialStep(2, "松手，发射小球", 0, 0, 0.3, 5),
  tutorialStep(6, "让小球落进洞里就过关", 0, 4, 0.1, 4) } } }
local tutorialNodes = {
  ui("Help", vec2(96, 56), vec2(-64, -40), { component("platform::Image", { sprite = tutorialPanel, color = color(0.2, 0.22, 0.3, 0.9) }),
    component("platform::Button") }, { ui("Label", vec2(96, 56), vec2(0, 0), { label("帮助", 24) }) },
    { anchorMin = vec2(1, 1), anchorMax = vec2(1, 1) }),
  ui("Tutorial", vec2(0, 0), vec2(0, 0), {}, {
    ui("Highlight", vec2(0, 0), vec2(0, 0), { component("platform::Image", { sprite = white, raycastTarget = false,
        material = asset(base .. "mat/tutorial_veil.mat") }),
      component(TS .. "TutorialModule_Highlighter", { img = ref("HUD/Tutorial/Highlight", "platform::Image"),
        shaderSource = asset(base .. "shaders/tutorial_highlight.frag.txt") }) }, {},
      { anchorMin = vec2(0, 0), anchorMax = vec2(1, 1), active = false }),
    ui("Surface", vec2(0, 0), vec2(0, 0), { component("platform::Image", { sprite = white, color = color(1, 1, 1, 0) }),
      component(TS .. "TutorialMgr", { arrowModule = ref("HUD/Tutorial/Arrow", TS .. "TutorialModule_Arrow"),
        highlighterModule = ref("HUD/Tutorial/Highlight", TS .. "TutorialModule_Highlighter"),
        popupModule = ref("HUD/Tutorial/Popup", TS .. "TutorialModule_Popup"),
        curTutorial = ref("HUD/Tutorial", TS .. "Tutorial") }) }, {},
      { anchorMin = vec2(0, 0), anchorMax = vec2(1, 1) }),
    ui("Arrow", vec2(40, 60), vec2(0, 0), { component("platform::Image", { sprite = tutorialArrow, raycastTarget = false }),
      component(TS .. "TutorialModule_Arrow") }, {}, { active = false }),
    ui("Popup", vec2(320, 80), vec2(0, 0), { component("platform::Image", { sprite = tutorialPanel, raycastTarget = false }),
      component(TS .. "TutorialModule_Popup", { canvasText = ref("HUD/Tutorial/Popup/Text", "platform::Text") }) }, {
      ui("Text", vec2(300, 70), vec2(0, 0), { label("", 24, color(0.2, 0.2, 0.25, 1)) }) }, { active = false }),
  }, { anchorMin = vec2(0, 0), anchorMax = vec2(1, 1) }),
}
-- The tutorial waits inactive on the HUD until the help control asks for it; the help control stays above it.
tutorialNodes[2].components = { component(TS .. "Tutorial", { tutorialSo = asset(base .. "data/tutorial.asset") }) }
tutorialNodes[2].children[2].active = false
for _, node in ipairs(tutorialNodes) do hud.children[#hud.children + 1] = node end
hud.children[#hud.children - 1], hud.children[#hud.children] = hud.children[#hud.children], hud.children[#hud.children - 1]
-- ---- end of the tutorial block ----

-- The sky the game turns slowly while it runs: a panorama of a pale evening sky with soft bands of cloud.
local skyW, skyH = 64, 32
local skyPixels = {}
for y = 0, skyH - 1 do
  local up = (y + 0.5) / skyH
  for x = 0, skyW - 1 do
    local around = (x + 0.5) / skyW * 2 * math.pi
    local cloud = math.max(0, math.sin(around * 3 + math.sin(around * 5) * 0.8) * math.sin(up * math.pi * 2.2)) * 0.35
    local r = 0.55 + 0.35 * up + cloud
    local g = 0.62 + 0.28 * up + cloud
    local b = 0.80 + 0.15 * up + cloud * 0.6
    skyPixels[#skyPixels + 1] = { math.min(255, math.floor(255 * r)), math.min(255, math.floor(255 * g)),
                                  math.min(255, math.floor(255 * b)), 255 }
  end
end
texture { archive = pkg, path = base .. "tex/sky.png", width = skyW, height = skyH, pattern = "pixels", pixels = skyPixels }
material { archive = pkg, path = base .. "mat/sky.mat", shader = "Skybox/Panoramic", color = { 255, 255, 255 },
           texture = base .. "tex/sky.png" }

-- The camera effects, their shaders given by the host script before the entry is read.
material { archive = pkg, path = base .. "mat/bloom.mat", shader = "Zevo/Bloom", color = { 255, 255, 255 } }
material { archive = pkg, path = base .. "mat/occlusion.mat", shader = "Zevo/Occlusion", color = { 255, 255, 255 } }

-- The entry: root, entry and generator, the managers, the camera rig and the sun.
template { archive = pkg, path = base .. "prefab/entry.prefab", root = { name = "Zevo", components = {
  component(Zel .. "ZelGame", { ZelGamePath = asset(base .. "data/path.asset") }),
  component(Z .. "ZelGameEntry"),
  component(Z .. "ZelGameEntryGenFromPrefab"),
}, children = {
  { name = "Managers", children = {
    { name = "Bus", components = { component(Zel .. "DelegateMgr") } },
    { name = "Config", components = { component(Z .. "ConfigMgr", { gameVersion = "v0.0.1", levelCfgTextArr = tables }) } },
    { name = "Progress", components = { component(Z .. "ProgressMgr", { shadowDistance = 50, skyBox = asset(base .. "mat/sky.mat") }) } },
    { name = "Levels", components = { component(Z .. "ZevoLevelMgr") } },
    { name = "Colors", components = { component(Z .. "ZevoColorMgr", { colorPairs = {
      { groundColor = color(0.87, 0.77, 0.59, 1) }, { groundColor = color(0.55, 0.75, 0.9, 1) },
      { groundColor = color(0.7, 0.85, 0.55, 1) }, { groundColor = color(0.9, 0.65, 0.6, 1) } } }) } },
    { name = "Vfx", components = { component(Z .. "ZevoVfxMgr") } },
    -- The effects' pools keep their copies under "Pooled", inactive, while no one plays them.
    { name = "Pools", components = { component(Zel .. "ZelPoolMgr", { poolRefer = asset(base .. "data/pool_refer.asset"),
      root = ref("Managers/Pooled", "platform::Transform"),
      poolDefaultParent = ref("Managers/Pooled", "platform::Transform") }) } },
    { name = "Pooled", active = false },
    { name = "Texts", components = { component(Z .. "ZelLocalizeMgr") } },
    { name = "Sfx", components = { component(Z .. "UI::ZevoSfxMgr", { prefab = ref("Managers/Voice", "platform::AudioSource"),
      dict = { keyData = { "ball_shoot", "ball_strike", "ball_Holed", "Fail", "Wall_Not_Collision" },
               valueData = { asset(base .. "sfx/shoot.clip"), asset(base .. "sfx/strike.clip"), asset(base .. "sfx/holed.clip"),
                             asset(base .. "sfx/fail.clip"), asset(base .. "sfx/fail.clip") } } }) } },
    { name = "Voice", active = false, components = { component("platform::AudioSource") } },
    { name = "Input", components = { component(Z .. "InputMgr") } },
    { name = "Vibration", components = { component(Z .. "VibrationMgr") } },
    { name = "Camera", components = { component(Z .. "CameraMgr", { mainCam = ref("Rig/Main Camera", "platform::Camera") }) } },
    { name = "UI", components = { component(Z .. "UIMgr", {
      screenCanvas = ref("HUD", "platform::Canvas"), slotUIs = slotRefs,
      thisLevelIndexText = ref("HUD/Top/This", "platform::Text"),
      nextLevelIndexText = ref("HUD/Top/Next", "platform::Text"), popText = ref("HUD/Pop", "platform::Text"),
      helpBtn = ref("HUD/Help", "platform::Button") }) } },
  } },
  { name = "Rig", children = {
    { name = "Main Camera", position = vec3(0, 10, -7.5), rotation = vec3(50, 0, 0), tag = "MainCamera", components = {
      component("platform::Camera", { fieldOfView = 60, nearClipPlane = 0.3, farClipPlane = 200, depth = 10,
                                      clearFlags = 3, backgroundColor = color(0.35, 0.33, 0.36, 1) }),
      component(Z .. "BloomEffect", { BloomThreshold = 0.88, BloomAmount = 0.35, BloomSoftness = 0.3,
                                      BloomDiffusion = 0.7, material = asset(base .. "mat/bloom.mat") }),
      component(Z .. "OcclusionEffect", { Intensity = 0.8, Radius = 0.6, Area = 1,
                                          material = asset(base .. "mat/occlusion.mat") }) } } } },
  { name = "Sun", rotation = vec3(50, -30, 0), components = { component("platform::Light", { intensity = 1, shadows = 2,
                                                                                              shadowStrength = 0.6 }) } },
  hud,
} } }
