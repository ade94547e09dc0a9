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
  pressure = {250, 120, 40}, car = {222, 64, 52}, tyre = {40, 40, 44}, panel = {36, 48, 66}, paper = {250, 246, 236},
  ok = {96, 186, 90}, balloon = {236, 98, 150}, plane = {230, 230, 236},
}
local function mat(name, shader)
  local rgb = palette[name]
  material { archive = pkg, path = base .. "mat/" .. name .. ".mat", shader = shader or "Lit/Diffuse",
             color = { rgb[1], rgb[2], rgb[3], rgb[4] or 255 } }
  return asset(base .. "mat/" .. name .. ".mat")
end
local m = {}
for _, name in ipairs({ "road", "wood", "steel", "rope", "anchor", "point", "cliff", "grass", "goal", "pole", "car",
                        "tyre", "balloon", "plane" }) do
  m[name] = mat(name)
end
m.water = mat("water", "Unlit/Transparent")
-- The water's line, shown while the bridge is built so that the player sees where a road would sink.
palette.waterline = {220, 242, 255, 230}
m.waterline = mat("waterline", "Unlit/Transparent")
mesh { archive = pkg, path = base .. "mesh/cube.mesh", primitive = "cube" }
mesh { archive = pkg, path = base .. "mesh/sphere.mesh", primitive = "sphere", segments = 10 }
mesh { archive = pkg, path = base .. "mesh/cylinder.mesh", primitive = "cylinder", segments = 12 }
local cube, sphere, cylinder = asset(base .. "mesh/cube.mesh"), asset(base .. "mesh/sphere.mesh"), asset(base .. "mesh/cylinder.mesh")
local function look(mesh, material) return component("platform::MeshRenderer", { mesh = mesh, material = material }) end

-- Physics layers: 11 grid points (their colliders only sense, so cars roll over the joints), 12 road and the cars
-- on it (which pass through beams, rope links and broken members as the road does), 14 beams and rope links, 15
-- ground that members may not cross, 16 broken members, 17 broken rope links.
local L = { point = 11, road = 12, beam = 14, ground = 15, car = 12 }

-- Sounds made from tones.
clip { archive = pkg, path = base .. "sfx/place.clip", wave = "tone", hz = 520, to_hz = 700, seconds = 0.12, volume = 0.4 }
clip { archive = pkg, path = base .. "sfx/snap.clip", wave = "noise", hz = 900, seconds = 0.25, volume = 0.5 }
clip { archive = pkg, path = base .. "sfx/cheer.clip", wave = "tone", hz = 660, to_hz = 1320, seconds = 0.6, volume = 0.4 }

-- The game's tuning and the four kinds of member.
asset { archive = pkg, path = base .. "data/game_config.asset", type = Q .. "GameConfig", fields = {
  gameVersion = "v0.0.1", maxLevel = 10, shadowDistance = 50, copyOffset = vec3(0, 0, 3),
  -- The bounds of the editor's zoom (degrees of field of view); the game starts at 60 times the screen's ratio.
  camMinOrthoSize = 10, camMaxOrthoSize = 75 } }
local kinds = {
  -- One road spans the first level's gap, as its lesson lays it.
  Road = { cost = 20, mass = 2, reach = 12, force = 6000, color = palette.road },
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
    component("platform::CircleCollider2D", { radius = 0.5, isTrigger = true }),
    look(sphere, m.point),
    component(Q .. "GridPoint", { rb = ref(".", "platform::Rigidbody2D"), meshRenderer = ref(".", "platform::MeshRenderer"),
      copyMat = m.point }),
  } } }

-- A bar: a box body between two hinges; the road is wider and carries the cars.
local function bar(name, isRoad, depth, material, layer)
  template { archive = pkg, path = base .. "prefab/" .. name:lower() .. ".prefab", root = {
    name = name, layer = layer, tag = isRoad and "Road" or nil, scale = vec3(1, 0.3, depth), components = {
      component("platform::Rigidbody2D", { bodyType = 2 }),
      component("platform::BoxCollider2D", { size = vec2(isRoad and 0.95 or 1, 1) }),
      component("platform::HingeJoint2D"), component("platform::HingeJoint2D"),
      look(cube, material),
      component(Q .. "Bar", { isRoad = isRoad, supportType = name, rb = ref(".", "platform::Rigidbody2D"),
        boxCollider = ref(".", "platform::BoxCollider2D"), meshRenderer = ref(".", "platform::MeshRenderer"),
        config = asset(base .. "data/" .. name:lower() .. ".asset"), copyMat = material,
        selfPrefabRefer = { name = name, guild = "qovederedodu-" .. name:lower() } }),
    } } }
end
-- Road pieces are tagged, so that the water takes those that fall in.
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

