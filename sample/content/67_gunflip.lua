-- "Flip shot", the sample gun-flip shooter (ZedozeVezu), in the mini-game package: the game template (level
-- controller, cameras, the canvas with the gun HUD, markers, tips, start tip, guide and heal flash, the dark mask,
-- the effects, 18 clips and the music), both gun models, the six enemy templates as rag dolls, and levels 1 to 4.
-- World units: the level camera shows 20 units of height; the gun floats in the plane z = 0 and the camera looks
-- along +z. Physics layers (the level ignores 13 with 13 and 13 with 14): 12 what the aim line sees (walls, floors,
-- enemy parts, barrels, ropes); 13 the gun's body and the enemies' bullets, which so pass through the enemies that
-- fire them; 14 the enemies' own bodies and the props and camera zones, which so sense only the gun's centre; 15 the
-- gun's centre, which bullets, props and zones meet, and the looks.
local pkg = "gunflip.ab"
archive { name = pkg, location = "offline", package = "MiniGamePackage" }
local base = "assets/raruzadevi/zedozevezu/"
local NS = "mq::ZedozeVezu::"
local T = "platform::Transform"

-- One palette: a pale sky, slate platforms, a graphite gun with an orange trim, red and violet enemies.
local sky = {178, 206, 226}
local slate = {72, 86, 110}
local slateLight = {110, 126, 150}
local graphite = {48, 52, 62}
local orange = {244, 146, 52}
local skin = {236, 196, 160}
local red = {196, 64, 58}
local violet = {118, 72, 164}
local teal = {44, 150, 150}
local green = {86, 188, 110}
local danger = {222, 70, 66}
local gold = {242, 196, 64}
local paper = {250, 246, 236}
local ink = {30, 34, 44}

local function c(rgb, a) return color(rgb[1] / 255, rgb[2] / 255, rgb[3] / 255, a or 1) end
-- Render layer 15 holds the game's looks: the level camera draws only layers 12 to 15, so a world that the host
-- keeps in the same scene stays out of the game's picture.
local LOOKS = 15
local function node(name, position, components, children, extra)
  local n = { name = name, position = position or vec3(0, 0, 0), components = components or {}, children = children or {},
              layer = LOOKS }
  for k, v in pairs(extra or {}) do n[k] = v end
  return n
end

-- Meshes and materials of the package.
for _, m in ipairs({ "cube", "quad", "sphere", "cylinder" }) do
  mesh { archive = pkg, path = base .. "meshes/" .. m .. ".mesh", primitive = m, segments = m ~= "cube" and m ~= "quad" and 10 or nil }
end
local function mat(name, rgb, shader, a)
  local path = base .. "materials/" .. name .. ".mat"
  material { archive = pkg, path = path, shader = shader or "Lit/Diffuse", color = { rgb[1], rgb[2], rgb[3], a or 255 } }
  return path
end
local M = {
  slate = mat("slate", slate), slateLight = mat("slate_light", slateLight), graphite = mat("graphite", graphite),
  orange = mat("orange", orange), skin = mat("skin", skin), red = mat("red", red), violet = mat("violet", violet),
  teal = mat("teal", teal), green = mat("green", green), danger = mat("danger", danger), gold = mat("gold", gold),
  hurt = mat("gun_hurt", {236, 80, 70}), heal = mat("gun_heal", {110, 230, 130}),
  hit = mat("enemy_hit", {255, 250, 240}), hit2 = mat("enemy_hit2", {255, 220, 200}),
  dead = mat("enemy_dead", {120, 116, 120}), dead2 = mat("enemy_dead2", {96, 92, 98}),
  mask = mat("dark_mask", {38, 38, 38}, "Unlit/Transparent", 0),
  hpBack = mat("hp_back", ink, "Unlit/Texture"), hpEase = mat("hp_ease", {255, 238, 200}, "Unlit/Texture"),
  hpFill = mat("hp_fill", danger, "Unlit/Texture"), flash = mat("flash", {255, 90, 70}, "Unlit/Texture"),
  fx = mat("fx", {255, 255, 255}, "Unlit/Transparent"), rope = mat("rope", {140, 100, 60}),
  sky = mat("sky", sky, "Unlit/Texture"),
}
local function shape(name, meshName, material, at, size, turn, extra)
  return node(name, at, { component("platform::MeshRenderer", { mesh = asset(base .. "meshes/" .. meshName .. ".mesh"),
                                                                 material = asset(material) }) }, {},
              (function() local e = { scale = size, rotation = turn or vec3(0, 0, 0) }; for k, v in pairs(extra or {}) do e[k] = v end; return e end)())
end
local function quadShape(name, material, at, size, order)
  return node(name, at, { component("platform::MeshRenderer", { mesh = asset(base .. "meshes/quad.mesh"),
                                                                 material = asset(material), sortingOrder = order or 0 }) },
              {}, { scale = size })
end

-- Pictures of the HUD: a white dot for plain fills, an arrow for the markers, a hand for the guide.
local function clamp(v, lo, hi) return math.max(lo, math.min(hi, v)) end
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
  return base .. "pictures/" .. name .. ".sprite"
end
local white = picture("white", 4, 4, function() return {255, 255, 255, 255} end)
local arrow = picture("marker", 64, 64, function(x, y)
  -- Points along +x: a head and a stem, with a dark rim so it reads on the sky.
  local head = x > 30 and x < 60 and math.abs(y - 32) < (60 - x) * 0.9
  local stem = x >= 6 and x <= 32 and math.abs(y - 32) < 7
  if head or stem then return {danger[1], danger[2], danger[3], 245} end
  return nil
end)
local hand = picture("guide_hand", 56, 72, function(x, y)
  local function box(px, py, cx, cy, hx, hy) return math.abs(px - cx) <= hx and math.abs(py - cy) <= hy end
  if box(x, y, 19, 52, 6, 17) or box(x, y, 30, 24, 21, 18) then return {paper[1], paper[2], paper[3], 250} end
  if box(x, y, 19, 52, 8, 19) or box(x, y, 30, 24, 23, 20) then return {ink[1], ink[2], ink[3], 250} end
  return nil
end)
local ring = picture("guide_ring", 96, 96, function(x, y)
  local r = math.sqrt((x - 48) ^ 2 + (y - 48) ^ 2)
  local a = clamp(1 - math.abs(r - 40) / 4, 0, 1)
  return a > 0 and {255, 255, 255, 230 * a} or nil
end)

