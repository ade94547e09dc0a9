-- "Saw cut", the sample saw-cutting game (VezevAziririve), in the mini-game package: the root template
-- "gamemgr.prefab" (root manager, table registry, pools and sound, the saw rig with its grid points, ring, smoke and
-- the game camera, the point grid on a world canvas seen by the grid camera, the heads-up display with the tip view
-- and the guide), the level table, three map scenes with their "bluesky0N" skies and fog, the board templates with
-- their targets and one rotated variant, and levels 1 to 4.
--
-- Geometry: the grid is 7 x 7 points, index = row * 7 + column with row 0 at the top; in the rig a point stands at
-- ((column - 3) * 2, (3 - row) * 2). Board i lies in the plane z = 25 i, covering x and y from -7 to 7 (its anchor is
-- its corner (7, -7)). The rig rests 5 units in front of the board it plays, with the game camera 15 units behind
-- it; the ring and the grid are drawn at 0.75 of their size, so that seen from the camera they cover the board's
-- marked shape 5 units further on.
local pkg = "vezevaziririve.ab"
archive { name = pkg, location = "offline", package = "MiniGamePackage" }
local base = "assets/raruzadevi/vezevaziririve/"
local NS = "mq::VezevAziririve::"
local T = "platform::Transform"
local UI_LAYER = 5
local RATIO = 65
local SIDE = 7
local SPACING = 2
local BOARD_GAP = 25
local NEAR = 0.75  -- the ring's and grid's size, seen 15 units away, against the board's 20 units away

-- One palette: birch and walnut wood, a teal mark, warm reds for the saw, soft skies.
local P = {
  birch = {232, 200, 150}, birchDark = {196, 156, 104}, walnut = {122, 84, 56}, mark = {38, 150, 160},
  markLight = {120, 214, 214}, steel = {196, 204, 214}, steelDark = {96, 104, 118}, red = {222, 72, 60},
  ink = {40, 44, 58}, paper = {250, 244, 232}, sand = {238, 222, 186}, grass = {124, 176, 96},
  grassDark = {86, 140, 80}, rock = {150, 148, 160}, snow = {244, 246, 250}, pine = {62, 116, 88},
  trunk = {120, 88, 64}, dusk = {246, 154, 110}, lake = {90, 150, 200}, chip = {240, 214, 168},
}
local function c(rgb, a) return color(rgb[1] / 255, rgb[2] / 255, rgb[3] / 255, a or 1) end
local function node(name, position, components, children, extra)
  local n = { name = name, position = position or vec3(0, 0, 0), components = components or {}, children = children or {} }
  for k, v in pairs(extra or {}) do n[k] = v end
  return n
end
local function ui(name, fields, components, children)
  local n = { name = name, ui = true, components = components or {}, children = children or {} }
  for k, v in pairs(fields or {}) do n[k] = v end
  return n
end

