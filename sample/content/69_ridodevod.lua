-- "Ring tower", the sample ball-smash game (RidoDevod), in the mini-game package: the game template (the turning
-- tower with its pole, the ball with its trail, splash, fire look, ink and shattered copy, the camera with the
-- two-colour background, the HUD with its guides, the sounds), the ring templates of 8, 10 and 12 segments, the
-- finish disc, the ink dot and the level files 1 to 5. Rings lie 0.28 apart; a segment is a slab 0.1 thick hanging
-- from 0.15 to 0.25 below its ring's origin, from 0.22 to 0.8 out from the pole. The ball bounces where the tower's
-- front passes, 0.5 in front of the pole. The HUD is a screen-camera canvas in pixels (720 x 1280).
local pkg = "ridodevod.ab"
archive { name = pkg, location = "offline", package = "MiniGamePackage" }
local base = "assets/raruzadevi/ridodevod/"
local NS = "mq::RidoDevod::"
local T = "platform::Transform"
local middle = 4
local ballLayer = 8
local H = 1280

-- One palette: night blues, warm paper and a few bright accents.
local P = {
  ink = {36, 40, 60}, paper = {250, 244, 230}, white = {255, 255, 255}, pole = {236, 232, 222},
  red = {232, 70, 72}, orange = {248, 150, 54}, gold = {250, 204, 70}, teal = {42, 170, 170},
  violet = {128, 86, 200}, pink = {240, 110, 160}, green = {96, 196, 112}, blue = {70, 120, 220},
}
local function c(rgb, a) return color(rgb[1] / 255, rgb[2] / 255, rgb[3] / 255, a or 1) end

-- ---- meshes and materials ----
local meshes = {}
for _, m in ipairs({ "cube", "sphere", "cylinder", "quad" }) do
  meshes[m] = base .. "meshes/" .. m .. ".mesh"
  mesh { archive = pkg, path = meshes[m], primitive = m, segments = (m == "quad" or m == "cube") and 12 or 20 }
end
local mats = {}
local function mat(name, rgb, shader, texture_)
  mats[name] = base .. "materials/" .. name .. ".mat"
  material { archive = pkg, path = mats[name], color = rgb, shader = shader, texture = texture_ }
end
for name, rgb in pairs(P) do mat(name, rgb) end
mat("background", {255, 255, 255}, "RidoDevod/Background")
mat("trail", {255, 255, 255}, "Unlit/Transparent")
mat("spark", {255, 255, 255}, "Unlit/Transparent")

