-- "Road builder", the sample vehicle race (VuvozIvarIrezovo), in the mini-game package: the game template (game
-- manager, camera, light, "UI" with the HUD, end views, hint and "guide", the table holder), the player's and the
-- AI's runner with the vehicle model and its five part sets, the flying-part pickups, the "part" and "level" tables,
-- and levels 1 to 3. A track runs along +z from its start point; each road piece is 12 m wide and 20 m long with a
-- side wall on either hand. Layers: 24 roads and walls, 25 runners, 26 obstacles, 27 pickups.
local pkg = "vehiclerace.ab"
archive { name = pkg, location = "offline", package = "MiniGamePackage" }
local base = "assets/raruzadevi/vuvozivarirezovo/"
local prefab = base .. "prefab/"
local NS = "mq::VuvozIvarIrezovo::"
local T = "platform::Transform"
local TERRAIN, PLAYER, OBSTACLE, COLLECTABLE = 24, 25, 26, 27
-- The race is played far below the host's own scene, so that its camera sees nothing of the host's world; the level
-- lies under the game root, and the runners' start positions are world positions.
local depth = -2000
local TagSlope, TagWater, TagSnow, TagNos, TagPushBox = "decoration", "desert", "decoration_scale", "wall_collider", "loweffect"

-- ---- Look: one palette, flat colours ----
local colours = {
  Roads_asphalt = {72, 78, 92}, Roads_stripe = {240, 236, 220}, wall = {232, 84, 70}, wall_top = {246, 242, 232},
  grass = {124, 176, 88}, water = {64, 148, 214}, snow = {238, 244, 250}, ice = {184, 220, 240},
  wood = {168, 116, 64}, steel = {150, 160, 172}, carbon = {46, 50, 60}, tyre = {36, 36, 42}, rim = {210, 214, 222},
  engine = {206, 160, 60}, Body_Color = {244, 196, 48}, car_red = {226, 64, 58}, car_blue = {58, 118, 222},
  car_green = {72, 182, 104}, obstacle = {250, 140, 40}, stripe_dark = {40, 40, 48}, nitro = {60, 214, 226},
  box = {196, 150, 92}, skin = {246, 208, 170}, shirt = {66, 112, 200}, shirt_ai = {214, 70, 96}, finish = {250, 250, 250},
  upgrade = {70, 220, 110}, downgrade = {236, 70, 70}, arrow = {255, 220, 70}, ramp = {96, 102, 116}, pole = {90, 90, 100},
}
local names = {}
for name in pairs(colours) do names[#names + 1] = name end
table.sort(names)
for _, name in ipairs(names) do
  material { archive = pkg, path = base .. "materials/" .. name .. ".mat", color = colours[name] }
end
material { archive = pkg, path = base .. "materials/particle.mat", shader = "Unlit/Transparent", color = {255, 255, 255} }
local function mat(name) return asset(base .. "materials/" .. name .. ".mat") end
for _, m in ipairs({ "cube", "cylinder", "sphere", "cone" }) do
  mesh { archive = pkg, path = base .. "meshes/" .. m .. ".mesh", primitive = m, segments = m == "cube" and nil or 10 }
end
local function meshOf(m) return asset(base .. "meshes/" .. m .. ".mesh") end

-- Track objects of one kind get numbered names after the first, so that no two siblings share a name.
local seen = {}
local function unique(name)
  seen[name] = (seen[name] or 0) + 1
  return seen[name] == 1 and name or (name .. seen[name])
end
local function node(name, position, components, children, extra)
  local n = { name = name, position = position or vec3(0, 0, 0), components = components or {}, children = children or {} }
  for k, v in pairs(extra or {}) do n[k] = v end
  return n
end
-- A coloured primitive: `size` is its scale.
local function part(name, m, colour, at, size, extra)
  local e = { scale = size }
  for k, v in pairs(extra or {}) do e[k] = v end
  return node(name, at, { component("platform::MeshRenderer", { mesh = meshOf(m), material = mat(colour) }) }, {}, e)
end
local function boxCollider(size, center, trigger)
  return component("platform::BoxCollider", { size = size, center = center or vec3(0, 0, 0), isTrigger = trigger or false })
end
local function c(rgb, a) return color(rgb[1] / 255, rgb[2] / 255, rgb[3] / 255, a or 1) end
local function particles(name, at, fields, extra)
  local f = { loop = true, playOnAwake = false, duration = 1, rateOverTime = 30, startLifetime = vec2(0.3, 0.6),
              startSpeed = vec2(2, 4), startSize = vec2(0.2, 0.4), startColor = color(1, 1, 1, 1),
              endColor = color(1, 1, 1, 0), endSize = 0.2, shape = 1, radius = 0.3, simulationSpace = 1 }
  for k, v in pairs(fields or {}) do f[k] = v end
  return node(name, at, { component("platform::ParticleSystem", f),
                          component("platform::ParticleSystemRenderer", { material = mat("particle") }) }, {}, extra)
end

-- ---- The tables ----
local partRows = {
  -- id, level, kind, HUD speed, movement speed, flying model, knock-off priority
  {101, 1, 1, 10, 2, "FramePart1", 1}, {102, 2, 1, 20, 4, "FramePart2", 1}, {103, 3, 1, 30, 6, "FramePart3", 1},
  {201, 1, 2, 8, 2, "WheelPart1", 2}, {202, 2, 2, 16, 4, "WheelPart2", 2}, {203, 3, 2, 24, 6, "WheelPart3", 2},
  {301, 1, 3, 15, 3, "EnginePart1", 3}, {302, 2, 3, 30, 6, "EnginePart2", 3}, {303, 3, 3, 45, 9, "EnginePart3", 3},
  {401, 1, 4, 10, 2, "BodyPart3", 4}, {402, 2, 4, 20, 4, "BodyPart5", 4},
  {501, 4, 5, 10, 3, "PropellerPart", 0}, {601, 4, 6, 10, 3, "SkisPart", 0},
  {701, 5, 7, 10, 3, "TracksPart", 0}, {801, 5, 8, 10, 3, "PloughPart", 0},
}
local partById = {}
local lines = { "note,desc,id,lv,type,ui_speed,actual_speed,model,priority", "text,text,int,int,int,int,int,text,int",
                "-,-,part id,part level,part kind,HUD speed,speed,flying model,knock-off order", "#,#,#,#,#,#,#,#,#" }
for _, r in ipairs(partRows) do
  partById[r[1]] = r
  lines[#lines + 1] = ",," .. table.concat(r, ",")
end
text { archive = pkg, path = base .. "tables/part.txt", text = table.concat(lines, "\n") .. "\n" }
local levelRows = {
  -- id, template, AI speed %, AI pick-up %, AI dodge %, sky, fog, difficulty, AI adapts its speed
  {1, "Level1", 100, 0, 0, "A9DCF2", "D8EEF6", 1, 0},
  {2, "Level2", 96, 70, 80, "F4C9A0", "F8E2C8", 2, 1},
  {3, "Level3", 100, 0, 0, "B9CCE6", "E4ECF6", 3, 0},
}
lines = { "note,desc,id,lv,ai_speed,ai_collect_pro,ai_avoid_pro,camera_color,fog_color,difficulty,ai_action",
          "text,text,int,text,int,int,int,text,text,int,int", "-,-,level,template,ai speed,pick-up,dodge,sky,fog,-,adapts",
          "#,#,#,#,#,#,#,#,#,#,#" }
for _, r in ipairs(levelRows) do lines[#lines + 1] = ",," .. table.concat(r, ",") end
text { archive = pkg, path = base .. "tables/level.txt", text = table.concat(lines, "\n") .. "\n" }

-- ---- Vehicle parts ----
-- A wheel pair across the axle: "LeftWheel" and "RightWheel" spread apart when the pair is built on.
local function wheels(name, z, colour, big)
  local r = big and 1.05 or 0.9
  local function wheel(side, x)
    return node(side, vec3(x, 0, 0), { component("platform::MeshRenderer", { mesh = meshOf("cylinder"), material = mat("tyre") }) },
      { part("Rim", "cylinder", colour, vec3(0, 0, 0), vec3(0.55, 1.1, 0.55)) },
      { rotation = vec3(0, 0, 90), scale = vec3(r, 0.35, r) })
  end
  return node(name, vec3(0, 0.5, z), {}, { wheel("LeftWheel", -1.05), wheel("RightWheel", 1.05) }, { active = false })
end
local function setParts(level, colour)
  if level <= 3 then
    return {
      node("Frame", vec3(0, 0.75, 0), {}, {
        part("Deck", "cube", colour, vec3(0, 0, 0), vec3(1.7, 0.25, 3.4)),
        part("Beam", "cube", colour, vec3(0, -0.2, 0), vec3(0.4, 0.2, 3.6)),
      }, { active = false }),
      node("Engine", vec3(0, 1.2, -1.1), {}, {
        part("Block", "cube", "engine", vec3(0, 0, 0), vec3(1.1, 0.6, 0.9)),
        part("Pipe", "cylinder", colour, vec3(0.35, 0.15, -0.55), vec3(0.22, 0.4, 0.22), { rotation = vec3(90, 0, 0) }),
        part("Pipe2", "cylinder", colour, vec3(-0.35, 0.15, -0.55), vec3(0.22, 0.4, 0.22), { rotation = vec3(90, 0, 0) }),
      }, { active = false }),
      wheels("WheelFront", 1.25, colour, level == 3), wheels("WheelBack", -1.25, colour, level == 3),
    }
  elseif level == 4 then
    return {
      node("Propeller", vec3(0, 0.8, -2.1), {}, {
        part("Hub", "cylinder", "steel", vec3(0, 0, 0), vec3(0.35, 0.3, 0.35), { rotation = vec3(90, 0, 0) }),
        part("Blade", "cube", colour, vec3(0, 0, -0.2), vec3(1.4, 0.2, 0.08)),
        part("Blade2", "cube", colour, vec3(0, 0, -0.2), vec3(0.2, 1.4, 0.08)),
      }, { active = false }),
      node("Skis", vec3(0, 0.12, 0), {}, {
        part("Left", "cube", colour, vec3(-0.8, 0, 0.2), vec3(0.45, 0.16, 4.2)),
        part("Right", "cube", colour, vec3(0.8, 0, 0.2), vec3(0.45, 0.16, 4.2)),
      }, { active = false }),
    }
  end
  return {
    node("Tracks", vec3(0, 0.45, 0), {}, {
      part("Left", "cube", "tyre", vec3(-1.05, 0, 0), vec3(0.5, 0.7, 3.6)),
      part("Right", "cube", "tyre", vec3(1.05, 0, 0), vec3(0.5, 0.7, 3.6)),
      part("LeftBand", "cube", colour, vec3(-1.05, 0.36, 0), vec3(0.52, 0.06, 3.4)),
      part("RightBand", "cube", colour, vec3(1.05, 0.36, 0), vec3(0.52, 0.06, 3.4)),
    }, { active = false }),
    node("Plough", vec3(0, 0.55, 2.2), {}, {
      part("Blade", "cube", colour, vec3(0, 0, 0), vec3(2.6, 0.8, 0.2), { rotation = vec3(-20, 0, 0) }),
      part("Arm", "cube", "steel", vec3(0, 0.1, -0.35), vec3(0.3, 0.2, 0.7)),
    }, { active = false }),
  }
end
local setNames = { "Wooden", "Steel", "Carbon", "Water", "Snow" }
local setColours = { "wood", "steel", "carbon", "water", "ice" }
-- The body models; the first renderer of each carries the colour slot "Body_Color".
local function bodies()
  return node("Bodies", nil, {}, {
    node("BodyPart3", vec3(0, 1.45, 0.2), { component("platform::MeshRenderer", { mesh = meshOf("cube"),
      material = mat("Body_Color") }) }, {
      part("Cab", "cube", "stripe_dark", vec3(0, 0.55, -0.15), vec3(0.8, 0.6, 0.4)),
    }, { scale = vec3(2, 0.7, 3), active = false }),
    node("BodyPart5", vec3(0, 1.35, 0.1), { component("platform::MeshRenderer", { mesh = meshOf("cube"),
      material = mat("Body_Color") }) }, {
      part("Nose", "cube", "stripe_dark", vec3(0, -0.1, 0.52), vec3(0.9, 0.5, 0.1)),
      part("Spoiler", "cube", "stripe_dark", vec3(0, 0.9, -0.5), vec3(1.05, 0.15, 0.15)),
    }, { scale = vec3(2.1, 0.55, 3.6), active = false }),
  }, { active = false })
end
-- The rider, built at 1/150 of its size: the vehicle view scales it up to 150 without a body and to 120 with one.
local function rider(shirt)
  local k = 1 / 150
  local function s(x, y, z) return vec3(x * k, y * k, z * k) end
  return node("Stickman_Citizen", vec3(0, 0.95, -0.1), {}, {
    part("Body", "cylinder", shirt, s(0, 0.75, 0), s(0.55, 0.55, 0.4)),
    part("Head", "sphere", "skin", s(0, 1.55, 0), s(0.55, 0.55, 0.55)),
    part("LeftArm", "cube", shirt, s(-0.38, 0.9, 0.2), s(0.16, 0.16, 0.7), { rotation = vec3(20, 0, 0) }),
    part("RightArm", "cube", shirt, s(0.38, 0.9, 0.2), s(0.16, 0.16, 0.7), { rotation = vec3(20, 0, 0) }),
    part("Legs", "cube", "stripe_dark", s(0, 0.15, 0.2), s(0.5, 0.3, 0.7)),
  }, { scale = vec3(150, 150, 150) })
end
local function vehicle(shirt)
  local children = {}
  for i, name in ipairs(setNames) do children[#children + 1] = node(name, nil, {}, setParts(i, setColours[i]), { active = false }) end
  children[#children + 1] = bodies()
  children[#children + 1] = node("Arrow", vec3(0, 0.3, 2.6), {}, {
    part("Tip", "cone", "arrow", vec3(0, 0, 0.3), vec3(0.9, 0.6, 0.9), { rotation = vec3(90, 0, 0) }),
  })
  children[#children + 1] = rider(shirt)
  return node("Vehicle", nil, { component(NS .. "VehicleController") }, children)
end

-- ---- Runners ----
local function sources()
  local list = {}
  for _, s in ipairs({ { "Pickup", "pickup" }, { "Nitro", "nitro" }, { "Hit", "hit" } }) do
    list[#list + 1] = node(s[1], nil, { component("platform::AudioSource", { clip = asset(base .. "sounds/" .. s[2] .. ".clip") }) })
  end
  return node("Audio", nil, {}, list)
end
clip { archive = pkg, path = base .. "sounds/pickup.clip", wave = "tone", hz = 660, to_hz = 990, seconds = 0.16, volume = 0.35 }
clip { archive = pkg, path = base .. "sounds/nitro.clip", wave = "noise", seconds = 0.5, release = 0.4, volume = 0.3, seed = 3 }
clip { archive = pkg, path = base .. "sounds/hit.clip", wave = "square", hz = 180, to_hz = 90, seconds = 0.3, volume = 0.3 }
clip { archive = pkg, path = base .. "sounds/gate.clip", wave = "tone", hz = 523, to_hz = 784, seconds = 0.25, volume = 0.3 }
clip { archive = pkg, path = base .. "sounds/win.clip", wave = "notes", hz = 523, notes = 5, seconds = 1.2, volume = 0.4 }
clip { archive = pkg, path = base .. "sounds/lose.clip", wave = "square", hz = 330, to_hz = 140, seconds = 0.8, volume = 0.3 }
clip { archive = pkg, path = base .. "sounds/turn.clip", wave = "noise", seconds = 0.6, release = 0.5, volume = 0.2, seed = 9 }

local function runner(name, ai)
  local components = {
    component(NS .. "Player", { moveSpeed = 14, UISpeed = 60, nosCoefficient = 1.6, nosTime = 2.5, invincibleTime = 3,
                                maxRotate = 30, maxMouseDistance = 160, rotateBackTime = 0.25,
                                runnerType = ai and 1 or 0, pushBoxForce = 6 }),
    component(NS .. "PlayerMove", { turnSpeed = 16, turnTime = 1.2 }),
    component(NS .. "PlayerCollectable"),
    component("platform::CharacterController", { center = vec3(0, 1.1, 0), radius = 1, height = 2.2, slopeLimit = 40,
                                                 stepOffset = 0.4 }),
    component(NS .. "PlayerAudioManager", { collectable = ref("Audio/Pickup", "platform::AudioSource"),
                                            nos = ref("Audio/Nitro", "platform::AudioSource"),
                                            obstacle = ref("Audio/Hit", "platform::AudioSource") }),
  }
  local children = { vehicle(ai and "shirt_ai" or "shirt"), node("FadeOut", nil, {
    component(NS .. "PlayerFadeOut", { fadeOutValue = 0.35, deltaFadeOutValue = 2.5 }) }),
    node("Model", nil, { component(NS .. "PlayerAnimator") }), sources() }
  if ai then
    components[#components + 1] = component(NS .. "AIPlayer", { warmingDistance = 16 })
  else
    components[#components + 1] = component(NS .. "PlayerEffectController", {
      waterUp = { ref("WaterParticles/Up") }, waterDown = { ref("WaterParticles/Down") },
      snowUp = { ref("SnowParticles/Up") }, snowDown = { ref("SnowParticles/Down") } })
    children[#children + 1] = node("UpDown Particles", vec3(0, 1, 0), {}, {
      particles("FX_Direction_Arrows_02 Upgrade", vec3(0, 0.5, 0), { loop = false, duration = 0.5, rateOverTime = 0,
        bursts = { vec2(0, 14) }, startColor = c(colours.upgrade), startSpeed = vec2(3, 5), shape = 3, angle = 15 }),
      node("FX_RainbowGlow_01", nil, {}, {
        particles("Glow", nil, { loop = false, duration = 0.4, rateOverTime = 0, bursts = { vec2(0, 24) },
          startColor = c(colours.arrow), radius = 1.4, startSpeed = vec2(0.5, 1.5), startSize = vec2(0.3, 0.6) }),
      }),
    })
    children[#children + 1] = particles("Turn Drift Particles", vec3(0, 0.2, -1.8), { rateOverTime = 60,
      startColor = color(0.9, 0.9, 0.92, 0.8), startSpeed = vec2(1, 2.5), startSize = vec2(0.4, 0.9), endSize = 2 })
    children[#children + 1] = node("NosParticles", vec3(0, 1.1, -2.0), {}, {
      particles("Flame", nil, { rateOverTime = 70, startColor = c(colours.nitro), endColor = color(0.2, 0.3, 1, 0),
        startSpeed = vec2(5, 8), shape = 3, angle = 8, radius = 0.25 }, { rotation = vec3(180, 0, 0) }),
    }, { active = false })
    children[#children + 1] = node("WaterParticles", vec3(0, 0.2, 0), {}, {
      particles("Up", vec3(0, 0, -2), { startColor = c(colours.snow), startSpeed = vec2(2, 4), rateOverTime = 40 }),
      particles("Down", nil, { startColor = c(colours.water), startSpeed = vec2(3, 6), rateOverTime = 60, radius = 1.2 }),
    })
    children[#children + 1] = node("SnowParticles", vec3(0, 0.2, 0), {}, {
      particles("Up", vec3(0, 0, -2), { startColor = c(colours.snow), rateOverTime = 40 }),
      particles("Down", nil, { startColor = c(colours.ice), rateOverTime = 60, radius = 1.2 }),
    })
  end
  template { archive = pkg, path = prefab .. "elements/" .. name .. ".prefab",
             root = node(ai and "AiRunner" or "Runner", nil, components, children, { layer = PLAYER }) }
end
runner("runner", false)
runner("airunner", true)

-- ---- Track objects ----
-- A pickup of a part: a small model of the part over a glowing pad, with its up and down markers.
local function partModel(id)
  local r = partById[id]
  local kind, level = r[3], r[2]
  local colour = setColours[level]
  if kind == 1 then return part("Model", "cube", colour, vec3(0, 1, 0), vec3(1.8, 0.3, 2.4)) end
  if kind == 2 then return part("Model", "cylinder", "tyre", vec3(0, 1.1, 0), vec3(1.2, 0.4, 1.2), { rotation = vec3(0, 0, 90) }) end
  if kind == 3 then return part("Model", "cube", "engine", vec3(0, 1, 0), vec3(1.2, 0.8, 1)) end
  if kind == 4 then
    return part("Model", "cube", id == 401 and "car_red" or "car_blue", vec3(0, 1.1, 0), vec3(1.8, 0.7, 2.4))
  end
  if kind == 5 then return part("Model", "cube", "water", vec3(0, 1.1, 0), vec3(1.4, 1.4, 0.2)) end
  if kind == 6 then return part("Model", "cube", "water", vec3(0, 0.8, 0), vec3(1.6, 0.2, 2.6)) end
  if kind == 7 then return part("Model", "cube", "tyre", vec3(0, 1, 0), vec3(1.8, 0.7, 2.6)) end
  return part("Model", "cube", "ice", vec3(0, 1, 0), vec3(2.4, 0.8, 0.3))
end
local bodyNames = { [401] = "BodyPart3", [402] = "BodyPart5" }
local function pickup(id, at)
  return node(unique("Part" .. id), at, {
    component(NS .. "Collectable", { configId = id, partName = bodyNames[id] or "" }),
    boxCollider(vec3(2.6, 2.5, 2.6), vec3(0, 1.2, 0), true),
  }, {
    partModel(id),
    part("Pad", "cylinder", setColours[partById[id][2]], vec3(0, 0.05, 0), vec3(2.4, 0.05, 2.4)),
    part("Upgrade", "cone", "upgrade", vec3(0, 2.6, 0), vec3(0.6, 0.5, 0.6), { active = false }),
    part("Downgrade", "cone", "downgrade", vec3(0, 2.6, 0), vec3(0.6, 0.5, 0.6), { active = false, rotation = vec3(180, 0, 0) }),
  }, { layer = COLLECTABLE })
end
-- The flying parts: a knocked-off part lands ahead as an ordinary pickup.
for _, r in ipairs(partRows) do
  if r[3] <= 4 then
    template { archive = pkg, path = prefab .. "elements/obstacles/collectable/" .. string.lower(r[6]) .. ".prefab",
               root = pickup(r[1], nil) }
  end
end
local function nitro(at)
  return node(unique("Nitro"), at, { component(NS .. "NosBottle"), boxCollider(vec3(2.4, 2.5, 2.4), vec3(0, 1.2, 0), true) }, {
    part("Bottle", "cylinder", "nitro", vec3(0, 1.1, 0), vec3(0.8, 0.8, 0.8)),
    part("Cap", "cylinder", "steel", vec3(0, 2, 0), vec3(0.4, 0.15, 0.4)),
  }, { layer = COLLECTABLE, tag = TagNos })
end
-- A barrier across part of the road.
local function barrier(at, width, turn)
  return node(unique("Barrier"), at, { component(NS .. "CommonObstacle"), boxCollider(vec3(width, 2, 1), vec3(0, 1, 0), true) }, {
    part("Board", "cube", "obstacle", vec3(0, 1.1, 0), vec3(width, 0.8, 0.4)),
    part("Stripe", "cube", "stripe_dark", vec3(0, 1.1, -0.21), vec3(width * 0.3, 0.8, 0.02)),
    part("LegL", "cube", "pole", vec3(-width / 2 + 0.3, 0.4, 0), vec3(0.2, 0.8, 0.2)),
    part("LegR", "cube", "pole", vec3(width / 2 - 0.3, 0.4, 0), vec3(0.2, 0.8, 0.2)),
  }, { layer = OBSTACLE, rotation = turn or vec3(0, 0, 0) })
end
local function crate(at)
  return node(unique("Crate"), at, { component(NS .. "Box"), boxCollider(vec3(2.2, 2.2, 2.2), vec3(0, 1.1, 0), true) }, {
    part("Body", "cube", "box", vec3(0, 1.1, 0), vec3(2, 2, 2)),
    particles("Burst", vec3(0, 1.1, 0), { loop = false, duration = 0.6, rateOverTime = 0, bursts = { vec2(0, 30) },
      startColor = c(colours.box), startSpeed = vec2(4, 8), startSize = vec2(0.3, 0.6), gravityModifier = 1 }),
  }, { layer = OBSTACLE })
end
local function pushBox(at)
  return node(unique("PushBox"), at, { component(NS .. "PushBox"), boxCollider(vec3(2, 2, 2)),
    component("platform::Rigidbody", { mass = 2, drag = 0.5 }) }, {
    part("Body", "cube", "box", vec3(0, 0, 0), vec3(2, 2, 2)),
    part("Band", "cube", "wood", vec3(0, 0, 0), vec3(2.04, 0.3, 2.04)),
  }, { layer = OBSTACLE, tag = TagPushBox })
end
local function tottem(at, distance)
  return node(unique("Tottem"), at, { component(NS .. "RotatingTottem", { isLeftRight = false, moveDistance = distance, time = 1.6 }),
    component(NS .. "CommonObstacle"), boxCollider(vec3(3.2, 2.4, 0.8), vec3(0, 1.2, 0), true) }, {
    part("Post", "cylinder", "pole", vec3(0, 1, 0), vec3(0.5, 1, 0.5)),
    part("Arm", "cube", "obstacle", vec3(0, 1.8, 0), vec3(3.2, 0.4, 0.4)),
  }, { layer = OBSTACLE })
end
local function gate(at, colour)
  return node(unique("Gate_" .. colour), at, { component(NS .. "GateColor", { colorMaterial = mat(colour) }),
    component("platform::AudioSource", { clip = asset(base .. "sounds/gate.clip") }),
    boxCollider(vec3(10, 4, 1), vec3(0, 2, 0), true) }, {
    part("PostL", "cube", colour, vec3(-5.2, 2.2, 0), vec3(0.5, 4.4, 0.5)),
    part("PostR", "cube", colour, vec3(5.2, 2.2, 0), vec3(0.5, 4.4, 0.5)),
    part("Top", "cube", colour, vec3(0, 4.5, 0), vec3(10.9, 0.4, 0.5)),
  })
end
local function finish(at, turn)
  local squares = {}
  for i = 0, 9 do
    squares[#squares + 1] = part("Check" .. i, "cube", i % 2 == 0 and "finish" or "stripe_dark", vec3(-5.4 + i * 1.2, 0.02, 0), vec3(1.2, 0.04, 1.2))
  end
  squares[#squares + 1] = part("PostL", "cube", "pole", vec3(-6.1, 2.5, 0), vec3(0.4, 5, 0.4))
  squares[#squares + 1] = part("PostR", "cube", "pole", vec3(6.1, 2.5, 0), vec3(0.4, 5, 0.4))
  squares[#squares + 1] = part("Banner", "cube", "finish", vec3(0, 5, 0), vec3(12.6, 1, 0.3))
  squares[#squares + 1] = node("Confetti", vec3(0, 5, 0), {}, {
    particles("Bits", nil, { loop = false, duration = 1, rateOverTime = 0, bursts = { vec2(0, 60) }, radius = 5,
      startColor = c(colours.arrow), startSpeed = vec2(2, 6), gravityModifier = 0.6 }),
    node("Trigger", nil, { component(NS .. "GateParticleTrigger"), boxCollider(vec3(12, 6, 1), vec3(0, -2, 0), true) }),
  })
  return node("Finish", at, { component(NS .. "EndTrigger"), boxCollider(vec3(12, 6, 1), vec3(0, 3, 0), true) }, squares,
              { rotation = turn or vec3(0, 0, 0) })
end
local function zone(name, kind, at, tag, size, turn)
  return node(name, at, { component(NS .. kind), boxCollider(size or vec3(12, 6, 1), vec3(0, 3, 0), true) }, {},
              { tag = tag, rotation = turn or vec3(0, 0, 0) })
end
local function stands(at)
  local people = {}
  for i = 0, 5 do
    people[#people + 1] = node("Fan" .. i, vec3(0, 1.4, -5 + i * 2), { component(NS .. "StandsPeopleComponent") }, {
      part("Body", "cylinder", i % 2 == 0 and "shirt" or "car_red", vec3(0, 0, 0), vec3(0.8, 0.7, 0.8)),
      part("Head", "sphere", "skin", vec3(0, 1, 0), vec3(0.7, 0.7, 0.7)),
    })
  end
  return node(unique("Stands"), at, {}, { part("Bench", "cube", "wood", vec3(0, 0.5, 0), vec3(2, 1, 13)), table.unpack(people) })
end

-- A road piece of 20 m along its own z; `surface` is its material; walls on both hands (the level tags them).
local function road(name, at, surface, turn, extra)
  local children = {
    part("Surface", "cube", surface, vec3(0, -0.25, 0), vec3(12, 0.5, 20)),
    part("Stripe", "cube", surface == "Roads_asphalt" and "Roads_stripe" or surface, vec3(0, 0.01, 0), vec3(0.3, 0.02, 8)),
  }
  for _, side in ipairs({ { "Left Wall", -6.3 }, { "Right Wall", 6.3 } }) do
    if extra and extra.open == side[1] then goto continue end
    children[#children + 1] = node(side[1], vec3(side[2], 0.6, 0), { boxCollider(vec3(0.6, 1.2, 20)) }, {
      part("Body", "cube", "wall", vec3(0, 0, 0), vec3(0.6, 1.2, 20)),
      part("Top", "cube", "wall_top", vec3(0, 0.62, 0), vec3(0.64, 0.06, 20)),
    }, { layer = TERRAIN })
    ::continue::
  end
  local e = { layer = TERRAIN, rotation = turn or vec3(0, 0, 0) }
  for k, v in pairs(extra or {}) do
    if k ~= "open" then e[k] = v end
  end
  return node(name, at, { component(NS .. "Road"), boxCollider(vec3(12, 0.5, 20), vec3(0, -0.25, 0)) }, children, e)
end
-- A ramp up onto a raised stretch and back down: the slope surfaces carry the slope tag; a trigger marks the top.
local function ramp(name, at, up)
  local angle = up and -14 or 14
  return node(name, at, {}, {
    node("Slope", vec3(0, 1.2, 0), { boxCollider(vec3(11.9, 0.4, 10.3)) }, {
      part("Body", "cube", "ramp", vec3(0, 0, 0), vec3(11.9, 0.4, 10.3)),
    }, { layer = TERRAIN, tag = TagSlope, rotation = vec3(angle, 0, 0) }),
  })
end
local function plateau(at)
  return node("Plateau", at, { boxCollider(vec3(11.9, 0.4, 10)) }, {
    part("Body", "cube", "ramp", vec3(0, 0, 0), vec3(11.9, 0.4, 10)),
  }, { layer = TERRAIN })
end

local function level(n, ai, roads, objects, extra)
  local children = {
    node("Start", vec3(0, 0, 0)),
    node("Roads", nil, {}, roads),
    part("Ground", "cube", "grass", vec3(0, -0.6, 200), vec3(400, 0.2, 600)),
    node("Fall", vec3(0, -12, 150), { component(NS .. "DeathTrigger"), boxCollider(vec3(600, 2, 600), nil, true) }),
  }
  for _, o in ipairs(objects) do children[#children + 1] = o end
  template { archive = pkg, path = prefab .. "levels/level" .. n .. ".prefab", root = node("Level" .. n, nil, {
    component(NS .. "Level", { startPoint = ref("Start", T), isAiLevel = ai,
                               playerPosition = ai and vec3(-3, depth + 0.2, 4) or vec3(0, depth + 0.2, 4),
                               aiPosition = vec3(3, depth + 0.2, 4) }),
  }, children) }
end
local function straight(count, first)
  local list = {}
  for i = 0, count - 1 do list[#list + 1] = road("Road" .. (first + i), vec3(0, 0, 10 + 20 * (first + i)), "Roads_asphalt") end
  return list
end

-- Level 1: parts to build the vehicle, a nitro bottle, barriers, a colour gate, a ramp, push boxes and the finish.
for k in pairs(seen) do seen[k] = nil end
level(1, false, straight(12, 0), {
  pickup(101, vec3(-2.5, 0, 22)), pickup(201, vec3(2.5, 0, 34)), pickup(201, vec3(-2.5, 0, 46)),
  pickup(301, vec3(0, 0, 58)), pickup(401, vec3(3, 0, 72)),
  barrier(vec3(-3, 0, 84), 5), gate(vec3(0, 0, 96), "car_green"), nitro(vec3(2.5, 0, 106)),
  ramp("RampUp", vec3(0, 0, 125), true), plateau(vec3(0, 2.45, 135)),
  zone("SlopeTop", "SlopeTrigger", vec3(0, 2.6, 131), nil, vec3(12, 4, 1)), ramp("RampDown", vec3(0, 0, 145), false),
  pickup(102, vec3(-2.5, 0, 160)), pushBox(vec3(2.5, 1, 172)), pushBox(vec3(-2.5, 1, 182)),
  crate(vec3(2.5, 0, 196)), pickup(302, vec3(0, 0, 208)), barrier(vec3(3, 0, 218), 5),
  finish(vec3(0, 0, 232)), stands(vec3(-10, 0, 230)), stands(vec3(10, 0, 230)),
})
-- Level 2: the AI rival races along; moving obstacles and a colour gate.
for k in pairs(seen) do seen[k] = nil end
level(2, true, straight(14, 0), {
  pickup(101, vec3(-3, 0, 18)), pickup(101, vec3(3, 0, 18)), pickup(201, vec3(-3, 0, 30)), pickup(201, vec3(3, 0, 30)),
  pickup(202, vec3(-3, 0, 44)), pickup(301, vec3(3, 0, 44)), nitro(vec3(-3, 0, 58)), pickup(302, vec3(3, 0, 62)),
  tottem(vec3(-4, 0, 78), 8), barrier(vec3(3.5, 0, 96), 4), gate(vec3(0, 0, 110), "car_blue"),
  pickup(401, vec3(-3, 0, 124)), pickup(402, vec3(3, 0, 124)), crate(vec3(-3, 0, 140)), tottem(vec3(-4, 0, 160), 8),
  pickup(103, vec3(3, 0, 176)), pickup(303, vec3(-3, 0, 190)), nitro(vec3(3, 0, 204)), barrier(vec3(-3.5, 0, 222), 4),
  pushBox(vec3(3, 1, 240)), finish(vec3(0, 0, 268)), stands(vec3(-10, 0, 262)), stands(vec3(10, 0, 262)),
})
-- Level 3: water with skis and a propeller, a turn to the right, then snow with tracks and a plough.
for k in pairs(seen) do seen[k] = nil end
local east = vec3(0, 90, 0)
local roads3 = straight(5, 0)
for i = 5, 6 do roads3[#roads3 + 1] = road("Water" .. i, vec3(0, 0, 10 + 20 * i), "water", nil, { tag = TagWater }) end
roads3[#roads3 + 1] = road("Road7", vec3(0, 0, 150), "Roads_asphalt")
roads3[#roads3 + 1] = road("Corner", vec3(0, 0, 170), "Roads_asphalt", nil, { open = "Right Wall" })
for i = 1, 6 do
  local snowy = i >= 3 and i <= 5
  roads3[#roads3 + 1] = road(snowy and ("Snow" .. i) or ("East" .. i), vec3(-4 + 20 * i, 0, 170),
                             snowy and "snow" or "Roads_asphalt", east)
end
level(3, false, roads3, {
  pickup(101, vec3(-2.5, 0, 20)), pickup(201, vec3(2.5, 0, 32)), pickup(201, vec3(-2.5, 0, 44)),
  pickup(601, vec3(2.5, 0, 60)), pickup(501, vec3(-2.5, 0, 76)),
  zone("WaterIn", "WaterSnowTrigger", vec3(0, 0, 100), TagWater), zone("WaterOut", "EndWaterSnowTrigger", vec3(0, 0, 141), TagWater),
  node("TurnRight", vec3(0, 0, 158), { component(NS .. "TurnAroundTrigger", { turnType = 1 }),
    component("platform::AudioSource", { clip = asset(base .. "sounds/turn.clip") }), boxCollider(vec3(12, 6, 2), vec3(0, 3, 0), true) }),
  pickup(701, vec3(24, 0, 172.5)), pickup(801, vec3(34, 0, 167.5)),
  zone("SnowIn", "WaterSnowTrigger", vec3(46, 0, 170), TagSnow, nil, east),
  zone("SnowOut", "EndWaterSnowTrigger", vec3(106, 0, 170), TagSnow, nil, east),
  nitro(vec3(76, 0, 168)), barrier(vec3(90, 0, 173), 5, east),
  finish(vec3(112, 0, 170), east),
})

-- ---- The game template: tables, camera, light and the UI ----
texture { archive = pkg, path = base .. "pictures/white.png", width = 4, height = 4, color = {255, 255, 255} }
sprite { archive = pkg, path = base .. "pictures/white.sprite", texture = base .. "pictures/white.png" }
local white = asset(base .. "pictures/white.sprite")
local ink, paper = {34, 38, 52}, {250, 246, 236}
local middle = 4
local function ui(name, anchorMin, anchorMax, at, size, components, children, extra)
  local n = { name = name, ui = true, anchorMin = anchorMin or vec2(0.5, 0.5), anchorMax = anchorMax or vec2(0.5, 0.5),
              anchoredPosition = at or vec2(0, 0), sizeDelta = size or vec2(100, 100), components = components or {},
              children = children or {} }
  for k, v in pairs(extra or {}) do n[k] = v end
  return n
end
local function label(name, at, size, text, fontSize, colour, extra)
  return ui(name, nil, nil, at, size, { component("platform::Text", { text = text, fontSize = fontSize, color = colour,
                                                                     alignment = middle }) }, {}, extra)
end
local function panel(colour, alpha) return component("platform::Image", { sprite = white, color = c(colour, alpha) }) end
local function button(name, anchor, at, text)
  return ui(name, anchor, anchor, at, vec2(150, 70), { panel(ink, 0.8), component("platform::Button") }, {
    label("Label", nil, vec2(150, 70), text, 28, c(paper)),
  })
end
local function endView(name, endType, title, subtitle, colour, clipName)
  return ui(name, vec2(0, 0), vec2(1, 1), nil, vec2(0, 0), {
    component(NS .. "GameEndView", { EndType = endType }),
    component("platform::AudioSource", { clip = asset(base .. "sounds/" .. clipName .. ".clip") }),
  }, {
    ui("Shade", vec2(0, 0), vec2(1, 1), nil, vec2(0, 0), { panel(ink, 0.35) }),
    ui("Panel", nil, nil, vec2(0, 80), vec2(560, 300), { panel(colour, 0.95),
      component(NS .. "ViewTweenAnimation", { fromScale = 0.3, duration = 0.35, hold = 2.6 }) }, {
      label("Title", vec2(0, 40), vec2(540, 130), title, 64, c(paper)),
      label("Subtitle", vec2(0, -70), vec2(540, 60), subtitle, 32, c(paper, 0.9)),
    }),
  })
end
local hudUi = ui("UI", vec2(0, 0), vec2(1, 1), nil, vec2(0, 0), { component("platform::Canvas", { sortingOrder = 5 }) }, {
  ui("HUD", vec2(0, 0), vec2(1, 1), nil, vec2(0, 0), {
    component(NS .. "LevelView", { levelText = ref("UI/HUD/Level/Number", "platform::Text"),
      speedText = ref("UI/HUD/Speed/Number", "platform::Text"), speedGroup = ref("UI/HUD/Speed/Unit", "platform::Text"),
      progressBg = ref("UI/HUD/Progress", "platform::UiRect"), progressBar = ref("UI/HUD/Progress/Bar", "platform::UiRect"),
      resetButton = ref("UI/HUD/Reset", "platform::Button"), backButton = ref("UI/HUD/Back", "platform::Button") }),
  }, {
    ui("Level", vec2(0.5, 1), vec2(0.5, 1), vec2(0, -70), vec2(220, 80), { panel(ink, 0.8) }, {
      label("Caption", vec2(-50, 0), vec2(120, 80), "LEVEL", 24, c(colours.arrow)),
      label("Number", vec2(55, 0), vec2(90, 80), "", 44, c(paper)),
    }),
    ui("Progress", vec2(0.5, 1), vec2(0.5, 1), vec2(0, -140), vec2(480, 22), { panel(ink, 0.6) }, {
      ui("Bar", vec2(0, 0), vec2(0, 1), vec2(0, 0), vec2(0, 0), { panel(colours.upgrade, 1) }, {}, { pivot = vec2(0, 0.5) }),
    }),
    ui("Speed", vec2(0, 0), vec2(0, 0), vec2(130, 110), vec2(220, 120), { panel(ink, 0.75) }, {
      label("Number", vec2(0, 14), vec2(220, 90), "0", 52, c(paper)),
      label("Unit", vec2(0, -38), vec2(220, 34), "km/h", 24, c(paper, 0.75)),
    }),
    button("Reset", vec2(1, 1), vec2(-100, -70), "Reset"),
    button("Back", vec2(0, 1), vec2(100, -70), "Back"),
  }),
  ui("guide", vec2(0, 0), vec2(1, 1), nil, vec2(0, 0), {}, {
    label("Tap", vec2(0, -180), vec2(640, 90), "Tap to start", 56, c(paper)),
    label("Drag", vec2(0, -250), vec2(640, 50), "then drag left and right to steer", 28, c(paper, 0.85)),
  }),
  -- Beside the speed, clear of the road ahead of the runner.
  ui("Tips", vec2(1, 0), vec2(1, 0), vec2(-235, 110), vec2(430, 120), { component(NS .. "Tips"), panel(ink, 0.6) }, {
    label("Text", nil, vec2(400, 110), "Pick up parts to build your vehicle. Obstacles knock parts off!", 24, c(paper)),
  }),
  endView("Win", 2, "Finish!", "You built the fastest ride", colours.car_green, "win"),
  endView("Defeat", 1, "Defeated", "Try again with more parts", colours.car_red, "lose"),
})
-- ---- The camera's intro: the race starts when an intro clip calls OnAnimatorComplete at its end ----
local anim = base .. "animation/camera/"
local restPos, restRot = vec3(0, 9, -12), vec3(24, 0, 0)
local function cameraClip(name, length, positions, rotations, ending)
  local function keys(list)
    local out = {}
    for i, k in ipairs(list) do out[i] = { time = k[1], value = k[2] } end
    return out
  end
  local events = {}
  if ending then events[1] = { time = length, functionName = "OnAnimatorComplete", parameter = 0 } end
  asset { archive = pkg, path = anim .. name .. ".anim", type = "platform::AnimationClip", fields = {
    length = length, loop = false, events = events,
    curves = { { path = "", property = 0, keys = keys(positions) }, { path = "", property = 1, keys = keys(rotations) } },
  } }
end
-- Idle holds the resting view; Single swoops down from behind; Start sweeps past the rival's lane first.
cameraClip("Idle", 0.1, { { 0, restPos } }, { { 0, restRot } }, false)
cameraClip("Single", 1.2, { { 0, vec3(0, 22, -30) }, { 0.7, vec3(0, 12, -18) }, { 1.2, restPos } },
  { { 0, vec3(40, 0, 0) }, { 1.2, restRot } }, true)
cameraClip("Start", 1.6, { { 0, vec3(-14, 6, 10) }, { 0.6, vec3(-10, 9, -6) }, { 1.6, restPos } },
  { { 0, vec3(14, 120, 0) }, { 0.6, vec3(20, 50, 0) }, { 1.6, restRot } }, true)
local function onTrigger(from, to)
  return { from = from, to = to, duration = 0, conditions = { { mode = 1, parameter = to, threshold = 0 } } }
end
asset { archive = pkg, path = anim .. "camera.controller", type = "platform::AnimatorController", fields = {
  states = {
    { name = "Idle", motion = asset(anim .. "Idle.anim") },
    { name = "Single", motion = asset(anim .. "Single.anim") },
    { name = "Start", motion = asset(anim .. "Start.anim") },
  },
  parameters = { { name = "Idle", type = 9 }, { name = "Start", type = 9 }, { name = "Single", type = 9 } },
  transitions = { onTrigger("Idle", "Single"), onTrigger("Idle", "Start"), onTrigger("Single", "Idle"),
    onTrigger("Start", "Idle") },
} }

template { archive = pkg, path = prefab .. "elements/game.prefab", root = node("VuvozIvarIrezovo", vec3(0, depth, 0), {
  component(NS .. "StaticPool", { configAssets = { asset(base .. "tables/part.txt"), asset(base .. "tables/level.txt") } }),
  component(NS .. "GameManager"),
}, {
  node("Camera", restPos, {
    component("platform::Camera", { fieldOfView = 60, depth = 5, farClipPlane = 400 }),
    component("platform::Animator", { runtimeAnimatorController = asset(anim .. "camera.controller") }),
    component(NS .. "CameraAnimatorController"), component(NS .. "FollowCamera"),
  }, {
    particles("SpeedLines", vec3(0, 0, 14), { rateOverTime = 24, startColor = color(1, 1, 1, 0.5), startSpeed = vec2(-30, -20),
      startSize = vec2(0.05, 0.12), radius = 7, shape = 4, startLifetime = vec2(0.3, 0.5) }),
  }, { tag = "MainCamera", rotation = restRot }),
  node("Sun", vec3(0, 20, 0), { component("platform::Light", { intensity = 1.05 }) }, {}, { rotation = vec3(50, -35, 0) }),
  hudUi,
}) }