-- ---- Materials and meshes ----
local matNames = {}
for name, rgb in pairs(P) do matNames[#matNames + 1] = name end
table.sort(matNames)
for _, name in ipairs(matNames) do
  material { archive = pkg, path = base .. "art/materials/" .. name .. ".mat", color = P[name] }
end
material { archive = pkg, path = base .. "art/materials/particle.mat", shader = "Unlit/Transparent", color = {255, 255, 255} }
material { archive = pkg, path = base .. "art/materials/line.mat", shader = "Unlit/Transparent", color = {255, 255, 255} }
-- The colours a cut board changes to.
material { archive = pkg, path = base .. "art/materials/common.mat", color = P.birchDark }
local function mat(name) return asset(base .. "art/materials/" .. name .. ".mat") end
for _, m in ipairs({ "cube", "cylinder", "sphere", "cone", "quad" }) do
  mesh { archive = pkg, path = base .. "art/meshes/" .. m .. ".mesh", primitive = m, segments = (m == "cube" or m == "quad") and nil or 16 }
end
local function meshOf(m) return asset(base .. "art/meshes/" .. m .. ".mesh") end
local function part(name, m, colour, at, size, extra)
  local e = { scale = size }
  for k, v in pairs(extra or {}) do e[k] = v end
  return node(name, at, { component("platform::MeshRenderer", { mesh = meshOf(m), material = mat(colour) }) }, {}, e)
end

-- The skies, a gradient each, and the fog that goes with them.
local skies = {
  { sky = {120, 178, 236}, horizon = {226, 236, 244}, ground = {150, 170, 150}, fog = "#D8E6F0", start = 45, finish = 170 },
  { sky = {96, 150, 214}, horizon = {246, 196, 160}, ground = {160, 130, 110}, fog = "#F69A6E", start = 35, finish = 150 },
  { sky = {150, 176, 210}, horizon = {236, 240, 248}, ground = {200, 206, 220}, fog = "#E8EEF6", start = 25, finish = 120 },
}
local function v4(rgb) return { rgb[1] / 255, rgb[2] / 255, rgb[3] / 255, 1 } end
for i, s in ipairs(skies) do
  material { archive = pkg, path = base .. "art/materials/bluesky0" .. i .. ".mat", shader = "Skybox/Gradient",
             vectors = { _SkyColor = v4(s.sky), _HorizonColor = v4(s.horizon), _GroundColor = v4(s.ground) } }
end

-- ---- Shapes ----
-- The grid point of a column and a row, in the rig's frame and in the screen grid's.
local function index(x, y) return y * SIDE + x end
local function rigPoint(x, y) return (x - 3) * SPACING, (3 - y) * SPACING end
local shapes = {
  square = { {1, 1}, {5, 1}, {5, 5}, {1, 5} },
  house = { {3, 0}, {6, 3}, {5, 6}, {1, 6}, {0, 3} },
  kite = { {3, 0}, {5, 2}, {3, 6}, {1, 2} },
  hex = { {2, 1}, {4, 1}, {6, 3}, {4, 5}, {2, 5}, {0, 3} },
  arrow = { {3, 0}, {6, 3}, {4, 3}, {4, 6}, {2, 6}, {2, 3}, {0, 3} },
}
-- A point every corner can see, for the fan of the flat piece.
local kernels = { arrow = {3, 2.5} }
local function turned(corners, angle)
  local out = {}
  for i, p in ipairs(corners) do
    local x, y = p[1], p[2]
    if angle == 90 then x, y = p[2], 6 - p[1]
    elseif angle == 180 then x, y = 6 - p[1], 6 - p[2]
    elseif angle == 270 then x, y = 6 - p[2], p[1] end
    out[i] = {x, y}
  end
  return out
end
local function targetOf(corners)
  local t = {}
  for i, p in ipairs(corners) do t[i] = index(p[1], p[2]) end
  return t
end

-- A prism of the shape in the board's frame (its anchor at the corner (7, -7)): front face at z = -depth, back at 0.
-- With `centred` the mesh is about the board's middle (-7, 7), so that the piece grows about its own middle.
local function prism(path, corners, kernel, depth, inset, centred)
  local pts = {}
  local kx, ky = rigPoint(kernel[1], kernel[2])
  for i, p in ipairs(corners) do
    local x, y = rigPoint(p[1], p[2])
    x, y = kx + (x - kx) * inset, ky + (y - ky) * inset
    pts[i] = centred and { x, y } or { x - 7, y + 7 }
  end
  local cx, cy = kx - 7, ky + 7
  if centred then cx, cy = kx, ky end
  local vertices, normals, triangles = {}, {}, {}
  local function add(x, y, z, nx, ny, nz)
    vertices[#vertices + 1] = x; vertices[#vertices + 1] = y; vertices[#vertices + 1] = z
    normals[#normals + 1] = nx; normals[#normals + 1] = ny; normals[#normals + 1] = nz
    return #vertices / 3 - 1
  end
  local n = #pts
  -- The front face, facing the camera (-z), as a fan round the kernel; the corners run clockwise as the camera sees
  -- them.
  local centre = add(cx, cy, -depth, 0, 0, -1)
  local ring = {}
  for i = 1, n do ring[i] = add(pts[i][1], pts[i][2], -depth, 0, 0, -1) end
  for i = 1, n do
    local j = i % n + 1
    triangles[#triangles + 1] = centre; triangles[#triangles + 1] = ring[i]; triangles[#triangles + 1] = ring[j]
  end
  -- The sides.
  for i = 1, n do
    local j = i % n + 1
    local ax, ay, bx, by = pts[i][1], pts[i][2], pts[j][1], pts[j][2]
    local ex, ey = bx - ax, by - ay
    local len = math.sqrt(ex * ex + ey * ey)
    local nx, ny = ey / len, -ex / len
    local a0 = add(ax, ay, -depth, nx, ny, 0)
    local b0 = add(bx, by, -depth, nx, ny, 0)
    local a1 = add(ax, ay, 0, nx, ny, 0)
    local b1 = add(bx, by, 0, nx, ny, 0)
    triangles[#triangles + 1] = a0; triangles[#triangles + 1] = b1; triangles[#triangles + 1] = b0
    triangles[#triangles + 1] = a0; triangles[#triangles + 1] = a1; triangles[#triangles + 1] = b1
  end
  mesh { archive = pkg, path = path, primitive = "vertices", vertices = vertices, normals = normals, triangles = triangles }
  return asset(path)
end

-- ---- Boards ----
local function board(key, shape)
  local corners = shapes[shape]
  local kernel = kernels[shape] or {3, 3}
  local toCut = prism(base .. "art/meshes/" .. key .. "_mark.mesh", corners, kernel, 0.35, 1.0)
  local inside = prism(base .. "art/meshes/" .. key .. "_piece.mesh", corners, kernel, 1.1, 0.94, true)
  template {
    archive = pkg, path = base .. "prefab/scene/steps/" .. key .. ".prefab",
    root = node(key, nil, { component(NS .. "StepCtrl", { targetIndexList = targetOf(corners) }) }, {
      part("Plank", "cube", "birch", vec3(-7, 7, 0.6), vec3(14, 14, 1.2)),
      part("Rim", "cube", "walnut", vec3(-7, 7, 1.3), vec3(14.6, 14.6, 0.4)),
      node("ToCut", vec3(0, 0, -0.02), { component("platform::MeshRenderer", { mesh = toCut, material = mat("mark") }) }),
      -- The piece sits just in front of the plank, behind the mark that hides it until the cut.
      node("Inside", vec3(-7, 7, 1.0), {
        -- The piece in the mark's colour, so that the shape that drops out reads against the plank.
        component("platform::MeshRenderer", { mesh = inside, material = mat("markLight") }),
        component("platform::Rigidbody", { mass = 1 }),
      }),
    }),
  }
end
local boardKeys = { square_1 = "square", house_1 = "house", kite_1 = "kite", hex_1 = "hex", arrow_1 = "arrow" }
local boardNames = {}
for key in pairs(boardKeys) do boardNames[#boardNames + 1] = key end
table.sort(boardNames)
for _, key in ipairs(boardNames) do board(key, boardKeys[key]) end
-- The rotated variants: only their targets are read, in the corner order of the turned shape.
local variants = { { "house_1_90", "house", 90 }, { "kite_1_180", "kite", 180 } }

-- ---- Map scenes ----
local function tree(name, at, size)
  return node(name, at, {}, {
    part("Trunk", "cylinder", "trunk", vec3(0, size * 0.5, 0), vec3(0.5 * size, size, 0.5 * size)),
    part("Crown", "cone", "pine", vec3(0, size * 1.8, 0), vec3(2.2 * size, 2.6 * size, 2.2 * size)),
  })
end
local function scene(i, ground, hill, extras)
  local children = {
    part("Ground", "cube", ground, vec3(0, -12, 100), vec3(400, 1, 500)),
    node("Sun", vec3(0, 40, -20), { component("platform::Light", { intensity = 1.0, shadows = 2 }) }, {},
         { rotation = vec3(42, -30, 0) }),
  }
  -- Hills and trees along both sides of the boards' row and beyond it; the fog takes the far ones.
  for k = 0, 9 do
    local z = -20 + k * 30
    local side = (k % 2 == 0) and 1 or -1
    children[#children + 1] = part("Hill" .. k, "sphere", hill, vec3(side * (34 + (k % 3) * 8), -14, z + 10),
                                   vec3(40, 18 + (k % 4) * 5, 36))
    children[#children + 1] = tree("TreeL" .. k, vec3(-16 - (k % 3) * 3, -11.5, z), 2 + (k % 2))
    children[#children + 1] = tree("TreeR" .. k, vec3(16 + (k % 2) * 4, -11.5, z + 12), 2.4)
  end
  for _, e in ipairs(extras) do children[#children + 1] = e end
  template {
    archive = pkg, path = base .. "prefab/scene/scenes_0" .. i .. ".prefab",
    root = node("scenes_0" .. i, nil, {}, children),
  }
end
scene(1, "grass", "grassDark", {
  part("Bench", "cube", "walnut", vec3(0, -10, 12), vec3(18, 1, 120)),
})
scene(2, "sand", "dusk", {
  part("Lake", "cube", "lake", vec3(-40, -11.4, 140), vec3(60, 0.2, 90)),
  part("Bench", "cube", "walnut", vec3(0, -10, 12), vec3(18, 1, 120)),
})
scene(3, "snow", "rock", {
  part("Peak", "cone", "snow", vec3(30, -12, 220), vec3(90, 80, 90)),
  part("Bench", "cube", "walnut", vec3(0, -10, 12), vec3(18, 1, 120)),
})

-- ---- Small templates the game makes copies of ----
local function circleSprite(name, size, paint)
  local path = base .. "art/pictures/" .. name .. ".png"
  local px = {}
  for y = 0, size - 1 do
    for x = 0, size - 1 do px[#px + 1] = paint(x + 0.5 - size / 2, y + 0.5 - size / 2) or {0, 0, 0, 0} end
  end
  texture { archive = pkg, path = path, width = size, height = size, pattern = "pixels", pixels = px }
  sprite { archive = pkg, path = base .. "art/pictures/" .. name .. ".sprite", texture = path }
  return asset(base .. "art/pictures/" .. name .. ".sprite")
end
local function cover(d) return math.max(0, math.min(1, 0.5 - d)) end
local handleSprite = circleSprite("handle", 64, function(x, y)
  local r = math.sqrt(x * x + y * y)
  local a = cover(r - 30)
  if a <= 0 then return nil end
  local rim = cover(r - 22)
  return { 255, 255 - 40 * rim, 255 - 120 * rim, 255 * a }
end)
local handSprite = circleSprite("hand", 96, function(x, y)
  local finger = math.max(math.abs(x + 10) - 8, math.abs(y - 14) - 28)
  local palm = math.sqrt((x - 4) ^ 2 + (y + 18) ^ 2) - 24
  local d = math.min(finger, palm)
  local a = cover(d)
  if a <= 0 then return nil end
  local inner = cover(d + 4)
  return { 40 + 210 * inner, 44 + 200 * inner, 58 + 174 * inner, 255 * a }
end)
texture { archive = pkg, path = base .. "art/pictures/white.png", width = 4, height = 4, color = {255, 255, 255} }
sprite { archive = pkg, path = base .. "art/pictures/white.sprite", texture = base .. "art/pictures/white.png" }
local white = asset(base .. "art/pictures/white.sprite")

template {
  archive = pkg, path = base .. "prefab/ui/cell.prefab",
  root = ui("Cell", { sizeDelta = vec2(56, 56) }, {
    component("platform::Image", { sprite = handleSprite, color = c(P.red) }),
    component("platform::Button", {}),
    component(NS .. "CellButton"),
    component(NS .. "CellCtrl", { cellImg = ref("", "platform::Image") }),
  }),
}
template {
  archive = pkg, path = base .. "prefab/ui/edge.prefab",
  root = ui("Edge", { sizeDelta = vec2(100, 8) }, {
    component("platform::Image", { sprite = white, color = c(P.paper, 0.85), raycastTarget = false }),
    component(NS .. "LineCtrl", { rect = ref("", "platform::UiRect") }),
  }),
}
template {
  archive = pkg, path = base .. "prefab/scene/marker.prefab",
  root = part("Marker", "sphere", "red", nil, vec3(0.5, 0.5, 0.5)),
}
template {
  archive = pkg, path = base .. "prefab/scene/edge.prefab",
  root = node("Edge3D", nil, {}, { part("Bar", "cube", "steelDark", nil, vec3(1, 0.14, 0.14)) }),
}
template {
  archive = pkg, path = base .. "prefab/scene/saw.prefab",
  root = node("Saw", nil, { component("platform::SplineFollower", { speed = 1 }) }, {
    -- A disc facing the camera, its teeth a turned square behind it, and a red hub.
    part("Blade", "cylinder", "steel", vec3(0, 0, 0.55), vec3(1.0, 0.07, 1.0), { rotation = vec3(90, 0, 0) }),
    part("Teeth", "cube", "steelDark", vec3(0, 0, 0.6), vec3(0.82, 0.82, 0.05), { rotation = vec3(0, 0, 45) }),
    part("Hub", "cylinder", "red", vec3(0, 0, 0.5), vec3(0.34, 0.1, 0.34), { rotation = vec3(90, 0, 0) }),
  }),
}
template {
  archive = pkg, path = base .. "prefab/scene/cutline.prefab",
  root = node("CutLine", nil, {
    component("platform::Polyline", { lineWidth = 0.22, closed = true, color = c(P.paper, 0.95), material = mat("line") }),
  -- Two units in front of the board: at 0.9 of the board's size it covers the ring as the camera sees them.
  }, {}, { scale = vec3(0.9, 0.9, 1) }),
}
local chipTemplates = {}
for i, colour in ipairs({ "chip", "birch", "birchDark" }) do
  local path = base .. "prefab/scene/chip" .. i .. ".prefab"
  template {
    archive = pkg, path = path,
    -- The game scales a chip by 5 as it flies: the splinter itself is small.
    root = node("Chip" .. i, nil, { component("platform::Rigidbody", { mass = 2 }) }, {
      part("Splinter", "cube", colour, nil, vec3(0.04, 0.022, 0.03), { rotation = vec3(i * 20, i * 35, 0) }),
    }),
  }
  chipTemplates[i] = asset(path)
end
local function burst(name, path, fields)
  local f = { loop = false, playOnAwake = true, duration = 1.2, rateOverTime = 0, bursts = { vec2(0, 40) },
              startLifetime = vec2(0.6, 1.2), startSpeed = vec2(3, 7), startSize = vec2(0.2, 0.5),
              startColor = c(P.markLight), endColor = color(1, 1, 1, 0), endSize = 0.1, shape = 0, radius = 0.6,
              simulationSpace = 1 }
  for k, v in pairs(fields or {}) do f[k] = v end
  template {
    archive = pkg, path = path,
    root = node(name, nil, { component("platform::ParticleSystem", f),
                             component("platform::ParticleSystemRenderer", { material = mat("particle") }) }),
  }
  return asset(path)
end
local winFx = burst("WinFx", base .. "prefab/fx/win.prefab", { bursts = { vec2(0, 90) }, startColor = c({255, 214, 90}),
                                                               startSpeed = vec2(2, 5), duration = 2, startLifetime = vec2(1, 2) })
local disappearFx = burst("DisappearFx", base .. "prefab/fx/disappear.prefab", {})
template {
  archive = pkg, path = base .. "prefab/scene/sound.prefab",
  root = node("Sound", nil, { component("platform::AudioSource") }),
}

-- ---- Sounds ----
local sounds = base .. "sounds/"
clip { archive = pkg, path = sounds .. "match.clip", wave = "notes", hz = 523, notes = 3, seconds = 0.6, volume = 0.4 }
clip { archive = pkg, path = sounds .. "drop.clip", wave = "tone", hz = 420, to_hz = 300, seconds = 0.12, volume = 0.3 }
clip { archive = pkg, path = sounds .. "win.clip", wave = "notes", hz = 659, notes = 5, seconds = 1.2, volume = 0.45 }
clip { archive = pkg, path = sounds .. "press.clip", wave = "tone", hz = 660, seconds = 0.08, volume = 0.3 }
clip { archive = pkg, path = sounds .. "saw.clip", wave = "noise", seconds = 1.8, release = 0.3, volume = 0.25, seed = 3 }
clip { archive = pkg, path = sounds .. "cut.clip", wave = "square", hz = 180, to_hz = 90, seconds = 0.4, volume = 0.25 }
clip { archive = pkg, path = sounds .. "music.clip", wave = "notes", hz = 220, notes = 8, seconds = 6, volume = 0.1 }
local clips = {}
for i, name in ipairs({ "match", "drop", "win", "press", "saw", "cut" }) do clips[i] = asset(sounds .. name .. ".clip") end

-- ---- The level table ----
-- A line that ends in a comma has no empty cell after it, so the unused boards of a row would be missing cells: the
-- last column, a comment column that the reader skips, closes every row.
local rows = {
  "note,desc,id,map_id,step1,step2,step3,step4,step5,#end",
  "text,text,int,string,string,string,string,string,string,#",
  "-,-,level number,map scene,board 1,board 2,board 3,board 4,board 5,#",
  "#,#,#,#,#,#,#,#,#,#",
  "guided,two boards,1,1,square_1,house_1,,,,.",
  "guided,a turned board,2,2,kite_1,house_1_90,,,,.",
  "guided,fewer corners next,3,3,hex_1,square_1,,,,.",
  "five boards,,4,1,square_1,kite_1,house_1,hex_1,arrow_1,.",
}
text { archive = pkg, path = base .. "tablecsv/level.csv", text = table.concat(rows, "\n") .. "\n" }
-- The game's own text table (the host's localization holds the texts themselves).
text { archive = pkg, path = base .. "tablecsv/lang.csv", text = "id,key\nint,string\n-,-\n#,#\n1,MiniGame128_Text_2\n" }

-- ---- The root template ----
local gridPoints, rigPoints = {}, {}
for y = 0, SIDE - 1 do
  for x = 0, SIDE - 1 do
    local rx, ry = rigPoint(x, y)
    rigPoints[#rigPoints + 1] = node("P" .. index(x, y), vec3(rx, ry, 0))
    gridPoints[#gridPoints + 1] = ui("G" .. index(x, y), { anchoredPosition = vec2(rx * RATIO / 2, ry * RATIO / 2),
                                                           sizeDelta = vec2(10, 10) })
  end
end
local anchors, anchorRefs = {}, {}
for i = 0, 4 do
  anchors[#anchors + 1] = node("Born" .. (i + 1), vec3(7, -7, i * BOARD_GAP))
  anchorRefs[#anchorRefs + 1] = ref("Boards/Born" .. (i + 1), T)
end
local variantNodes, variantRefs = {}, {}
for _, v in ipairs(variants) do
  variantNodes[#variantNodes + 1] = node(v[1], nil, { component(NS .. "StepCtrl", { targetIndexList = targetOf(turned(shapes[v[2]], v[3])) }) })
  variantRefs[#variantRefs + 1] = ref("Variants/" .. v[1], NS .. "StepCtrl")
end
local fogs = {}
for i, s in ipairs(skies) do
  fogs[i] = { sceneFogColor = s.fog, sceneFogMode = 1, sceneFogStartDistance = s.start, sceneFogEndDistance = s.finish }
end
local middle = 4
local near = NEAR / (RATIO / 2)
local hudFont = 28

template {
  archive = pkg, path = base .. "prefab/scene/gamemgr.prefab",
  root = node("GameMgr", nil, {
    component(NS .. "StaticPool"),
    component(NS .. "PoolManager"),
    component(NS .. "SoundMgr", { soundEffectPrefab = asset(base .. "prefab/scene/sound.prefab"), audioClipList = clips,
                                  audioTimeList = { 0.3, 0.1, 1, 0.15, 0.5, 0.3 } }),
    component(NS .. "GameMgr", {
      levelTextAsset = asset(base .. "tablecsv/level.csv"), levelView = ref("Hud", NS .. "LevelView"),
      gameCamera = ref("SawRig/GameCamera", "platform::Camera"), uiCamera = ref("SawRig/GameCamera/GridCamera", "platform::Camera"),
      uiPointPrefab = asset(base .. "prefab/ui/cell.prefab"), uiLinePrefab = asset(base .. "prefab/ui/edge.prefab"),
      scenePointPrefab = asset(base .. "prefab/scene/marker.prefab"), sceneLinePrefab = asset(base .. "prefab/scene/edge.prefab"),
      sceneSawPrefab = asset(base .. "prefab/scene/saw.prefab"), stepLinePrefab = asset(base .. "prefab/scene/cutline.prefab"),
      gridCtrl = ref("SawRig/Grid", NS .. "GridCtrl"), ratio = RATIO, bornPointList = anchorRefs,
      mainColor = c(P.markLight), emissionColor = color(0.2, 0.6, 0.6, 1), commonMat = asset(base .. "art/materials/common.mat"),
      -- The camera backs off less than a new manager's 20.5 and the piece grows less than twice: the boards stand 25
      -- units apart, and the camera must stay past the board cut before.
      cameraMoveValue = 5, insideMoveValue = 4, insideBigScale = 1.3,
      winFxObj = winFx, disappearFxObj = disappearFx, fogInfoList = fogs,
      audioSource = ref("Music", "platform::AudioSource"), rotStepCtrlList = variantRefs,
    }),
  }, {
    node("Boards", nil, {}, anchors),
    node("Variants", nil, {}, variantNodes, { active = false }),
    node("SawRig", vec3(0, 0, -5), {
      component(NS .. "SawCtrl", {
        pointNode = ref("SawRig/PointNode", T), pointParent = ref("SawRig/Ring/Points", T), lineParent = ref("SawRig/Ring/Lines", T),
        ringSpline = ref("SawRig/Ring", "platform::Spline"), prefabList = chipTemplates, smokeTran = ref("SawRig/Ring/Smoke", T),
      }),
    }, {
      node("PointNode", nil, {}, rigPoints),
      node("Ring", nil, { component("platform::Spline") }, {
        node("Points"), node("Lines"),
        node("Smoke", nil, {
          component("platform::ParticleSystem", { loop = true, playOnAwake = true, duration = 1, rateOverTime = 18,
                                                  startLifetime = vec2(0.8, 1.6), startSpeed = vec2(0.5, 1.2),
                                                  startSize = vec2(0.8, 1.6), startColor = color(0.92, 0.9, 0.86, 0.5),
                                                  endColor = color(1, 1, 1, 0), endSize = 2.4, shape = 0, radius = 0.5,
                                                  simulationSpace = 1 }),
          component("platform::ParticleSystemRenderer", { material = mat("particle") }),
        }),
      }, { scale = vec3(NEAR, NEAR, NEAR) }),
      node("GameCamera", vec3(0, 0, -15), {
        component("platform::Camera", { fieldOfView = 80, nearClipPlane = 0.3, farClipPlane = 400, clearFlags = 3,
                                        depth = 4, cullingMask = 0xffffffdf }),
        component("platform::Skybox"),
      }, {
        node("GridCamera", nil, {
          component("platform::Camera", { fieldOfView = 80, nearClipPlane = 0.3, farClipPlane = 100, clearFlags = 1,
                                          depth = 6, cullingMask = 32 }),
        }),
        -- The tip view: the target's outline on a card in the top corner of the view.
        node("TipView", vec3(3.3, 6.9, 12), {}, {
          part("Card", "cube", "paper", vec3(0, 0, 0.1), vec3(3.4, 3.4, 0.05)),
          node("Outline", vec3(0, 0, 0), {
            component("platform::Polyline", { lineWidth = 0.12, closed = true, color = c(P.mark), material = mat("line") }),
          }, {}, { scale = vec3(0.42, 0.42, 1) }),
        }, { active = false }),
      }, { tag = "MainCamera" }),
      -- The point grid, on the plane of the ring and at its size.
      node("Grid", vec3(0, 0, -0.1), {
        component("platform::Canvas", { renderMode = 2, worldCamera = ref("SawRig/GameCamera/GridCamera", "platform::Camera") }),
        component(NS .. "GridCtrl", {
          pointNode = ref("SawRig/Grid/Points", T), pointParent = ref("SawRig/Grid/Cells", T), lineParent = ref("SawRig/Grid/Edges", T),
          polyline = ref("SawRig/GameCamera/TipView/Outline", "platform::Polyline"),
        }),
      }, {
        ui("Points", { sizeDelta = vec2(520, 520) }, {}, gridPoints),
        ui("Edges", { sizeDelta = vec2(520, 520) }),
        ui("Cells", { sizeDelta = vec2(520, 520) }),
        ui("Guide", { sizeDelta = vec2(520, 520), active = false }, {}, {
          ui("LineRoot", { anchoredPosition = vec2(0, 300), sizeDelta = vec2(10, 10) }, {}, {
            ui("Line", { sizeDelta = vec2(100, 3) }, { component("platform::Image", { sprite = white, color = c(P.paper, 0.9), raycastTarget = false }) }),
          }),
          ui("HandRoot", { anchoredPosition = vec2(0, 360), sizeDelta = vec2(10, 10) }, {}, {
            ui("Hand", { sizeDelta = vec2(80, 80), pivot = vec2(0.3, 0.95) }, { component("platform::Image", { sprite = handSprite, raycastTarget = false }) }),
          }),
          ui("Text", { anchoredPosition = vec2(0, -320), sizeDelta = vec2(520, 50) }, {
            component("platform::Text", { text = "", fontSize = 22, color = c(P.paper), alignment = middle, raycastTarget = false }),
          }),
        }),
      }, { layer = UI_LAYER, scale = vec3(near, near, near), ui = true, sizeDelta = vec2(520, 520) }),
    }),
    ui("Hud", { anchorMin = vec2(0, 0), anchorMax = vec2(1, 1), sizeDelta = vec2(0, 0) }, {
      component("platform::Canvas", { sortingOrder = 8 }),
      component(NS .. "LevelView", {
        levelTxt = ref("Hud/Top/Level", "platform::Text"), tipBtn = ref("Hud/Tip", "platform::Button"),
        tipViewObj = ref("SawRig/GameCamera/TipView"), timeCountTxt = ref("Hud/Tip/Count/Text", "platform::Text"),
        guideObj = ref("SawRig/Grid/Guide"), guideTran = ref("SawRig/Grid/Guide/HandRoot/Hand", T),
        timeDownObj = ref("Hud/Tip/Count"), guideLine = ref("SawRig/Grid/Guide/LineRoot/Line", "platform::UiRect"),
        guideText = ref("SawRig/Grid/Guide/Text", "platform::Text"),
      }),
    }, {
      ui("Top", { anchorMin = vec2(0, 1), anchorMax = vec2(0, 1), anchoredPosition = vec2(70, -34), sizeDelta = vec2(120, 48) }, {
        component("platform::Image", { sprite = white, color = c(P.ink, 0.82), raycastTarget = false }),
      }, {
        ui("Caption", { anchoredPosition = vec2(-22, 0), sizeDelta = vec2(70, 30) }, {
          component("platform::Text", { text = "LEVEL", fontSize = 15, color = c(P.sand), alignment = middle, raycastTarget = false }) }),
        ui("Level", { anchoredPosition = vec2(32, 0), sizeDelta = vec2(50, 40) }, {
          component("platform::Text", { text = "", fontSize = hudFont, color = c(P.paper), alignment = middle, raycastTarget = false }) }),
      }),
      ui("Tip", { anchorMin = vec2(1, 1), anchorMax = vec2(1, 1), anchoredPosition = vec2(-44, -44), sizeDelta = vec2(72, 72) }, {
        component("platform::Image", { sprite = handleSprite, color = color(0.5, 0.5, 0.5, 1) }),
        component("platform::Button", {}),
      }, {
        ui("Label", { anchoredPosition = vec2(0, 8), sizeDelta = vec2(72, 30) }, {
          component("platform::Text", { text = "TIP", fontSize = 20, color = c(P.ink), alignment = middle, raycastTarget = false }) }),
        ui("Count", { anchoredPosition = vec2(0, -14), sizeDelta = vec2(72, 24) }, {}, {
          ui("Text", { sizeDelta = vec2(72, 24) }, {
            component("platform::Text", { text = "30S", fontSize = 15, color = c(P.ink), alignment = middle, raycastTarget = false }) }),
        }),
      }),
    }),
    node("Music", nil, { component("platform::AudioSource", { clip = asset(sounds .. "music.clip"), loop = true, playOnAwake = true }) }),
  }),
}