-- A ring segment: a wedge of the annulus between the radii, as flat faces. Built in the ring's axes (y up, the
-- wedge centred on +z) and stored in the segment's own axes, which are turned 90 degrees about x so that its z
-- points down: the ink dots project along it onto the top face.
local function cross(a, b) return { a[2] * b[3] - a[3] * b[2], a[3] * b[1] - a[1] * b[3], a[1] * b[2] - a[2] * b[1] } end
local function sub(a, b) return { a[1] - b[1], a[2] - b[2], a[3] - b[3] } end
local function dot3(a, b) return a[1] * b[1] + a[2] * b[2] + a[3] * b[3] end
local function toSegment(p) return { p[1], p[3], -p[2] } end
local function wedge(name, parts)
  local half = math.pi / parts * 0.94
  local r0, r1, top, bottom = 0.22, 0.8, -0.15, -0.25
  local steps = parts <= 8 and 5 or 4
  local v, n, t = {}, {}, {}
  local function face(points, normal)
    -- Corners in order round the face; flipped when they turn the wrong way, so faces look outward.
    local first = #v / 3
    if dot3(cross(sub(points[2], points[1]), sub(points[3], points[1])), normal) < 0 then
      local r = {}
      for i = #points, 1, -1 do r[#r + 1] = points[i] end
      points = r
    end
    for _, p in ipairs(points) do
      local q = toSegment(p)
      local m = toSegment(normal)
      v[#v + 1], v[#v + 2], v[#v + 3] = q[1], q[2], q[3]
      n[#n + 1], n[#n + 2], n[#n + 3] = m[1], m[2], m[3]
    end
    for i = 1, #points - 2 do t[#t + 1], t[#t + 2], t[#t + 3] = first, first + i, first + i + 1 end
  end
  local function at(r, a, y) return { r * math.sin(a), y, r * math.cos(a) } end
  for k = 0, steps - 1 do
    local a0 = -half + 2 * half * k / steps
    local a1 = -half + 2 * half * (k + 1) / steps
    local am = (a0 + a1) / 2
    face({ at(r0, a0, top), at(r1, a0, top), at(r1, a1, top), at(r0, a1, top) }, { 0, 1, 0 })
    face({ at(r0, a0, bottom), at(r1, a0, bottom), at(r1, a1, bottom), at(r0, a1, bottom) }, { 0, -1, 0 })
    face({ at(r1, a0, bottom), at(r1, a1, bottom), at(r1, a1, top), at(r1, a0, top) }, { math.sin(am), 0, math.cos(am) })
    face({ at(r0, a0, bottom), at(r0, a1, bottom), at(r0, a1, top), at(r0, a0, top) }, { -math.sin(am), 0, -math.cos(am) })
  end
  for _, side in ipairs({ { -half, -1 }, { half, 1 } }) do
    local a = side[1]
    face({ at(r0, a, bottom), at(r1, a, bottom), at(r1, a, top), at(r0, a, top) },
         { side[2] * math.cos(a), 0, -side[2] * math.sin(a) })
  end
  local path = base .. "meshes/" .. name .. ".mesh"
  mesh { archive = pkg, path = path, primitive = "vertices", vertices = v, normals = n, triangles = t }
  return asset(path), 2 * r1 * math.sin(half), r1 - r0, (r0 + r1) / 2
end

-- ---- pictures ----
local function clamp(v, lo, hi) return math.max(lo, math.min(hi, v)) end
local function cover(d) return clamp(0.5 - d, 0, 1) end
local function picture(name, w, h, paint)
  local px = {}
  for y = 0, h - 1 do
    for x = 0, w - 1 do px[#px + 1] = paint(x + 0.5, y + 0.5) or {0, 0, 0, 0} end
  end
  local path = base .. "pictures/" .. name .. ".png"
  texture { archive = pkg, path = path, width = w, height = h, pattern = "pixels", pixels = px }
  sprite { archive = pkg, path = base .. "pictures/" .. name .. ".sprite", texture = path }
  return asset(base .. "pictures/" .. name .. ".sprite"), path
end
local function roundBox(x, y, cx, cy, hx, hy, r)
  local qx, qy = math.abs(x - cx) - hx + r, math.abs(y - cy) - hy + r
  local ox, oy = math.max(qx, 0), math.max(qy, 0)
  return math.sqrt(ox * ox + oy * oy) + math.min(math.max(qx, qy), 0) - r
end
local white = picture("white", 4, 4, function() return {255, 255, 255, 255} end)
local pill = picture("pill", 96, 48, function(x, y)
  local a = cover(roundBox(x, y, 48, 24, 47, 23, 22))
  return a > 0 and {255, 255, 255, 255 * a} or nil
end)
local disc = picture("disc", 64, 64, function(x, y)
  local a = cover(math.sqrt((x - 32) ^ 2 + (y - 32) ^ 2) - 30)
  return a > 0 and {255, 255, 255, 255 * a} or nil
end)
local ring = picture("ring", 128, 128, function(x, y)
  local a = cover(math.abs(math.sqrt((x - 64) ^ 2 + (y - 64) ^ 2) - 54) - 8)
  return a > 0 and {255, 255, 255, 255 * a} or nil
end)
-- The ink: a splat of a round blot with a few drops round it.
local drops = { { 0.0, 0.0, 0.62 }, { 0.62, 0.2, 0.16 }, { -0.5, 0.5, 0.12 }, { -0.3, -0.66, 0.14 }, { 0.45, -0.52, 0.1 } }
local splat, splatTexture = picture("ink", 96, 96, function(x, y)
  local u, v = (x - 48) / 48, (y - 48) / 48
  local a = 0
  for _, d in ipairs(drops) do
    local r = math.sqrt((u - d[1]) ^ 2 + (v - d[2]) ^ 2)
    -- A blot's edge wobbles a little.
    local wobble = 1 + 0.08 * math.sin(7 * math.atan(v - d[2], u - d[1]))
    a = math.max(a, clamp((d[3] * wobble - r) * 40, 0, 1))
  end
  return a > 0 and {255, 255, 255, 255 * a} or nil
end)
local inkMaterial = base .. "materials/ink_dot.mat"
material { archive = pkg, path = inkMaterial, color = {255, 255, 255}, shader = "Unlit/Transparent", texture = splatTexture }

-- ---- sounds: the game's own, by name, and the host's effect sounds ----
local sounds = base .. "sounds/"
local own = {
  { "jump", { wave = "tone", hz = 330, to_hz = 220, seconds = 0.08, volume = 0.25 }, 0.7 },
  { "brick", { wave = "tone", hz = 520, to_hz = 780, seconds = 0.07, volume = 0.3 }, 0.8 },
  { "fire_start", { wave = "noise", seconds = 0.4, release = 0.3, volume = 0.35, seed = 7 }, 1 },
  { "fire_loop", { wave = "square", hz = 110, to_hz = 140, seconds = 1.0, volume = 0.12 }, 0.6 },
}
local soundChildren = {}
for _, s in ipairs(own) do
  local r = s[2]
  r.archive = pkg
  r.path = sounds .. s[1] .. ".clip"
  clip(r)
  soundChildren[#soundChildren + 1] = { name = s[1], components = {
    component("platform::AudioSource", { clip = asset(r.path), volume = s[3], playOnAwake = false,
                                         loop = s[1] == "fire_loop" }) } }
end
local hostFx = {}
for _, s in ipairs({
  { "gameOver", { wave = "square", hz = 300, to_hz = 110, seconds = 0.8, volume = 0.3 } },
  { "gameComplete", { wave = "notes", hz = 523, notes = 5, seconds = 1.0, volume = 0.35 } },
  { "ballBrick", { wave = "tone", hz = 180, seconds = 0.1, volume = 0.3 } },
}) do
  local r = s[2]
  r.archive = pkg
  r.path = sounds .. s[1] .. ".clip"
  clip(r)
  hostFx[#hostFx + 1] = { Name = s[1], audioClip = asset(r.path) }
end

-- The game's text table (the host's; the game asks for it and does not use it).
text { archive = pkg, path = base .. "tablecsv/lang.csv", text = table.concat({
  "id,en",
  "27610001,Hold to smash down - let go to bounce",
  "27610002,Hold anywhere to smash through the rings",
}, "\n") .. "\n" }

-- ---- helpers ----
local function part(name, meshName, matName, at, size, turn, extra)
  local n = { name = name, position = at or vec3(0, 0, 0), scale = size or vec3(1, 1, 1), rotation = turn,
              components = { component("platform::MeshRenderer", { mesh = asset(meshes[meshName]),
                                                                    material = asset(mats[matName] or matName) }) } }
  for k, v in pairs(extra or {}) do n[k] = v end
  return n
end
local function ui(name, size, at, components, children, extra)
  local n = { name = name, ui = true, sizeDelta = size or vec2(0, 0), anchoredPosition = at or vec2(0, 0),
              components = components or {}, children = children or {} }
  for k, v in pairs(extra or {}) do n[k] = v end
  return n
end
local function image(spriteRef, tint, extra)
  local f = { sprite = spriteRef, color = tint or color(1, 1, 1, 1), raycastTarget = false }
  for k, v in pairs(extra or {}) do f[k] = v end
  return component("platform::Image", f)
end
local function label(text_, size, tint, extra)
  local f = { text = text_, fontSize = size, color = tint or c(P.paper), alignment = middle, raycastTarget = false,
              horizontalOverflow = 1 }
  for k, v in pairs(extra or {}) do f[k] = v end
  return component("platform::Text", f)
end
-- A label whose text is the host's, by the game's text id.
local function hostLabel(id, size, tint)
  return { label("", size, tint, { horizontalOverflow = 0 }),
           component("TinyLocalizationText_RidoDevod", { id = tostring(id) }) }
end
local function burst(count, tint, speed, size, life, extra)
  local f = { loop = false, playOnAwake = false, duration = 0.2, rateOverTime = 0, bursts = { vec2(0, count) },
              startLifetime = life or vec2(0.25, 0.45), startSpeed = speed or vec2(0.6, 1.4),
              startSize = size or vec2(0.03, 0.06), startColor = tint, endColor = color(1, 1, 1, 0), shape = 1,
              radius = 0.05, gravityModifier = 0.5 }
  for k, v in pairs(extra or {}) do f[k] = v end
  return component("platform::ParticleSystem", f)
end

-- ---- the ink dot ----
local inkDot = base .. "prefab/levelcomponents/ink_dot.prefab"
template { archive = pkg, path = inkDot, root = { name = "InkDot", components = {
  component("platform::MeshRenderer", { material = asset(inkMaterial), sortingOrder = 1 }),
  -- Not on the ball's layer, and only on faces turned up to it, not on the sides of the slabs.
  component(NS .. "Decal", { Material = asset(inkMaterial), Sprite = splat, LayerMask = -1 - (1 << ballLayer),
                             MaxAngle = 60 }),
  component(NS .. "InqDot"),
} } }

-- ---- the ring templates ----
local shapes = {}
for _, parts in ipairs({ 8, 10, 12 }) do
  local name = "ring" .. parts
  local wedgeMesh, chord, depth, middleRadius = wedge("segment" .. parts, parts)
  local path = base .. "prefab/shapes/" .. name .. ".prefab"
  template { archive = pkg, path = path, root = { name = name, components = {
    component(NS .. "Figure", { m_numParts = parts }),
    component(NS .. "EffectProc"),
  }, children = {
    { name = "Segment", rotation = vec3(90, 0, 0), components = {
      component("platform::MeshRenderer", { mesh = wedgeMesh, material = asset(mats.white) }),
      component("platform::BoxCollider", { isTrigger = true, center = vec3(0, middleRadius, 0.2),
                                           size = vec3(chord, depth, 0.1) }),
      component("platform::Rigidbody", { isKinematic = true, mass = 1 }),
      component(NS .. "FigurePart"),
    } },
  } } }
  shapes[#shapes + 1] = asset(path)
end

-- ---- the finish disc: turned like a segment, so its ink projects down ----
local finish = base .. "prefab/levelcomponents/finish.prefab"
template { archive = pkg, path = finish, root = { name = "Finish", rotation = vec3(90, 0, 0), components = {
  component(NS .. "FinishLine", { m_prefParts = ref("Burst"), m_coreObj = ref("Core"),
                                  m_topObj = ref("Core/Top", "platform::MeshRenderer") }),
  -- Its top face is the disc's, and it reaches far below: a fireball that turns solid a step inside it still has
  -- most of the box beneath it, so it is pushed back up onto the disc rather than out through the bottom.
  component("platform::BoxCollider", { center = vec3(0, 0, 0.55), size = vec3(1.7, 1.7, 0.8) }),
  component("platform::Rigidbody", { isKinematic = true, mass = 1 }),
}, children = {
  { name = "Core", rotation = vec3(-90, 0, 0), components = { component(NS .. "EffectProc") }, children = {
    part("Top", "cylinder", "white", vec3(0, -0.2, 0), vec3(1.7, 0.1, 1.7)),
    part("Rim", "cylinder", "ink", vec3(0, -0.205, 0), vec3(1.76, 0.095, 1.76)),
  } },
  { name = "Burst", active = false, rotation = vec3(-90, 0, 0), components = {
    burst(60, c(P.gold), vec2(1.5, 3), vec2(0.04, 0.08), vec2(0.6, 1.2), { playOnAwake = true, radius = 0.4 }),
    component("platform::ParticleSystemRenderer", { material = asset(mats.spark) }),
  } },
} } }

-- ---- the shattered ball ----
local pieces = {}
for i = 1, 8 do
  local a = i * math.pi / 4
  pieces[i] = part("Piece" .. i, i % 2 == 0 and "cube" or "sphere", "white",
                   vec3(0.05 * math.cos(a), 0.03 * ((i % 3) - 1), 0.05 * math.sin(a)), vec3(0.07, 0.07, 0.07), nil,
                   { layer = ballLayer })
  table.insert(pieces[i].components, component("platform::Rigidbody", { mass = 0.1 }))
  table.insert(pieces[i].components, component("platform::SphereCollider", { radius = 0.5 }))
end
local ballParts = base .. "prefab/levelcomponents/ball_parts.prefab"
template { archive = pkg, path = ballParts, root = { name = "BallParts", children = pieces } }

-- ---- skins: background top and bottom, walls, ball, the top ring's colour and the last ring's ----
local skins = {
  { colBG1 = c({255, 196, 150}), colBG2 = c({120, 80, 170}), colWall = c(P.ink), colBall = c(P.red),
    colObj1 = c(P.gold), colObj2 = c(P.orange), colObj3 = c(P.white) },
  { colBG1 = c({160, 226, 236}), colBG2 = c({40, 90, 150}), colWall = c(P.ink), colBall = c(P.orange),
    colObj1 = c(P.teal), colObj2 = c(P.blue), colObj3 = c(P.white) },
  { colBG1 = c({250, 210, 230}), colBG2 = c({150, 60, 110}), colWall = c(P.ink), colBall = c(P.blue),
    colObj1 = c(P.pink), colObj2 = c(P.violet), colObj3 = c(P.white) },
  { colBG1 = c({214, 240, 190}), colBG2 = c({40, 110, 90}), colWall = c(P.ink), colBall = c(P.violet),
    colObj1 = c(P.green), colObj2 = c(P.teal), colObj3 = c(P.white) },
}

-- ---- the guide's animation: one still state "guide1" ----
local guideClip = base .. "anim/guide1.anim"
asset { archive = pkg, path = guideClip, type = "platform::AnimationClip", fields = { length = 1, loop = true } }
local guideController = base .. "anim/guide.controller"
asset { archive = pkg, path = guideController, type = "platform::AnimatorController", fields = {
  states = { { name = "guide1", motion = asset(guideClip) } },
} }

-- ---- the HUD ----
local W = 720
local function page(id, at)
  return ui("Page" .. id, vec2(640, 150), at or vec2(0, 120), { image(pill, c(P.ink, 0.82)) }, {
    ui("Text", vec2(600, 130), vec2(0, 0), hostLabel(id, 36, c(P.paper))),
  }, { active = false })
end
local hud = { name = "HUD", ui = true, components = {
  component("platform::Canvas", { renderMode = 1, worldCamera = ref("UICamera", "platform::Camera"), planeDistance = 10,
                                  sortingOrder = 5 }),
  component(NS .. "GameUI", {
    m_core = ref("HUD/Top/Tint"), m_txtNumL = ref("HUD/Top/Tint/Left/Num", "platform::Text"),
    m_txtNumR = ref("HUD/Top/Tint/Right/Num", "platform::Text"),
    m_imgBar = ref("HUD/Top/Back/Fill", "platform::FilledImage"), m_txtScore = ref("HUD/Score", "platform::Text"),
    m_objWarning = ref("HUD/Warning"), m_circleBar = ref("HUD/FireCircle"),
    m_imgCircleBar = ref("HUD/FireCircle/Fill", "platform::FilledImage"),
  }),
  component(NS .. "UIProc", { m_gameUI = ref("HUD", NS .. "GameUI"), m_game = ref(".", NS .. "Game") }),
}, children = {
  -- The whole screen takes the press; everything above it lets presses through.
  ui("Touch", vec2(0, 0), vec2(0, 0), {
    image(white, color(1, 1, 1, 0), { raycastTarget = true }),
    component(NS .. "ScreenPress", { target = ref(".", NS .. "Game"), method = "onClick" }),
  }, {}, { anchorMin = vec2(0, 0), anchorMax = vec2(1, 1) }),
  ui("Top", vec2(560, 80), vec2(0, -250), {}, {
    ui("Back", vec2(420, 26), vec2(0, 0), { image(pill, c(P.ink, 0.35)) }, {
      ui("Fill", vec2(412, 18), vec2(0, 0), { component("platform::FilledImage", { sprite = pill, color = c(P.paper),
                                                                                    fillAmount = 0, raycastTarget = false }) }),
    }),
    ui("Tint", vec2(560, 80), vec2(0, 0), {}, {
      ui("Left", vec2(76, 76), vec2(-250, 0), { image(disc, c(P.red)) }, {
        ui("Num", vec2(76, 76), vec2(0, 0), { label("1", 36, c(P.paper)) }),
      }),
      ui("Right", vec2(76, 76), vec2(250, 0), { image(disc, c(P.red)) }, {
        ui("Num", vec2(76, 76), vec2(0, 0), { label("2", 36, c(P.paper)) }),
      }),
    }),
    -- Above the bar, clear of the ball at the top of its bounce.
    ui("Level", vec2(300, 50), vec2(0, 56), { label("1", 30, c(P.paper, 0.9)) }),
  }, { anchorMin = vec2(0.5, 1), anchorMax = vec2(0.5, 1) }),
  ui("Score", vec2(300, 60), vec2(0, -360), { label("", 40, c(P.paper)) }, {},
     { anchorMin = vec2(0.5, 1), anchorMax = vec2(0.5, 1) }),
  ui("FireCircle", vec2(120, 120), vec2(230, 200), { image(ring, c(P.ink, 0.3)) }, {
    ui("Fill", vec2(120, 120), vec2(0, 0), { component("platform::FilledImage", { sprite = ring, color = c(P.white, 0.85),
                                                                                   fillMethod = 1, fillAmount = 0,
                                                                                   raycastTarget = false }) }),
    ui("Label", vec2(160, 40), vec2(0, -86), { label("FIRE", 28, c(P.paper)) }),
  }, { active = false, anchorMin = vec2(0.5, 0), anchorMax = vec2(0.5, 0) }),
  ui("Warning", vec2(420, 70), vec2(0, 330), { image(pill, c(P.red, 0.9)) }, {
    ui("Text", vec2(400, 60), vec2(0, 0), hostLabel(27610007, 32, c(P.paper))),
  }, { active = false, anchorMin = vec2(0.5, 0), anchorMax = vec2(0.5, 0) }),
  ui("StartTip", vec2(620, 90), vec2(0, 220), { image(pill, c(P.ink, 0.7)) }, {
    ui("Text", vec2(600, 80), vec2(0, 0), hostLabel(27610001, 32, c(P.paper))),
  }, { active = false, anchorMin = vec2(0.5, 0), anchorMax = vec2(0.5, 0) }),
  -- Pages 0 to 3: the first press (level 1), the gauge filling (level 1), let go (level 2), fire mode (level 2).
  ui("Guide", vec2(W, H), vec2(0, 0), {
    component("platform::Animator", { runtimeAnimatorController = asset(guideController) }),
  }, { page(27610002), page(27610003), page(27610004), page(27610005) }, { active = false }),
} }

-- ---- the game template ----
local T0 = "ring8"
template {
  archive = pkg, path = base .. "prefab/levelcomponents/games.prefab",
  root = { name = "RidoDevodGame", components = {
    component(NS .. "RidoDevodLevelEnter", { levelTitle = ref("HUD/Top/Level", "platform::Text"),
                                             startTip = ref("HUD/StartTip", T), guideTrans = ref("HUD/Guide", T),
                                             guideAnimator = ref("HUD/Guide", "platform::Animator"),
                                             levelParent = ref("Tower", T), tempCamera = ref("CameraRig", T),
                                             tempMainCamera = ref("CameraRig/Camera", T), tempCanvas = ref("HUD", T) }),
    component(NS .. "Game", { m_ui = ref("HUD", NS .. "UIProc"), m_camera = ref("CameraRig"),
                              m_ballMover = ref("Ball", NS .. "BallMover"), m_roadBuilder = ref("Builder", NS .. "RoadBuilder"),
                              m_bg = ref("CameraRig/Camera/Background", NS .. "BGColor") }),
    component(NS .. "FireBallProc"),
    component(NS .. "ShapeMan", { m_list = shapes }),
    component(NS .. "SkinMan", { m_list = skins }),
    component("mq::MiniGameBase::MusicController", { AutoPlayFirstOne = false, FX = hostFx }),
  }, children = {
    { name = "Sun", rotation = vec3(50, -35, 0), components = { component("platform::Light", { intensity = 1.05 }) } },
    -- The tower turns slowly, so walls come round under the ball.
    { name = "Tower", position = vec3(0, 0, 0.5), components = { component(NS .. "RotateSpin", { m_speed = 0.7 }) },
      children = {
        { name = "Core" },
        { name = "Pole", children = {
          part("Mesh", "cylinder", "pole", vec3(0, 0, 0), vec3(0.3, 2, 0.3)),
        } },
      } },
    { name = "Builder", components = {
      component(NS .. "RoadBuilder", { m_prefFinish = asset(finish), m_objCylinder = ref("Tower/Pole"),
                                       m_objCore = ref("Tower/Core") }),
    } },
    { name = "Ball", layer = ballLayer, components = {
      component("platform::Rigidbody", { useGravity = false, freezeRotation = true, mass = 1 }),
      component("platform::SphereCollider", { radius = 0.1 }),
      component(NS .. "EffectProc"),
      component(NS .. "Ball", { m_prefBallParts = asset(ballParts), m_coreSphere = ref("Ball/Sphere"),
                                m_particles = ref("Ball/Splash", "platform::ParticleSystem"),
                                m_partsFire = ref("Ball/Fire", "platform::ParticleSystem"),
                                m_partsFireStart = ref("Ball/FireStart", "platform::ParticleSystem"),
                                m_trail = ref("Ball/Trail") }),
      component(NS .. "BallMover"),
    }, children = {
      part("Sphere", "sphere", "white", vec3(0, 0, 0), vec3(0.2, 0.2, 0.2), nil, { layer = ballLayer }),
      { name = "Trail", layer = ballLayer, components = {
        component("platform::TrailRenderer", { time = 0.35, startWidth = 0.16, endWidth = 0.02,
                                               startColor = color(1, 1, 1, 0.8), endColor = color(1, 1, 1, 0),
                                               material = asset(mats.trail) }),
      } },
      { name = "Splash", layer = ballLayer, components = {
        burst(10, c(P.paper, 0.9), vec2(0.4, 0.9), vec2(0.02, 0.05)),
        component("platform::ParticleSystemRenderer", { material = asset(mats.spark) }),
      } },
      { name = "Fire", layer = ballLayer, components = {
        component("platform::ParticleSystem", { loop = true, playOnAwake = false, duration = 1, rateOverTime = 60,
                                                startLifetime = vec2(0.2, 0.4), startSpeed = vec2(0.1, 0.4),
                                                startSize = vec2(0.08, 0.16), startColor = c(P.orange),
                                                endColor = color(1, 0.2, 0.1, 0), shape = 1, radius = 0.08,
                                                gravityModifier = -0.5 }),
        component("platform::ParticleSystemRenderer", { material = asset(mats.spark) }),
        -- The flames go on burning while the fire guide holds the game still.
        component(NS .. "RealParticleSystem"),
      } },
      { name = "FireStart", layer = ballLayer, components = {
        burst(30, c(P.gold), vec2(1, 2.2), vec2(0.04, 0.08), vec2(0.3, 0.5)),
        component("platform::ParticleSystemRenderer", { material = asset(mats.spark) }),
        component(NS .. "RealParticleSystem"),
      } },
      -- The ink emitter's own reach, a little past the ball: it meets the top face at the bottom of a bounce.
      { name = "Ink", layer = ballLayer, components = {
        component("platform::SphereCollider", { isTrigger = true, radius = 0.17 }),
        component(NS .. "Inq", { m_prefInq = asset(inkDot) }),
      } },
    } },
    { name = "CameraRig", children = {
      { name = "Camera", position = vec3(0, 1.45, -2.7), rotation = vec3(24, 0, 0), tag = "MainCamera", components = {
        component("platform::Camera", { fieldOfView = 60, nearClipPlane = 0.05, farClipPlane = 40, depth = 0,
                                        backgroundColor = c(P.ink) }),
        component(NS .. "CameraScaler"),
      }, children = {
        part("Background", "quad", "background", vec3(0, 0, 12), vec3(30, 16, 1), nil, {
          components = { component("platform::MeshRenderer", { mesh = asset(meshes.quad), material = asset(mats.background) }),
                         component(NS .. "BGColor") } }),
      } },
    } },
    { name = "UICamera", position = vec3(0, 0, -1000), components = {
      component("platform::Camera", { orthographic = true, orthographicSize = H / 16, clearFlags = 1, cullingMask = 0,
                                      depth = 10, nearClipPlane = 0.1, farClipPlane = 100 }),
    } },
    hud,
    { name = "Sounds", components = { component(NS .. "SoundsMan") }, children = soundChildren },
  } },
}

-- ---- the level files: a header, then one ring a line, top ring first: number, ring template, "mask" ----
local function levelFile(n, shape, masks, lineEnd)
  local lines = { "id,shape,mask" }
  for i, m in ipairs(masks) do lines[#lines + 1] = i .. "," .. shape .. ",\"" .. table.concat(m, ",") .. "\"" end
  text { archive = pkg, path = base .. "tablecsv/level" .. n .. ".csv",
         text = table.concat(lines, lineEnd or "\n") .. (lineEnd or "\n") }
end
local function open(parts) local m = {} for i = 1, parts do m[i] = 0 end return m end
-- Walls in a run of `count` segments from `from` (0-based), round the ring.
local function walls(parts, from, count)
  local m = open(parts)
  for k = 0, count - 1 do m[(from + k) % parts + 1] = 1 end
  return m
end
-- Level 1: no walls, so the first press runs down to the disc with the guide's two stops.
local l1 = {}
for i = 1, 14 do l1[i] = open(8) end
levelFile(1, T0, l1)
-- Level 2: a long run of open rings fills the gauge (it drains while it fills); the walls after it are smashed in
-- fire mode.
local l2 = {}
for i = 1, 40 do l2[i] = i > 36 and walls(8, i * 3, 2) or open(8) end
levelFile(2, T0, l2)
-- Level 3: ten segments, more walls; its file has CRLF line ends.
local l3 = {}
for i = 1, 20 do l3[i] = walls(10, i * 7, (i % 3) + 1) end
-- Its first ring has a wall in front of the ball while the tower starts turning.
l3[1] = walls(10, 4, 3)
levelFile(3, "ring10", l3, "\r\n")
-- Level 4: twelve segments; a later line names another template, which changes nothing.
local l4 = {}
for i = 1, 24 do l4[i] = walls(12, i * 5, (i % 4) + 1) end
local lines4 = { "id,shape,mask" }
for i, m in ipairs(l4) do lines4[#lines4 + 1] = i .. "," .. (i == 1 and "ring12" or "ring8") .. ",\"" .. table.concat(m, ",") .. "\"" end
text { archive = pkg, path = base .. "tablecsv/level4.csv", text = table.concat(lines4, "\n") .. "\n" }
-- Level 5: a tall tower of 45 rings; only the first 40 show until bursts reveal the rest.
local l5 = {}
for i = 1, 45 do l5[i] = (i % 5 == 0) and walls(10, i * 3, 3) or walls(10, i * 7, 1) end
levelFile(5, "ring10", l5)