-- Sounds, generated: 18 effect clips in the order of the sound kinds, and the music.
local sounds = base .. "sounds/"
local clipRecipes = {
  { "btn", { wave = "tone", hz = 660, seconds = 0.08 } },
  { "cut_rope", { wave = "noise", seconds = 0.18, release = 0.15, seed = 3 } },
  { "enemy_die_hit", { wave = "square", hz = 240, to_hz = 90, seconds = 0.35 } },
  { "explosion", { wave = "noise", seconds = 0.7, release = 0.6, volume = 0.6, seed = 11 } },
  { "fail", { wave = "square", hz = 330, to_hz = 140, seconds = 0.8 } },
  { "heal", { wave = "notes", hz = 523, notes = 3, seconds = 0.4 } },
  { "rebound", { wave = "tone", hz = 200, to_hz = 520, seconds = 0.18 } },
  { "reload", { wave = "square", hz = 900, to_hz = 500, seconds = 0.12, volume = 0.3 } },
  { "shot", { wave = "noise", seconds = 0.12, release = 0.1, volume = 0.5, seed = 5 } },
  { "success", { wave = "notes", hz = 523, notes = 5, seconds = 1.2 } },
  { "warning", { wave = "square", hz = 880, seconds = 0.25, volume = 0.25 } },
  { "enemy_attack", { wave = "noise", seconds = 0.1, release = 0.08, volume = 0.35, seed = 9 } },
  { "enemy_body_hit", { wave = "square", hz = 160, seconds = 0.1, volume = 0.4 } },
  { "gun_hurt", { wave = "square", hz = 200, to_hz = 120, seconds = 0.2 } },
  { "gun_split", { wave = "noise", seconds = 0.5, release = 0.4, seed = 13 } },
  { "man_die", { wave = "tone", hz = 300, to_hz = 110, seconds = 0.5 } },
  { "women_die", { wave = "tone", hz = 560, to_hz = 220, seconds = 0.5 } },
  { "boss_die", { wave = "square", hz = 140, to_hz = 50, seconds = 0.9, volume = 0.5 } },
}
local clips = {}
for i, recipe in ipairs(clipRecipes) do
  local sound = { archive = pkg, path = sounds .. recipe[1] .. ".clip" }
  for k, v in pairs(recipe[2]) do sound[k] = v end
  clip(sound)
  clips[i] = asset(sound.path)
end
clip { archive = pkg, path = sounds .. "music.clip", wave = "notes", hz = 196, notes = 8, seconds = 6, volume = 0.1 }

-- Effects: short bursts of particles that end themselves.
local function burst(name, count, tint, speed, size, life, extra)
  local ps = { loop = false, playOnAwake = true, duration = life, rateOverTime = 0, bursts = { vec2(0, count) },
               startLifetime = vec2(life * 0.5, life), startSpeed = speed, startSize = size, startColor = c(tint),
               endColor = color(1, 1, 1, 0), endSize = 0.05, shape = 1, radius = 0.1, simulationSpace = 1 }
  for k, v in pairs(extra or {}) do ps[k] = v end
  return node(name, nil, { component("platform::ParticleSystem", ps),
                           component("platform::ParticleSystemRenderer", { sortingOrder = 20 }) })
end
local function effect(name, children, life)
  return node(name, nil, { component(NS .. "EffectLifetime", { seconds = life }) }, children, { active = false })
end