-- ---- the editor's overlays and the HUD ----
local function clamp01(v) return math.max(0, math.min(1, v)) end
local function picture(name, w, h, paint)
  local px = {}
  for y = 0, h - 1 do
    for x = 0, w - 1 do px[#px + 1] = paint(x + 0.5, y + 0.5) or {0, 0, 0, 0} end
  end
  local path = base .. "pictures/" .. name .. ".png"
  texture { archive = pkg, path = path, width = w, height = h, pattern = "pixels", pixels = px }
  sprite { archive = pkg, path = base .. "pictures/" .. name .. ".sprite", texture = path }
  return asset(base .. "pictures/" .. name .. ".sprite")
end
local function roundBox(x, y, cx, cy, hx, hy, r)
  local qx, qy = math.abs(x - cx) - hx + r, math.abs(y - cy) - hy + r
  local ox, oy = math.max(qx, 0), math.max(qy, 0)
  return math.sqrt(ox * ox + oy * oy) + math.min(math.max(qx, qy), 0) - r
end
local white = picture("white", 4, 4, function() return {255, 255, 255, 255} end)
local tile = picture("tile", 64, 64, function(x, y)
  local a = clamp01(0.5 - roundBox(x, y, 32, 32, 31, 31, 14))
  return a > 0 and {255, 255, 255, 255 * a} or nil
end)
local dot = picture("dot", 64, 64, function(x, y)
  local r = math.sqrt((x - 32) ^ 2 + (y - 32) ^ 2)
  local a = clamp01(30.5 - r)
  local rim = clamp01(1 - math.abs(r - 27) / 3)
  return a > 0 and {255 - 150 * rim, 255 - 150 * rim, 255 - 150 * rim, 255 * a} or nil
end)
local turn = picture("turn", 64, 64, function(x, y)
  local r = math.sqrt((x - 32) ^ 2 + (y - 32) ^ 2)
  local angle = math.atan(y - 32, x - 32)
  local a = clamp01(1.5 - math.abs(r - 24)) * (angle > -2.4 and 1 or 0)
  return a > 0 and {255, 255, 255, 255 * a} or nil
end)
-- The grid drawn by its shader: lines every metre, and the reach circle while a member is drawn.
material { archive = pkg, path = base .. "mat/grid.mat", shader = "Unlit/Transparent", color = { 255, 255, 255, 60 } }
local function c(rgb, a) return color(rgb[1] / 255, rgb[2] / 255, rgb[3] / 255, a or 1) end
local T = "platform::Transform"
local function ui(name, size, at, components, children, extra)
  local n = { name = name, ui = true, sizeDelta = size or vec2(0, 0), anchoredPosition = at or vec2(0, 0),
              components = components or {}, children = children or {} }
  for k, v in pairs(extra or {}) do n[k] = v end
  return n
end
local function image(spriteRef, tint, extra)
  local f = { sprite = spriteRef, color = tint or color(1, 1, 1, 1) }
  for k, v in pairs(extra or {}) do f[k] = v end
  return component("platform::Image", f)
end
local function label(text_, size, tint, extra)
  local f = { text = text_, fontSize = size, color = tint or color(1, 1, 1, 1), alignment = 4, raycastTarget = false,
              horizontalOverflow = 1 }
  for k, v in pairs(extra or {}) do f[k] = v end
  return component("platform::Text", f)
end

-- A grid point's handle and a member's preview, on the world overlay (one unit a metre).
template { archive = pkg, path = base .. "prefab/grid_point_view.prefab", root = ui("GridPointView", vec2(0.9, 0.9),
  vec2(0, 0), { image(dot, color(1, 0, 0, 1)), component(Q .. "UI::GridPointView", {
    pointImg = ref(".", "platform::Image"), rotateImg = ref("Turn", "platform::Image") }) }, {
    ui("Turn", vec2(1.3, 1.3), vec2(0, 0), { image(turn, color(1, 1, 1, 1), { raycastTarget = false }) }),
  }) }
template { archive = pkg, path = base .. "prefab/support_preview.prefab", root = ui("SupportPreview", vec2(0, 0),
  vec2(0, 0), { component(Q .. "UI::SupportPreviewView", { img = ref("Plain", "platform::Image"),
                                                           img2 = ref("Material", "platform::Image") }) }, {
    ui("Plain", vec2(1, 0.28), vec2(0, 0), { image(white, color(1, 1, 1, 0.3), { raycastTarget = false }) }),
    ui("Material", vec2(1, 0.36), vec2(0, 0), { image(white, color(1, 1, 1, 0.5), { raycastTarget = false }) }),
  }) }
-- The load line drawn in front of a member during a run.
template { archive = pkg, path = base .. "prefab/pressure_bar.prefab", root = { name = "PressureBar", components = {
  component("platform::LineRenderer", { material = mat("pressure", "Unlit/Transparent"), startWidth = 0.08, endWidth = 0.08 }),
  component(Q .. "UI::PressureBarView", { lineRenderer = ref(".", "platform::LineRenderer") }) } } }

-- A cell a held point may move to, and the ring that fills while a point is held.
template { archive = pkg, path = base .. "prefab/can_move_preview.prefab", root = ui("CanMovePreview", vec2(0.45, 0.45),
  vec2(0, 0), { image(dot, color(1, 1, 1, 1), { raycastTarget = false }),
                component(Q .. "UI::CanMovePreviewView", { img = ref(".", "platform::Image") }) }) }
local ring = picture("ring", 64, 64, function(x, y)
  local a = clamp01(1 - math.abs(math.sqrt((x - 32) ^ 2 + (y - 32) ^ 2) - 26) / 4)
  return a > 0 and {255, 255, 255, 255 * a} or nil
end)
template { archive = pkg, path = base .. "prefab/press_progress_view.prefab", root = ui("PressProgressView", vec2(110, 110),
  vec2(0, 0), { component("platform::FilledImage", { sprite = ring, color = c(palette.goal), fillAmount = 0, raycastTarget = false }),
                component(Q .. "UI::PressProgressView", { ProgressImage = ref(".", "platform::FilledImage") }) }) }

-- The effects, pooled by the names the game plays them by: a car's crash, a member broken or deleted, a splash and
-- the win's confetti; each a burst of soft dots, in metres.
local fxDot = base .. "pictures/fx_dot.png"
do
  local px = {}
  for y = 0, 15 do
    for x = 0, 15 do
      local dx, dy = (x + 0.5) / 8 - 1, (y + 0.5) / 8 - 1
      local fall = math.max(0, 1 - (dx * dx + dy * dy))
      px[#px + 1] = {255, 255, 255, math.floor(255 * fall * fall + 0.5)}
    end
  end
  texture { archive = pkg, path = fxDot, width = 16, height = 16, pattern = "pixels", pixels = px }
end
material { archive = pkg, path = base .. "mat/fx.mat", shader = "Unlit/Transparent", color = {255, 255, 255}, texture = fxDot }
local function effect(name, file, fields)
  template { archive = pkg, path = base .. "prefab/" .. file, root = { name = name, components = {
    component("platform::ParticleSystem", fields),
    component("platform::ParticleSystemRenderer", { material = asset(base .. "mat/fx.mat") }) } } }
  return refer(name, base .. "prefab/" .. file)
end
local effects = {
  effect("SpikyExplosionFire", "fx_crash.prefab", { duration = 0.6, loop = false, rateOverTime = 0, bursts = { vec2(0, 40) },
    startLifetime = vec2(0.4, 0.9), startSpeed = vec2(3, 9), startSize = vec2(0.5, 1.2), startColor = color(1, 0.75, 0.2, 1),
    endColor = color(0.45, 0.4, 0.38, 0), endSize = 1.6, drag = 2, shape = 1, radius = 0.5 }),
  effect("CartoonyFightAction2", "fx_snap.prefab", { duration = 0.4, loop = false, rateOverTime = 0, bursts = { vec2(0, 18) },
    startLifetime = vec2(0.25, 0.5), startSpeed = vec2(2, 5), startSize = vec2(0.25, 0.5), startColor = color(1, 0.95, 0.7, 1),
    endColor = color(1, 0.8, 0.4, 0), endSize = 0.1, drag = 3, shape = 1, radius = 0.2 }),
  effect("WaterSurfaceSplash", "fx_splash.prefab", { duration = 0.5, loop = false, rateOverTime = 0, bursts = { vec2(0, 30) },
    startLifetime = vec2(0.4, 0.8), startSpeed = vec2(2, 6), startSize = vec2(0.3, 0.7), startColor = color(0.85, 0.95, 1, 0.9),
    endColor = color(0.6, 0.8, 1, 0), endSize = 0.2, drag = 1.5, shape = 1, radius = 0.4 }),
  effect("Vfx_Confetti", "fx_confetti.prefab", { duration = 1, loop = false, rateOverTime = 0, bursts = { vec2(0, 60) },
    startLifetime = vec2(1, 2), startSpeed = vec2(3, 8), startSize = vec2(0.2, 0.45), startColor = c(palette.goal),
    endColor = color(0.93, 0.38, 0.59, 0.2), endSize = 0.2, drag = 1, shape = 1, radius = 0.5 }),
}

asset { archive = pkg, path = base .. "data/pool_refer.asset", type = Zel .. "ZelReferSo", fields = { list = {
  refer("GridPoint", base .. "prefab/grid_point.prefab"),
  refer("GridPointView", base .. "prefab/grid_point_view.prefab"),
  refer("SupportPreview", base .. "prefab/support_preview.prefab"),
  refer("CanMovePreview", base .. "prefab/can_move_preview.prefab"),
  refer("PressProgressView", base .. "prefab/press_progress_view.prefab"),
  effects[1], effects[2], effects[3], effects[4] } } }

-- The level table: free text, the column names, then one row per level (budget, level, field of view, theme).
local rows = { "QoVedeRedodu levels", "name,money,trueLevelIndex,baseFov,bgIndex" }
-- The lessons on the budget start over it: levels 2 and 4 allow less.
local budgets = { [2] = 350, [4] = 250 }
for i = 1, 10 do
  rows[#rows + 1] = string.format("level%d,%d,%d,%d,%d", i, budgets[i] or 600 + i * 150, i, 60 + i, (i - 1) % 3)
end
text { archive = pkg, path = base .. "data/levels.csv", text = table.concat(rows, "\n") .. "\n" }

-- The heads-up display: the world overlay for handles and previews, and the screen's controls (720 x 1280).
local function button(name, text_, at, size, tint, extra)
  return ui(name, size or vec2(150, 110), at, {
    image(tile, c(tint or palette.panel, 0.92)), component("platform::Button"),
    component(Q .. "UI::PolyUIBtn", { btn = ref("UI/Screen/" .. (extra and extra.path or "") .. name, "platform::Button"),
      bg2 = ref("UI/Screen/" .. (extra and extra.path or "") .. name, "platform::Image"),
      fg = ref("UI/Screen/" .. (extra and extra.path or "") .. name .. "/Fg", "platform::Image"),
      extraInfoText = extra and extra.price and ref("UI/Screen/" .. (extra.path or "") .. name .. "/Price", "platform::Text") or nil,
      showTextRect = extra and extra.caption and ref("UI/Screen/" .. (extra.path or "") .. name .. "/Caption") or nil,
      soundFx = "place" }),
  }, (function()
    local kids = {
      ui("Fg", vec2(size and size[1] - 16 or 134, 8), vec2(0, (size and size[2] or 110) / 2 - 10), { image(white, color(1, 1, 1, 1), { raycastTarget = false }) }),
      ui("Label", vec2(150, 44), vec2(0, extra and extra.price and 14 or 0), { label(text_, 34) }),
    }
    if extra and extra.price then
      kids[#kids + 1] = ui("Price", vec2(150, 30), vec2(0, -26), { label("$0/M", 22, c(palette.paper, 0.85)) })
    end
    if extra and extra.caption then
      kids[#kids + 1] = ui("Caption", vec2(200, 50), vec2(0, 86), { image(tile, c(palette.panel, 0.85), { raycastTarget = false }),
        component("platform::CanvasGroup") }, { ui("Text", vec2(200, 50), vec2(0, 0), { label("开始", 28) }) }, { active = false })
    end
    return kids
  end)(), { anchorMin = extra and extra.anchor or vec2(0.5, 0), anchorMax = extra and extra.anchor or vec2(0.5, 0) })
end
local function switch(name, text_, at)
  return ui(name, vec2(150, 90), at, {
    image(tile, c(palette.panel, 0.92)),
    component("platform::Toggle", { targetGraphic = ref("UI/Screen/Switches/" .. name, "platform::Image") }),
    component(Q .. "UI::PolyUIToggle", { toggle = ref("UI/Screen/Switches/" .. name, "platform::Toggle"),
      bg2 = ref("UI/Screen/Switches/" .. name, "platform::Image"), bg1 = ref("UI/Screen/Switches/" .. name .. "/Knob", "platform::Image"),
      showText = ref("UI/Screen/Switches/" .. name .. "/Text", "platform::Text") }),
  }, {
    ui("Knob", vec2(130, 10), vec2(0, -34), { image(white, color(1, 1, 1, 1), { raycastTarget = false }) }),
    ui("Text", vec2(150, 70), vec2(0, 6), { label(text_, 24) }),
  })
end
local function hud()
  return { name = "UI", children = {
    -- Handles and previews lie just in front of the members (the road reaches 1 m towards the camera), close to
    -- the bridge's plane so that the perspective view keeps them over the joints they stand for.
    { name = "WorldOverlay", ui = true, position = vec3(0, 0, -1.1), sizeDelta = vec2(1, 1), components = {
        component("platform::Canvas", { renderMode = 2, sortingOrder = 2 }) } },
    { name = "Overlay", ui = true, components = { component("platform::Canvas", { renderMode = 0, sortingOrder = 20 }) } },
    { name = "Screen", ui = true, components = {
      component("platform::Canvas", { renderMode = 0, sortingOrder = 10 }),
      component(Q .. "UI::PolyUIMgr", {
        worldCanvasOverlay = ref("UI/WorldOverlay"), overlayCanvas = ref("UI/Overlay"), screenCanvas = ref("UI/Screen"),
        roadBtn = ref("UI/Screen/Materials/Road", Q .. "UI::PolyUIBtn"), woodBtn = ref("UI/Screen/Materials/Wood", Q .. "UI::PolyUIBtn"),
        steelBtn = ref("UI/Screen/Materials/Steel", Q .. "UI::PolyUIBtn"), ropeBtn = ref("UI/Screen/Materials/Rope", Q .. "UI::PolyUIBtn"),
        prestepBtn = ref("UI/Screen/Undo", Q .. "UI::PolyUIBtn"), clearAllBtn = ref("UI/Screen/Clear", Q .. "UI::PolyUIBtn"),
        StartBtn = ref("UI/Screen/Go/Start", Q .. "UI::PolyUIBtn"), descriptionBtn = ref("UI/Screen/Help", Q .. "UI::PolyUIBtn"),
        inGameQuitBtn = ref("UI/Screen/Quit", Q .. "UI::PolyUIBtn"),
        autoConnectToggle = ref("UI/Screen/Switches/Auto", Q .. "UI::PolyUIToggle"),
        gridToggle = ref("UI/Screen/Switches/Grid", Q .. "UI::PolyUIToggle"),
        budgetText = ref("UI/Screen/Budget", "platform::Text"), consumptionText = ref("UI/Screen/Spent", "platform::Text"),
        inGameMaxLoadBar = ref("UI/Screen/Load/Fill", "platform::FilledImage"),
        inGameMaxLoadBarMax = ref("UI/Screen/Load/Peak", "platform::FilledImage"),
        inGameMaxLoadText = ref("UI/Screen/LoadText", "platform::Text"),
        popBg = ref("UI/Screen/PopBg", "platform::Button"), deletePop = ref("UI/Screen/ClearPop", Q .. "UI::PopUIView"),
        tutorialPop = ref("UI/Screen/HelpPop", Q .. "UI::PopUIView"), buttonFg1 = white, buttonFg2 = white }),
    }, children = {
      ui("Budget", vec2(340, 50), vec2(-180, -50), { label("预算$:0", 32) }, {}, { anchorMin = vec2(0.5, 1), anchorMax = vec2(0.5, 1) }),
      ui("Spent", vec2(340, 50), vec2(180, -50), { label("已用$:0", 32, color(0, 1, 0, 1)) }, {}, { anchorMin = vec2(0.5, 1), anchorMax = vec2(0.5, 1) }),
      ui("Materials", vec2(720, 120), vec2(0, 80), {}, {
        button("Road", "道路", vec2(-255, 0), nil, palette.road, { price = true, path = "Materials/", anchor = vec2(0.5, 0.5) }),
        button("Wood", "木头", vec2(-85, 0), nil, palette.wood, { price = true, path = "Materials/", anchor = vec2(0.5, 0.5) }),
        button("Steel", "钢铁", vec2(85, 0), nil, palette.steel, { price = true, path = "Materials/", anchor = vec2(0.5, 0.5) }),
        button("Rope", "绳索", vec2(255, 0), nil, palette.rope, { price = true, path = "Materials/", anchor = vec2(0.5, 0.5) }),
      }, { anchorMin = vec2(0.5, 0), anchorMax = vec2(0.5, 0) }),
      button("Undo", "撤销", vec2(-280, 230), vec2(130, 80)),
      button("Clear", "清空", vec2(-140, 230), vec2(130, 80)),
      button("Help", "帮助", vec2(0, 230), vec2(110, 80)),
      ui("Go", vec2(220, 100), vec2(230, 230), {}, { button("Start", "开始", vec2(0, 0), vec2(220, 100), palette.ok,
        { caption = true, path = "Go/", anchor = vec2(0.5, 0.5) }) }, { anchorMin = vec2(0.5, 0), anchorMax = vec2(0.5, 0) }),
      -- Below the host's line that names the level when the game opens.
      ui("Switches", vec2(320, 90), vec2(-180, -225), {}, { switch("Auto", "自动链接", vec2(-80, 0)), switch("Grid", "网格", vec2(80, 0)) },
         { anchorMin = vec2(0.5, 1), anchorMax = vec2(0.5, 1) }),
      ui("Load", vec2(420, 30), vec2(0, -60), { image(white, c(palette.panel, 0.7), { raycastTarget = false }) }, {
        ui("Peak", vec2(420, 30), vec2(0, 0), { component("platform::FilledImage", { sprite = white, color = color(1, 1, 1, 0.35), fillAmount = 0, raycastTarget = false }) }),
        ui("Fill", vec2(420, 30), vec2(0, 0), { component("platform::FilledImage", { sprite = white, color = color(0, 1, 0, 1), fillAmount = 0, raycastTarget = false }) }),
      }, { anchorMin = vec2(0.5, 1), anchorMax = vec2(0.5, 1), active = false }),
      ui("LoadText", vec2(200, 40), vec2(0, -105), { label("0%", 30) }, {}, { anchorMin = vec2(0.5, 1), anchorMax = vec2(0.5, 1), active = false }),
      button("Quit", "退出", vec2(0, 120), vec2(180, 90), palette.anchor, { anchor = vec2(0.5, 0) }),
      ui("PopBg", vec2(720, 1280), vec2(0, 0), { image(white, color(0, 0, 0, 0.45)), component("platform::Button") }, {},
         { anchorMin = vec2(0, 0), anchorMax = vec2(1, 1), active = false }),
      ui("ClearPop", vec2(480, 300), vec2(0, 0), { image(tile, c(palette.panel, 0.97)), component(Q .. "UI::PopUIView", {
          trueBtn = ref("UI/Screen/ClearPop/Yes", "platform::Button"), falseBtn = ref("UI/Screen/ClearPop/No", "platform::Button") }) }, {
        ui("Ask", vec2(440, 80), vec2(0, 60), { label("清空全部?", 36) }),
        ui("Yes", vec2(170, 80), vec2(-100, -70), { image(tile, c(palette.ok)), component("platform::Button") }, { ui("T", vec2(170, 80), vec2(0, 0), { label("确定", 30) }) }),
        ui("No", vec2(170, 80), vec2(100, -70), { image(tile, c(palette.anchor)), component("platform::Button") }, { ui("T", vec2(170, 80), vec2(0, 0), { label("取消", 30) }) }),
      }, { active = false }),
      ui("HelpPop", vec2(560, 360), vec2(0, 0), { image(tile, c(palette.panel, 0.97)), component(Q .. "UI::PopUIView", {
          closeBtn = ref("UI/Screen/HelpPop/Close", "platform::Button") }) }, {
        ui("Text", vec2(520, 240), vec2(0, 40), { label("从红点拖动来建造桥梁。\n在预算内把车送到对岸。", 28, nil, { horizontalOverflow = 0 }) }),
        ui("Close", vec2(170, 70), vec2(0, -130), { image(tile, c(palette.anchor)), component("platform::Button") }, { ui("T", vec2(170, 70), vec2(0, 0), { label("关闭", 28) }) }),
      }, { active = false }),
    } },
  } }
end

-- ---- the tutorial: the module template and the shader of its spotlight ----
text { archive = pkg, path = base .. "shaders/tutorial_highlight.frag.txt", file = "minigames/qovederedodu/tutorial_highlight.frag" }
material { archive = pkg, path = base .. "mat/tutorial_veil.mat", shader = "Unlit/Transparent", color = { 12, 18, 30, 190 } }
-- The arrow points down its own -y: the manager turns its up axis from the target towards it.
local arrowPicture = picture("tutorial_arrow", 64, 96, function(x, y)
  local cx = math.abs(x - 32)
  local head = y < 44 and cx < (44 - y) * 0.7
  local shaft = y >= 40 and y < 92 and cx < 9
  if head or shaft then
    local rim = (head and cx > (44 - y) * 0.7 - 4) or (shaft and cx > 6)
    return rim and {120, 60, 10, 255} or {255, 196, 40, 255}
  end
end)
-- A fingertip: a round pad with a ring, the touch point at its top left.
local fingerPicture = picture("tutorial_finger", 64, 64, function(x, y)
  local r = math.sqrt((x - 32) ^ 2 + (y - 32) ^ 2)
  if r < 24 then return r > 19 and {60, 60, 70, 255} or {250, 226, 200, 255} end
  local a = clamp01(1 - math.abs(r - 29) / 2.5)
  return a > 0 and {255, 255, 255, 255 * a} or nil
end)
local anim = base .. "animation/tutorial/"
local function scaleClip(name, keys)
  local list = {}
  for i, k in ipairs(keys) do list[i] = { time = k[1], value = vec3(k[2], k[2], 1) } end
  asset { archive = pkg, path = anim .. name .. ".anim", type = "platform::AnimationClip", fields = {
    length = keys[#keys][1], loop = true, curves = { { path = "Hand", property = 2, keys = list } } } }
end
scaleClip("normal", { { 0, 1 }, { 0.4, 0.78 }, { 0.8, 1 } })  -- taps
scaleClip("drag", { { 0, 0.8 }, { 1, 0.8 } })                  -- held down while it slides
asset { archive = pkg, path = anim .. "finger.controller", type = "platform::AnimatorController", fields = {
  states = { { name = "normal", motion = asset(anim .. "normal.anim") }, { name = "drag", motion = asset(anim .. "drag.anim") } } } }
local TM = ""  -- references name objects below the template's root
template { archive = pkg, path = base .. "prefab/tutorial_module.prefab", root = ui("TutorialModule", vec2(0, 0), vec2(0, 0), {}, {
  ui("Highlight", vec2(0, 0), vec2(0, 0), { image(white, color(1, 1, 1, 1), { raycastTarget = false, material = asset(base .. "mat/tutorial_veil.mat") }),
    component(Q .. "TutorialModule_Highlighter", { img = ref(TM .. "Highlight", "platform::Image"),
      shaderSource = asset(base .. "shaders/tutorial_highlight.frag.txt"), smoother = 6 }) },
    {}, { anchorMin = vec2(0, 0), anchorMax = vec2(1, 1), active = false }),
  -- The input surface: clear, over the whole screen, above the HUD while a lesson runs.
  ui("Surface", vec2(0, 0), vec2(0, 0), { image(white, color(1, 1, 1, 0)),
    component(Q .. "TutorialMgr", { arrowModule = ref(TM .. "Arrow", Q .. "TutorialModule_Arrow"),
      highlighterModule = ref(TM .. "Highlight", Q .. "TutorialModule_Highlighter"),
      popupModule = ref(TM .. "Popup", Q .. "TutorialModule_Popup"), fingerModule = ref(TM .. "Finger", Q .. "TutorialModule_Finger"),
      skipBtn = ref(TM .. "Skip", Q .. "UI::PolyUIBtn") }) }, {}, { anchorMin = vec2(0, 0), anchorMax = vec2(1, 1) }),
  ui("Popup", vec2(300, 96), vec2(0, 0), { image(tile, c(palette.paper, 0.96), { raycastTarget = false }),
    component(Q .. "TutorialModule_Popup", { canvasText = ref(TM .. "Popup/Text", "platform::Text") }) }, {
    ui("Text", vec2(280, 86), vec2(0, 0), { label("", 26, c(palette.panel), { horizontalOverflow = 0 }) }),
  }, { anchorMin = vec2(0, 0), anchorMax = vec2(0, 0), active = false }),
  -- The arrow draws over the popup it stands beside.
  ui("Arrow", vec2(48, 72), vec2(0, 0), { image(arrowPicture, color(1, 1, 1, 1), { raycastTarget = false }),
    component(Q .. "TutorialModule_Arrow") }, {}, { anchorMin = vec2(0, 0), anchorMax = vec2(0, 0), active = false }),
  ui("Finger", vec2(72, 72), vec2(0, 0), { component("platform::Animator", { runtimeAnimatorController = asset(anim .. "finger.controller") }),
    component(Q .. "TutorialModule_Finger") }, {
    ui("Hand", vec2(72, 72), vec2(0, 0), { image(fingerPicture, color(1, 1, 1, 0.95), { raycastTarget = false }) }),
  }, { anchorMin = vec2(0, 0), anchorMax = vec2(0, 0), active = false }),
  ui("Skip", vec2(140, 64), vec2(-90, -60), { image(tile, c(palette.panel, 0.9)), component("platform::Button"),
    component(Q .. "UI::PolyUIBtn", { btn = ref(TM .. "Skip", "platform::Button"), soundFx = "place" }) }, {
    ui("Label", vec2(140, 64), vec2(0, 0), { label("跳过", 28) }),
  }, { anchorMin = vec2(1, 1), anchorMax = vec2(1, 1) }),
}, { anchorMin = vec2(0, 0), anchorMax = vec2(1, 1) }) }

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
  { name = "Progress", components = { component(Q .. "ProgressMgr", { shadowDistance = 50,
      tutorialModuleRefer = refer("TutorialModule", base .. "prefab/tutorial_module.prefab") }) } },
  { name = "Levels", components = { component(Q .. "PolyLevelMgr") } },
  { name = "Grid", components = { component(Q .. "GridMgr", { gridWidth = 1 }) } },
  { name = "Snapshots", components = { component(Q .. "UI::SnapshotMgr") } },
  -- The editor surface: the grid and the reach circle just in front of the bridge; it takes the taps and drags
  -- that miss the handles (pan, double-tap deletion).
  -- A run hides it with the handles: the bridge is then seen as it stands.
  { name = "Creator", components = { component(Q .. "UI::BarCreatorUIMgr", { gridMat = asset(base .. "mat/grid.mat"),
      surface = ref("Creator/Surface", "platform::Image"), bgImg = ref("Creator/Surface") }) }, children = {
    ui("Surface", vec2(160, 100), vec2(0, 0), { component("platform::Canvas", { renderMode = 2, sortingOrder = 1 }),
      image(white, color(1, 1, 1, 1), { material = asset(base .. "mat/grid.mat") }) }, {}, { position = vec3(8, 0, -2.1) }) } },
  { name = "Camera", components = { component(Q .. "CameraMgr", { defaultXEuler = 5 }) } },
  { name = "Vibration", components = { component(Q .. "VibrationMgr") } },
  { name = "Copies", components = { component(Q .. "CopyMgr") } },
  { name = "World3D", components = { component(Q .. "Physic3DWorldMgr") } },
  hud(),
  { name = "Supports", components = { component(Q .. "UI::SupportsMgr", {
      woodPrefab = refer("Wood", base .. "prefab/wood.prefab"), roadPrefab = refer("Road", base .. "prefab/road.prefab"),
      steelPrefab = refer("Steel", base .. "prefab/steel.prefab"), ropePrefab = refer("Rope", base .. "prefab/rope.prefab"),
      ropePartPrefabRefer = refer("RopePart", base .. "prefab/rope_part.prefab"),
      pressureBarPrefabRefer = refer("PressureBar", base .. "prefab/pressure_bar.prefab") }) } },
} } }

-- A level: two cliffs with grass tops and the anchors at their edges, water in the gap and a goal flag beyond; ten of
-- them, most with a lesson on the template (the editor's features in turn, each where its material is offered).
-- A lesson's step: the action it waits for (0 click, 1 drag start, 2 drop, 3 double tap, 4 long press, 5 its
-- release, 6 any tap), its text, where it stands (a world point, unless the lesson binds a target) and its radius in
-- screen fractions; the modules are highlight 1, arrow 2, popup 4 and finger 8.
local function step(action, text_, at, size, modules)
  return { module = modules or 7, textInfo = text_, actionType = action, worldPos = at or vec3(0, 0, 0), size = size or 0.06 }
end
local CLICK, DRAG, DROP, DOUBLE, PRESS, RELEASE, ANY = 0, 1, 2, 3, 4, 5, 6
local function lesson(index, class, fields, steps)
  local path = base .. "data/tutorial_level" .. index .. ".asset"
  asset { archive = pkg, path = path, type = Q .. "TutorialSo", fields = { total = #steps, tutorialSteps = steps } }
  fields.tutorialSo = asset(path)
  return component(Q .. class, fields)
end
-- A built-in construction in its saved form: points (anchors and the player's) and members between them.
local function construction(points, members)
  local p, c = {}, {}
  for _, q in ipairs(points) do
    p[#p + 1] = string.format('{"pos":{"x":%g,"y":%g},"notStatic":%s}', q[1], q[2], q[3] and "true" or "false")
  end
  for _, e in ipairs(members) do
    c[#c + 1] = string.format('{"fromPos":{"x":%g,"y":%g},"toPos":{"x":%g,"y":%g},"referName":"%s"}', e[2][1], e[2][2],
                              e[3][1], e[3][2], e[1])
  end
  return '{"levelGuid":"","savePoints":[' .. table.concat(p, ",") .. '],"saveConnections":[' .. table.concat(c, ",") .. ']}'
end
local levels = {
  -- 1: the road lesson; one road reaches across.
  { gap = 12, anchors = { vec2(0, 0), vec2(12, 0) }, tutorial = function()
      return lesson(1, "Tutorial_level1", { point1Pos = vec2(0, 0), point2Pos = vec2(12, 0), point3Pos = vec2(12, 0) }, {
        step(CLICK, "点击按钮，选择道路材料", nil, 0.07),
        step(DRAG, "从起点拖动道路材料", vec3(0, 0, 0), 0.08, 15),
        step(DROP, "在终点释放，放置道路", vec3(12, 0, 0), 0.06),
        step(ANY, "道路建好了，点击任意处继续", vec3(6, 4, 0), 0.12, 4),
        step(CLICK, "运行游戏吧", nil, 0.08) }) end },
  -- 2: the budget, destroying a member, moving a joint and auto-connect, on a construction that costs too much.
  { gap = 14, anchors = { vec2(0, 0), vec2(14, 0), vec2(0, -3), vec2(14, -3) }, money = 350,
    map = construction({ { 0, 0 }, { 14, 0 }, { 0, -3 }, { 14, -3 }, { 5, 0, true }, { 9, 0, true } }, {
      { "Road", { 0, 0 }, { 5, 0 } }, { "Road", { 5, 0 }, { 9, 0 } }, { "Road", { 9, 0 }, { 14, 0 } },
      { "Wood", { 0, -3 }, { 5, 0 } }, { "Wood", { 14, -3 }, { 9, 0 } } }),
    tutorial = function()
      return lesson(2, "Tutorial_Level2", { barToDestroyedPoint1Pos = vec2(0, -3), barToDestroyedPoint2Pos = vec2(5, 0),
                                            pointToMovePos = vec2(9, 0), pointToMovePosEnd = vec2(10, 0) }, {
        step(ANY, "浪费了太多材料，超出预算", nil, 0.08),
        step(DOUBLE, "双击摧毁材料", vec3(2.5, -1.5, 0), 0.05),
        step(PRESS, "长按节点1秒后,开始拖动", nil, 0.05),
        step(RELEASE, "在目标点释放", nil, 0.05),
        step(CLICK, "开启或关闭自动连接", nil, 0.07) }) end },
  -- 3: wood, from the pillar up to the deck.
  { gap = 16, anchors = { vec2(0, 0), vec2(16, 0), vec2(8, -5) }, pillar = 8, tutorial = function()
      return lesson(3, "Tutorial2_level2", { point1Pos = vec2(8, -5), point2Pos = vec2(5, -1), point3Pos = vec2(5, -1) }, {
        step(CLICK, "点击按钮，选择木头材料", nil, 0.07),
        step(DRAG, "搭建结构,支撑道路", vec3(8, -5, 0), 0.08, 15),
        step(DROP, "搭建结构,支撑道路", vec3(5, -1, 0), 0.06) }) end },
  -- 4: a member too many; destroying it brings the construction within the budget.
  { gap = 12, anchors = { vec2(0, 0), vec2(12, 0), vec2(0, -4), vec2(12, -4) }, money = 250,
    map = construction({ { 0, 0 }, { 12, 0 }, { 0, -4 }, { 12, -4 }, { 6, 0, true } }, {
      { "Road", { 0, 0 }, { 6, 0 } }, { "Road", { 6, 0 }, { 12, 0 } }, { "Wood", { 0, 0 }, { 0, -4 } } }),
    tutorial = function()
      return lesson(4, "Tutorial2_Level3", { barToDestroyedPoint1Pos = vec2(0, 0), barToDestroyedPoint2Pos = vec2(0, -4) }, {
        step(ANY, "浪费了太多材料，超出预算", nil, 0.08),
        step(DOUBLE, "双击摧毁材料", vec3(0, -2, 0), 0.05) }) end },
  -- 5: undo, clear-all, the description and auto-connect, one revealing the next.
  { gap = 12, anchors = { vec2(0, 0), vec2(12, 0), vec2(6, -6) }, pillar = 6, tutorial = function()
      return lesson(5, "Tutorial2_Level4", {}, {
        step(CLICK, "点击撤销上一步", nil, 0.06), step(CLICK, "点击清空全部", nil, 0.06),
        step(CLICK, "点击查看说明", nil, 0.06), step(CLICK, "开启或关闭自动连接", nil, 0.07) }) end },
  -- 6: the rope, from the hook on the tower down to the middle of the deck.
  { gap = 12, anchors = { vec2(0, 0), vec2(12, 0), vec2(-1, 7) }, tower = vec2(-1, 7),
    map = construction({ { 0, 0 }, { 12, 0 }, { -1, 7 }, { 6, 0, true } }, {
      { "Road", { 0, 0 }, { 6, 0 } }, { "Road", { 6, 0 }, { 12, 0 } } }),
    tutorial = function()
      return lesson(6, "Tutorial_level3", { point1Pos = vec2(-1, 7), point2Pos = vec2(6, 0), point3Pos = vec2(6, 0) }, {
        step(CLICK, "点击按钮，选择绳索材料", nil, 0.07),
        step(DRAG, "从挂钩拖动绳索", vec3(-1, 7, 0), 0.08, 15),
        step(DROP, "在桥面释放，拉住道路", vec3(6, 0, 0), 0.06) }) end },
  { gap = 14, anchors = { vec2(0, 0), vec2(14, 0), vec2(0, -3), vec2(14, -3) } },
  { gap = 16, anchors = { vec2(0, 0), vec2(16, 0), vec2(8, -5) }, pillar = 8 },
  -- 9 and 10: steel, from the pillar towards the deck; the second lesson only shows the way.
  { gap = 16, anchors = { vec2(0, 0), vec2(16, 0), vec2(8, -5) }, pillar = 8, tutorial = function()
      return lesson(9, "Tutorial_level4", { point1Pos = vec2(8, -5), point2Pos = vec2(5, -1), point3Pos = vec2(5, -1) }, {
        step(CLICK, "点击按钮，选择钢铁材料", nil, 0.07),
        step(DRAG, "从柱顶拖动钢铁", vec3(8, -5, 0), 0.08, 15),
        step(DROP, "在这里释放", vec3(5, -1, 0), 0.06) }) end },
  { gap = 16, anchors = { vec2(0, 0), vec2(16, 0), vec2(8, -5) }, pillar = 8, tutorial = function()
      return lesson(10, "Tutorial_level5", { point1Pos = vec2(8, -5), point2Pos = vec2(13, 0), point3Pos = vec2(13, 0) }, {
        step(CLICK, "钢铁最结实", nil, 0.07),
        step(DRAG, "从柱顶拖动钢铁", vec3(8, -5, 0), 0.08, 15),
        step(DROP, "在这里释放", vec3(13, 0, 0), 0.06) }) end },
}
-- ---- the props some levels add, and the sky of every theme ----
-- The sky: the palette's blue overhead, paling to the horizon, and the earth's colour below it.
material { archive = pkg, path = base .. "mat/sky.mat", shader = "Skybox/Gradient", vectors = {
  _SkyColor = { 0.40, 0.63, 0.86, 1 }, _HorizonColor = { 0.86, 0.92, 0.95, 1 }, _GroundColor = { 0.49, 0.38, 0.27, 1 } } }
local sky = asset(base .. "mat/sky.mat")
-- The river theme's mirror: a cube of sky and land that lit members mirror at grazing angles. The side faces
-- (seen from inside, +y up) hold a green bank below the horizon and a sky from a warm glow up to deep blue; the top
-- is the deep blue, the bottom the earth.
local function cubeFace(name, paint)
  local n, px = 32, {}
  for y = 0, n - 1 do
    for x = 0, n - 1 do px[#px + 1] = paint((x + 0.5) / n, (y + 0.5) / n) end
  end
  local path = base .. "tex/river_sky_" .. name .. ".png"
  texture { archive = pkg, path = path, width = n, height = n, pattern = "pixels", pixels = px }
  return path
end
local function mix(a, b, t) return { a[1] + (b[1] - a[1]) * t, a[2] + (b[2] - a[2]) * t, a[3] + (b[3] - a[3]) * t, 255 } end
local zenith, glow, bank, earth = { 52, 98, 188 }, { 255, 222, 160 }, { 86, 150, 72 }, { 92, 70, 48 }
local function side(_, v)
  if v < 0.42 then return mix(earth, bank, v / 0.42) end
  return mix(glow, zenith, math.min(1, (v - 0.42) / 0.45) ^ 0.7)
end
local sides = {}
for _, name in ipairs({ "px", "nx" }) do sides[name] = cubeFace(name, side) end
local up = cubeFace("py", function(u, v) return mix(zenith, glow, math.max(0, 0.35 - math.sqrt((u - 0.5) ^ 2 + (v - 0.5) ^ 2)) * 0.3) end)
local down = cubeFace("ny", function() return earth end)
for _, name in ipairs({ "pz", "nz" }) do sides[name] = cubeFace(name, side) end
cubemap { archive = pkg, path = base .. "tex/river_sky.cube", faces = { sides.px, sides.nx, up, down, sides.pz, sides.nz } }
local riverSky = asset(base .. "tex/river_sky.cube")
-- A balloon holds up a level point once the car starts: a buoyant body on a string tied to the point at its marker.
-- Its lift carries the two road pieces that meet there and a little more, so a car sags the deck but does not sink it.
local function balloonProp(i, at)
  local name, marker = "Balloon" .. i, "BalloonPoint" .. i
  return {
    { name = marker, active = false, position = vec3(at[1], at[2], 0), components = { component(Q .. "GridPoint") } },
    { name = name, position = vec3(at[1], at[2] + 3, 0), components = {
        component("platform::Rigidbody2D", { bodyType = 2, mass = 1, gravityScale = -19, drag = 1, angularDrag = 2 }),
        component("platform::HingeJoint2D", { anchor = vec2(0, -3) }),
        component(Q .. "PolyLevel_Balloon", { rb2d = ref(name, "platform::Rigidbody2D"), grid = ref(marker, Q .. "GridPoint"),
                                              joint = ref(name, "platform::HingeJoint2D") }) }, children = {
        { name = "Ball", position = vec3(0, 0.3, 0), scale = vec3(1.5, 1.8, 1.5), components = { look(sphere, m.balloon) } },
        { name = "Knot", position = vec3(0, -0.65, 0), scale = vec3(0.3, 0.25, 0.3), components = { look(sphere, m.balloon) } },
        { name = "String", position = vec3(0, -1.85, 0), scale = vec3(0.05, 2.3, 0.05), components = { look(cube, m.rope) } },
      } },
  }
end
-- The airplane: when the run starts it flies through the bridge from behind, towards the viewer, at the height of a
-- car on the deck; its trigger cuts the members it meets and would crash a car under it, so the level holds the car
-- back until it has passed.
local function airplaneProp(p)
  return { { name = "Airplane", active = false, position = vec3(p.x, p.y, p.z), components = {
      component(Q .. "PolyLevel_Animation", { wait = p.wait, duration = p.duration, move = p.z, doneTime = p.done }),
      component("platform::Rigidbody", { isKinematic = true, useGravity = false }),
      component("platform::BoxCollider", { isTrigger = true, size = vec3(6, 1, 3) }),
      component(Q .. "PolyLevel_AirPlaner", { beginSfx = "snap" }) }, children = {
      { name = "Body", rotation = vec3(90, 0, 0), scale = vec3(0.8, 1.8, 0.8), components = { look(cylinder, m.plane) } },
      { name = "Nose", position = vec3(0, 0, -1.8), scale = vec3(0.8, 0.8, 0.8), components = { look(sphere, m.anchor) } },
      { name = "Wings", position = vec3(0, 0, -0.2), scale = vec3(6, 0.12, 1.1), components = { look(cube, m.plane) } },
      { name = "Tail", position = vec3(0, 0.55, 1.5), scale = vec3(0.12, 0.9, 0.6), components = { look(cube, m.anchor) } },
      { name = "Fins", position = vec3(0, 0.1, 1.6), scale = vec3(2, 0.1, 0.5), components = { look(cube, m.plane) } },
    } } }
end
-- The middle piece: a sailing boat on the water below the bridge, out for the run.
local function midProp(gap)
  return { { name = "Boat", position = vec3(gap / 2 - 3, -5.6, -1), components = { component(Q .. "PolyLevel_Mid") }, children = {
      { name = "Hull", scale = vec3(3, 0.7, 1.3), components = { look(cube, m.wood) } },
      { name = "Mast", position = vec3(0, 1.3, 0), scale = vec3(0.1, 2.2, 0.1), components = { look(cube, m.pole) } },
      { name = "Sail", position = vec3(0.55, 1.5, 0), scale = vec3(0.9, 1.6, 0.05), components = { look(cube, m.pole) } },
    } } }
end
-- Level 7 hangs its middle point from a balloon; on level 8 the airplane cuts through the middle of the bridge, above
-- the deck, before the car sets off: whatever stands in its way there is lost.
table.insert(levels[7].anchors, vec2(7, 0))
levels[7].props = { balloonProp(1, { 7, 0 }), midProp(levels[7].gap) }
levels[8].props = { airplaneProp({ x = 8, y = 1.3, z = 24, wait = 0.3, duration = 3, done = 2.5 }), midProp(levels[8].gap) }

for index, level in ipairs(levels) do
  local gap = level.gap
  local function block(name, x, y, w, h, material, layer, extra)
    local n = { name = name, position = vec3(x, y, 0), scale = vec3(w, h, 4), layer = layer or L.ground,
                components = { component("platform::BoxCollider2D"), look(cube, material) } }
    for _, c in ipairs(extra or {}) do n.components[#n.components + 1] = c end
    return n
  end
  local children = {
    -- The ground stops just below the anchors, so that members leave them freely.
    -- The cliffs reach past the edges and the foot of the widest view, so that the land does not end in the air.
    block("CliffLeft", -15, -20.15, 30, 40, m.cliff), block("GrassLeft", -15, -0.15, 30, 0.2, m.grass),
    block("CliffRight", gap + 15, -20.15, 30, 40, m.cliff), block("GrassRight", gap + 15, -0.15, 30, 0.2, m.grass),
    -- Kerbs raise the drive to the road's top, so that a car rolls onto the deck without a step; on the road's
    -- layer they never stop a member being drawn.
    block("KerbLeft", -15.2, 0.05, 30, 0.2, m.grass, L.road), block("KerbRight", gap + 15.2, 0.05, 30, 0.2, m.grass, L.road),
    block("Seabed", gap / 2, -28, gap, 32, m.cliff),
    { name = "Water", position = vec3(gap / 2, -9, 0), scale = vec3(gap, 6, 4), components = {
        component("platform::BoxCollider2D", { isTrigger = true }), look(cube, m.water),
        component(Q .. "PolyLevel_WinLoseCollider", { isWin = false }),
        component(Q .. "PolyLevel_Water", { cube = ref("Water/Line", "platform::MeshRenderer") }) }, children = {
        { name = "Line", position = vec3(0, 0.5, 0), scale = vec3(1, 0.03, 1.02), components = { look(cube, m.waterline) } },
      } },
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
  -- The car: a body on two wheels that stand beside it (each a body of its own), on the left cliff.
  local function wheel(name, x)
    return { name = name, position = vec3(x, 0.4, 0), scale = vec3(0.8, 0.8, 0.5), layer = L.car, components = {
      component("platform::Rigidbody2D", { mass = 1 }), component("platform::CircleCollider2D", { radius = 0.5 }),
      component(Q .. "PolyLevel_Wheel") }, children = {
      -- The tyre turns its round face to the camera on a child: the body's own rotation is the physics'.
      { name = "Tyre", rotation = vec3(90, 0, 0), components = { look(cylinder, m.tyre) } } } }
  end
  children[#children + 1] = { name = "CarRig", children = {
    { name = "Car", position = vec3(-2.2, 0.95, 0), scale = vec3(2, 0.6, 1.2), layer = L.car, tag = "Player", components = {
        component("platform::Rigidbody2D", { mass = 4, bodyType = 2 }), component("platform::BoxCollider2D"),
        component("platform::WheelJoint2D", { connectedBody = ref("CarRig/WheelL", "platform::Rigidbody2D"), anchor = vec2(-0.35, -0.92),
                                              suspensionFrequency = 5 }),
        component("platform::WheelJoint2D", { connectedBody = ref("CarRig/WheelR", "platform::Rigidbody2D"), anchor = vec2(0.35, -0.92),
                                              suspensionFrequency = 5 }),
        look(cube, m.car),
        component(Q .. "PolyLevel_Car", { carRb = ref("CarRig/Car", "platform::Rigidbody2D"),
          leftWheelRb = ref("CarRig/WheelL", "platform::Rigidbody2D"), rightWheelRb = ref("CarRig/WheelR", "platform::Rigidbody2D"),
          wheel1 = ref("CarRig/WheelL", Q .. "PolyLevel_Wheel"), wheel2 = ref("CarRig/WheelR", Q .. "PolyLevel_Wheel"),
          torque = -300, force = 500, beginSfx = "place", endSfx = "place" }),
      }, children = {
        { name = "Cabin", position = vec3(-0.1, 0.9, 0), scale = vec3(0.5, 0.8, 0.8), components = { look(cube, m.car) } },
        { name = "Mirror", tag = "Player", components = { component("platform::BoxCollider", { isTrigger = true }),
                                                          component(Q .. "PhysicObject3D") } },
      } },
    wheel("WheelL", -2.9), wheel("WheelR", -1.5),
  } }
  -- The theme: fog towards the sky's colour, a warm ambient light.
  children[#children + 1] = { name = "Theme", components = { component(Q .. "PolyLevel_ThemeBg", { tar = {
    fog = true, fogMode = 1, fogColor = c(palette.sky), fogStartDistance = 30, fogEndDistance = 120,
    envColor = color(0.42, 0.40, 0.38, 1), fixedDtTime = 0.02, shadowQuality = 2, shadowResolution = 2 } }) } }
  if level.pillar then
    -- Like the cliffs, the pillar's top stops just below its anchor, so that members leave it freely.
    children[#children + 1] = block("Pillar", level.pillar, -9.05, 1.5, 8, m.cliff)
  end
  if level.tower then
    -- A post that carries the rope's hook; it has no body, so members pass it.
    children[#children + 1] = { name = "Tower", position = vec3(level.tower[1] - 0.6, level.tower[2] / 2, 0.2),
                                scale = vec3(0.5, level.tower[2], 0.5), components = { look(cube, m.wood) } }
  end
  -- The level's props, and the theme's sky.
  for _, prop in ipairs(level.props or {}) do
    for _, node in ipairs(prop) do children[#children + 1] = node end
  end
  for _, node in ipairs(children) do
    if node.name == "Theme" then
      local tar = node.components[1].fields.tar
      tar.skybox = sky
      -- Level 7's river theme: its members mirror the river's cube of sky and land in place of the sky.
      if index == 7 then
        tar.cubemap, tar.cubemapMode = riverSky, 1
      end
    end
  end
  local components = {
    component(Zel .. "Level::ZelLevel"),
    component(Q .. "PolyLevel", { levelIndex = index, gridPointPos = level.anchors, mapJson = level.map or "",
                                  zelLevel = ref(".", Zel .. "Level::ZelLevel") }),
  }
  if level.tutorial then components[#components + 1] = level.tutorial() end
  template { archive = pkg, path = base .. "prefab/level_" .. index .. ".prefab", root = {
    name = "PolyLevel-" .. index, active = false, components = components, children = children } }
end

-- The entry: the game root, the entry and its template generator on one object, the camera and the sun.
template { archive = pkg, path = base .. "prefab/entry.prefab", root = { name = "QoVedeRedodu", components = {
  component(Zel .. "ZelGame"),
  component(Zel .. "PolyGameEntry"),
  component(Zel .. "PolyGameEntryGenFromPrefab", { list = {
    refer("Managers", base .. "prefab/managers.prefab") } }),
}, children = {
  -- The screen stands upright: a perspective view whose field of view is the editor's zoom. From 50 m it holds the
  -- widest level at the start and still both ends of the narrowest when a lesson zooms in to 30 degrees.
  { name = "Camera", position = vec3(6, -2, -50), tag = "MainCamera", components = {
    -- It clears to the sky the level's theme puts in force.
    component("platform::Camera", { orthographic = false, fieldOfView = 60, depth = 20, nearClipPlane = 1,
                                    farClipPlane = 200, clearFlags = 3, backgroundColor = color(0.66, 0.81, 0.91, 1) }) } },
  -- Its shadows follow the theme's shadow settings.
  { name = "Sun", rotation = vec3(40, 30, 0), components = { component("platform::Light", { intensity = 1, shadows = 2 }) } },
  -- The members the player builds, so that they go with the game.
  { name = "SceneRoot", children = { { name = "Scene" } } },
} } }