-- Animator controllers: each clip also holds every part's rest pose (position, and the turn of the parts that the
-- clip does not move), so that a rag doll that fell apart stands up again when its animator runs again.
local anims = base .. "anims/"
local function restPose(model, length, turned)
  local curves = {}
  local function walk(n, path)
    for _, child in ipairs(n.children or {}) do
      local p = path == "" and child.name or path .. "/" .. child.name
      curves[#curves + 1] = { path = p, property = 0, keys = { { time = 0, value = child.position }, { time = length, value = child.position } } }
      if not turned[p] then
        local r = child.rotation or vec3(0, 0, 0)
        curves[#curves + 1] = { path = p, property = 1, keys = { { time = 0, value = r }, { time = length, value = r } } }
      end
      walk(child, p)
    end
  end
  walk(model, "")
  return curves
end
-- A clip of `length` seconds: the rest pose under `turns`, a list of {path, {time, x, y, z}...} about the parts' axes.
local function animClip(path, model, length, loop, turns)
  local turned, curves = {}, {}
  for _, t in ipairs(turns) do turned[t[1]] = true end
  for _, curve in ipairs(restPose(model, length, turned)) do curves[#curves + 1] = curve end
  for _, t in ipairs(turns) do
    local keys = {}
    for i = 2, #t do keys[#keys + 1] = { time = t[i][1], value = vec3(t[i][2], t[i][3], t[i][4]) } end
    curves[#curves + 1] = { path = t[1], property = 1, keys = keys }
  end
  asset { archive = pkg, path = path, type = "platform::AnimationClip", fields = { length = length, loop = loop, curves = curves } }
  return asset(path)
end
-- The controller of `states` ({name, clip}), the first of them the default state.
local function controller(path, states)
  local list = {}
  for _, st in ipairs(states) do list[#list + 1] = { name = st[1], motion = st[2], layer = 0, speed = 1 } end
  asset { archive = pkg, path = path, type = "platform::AnimatorController", fields = { states = list } }
  return asset(path)
end
local function gunController(name, model)
  local dir = anims .. name .. "/"
  local still = animClip(dir .. "idle.anim", model, 1, true, {})
  local shot = animClip(dir .. name .. "_shot.anim", model, 0.18, false,
                        { { "Body", { 0, 0, 0, 0 }, { 0.04, 0, 0, -14 }, { 0.18, 0, 0, 0 } } })
  return controller(dir .. name .. ".controller", { { "idle", still }, { name .. "_shot", shot } })
end
local function figureController(name, model)
  local dir = anims .. name .. "/"
  local standby = animClip(dir .. "standby.anim", model, 2, true, {
    { "Hips/Torso", { 0, 0, 0, 0 }, { 1, 0, 0, 4 }, { 2, 0, 0, 0 } },
    { "Hips/Torso/ArmR", { 0, 0, 0, 60 }, { 1, 0, 0, 66 }, { 2, 0, 0, 60 } },
  })
  local run = animClip(dir .. "run.anim", model, 0.6, true, {
    { "Hips/LegL", { 0, -35, 0, 0 }, { 0.3, 35, 0, 0 }, { 0.6, -35, 0, 0 } },
    { "Hips/LegR", { 0, 35, 0, 0 }, { 0.3, -35, 0, 0 }, { 0.6, 35, 0, 0 } },
    { "Hips/Torso/ArmR", { 0, 0, 0, 60 }, { 0.6, 0, 0, 60 } },
  })
  local attack = animClip(dir .. "attack.anim", model, 0.6, false, {
    { "Hips/Torso/ArmR", { 0, 0, 0, 60 }, { 0.1, 0, 0, 90 }, { 0.2, 0, 0, 78 }, { 0.6, 0, 0, 60 } },
    { "Hips/Torso", { 0, 0, 0, 0 }, { 0.1, 0, 0, -6 }, { 0.6, 0, 0, 0 } },
  })
  return controller(dir .. name .. ".controller", { { "standby", standby }, { "run", run }, { "attack", attack } })
end

-- The gun models: a body, a barrel pointing to -x, a grip and the magazine, each a pivot over its mesh.
local function gunModel(name, trim, barrelLength)
  local muzzle = -0.5 - barrelLength
  local model = node("Model", nil, {}, {
    node("Body", nil, {}, { shape("Mesh", "cube", M.graphite, vec3(0, 0.08, 0), vec3(1.1, 0.42, 0.34)) }),
    node("Barrel", vec3(-0.55, 0.14, 0), {}, {
      shape("Mesh", "cube", M.graphite, vec3(-barrelLength / 2, 0, 0), vec3(barrelLength, 0.2, 0.22)),
      shape("Trim", "cube", trim, vec3(-barrelLength / 2, 0.02, -0.02), vec3(barrelLength + 0.02, 0.12, 0.22)),
    }),
    node("Grip", vec3(0.32, -0.14, 0), {}, { shape("Mesh", "cube", M.graphite, vec3(0.06, -0.26, 0), vec3(0.26, 0.56, 0.28), vec3(0, 0, -14)) }),
    node("Clip", vec3(-0.05, -0.16, 0), {}, {
      shape("Mesh", "cube", M.graphite, vec3(0, -0.2, 0), vec3(0.22, 0.44, 0.24)),
      shape("Band", "cube", M.orange, vec3(0, -0.3, -0.01), vec3(0.24, 0.2, 0.24)),
    }),
  })
  model.components[1] = component("platform::Animator", { runtimeAnimatorController = gunController(name, model) })
  return node(name, vec3(0, 0, 0), {
    -- Held in the plane: no move along z, no turn about x or y.
    component("platform::Rigidbody", { mass = 1, drag = 0.2, angularDrag = 0.1, useGravity = false, constraints = 56 }),
    component("platform::BoxCollider", { center = vec3(-0.2, 0, 0), size = vec3(1.4 + barrelLength, 0.6, 0.6) }),
    component(NS .. "WeaponFire", { gunClip = ref("Model/Clip") }),
  }, {
    model,
    node("Fire", vec3(muzzle, 0.14, 0), {
      component("platform::LineRenderer", { useWorldSpace = true, startWidth = 0.06, endWidth = 0.03,
                                            startColor = color(1, 0.35, 0.3, 0.9), endColor = color(1, 0.35, 0.3, 0.35),
                                            positions = { vec3(muzzle, 0.14, 0), vec3(muzzle - 10, 0.14, 0) } }),
    }),
    shape("flash", "sphere", M.flash, vec3(0, 0, -0.2), vec3(0.4, 0.4, 0.4), nil, { active = false }),
    -- A trigger on the gun's body: what boards, zones, props and bullets know the gun by.
    node("centerCube", nil, {
      component("platform::BoxCollider", { isTrigger = true, center = vec3(-0.2, 0, 0), size = vec3(1.2 + barrelLength, 0.7, 0.7) }),
    }, {}, { tag = "big_object", layer = LOOKS }),
  }, { layer = 13 })
end
template { archive = pkg, path = base .. "art/prefabs/gun1.prefab", root = gunModel("gun1", M.orange, 0.9) }
template { archive = pkg, path = base .. "art/prefabs/gun2.prefab", root = gunModel("gun2", M.teal, 1.4) }

-- The enemies: a rag doll of bones (hips, torso, head, right arm with a pistol, legs), each bone a body with its
-- collider (capsules for the limbs) at the joint it turns about, tagged HeadPart or MapObjs on layer 12, and joined
-- to the bone it hangs from; the looks are plain meshes under the bones. A hit-point bar, the number and a warning.
local function bone(name, at, tag, mass, collider, parentPath, looks, children)
  local comps = { component("platform::Rigidbody", { mass = mass, isKinematic = true, angularDrag = 0.5 }), collider }
  if parentPath then
    comps[#comps + 1] = component("platform::CharacterJoint", { connectedBody = ref(parentPath, "platform::Rigidbody"),
                                                               axis = vec3(0, 1, 0), swingAxis = vec3(0, 0, 1) })
  end
  local kids = {}
  for _, k in ipairs(looks) do kids[#kids + 1] = k end
  for _, k in ipairs(children or {}) do kids[#kids + 1] = k end
  return node(name, at, comps, kids, { tag = tag, layer = 12 })
end
local function capsule(centre, radius, height)
  return component("platform::CapsuleCollider", { center = centre, radius = radius, height = height, direction = 1 })
end
local function figure(name, uniform, scale, hp)
  local s = scale
  local hips, torso = "Model/Hips", "Model/Hips/Torso"
  local legs = function(side, x)
    return bone("Leg" .. side, vec3(x * s, 0, 0), "MapObjs", 1, capsule(vec3(0, -0.42 * s, 0), 0.13 * s, 0.84 * s), hips, {
      shape("Shin", "cube", M.graphite, vec3(0, -0.42 * s, 0), vec3(0.26 * s, 0.84 * s, 0.28 * s)),
    })
  end
  local model = node("Model", nil, {}, {
    bone("Hips", vec3(0, 0.9 * s, 0), "MapObjs", 2,
         component("platform::BoxCollider", { size = vec3(0.5 * s, 0.2 * s, 0.34 * s) }), nil, {
      shape("Pelvis", "cube", M.graphite, vec3(0, 0, 0), vec3(0.5 * s, 0.2 * s, 0.34 * s)),
    }, {
      legs("L", -0.16), legs("R", 0.16),
      bone("Torso", vec3(0, 0.05 * s, 0), "MapObjs", 2,
           component("platform::BoxCollider", { center = vec3(0, 0.41 * s, 0), size = vec3(0.64 * s, 0.72 * s, 0.38 * s) }),
           hips, { shape("Chest", "cube", uniform, vec3(0, 0.41 * s, 0), vec3(0.64 * s, 0.72 * s, 0.38 * s)) }, {
        bone("Head", vec3(0, 0.8 * s, 0), "HeadPart", 1,
             component("platform::SphereCollider", { center = vec3(0, 0.22 * s, 0), radius = 0.22 * s }), torso, {
          shape("Skull", "sphere", M.skin, vec3(0, 0.22 * s, 0), vec3(0.44 * s, 0.44 * s, 0.44 * s)),
        }),
        bone("ArmR", vec3(0.4 * s, 0.67 * s, 0), "MapObjs", 0.5, capsule(vec3(0, -0.26 * s, 0), 0.1 * s, 0.56 * s), torso, {
          shape("Arm", "cube", uniform, vec3(0, -0.26 * s, 0), vec3(0.18 * s, 0.56 * s, 0.2 * s)),
          shape("Pistol", "cube", M.graphite, vec3(0, -0.58 * s, 0.12 * s), vec3(0.12 * s, 0.3 * s, 0.12 * s)),
        }),
      }),
    }),
  })
  model.components[1] = component("platform::Animator", { runtimeAnimatorController = figureController(name, model) })
  local barY = 2.35 * s
  return node(name, nil, {
    component("platform::Rigidbody", { mass = 5, freezeRotation = true, constraints = 126 }),
    component("platform::BoxCollider", { center = vec3(0, 0.95 * s, 0), size = vec3(0.8 * s, 1.9 * s, 0.6) }),
    component(NS .. "Enemy", { warningTrans = ref("Warning"), hitMat = asset(M.hit), hitMat2 = asset(M.hit2),
                               deadMat = asset(M.dead), deadMat2 = asset(M.dead2) }),
  }, {
    model,
    node("HP", vec3(0, barY, -0.3), {}, {
      node("Ease", vec3(-0.6, 0, 0), {}, { quadShape("Quad", M.hpEase, vec3(0.6, 0, 0), vec3(1.2, 0.16, 1), 2) }),
      node("Fill", vec3(-0.6, 0, -0.01), {}, { quadShape("Quad", M.hpFill, vec3(0.6, 0, 0), vec3(1.2, 0.16, 1), 3) }),
      quadShape("Back", M.hpBack, vec3(0, 0, 0.01), vec3(1.3, 0.26, 1), 1),
    }),
    node("HpValue", vec3(0, barY + 0.35, -0.3), {
      component("platform::MeshRenderer", { sortingOrder = 4 }),
      component("platform::TextMesh", { text = tostring(hp), fontSize = 48, characterSize = 0.36, color = c(ink) }),
    }),
    node("Warning", vec3(0.75 * s, barY + 0.1, -0.3), {
      component("platform::MeshRenderer", { sortingOrder = 4 }),
      component("platform::TextMesh", { text = "!", fontSize = 64, characterSize = 0.7, color = c(danger) }),
    }, {}, { active = false }),
  }, { layer = 14 })
end
local enemies = {
  { "enemy1", M.red, 1.0, 60 }, { "enemy2", M.teal, 1.0, 80 }, { "enemy3", M.gold, 0.95, 60 },
  { "boss1", M.violet, 1.5, 400 }, { "boss2", M.violet, 1.6, 500 }, { "boss3", M.red, 1.7, 600 },
}
for _, e in ipairs(enemies) do
  template { archive = pkg, path = base .. "art/prefabs/" .. e[1] .. ".prefab", root = figure(e[1], e[2], e[3], e[4]) }
end

-- The game template.
local middle = 4
local function label(name, text, size, tint, at, box, extra, comps)
  local list = { component("platform::Text", { text = text, fontSize = size, color = tint, alignment = middle,
                                               horizontalOverflow = 1, verticalOverflow = 1, raycastTarget = false }) }
  for _, k in ipairs(comps or {}) do list[#list + 1] = k end
  local n = { name = name, ui = true, anchoredPosition = at, sizeDelta = box or vec2(600, 60), components = list }
  for k, v in pairs(extra or {}) do n[k] = v end
  return n
end
local function image(name, at, size, tint, spritePath, extra)
  local n = { name = name, ui = true, anchoredPosition = at, sizeDelta = size, components = {
    component("platform::Image", { sprite = asset(spritePath or white), color = tint, raycastTarget = false }) } }
  for k, v in pairs(extra or {}) do n[k] = v end
  return n
end
local function textType(kind) return component(NS .. "TextType", { type = kind }) end

local markers = {}
for i = 1, 3 do markers[i] = image("Marker" .. i, vec2(0, 0), vec2(64, 64), color(1, 1, 1, 1), arrow, { active = false }) end

template {
  archive = pkg, path = base .. "prefab/levelcomponents/games.prefab",
  root = node("ZedozeVezuGame", nil, {
    component(NS .. "VavoreDaviZizuvAzezo", {
      levelParent = ref("Level"), levelTitle = ref("Canvas/Top/Level", "platform::Text"),
      tempMainCamera = ref("CameraRig/MainCamera", "platform::Camera"), tempCamera = ref("UICamera", "platform::Camera"),
      tempCanvas = ref("Canvas", "platform::Canvas"), guideTrans = ref("Canvas/Guide"), gunUI = ref("Canvas/GunHUD"),
      startTip = ref("Canvas/StartTip"), blackMask = ref("CameraRig/MainCamera/DarkMask"), winEffect = ref("WinEffect"),
      addBloodMask = ref("Canvas/HealFlash", "platform::Image"), gunHurtMat = asset(M.hurt), gunAddMat = asset(M.heal),
      locateImgList = { ref("Canvas/Markers/Marker1"), ref("Canvas/Markers/Marker2"), ref("Canvas/Markers/Marker3") },
      tipTemplate = ref("Templates/Tip"), launchEffect = ref("Templates/Muzzle"), shellTemplate = ref("Templates/Shell"),
      enemyBullet = ref("Templates/EnemyBullet"), explosionEffect = ref("Templates/Explosion"),
      attackPeopleEffect = ref("Templates/PeopleHit"), attackWallEffect = ref("Templates/WallHit"),
      attackOtherEffect = ref("Templates/OtherHit"), windEffect = ref("Templates/Wind"),
      explosionPutEffect = ref("Templates/BarrelIdle"),
    }),
    component(NS .. "SoundManager", { clipCommonList = clips, audioSource = ref("Effects", "platform::AudioSource") }),
    component("platform::AudioSource", { clip = asset(sounds .. "music.clip"), loop = true, playOnAwake = true }),
    component(NS .. "ResourceMgr", { objects = { ref("Templates") } }),
  }, {
    node("Sun", nil, { component("platform::Light", { intensity = 1 }) }, {}, { rotation = vec3(40, -30, 0) }),
    node("CameraRig", vec3(0, 1, -20), { component(NS .. "FixedFollowCamera", { freazeX = true, freazeZ = true, smoothTime = 0.3 }) }, {
      node("MainCamera", nil, {
        component("platform::Camera", { orthographic = true, orthographicSize = 11.5, depth = 10, backgroundColor = c(sky),
                                        cullingMask = 61440 }),
      }, {
        -- Between the scenery behind it and the gun, the figures and the props in front: bullet time darkens the
        -- level but not what the player aims at.
        quadShape("DarkMask", M.mask, vec3(0, 0, 20.5), vec3(80, 80, 1), 100),
      }, { tag = "MainCamera" }),
    }),
    node("Level", nil, {}, {}),
    effect("WinEffect", {
      burst("Confetti", 60, gold, vec2(4, 9), vec2(0.2, 0.4), 1.6, { gravityModifier = 0.6, shape = 2 }),
      burst("Sparks", 40, green, vec2(3, 7), vec2(0.15, 0.3), 1.2, { gravityModifier = 0.4 }),
    }, 3),
    node("Effects", nil, { component("platform::AudioSource") }),
    node("UICamera", vec3(0, 0, -1000), {
      component("platform::Camera", { orthographic = true, orthographicSize = 667, depth = 11, clearFlags = 1,
                                      cullingMask = 32 }),
    }),
    { name = "Canvas", ui = true, layer = 5, components = {
        component("platform::Canvas", { renderMode = 1, worldCamera = ref("UICamera", "platform::Camera"), planeDistance = 100,
                                        sortingOrder = 5 }),
      }, children = {
        { name = "Touch", ui = true, anchorMin = vec2(0, 0), anchorMax = vec2(1, 1), sizeDelta = vec2(0, 0), components = {
            component("platform::Image", { sprite = asset(white), color = color(1, 1, 1, 0) }),
            component(NS .. "TouchControl") } },
        image("HealFlash", vec2(0, 0), vec2(0, 0), color(0, 1, 0, 0), white, { anchorMin = vec2(0, 0), anchorMax = vec2(1, 1) }),
        -- Below the host's own line at the top of the screen.
        { name = "Top", ui = true, anchorMin = vec2(0.5, 1), anchorMax = vec2(0.5, 1), anchoredPosition = vec2(0, -206),
          sizeDelta = vec2(260, 56), components = {
            component("platform::Image", { sprite = asset(white), color = c(ink, 0.78), raycastTarget = false }) }, children = {
            label("Caption", "LEVEL", 26, c(gold), vec2(-36, 0), vec2(170, 50), nil, { textType(0) }),
            label("Level", "1", 40, c(paper), vec2(72, 0), vec2(90, 56)),
          } },
        label("Title", "FLIP SHOT", 24, c(ink, 0.8), vec2(0, -258), vec2(600, 40),
              { anchorMin = vec2(0.5, 1), anchorMax = vec2(0.5, 1) }, { textType(2) }),
        { name = "GunHUD", ui = true, sizeDelta = vec2(200, 80), components = {}, children = {
            label("Ammo", "16/64", 30, c(ink), vec2(0, 22), vec2(200, 40)),
            { name = "Hp", ui = true, anchoredPosition = vec2(0, -8), sizeDelta = vec2(120, 14), components = {
                component("platform::Image", { sprite = asset(white), color = c(ink, 0.7), raycastTarget = false }) }, children = {
                { name = "Fill", ui = true, anchorMin = vec2(0, 0), anchorMax = vec2(1, 1), sizeDelta = vec2(-4, -4),
                  pivot = vec2(0, 0.5), anchoredPosition = vec2(2, 0), components = {
                    component("platform::Image", { sprite = asset(white), color = c(green), raycastTarget = false }) } },
              } },
            label("reload", "RELOADING", 26, c(orange), vec2(0, 58), vec2(300, 40), { active = false }, { textType(1) }),
            label("clear", "CLEAR", 34, c(green), vec2(0, 96), vec2(300, 50), { active = false }, { textType(4) }),
            label("LowAmmo", "LOW AMMO", 24, c(danger), vec2(0, -40), vec2(300, 40), { active = false }, { textType(5) }),
          } },
        { name = "Markers", ui = true, components = {}, children = markers },
        label("StartTip", "Tap anywhere to fire", 34, c(ink), vec2(0, 150), vec2(700, 60),
              { anchorMin = vec2(0.5, 0), anchorMax = vec2(0.5, 0) }, { textType(6) }),
        { name = "Guide", ui = true, anchorMin = vec2(0.5, 0), anchorMax = vec2(0.5, 0), anchoredPosition = vec2(0, 330),
          sizeDelta = vec2(400, 200), active = false, components = {}, children = {
            image("Ring", vec2(0, 0), vec2(120, 120), color(1, 1, 1, 0.9), ring),
            image("Hand", vec2(30, -40), vec2(84, 108), color(1, 1, 1, 1), hand),
            label("Text", "Shoot the enemies, then land on the green board", 26, c(ink), vec2(0, -110), vec2(700, 50), nil,
                  { textType(3) }),
          } },
      } },
    node("Templates", nil, {}, {
      { name = "Tip", ui = true, sizeDelta = vec2(300, 60), active = false, components = {
          -- Red reads on the pale sky and on the dark of bullet time alike.
          component("platform::Text", { text = "-50", fontSize = 34, color = c(danger), alignment = middle,
                                        horizontalOverflow = 1, verticalOverflow = 1, raycastTarget = false }),
          component(NS .. "UiGradient", { _dir = 2, _blend = 1, _gradient = { c(danger), c(gold) },
                                          _gradientTimes = { 0, 1 } }),
        } },
      node("Muzzle", nil, { component(NS .. "EffectLifetime", { seconds = 0.6 }) }, {
        burst("Flash", 12, orange, vec2(2, 5), vec2(0.15, 0.35), 0.25, { playOnAwake = false }),
        burst("Smoke", 6, {200, 200, 200}, vec2(0.5, 1.5), vec2(0.2, 0.4), 0.5, { playOnAwake = false }),
      }, { active = false }),
      node("Shell", nil, {}, { shape("Mesh", "cylinder", M.gold, vec3(0, 0, 0), vec3(0.1, 0.2, 0.1), vec3(0, 0, 90)) },
           { active = false }),
      node("EnemyBullet", nil, {
        component("platform::Rigidbody", { mass = 0.1, useGravity = false, freezeRotation = true }),
        component("platform::SphereCollider", { isTrigger = true, radius = 0.15 }),
        component(NS .. "EnemyBullet"),
      }, { shape("Mesh", "sphere", M.danger, vec3(0, 0, 0), vec3(0.28, 0.28, 0.28)) }, { active = false, layer = 13 }),
      effect("Explosion", {
        burst("Fire", 50, orange, vec2(3, 8), vec2(0.4, 0.8), 0.8, { endSize = 1.2 }),
        burst("Smoke", 24, {90, 90, 96}, vec2(1, 3), vec2(0.6, 1.0), 1.4, { endSize = 1.6, gravityModifier = -0.2 }),
      }, 2),
      effect("PeopleHit", { burst("Blood", 18, danger, vec2(2, 5), vec2(0.12, 0.24), 0.5, { gravityModifier = 1 }) }, 1),
      effect("WallHit", { burst("Dust", 14, {220, 214, 200}, vec2(1.5, 4), vec2(0.1, 0.22), 0.4) }, 1),
      effect("OtherHit", { burst("Chips", 14, {180, 140, 90}, vec2(1.5, 4), vec2(0.1, 0.2), 0.45, { gravityModifier = 1 }) }, 1),
      node("Wind", nil, {}, { burst("Gust", 0, {255, 255, 255}, vec2(6, 9), vec2(0.08, 0.16), 0.7,
                                    { loop = true, rateOverTime = 30, bursts = {}, shape = 3, angle = 8 }) }, { active = false }),
      node("BarrelIdle", nil, {}, { burst("Fuse", 0, orange, vec2(0.5, 1.2), vec2(0.08, 0.15), 0.5,
                                          { loop = true, rateOverTime = 12, bursts = {} }) }, { active = false }),
    }),
  }),
}

-- Level pieces. Walls and floors are tagged "tinyGameEnter" on layer 12. Their looks stand back from the plane of
-- play (from z = 0.6), behind the dark mask of bullet time.
local SCENERY_Z = 1.3
local PROPS = 14
local function block(name, x, y, w, h, material)
  return node(name, vec3(x, y, 0), { component("platform::BoxCollider", { size = vec3(1, 1, 1) }) }, {
    shape("Mesh", "cube", material or M.slate, vec3(0, 0, SCENERY_Z), vec3(1, 1, 1.4)),
  }, { tag = "tinyGameEnter", layer = 12, scale = vec3(w, h, 1) })
end
-- The frame of a level: walls, a ceiling and a floor, thick enough that a camera following the gun (or its pieces)
-- to the top or the bottom still sees the level's rock beyond them, not an empty sky.
local ROCK = 12
local function frame(left, right, bottom, top)
  local w = right - left
  return {
    block("WallLeft", left - 0.5, (bottom + top) / 2, 1, top - bottom + 2 * ROCK),
    block("WallRight", right + 0.5, (bottom + top) / 2, 1, top - bottom + 2 * ROCK),
    block("Ceiling", (left + right) / 2, top + ROCK / 2, w + 2, ROCK),
    block("Floor", (left + right) / 2, bottom - ROCK / 2, w + 2, ROCK),
  }
end
local boardLook = { [1] = M.green, [2] = M.gold, [3] = M.danger, [0] = M.slateLight }
local boardText = { [1] = "FINISH", [2] = "KILL THE ENEMIES ABOVE", [3] = "DANGER", [0] = "" }
-- A board: child 0 its look, child 1 its label (a world-space canvas), child 2 the cell that the gun lands on.
local function board(name, x, y, w, kind, extra)
  local fields = { type = kind }
  for k, v in pairs(extra or {}) do fields[k] = v end
  return node(name, vec3(x, y, 0), { component(NS .. "Board", fields) }, {
    shape("Stripe", "cube", boardLook[kind], vec3(0, 0.28, -0.3), vec3(w, 0.12, 0.2)),
    { name = "Label", ui = true, layer = LOOKS, position = vec3(0, -0.02, -0.75), sizeDelta = vec2(600, 60), scale = vec3(0.012, 0.012, 1),
      components = { component("platform::Canvas", { renderMode = 2 }) }, children = {
        label("Text", boardText[kind], #boardText[kind] > 12 and 22 or 30, kind == 2 and c(ink) or c(paper), vec2(0, 0), vec2(600, 60)),
      } },
    node("Cell", vec3(0, 0, 0), { component("platform::BoxCollider", { size = vec3(1, 1, 1) }) }, {
      shape("Mesh", "cube", boardLook[kind], vec3(0, 0, SCENERY_Z), vec3(1, 1, 1.4)),
    }, { tag = "tinyGameEnter", layer = 12, scale = vec3(w, 0.5, 1) }),
  })
end
local function enemyAt(name, x, y, kind, hp, lv, moveArea, extra)
  local fields = { enemyType = kind, hpValue = hp, lv = lv, MoveArea = moveArea or vec2(0, 0) }
  for k, v in pairs(extra or {}) do fields[k] = v end
  return node(name, vec3(x, y, 0), { component(NS .. "EnemyPut", fields) })
end
local function gunAt(x, y)
  return node("GunPut", vec3(x, y, 0), { component(NS .. "LevelPut", { gunPutTrans = ref("GunPut/Holder"), gunInitPos = ref("GunPut/Start") }) }, {
    node("Start", vec3(0, 0, 0)),
    node("Holder", vec3(0, -0.7, 0), {}, {
      shape("Post", "cylinder", M.slateLight, vec3(0, -0.5, 0.3), vec3(0.18, 0.5, 0.18)),
      shape("Cradle", "cube", M.slateLight, vec3(0, 0.02, 0.3), vec3(0.9, 0.12, 0.4)),
    }),
  })
end
local function zone(name, x, y, w, h, boss, horizontal)
  return node(name, vec3(x, y, 0), {
    component("platform::BoxCollider", { isTrigger = true, size = vec3(w, h, 2) }),
    component(NS .. "Direction", { BossFlag = boss or false, HorizantalFlag = horizontal or false }),
  }, { node("leftCenter", vec3(-w / 2, 0, 0)), node("rightCenter", vec3(w / 2, 0, 0)) }, { layer = PROPS })
end
local function airDuct(name, x, y, turn)
  return node(name, vec3(x, y, 0), {
    component("platform::BoxCollider", { isTrigger = true, center = vec3(1.5, 0, 0), size = vec3(3, 1.2, 2) }),
    component(NS .. "AirDuct"),
  }, { node("Vent", nil, {}, { shape("Mesh", "cylinder", M.teal, vec3(0, 0, 0), vec3(1, 0.3, 1), vec3(0, 0, 90)) }) },
  { rotation = vec3(0, 0, turn or 0), layer = PROPS })
end
local function heart(name, x, y)
  return node(name, vec3(x, y, 0), { component("platform::SphereCollider", { isTrigger = true, radius = 0.6 }), component(NS .. "Heart") }, {
    shape("Left", "sphere", M.danger, vec3(-0.17, 0.1, 0), vec3(0.42, 0.42, 0.3)),
    shape("Right", "sphere", M.danger, vec3(0.17, 0.1, 0), vec3(0.42, 0.42, 0.3)),
    shape("Tip", "cube", M.danger, vec3(0, -0.12, 0), vec3(0.38, 0.38, 0.3), vec3(0, 0, 45)),
  }, { layer = PROPS })
end
local function spikes(name, x, y, w)
  local kids = {}
  for i = 0, math.floor(w / 0.5) - 1 do
    kids[#kids + 1] = shape("Spike" .. i, "cube", M.slateLight, vec3(-w / 2 + 0.25 + i * 0.5, 0.1, 0), vec3(0.25, 0.25, 0.4), vec3(0, 0, 45))
  end
  return node(name, vec3(x, y, 0), { component("platform::BoxCollider", { isTrigger = true, size = vec3(w, 0.8, 2) }),
                                     component(NS .. "Thorn") }, kids, { layer = PROPS })
end
local function barrel(name, x, y)
  return node(name, vec3(x, y, 0), {
    component("platform::BoxCollider", { size = vec3(0.9, 1.2, 0.9) }), component(NS .. "Explosion"),
  }, {
    node("Look", nil, {}, {
      shape("Drum", "cylinder", M.danger, vec3(0, 0, 0), vec3(0.9, 0.6, 0.9)),
      shape("Band", "cylinder", M.gold, vec3(0, 0.2, 0), vec3(0.94, 0.06, 0.94)),
    }),
  }, { tag = "MapObjs", layer = 12 })
end
-- A wall clock: a weight tagged "UIShop" hanging from a rope (tagged "MapObjs" so the aim line meets it).
local function wallClock(name, x, y, length)
  return node(name, vec3(x, y, 0), { component(NS .. "WallClock", { fallTrans = ref(name .. "/Weight"), gan = ref(name .. "/Rope") }) }, {
    shape("Hook", "cube", M.graphite, vec3(0, 0.1, 0), vec3(0.4, 0.2, 0.4)),
    node("Rope", vec3(0, -length / 2, 0), {
      component("platform::Rigidbody", { isKinematic = true, useGravity = true, freezeRotation = true }),
      component("platform::BoxCollider", { size = vec3(0.15, 1, 0.4) }),
    }, { shape("Mesh", "cube", M.rope, vec3(0, 0, 0), vec3(0.12, 1, 0.12)) }, { tag = "MapObjs", layer = 12, scale = vec3(1, length, 1) }),
    node("Weight", vec3(0, -length - 0.55, 0), { component("platform::BoxCollider", { size = vec3(1.4, 1.1, 1) }) }, {
      shape("Mesh", "cube", M.graphite, vec3(0, 0, 0), vec3(1.4, 1.1, 0.8)),
      shape("Face", "cylinder", M.gold, vec3(0, 0, -0.42), vec3(0.8, 0.05, 0.8), vec3(90, 0, 0)),
    }, { tag = "UIShop" }),
  })
end
local function platform_(name, x, y, w) return block(name, x, y, w, 0.5, M.slateLight) end

local function level(id, children)
  template { archive = pkg, path = base .. "prefab/levelcomponents/level" .. id .. ".prefab",
             root = node("Level" .. id, nil, {}, children) }
end

local function concat(...)
  local out = {}
  for _, list in ipairs({ ... }) do for _, v in ipairs(list) do out[#out + 1] = v end end
  return out
end

-- Level 1: two enemies on ledges guard the board in the middle; the floor at the sides is dangerous.
level(1, concat(frame(-5.6, 5.6, -10, 11), {
  gunAt(0, 1),
  platform_("LedgeLeft", -3.6, 4, 3.4), platform_("LedgeRight", 3.6, 4, 3.4),
  enemyAt("EnemyLeft", -3.8, 4.25, 1, 60, 2),
  enemyAt("EnemyRight", 3.8, 4.25, 3, 60, 1),
  board("Goal", 0, -8.8, 3.4, 2, { bounds = 0.6 }),
  board("PitLeft", -3.9, -9.2, 3, 3), board("PitRight", 3.9, -9.2, 3, 3),
}))
-- Level 2: an air duct, a heart and spikes; a patrolling enemy.
level(2, concat(frame(-5.6, 5.6, -10, 11), {
  gunAt(0, 2),
  platform_("Ledge", 2.8, 3, 5),
  enemyAt("Walker", 2.5, 3.25, 2, 80, 4, vec2(1, 4.6)),
  enemyAt("Guard", -3.6, -4.75, 1, 60, 2),
  platform_("LowLedge", -3.6, -5, 3.4),
  airDuct("Duct", -5.1, 2, 0),
  heart("Heart", -3.4, 6.5),
  spikes("Spikes", 3.6, 8.6, 3),
  board("Goal", 0, -8.8, 3.4, 2, { bounds = 0.6 }),
  board("PitLeft", -3.9, -9.2, 3, 3), board("PitRight", 3.9, -9.2, 3, 3),
}))
-- Level 3: a wide level with camera zones, a wall clock over an enemy and a barrel among two.
level(3, concat(frame(-5.6, 17, -10, 11), {
  gunAt(0, 1),
  zone("ZoneLeft", 0, 0, 11, 22), zone("ZoneRight", 11.4, 0, 11, 22),
  platform_("Ledge", -3, 3, 4),
  enemyAt("Sleeper", -3, 3.25, 1, 60, 1),
  wallClock("Clock", -3, 10.8, 3.5),
  platform_("Yard", 11, -2, 9),
  barrel("Barrel", 11, -1.15),
  enemyAt("Left", 8.6, -1.75, 1, 80, 2), enemyAt("Right", 13.6, -1.75, 3, 80, 2),
  board("Goal", 11, -8.8, 4, 2, { bounds = 0.6 }),
  board("Hole", 4.5, -9.2, 6, 3), board("Pit", 0, -9.2, 4, 0, { lastBoard = false }),
}))
-- Level 4: the boss.
level(4, concat(frame(-5.6, 5.6, -10, 14), {
  gunAt(0, -3),
  zone("BossZone", 0, 0, 11, 26, true, false),
  platform_("Stage", 0, 0, 6),
  enemyAt("Boss", 0, 0.25, 4, 400, 2),
  enemyAt("Minion", -4, -4.75, 3, 60, 1),
  platform_("LowLedge", -4, -5, 2.6),
  board("Goal", 0, -8.8, 3.4, 2, { bounds = 0.6 }),
  board("PitLeft", -3.9, -9.2, 3, 3), board("PitRight", 3.9, -9.2, 3, 3),
}))
