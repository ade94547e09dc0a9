-- The battle card that stands beside the battle on the map screen: a knight in a gilded frame, made of every kind of
-- part a card collects (sprite meshes, two of them drawn by a combiner, a sprite, a mesh, a skinned cape and sparks),
-- with a baked rune that pulses in the frame's corner. Its materials draw with the card shaders, which the logic
-- builds from the shader texts below before it loads the card; the HUD's card buttons grey, dissolve and reset it.
local archiveName = "battle.ab"

text { archive = archiveName, path = "Battle/Shaders/card.vert.txt", file = "battle/card.vert" }
text { archive = archiveName, path = "Battle/Shaders/card_effects.frag.txt", file = "battle/card_effects.frag" }
text { archive = archiveName, path = "Battle/Shaders/card.frag.txt", file = "battle/card.frag" }
text { archive = archiveName, path = "Battle/Shaders/baked_frames.frag.txt", file = "battle/baked_frames.frag" }

-- ---- Pictures, drawn from shapes into pixel lists ----

local clear = {0, 0, 0, 0}
local function canvas(w, h)
  local c = { w = w, h = h }
  for i = 1, w * h do c[i] = clear end
  return c
end
local function plot(c, x, y, rgba)
  if x >= 0 and y >= 0 and x < c.w and y < c.h then c[y * c.w + x + 1] = rgba end
end
local function rect(c, x0, y0, x1, y1, rgba)
  for y = y0, y1 do for x = x0, x1 do plot(c, x, y, rgba) end end
end
local function disc(c, cx, cy, r, rgba)
  for y = math.floor(cy - r), math.ceil(cy + r) do
    for x = math.floor(cx - r), math.ceil(cx + r) do
      local dx, dy = x + 0.5 - cx, y + 0.5 - cy
      if dx * dx + dy * dy <= r * r then plot(c, x, y, rgba) end
    end
  end
end
local function picture(name, c)
  local pixels = {}
  for i = 1, c.w * c.h do pixels[i] = c[i] end
  texture { archive = archiveName, path = "Battle/Card/" .. name .. ".png", width = c.w, height = c.h,
            pattern = "pixels", pixels = pixels }
end

local gold, goldDark, goldLight = {214, 168, 62, 255}, {128, 92, 30, 255}, {250, 222, 140, 255}
local blue, blueDark = {52, 96, 178, 255}, {32, 60, 120, 255}
local skin, steel, steelDark = {232, 190, 150, 255}, {205, 212, 222, 255}, {120, 128, 140, 255}
local leather, ink = {110, 78, 50, 255}, {30, 30, 40, 255}

-- The frame: a gilded border four pixels wide with a dark inner line and studs at the corners, clear inside.
local frame = canvas(64, 96)
rect(frame, 0, 0, 63, 95, goldDark)
rect(frame, 1, 1, 62, 94, gold)
rect(frame, 2, 2, 61, 3, goldLight)
rect(frame, 5, 5, 58, 90, goldDark)
rect(frame, 6, 6, 57, 89, clear)
for _, at in ipairs({ {3, 3}, {60, 3}, {3, 92}, {60, 92} }) do disc(frame, at[1] + 0.5, at[2] + 0.5, 2.6, goldLight) end
picture("frame", frame)

-- The knight's sprite meshes share one atlas (as sprite meshes of one render layer share one material): the tunic
-- over his legs at (0, 0) 32 x 48, the helmed head at (32, 0) 32 x 32, the round shield at (64, 0) 32 x 32 and an
-- arm in its sleeve, the hand below, at (32, 32) 16 x 32.
local atlas = canvas(96, 64)
rect(atlas, 8, 0, 13, 19, leather)
rect(atlas, 18, 0, 23, 19, leather)
rect(atlas, 5, 18, 26, 46, blue)
rect(atlas, 5, 18, 26, 21, blueDark)
rect(atlas, 5, 26, 26, 29, leather)
rect(atlas, 14, 30, 17, 46, gold)
disc(atlas, 48, 14, 11, skin)
rect(atlas, 36, 14, 59, 27, steel)
disc(atlas, 48, 21, 11, steel)
rect(atlas, 38, 14, 57, 16, ink)
rect(atlas, 46, 27, 49, 31, {186, 58, 52, 255})
disc(atlas, 80, 16, 15.4, goldDark)
disc(atlas, 80, 16, 13.4, {186, 58, 52, 255})
rect(atlas, 78, 4, 81, 27, gold)
rect(atlas, 68, 14, 91, 17, gold)
disc(atlas, 80, 16, 3.2, goldLight)
rect(atlas, 34, 40, 45, 63, blue)
disc(atlas, 40, 37, 5, skin)
picture("knight_atlas", atlas)

-- A quad for each sprite mesh, its corners on its region of the atlas.
local function atlasQuad(name, x, y, w, h)
  local u0, v0, u1, v1 = x / 96, y / 64, (x + w) / 96, (y + h) / 64
  mesh { archive = archiveName, path = "Battle/Card/" .. name .. ".mesh", primitive = "vertices",
         vertices = { -0.5, -0.5, 0, 0.5, -0.5, 0, 0.5, 0.5, 0, -0.5, 0.5, 0 },
         normals = { 0, 0, -1, 0, 0, -1, 0, 0, -1, 0, 0, -1 },
         uvs = { u0, v0, u1, v0, u1, v1, u0, v1 }, triangles = { 0, 2, 1, 0, 3, 2 } }
  return "Battle/Card/" .. name .. ".mesh"
end
local spriteQuads = {
  torso = atlasQuad("torso", 0, 0, 32, 48), head = atlasQuad("head", 32, 0, 32, 32),
  shield = atlasQuad("shield", 64, 0, 32, 32), arm = atlasQuad("arm", 32, 32, 16, 32),
}

-- A pennant on its pole, for the sprite.
local pennant = canvas(16, 16)
rect(pennant, 1, 0, 1, 15, leather)
for y = 7, 15 do
  local reach = math.floor((15 - y) * 1.4) + 2
  rect(pennant, 2, y, math.min(15, 2 + reach), y, y > 11 and {250, 214, 90, 255} or {186, 58, 52, 255})
end
picture("pennant", pennant)
sprite { archive = archiveName, path = "Battle/Card/pennant.sprite", texture = "Battle/Card/pennant.png" }

-- The rune's baked frames, side by side: "cast_hit" (frames 0 to 7), a ring that swells and fades, then "idle"
-- (frames 8 to 15), a glint that turns.
local frames = 16
local rune = canvas(16 * frames, 16)
for f = 0, frames - 1 do
  local ox = f * 16
  for y = 0, 15 do
    for x = 0, 15 do
      local dx, dy = x + 0.5 - 8, y + 0.5 - 8
      local d = math.sqrt(dx * dx + dy * dy)
      local a = 0
      if f < 8 then
        local radius = 2 + f * 0.7
        a = math.max(0, 1 - math.abs(d - radius) / 1.4) * (1 - f / 10)
      else
        local angle = (f - 8) / 8 * math.pi
        local along = math.abs(dx * math.cos(angle) + dy * math.sin(angle))
        local across = math.abs(-dx * math.sin(angle) + dy * math.cos(angle))
        a = math.max(0, 1 - across / 1.2) * math.max(0, 1 - along / 7)
      end
      if d < 2.2 then a = math.max(a, 1) end
      if a > 0 then plot(rune, ox + x, y, {255, 236, 160, math.floor(math.min(a, 1) * 255 + 0.5)}) end
    end
  end
end
picture("rune", rune)

-- A soft round spark, white so that each particle's colour tints it.
local spark = canvas(16, 16)
for y = 0, 15 do
  for x = 0, 15 do
    local dx, dy = x + 0.5 - 8, y + 0.5 - 8
    local a = math.max(0, 1 - math.sqrt(dx * dx + dy * dy) / 7.5)
    if a > 0 then plot(spark, x, y, {255, 255, 255, math.floor(a * a * 255 + 0.5)}) end
  end
end
picture("spark", spark)

texture { archive = archiveName, path = "Battle/Card/backdrop.png", width = 4, height = 32, pattern = "gradient",
          color = {250, 226, 180}, to = {120, 160, 210} }
texture { archive = archiveName, path = "Battle/Card/ground.png", width = 4, height = 4, color = {126, 160, 92} }
texture { archive = archiveName, path = "Battle/Card/cape.png", width = 4, height = 4, color = {150, 40, 44} }
texture { archive = archiveName, path = "Battle/Card/steel.png", width = 4, height = 4, color = steel }

-- ---- Materials: one a part, every one drawn with the card shader (the rune with the baked frames') ----

local function cardMaterial(name, textureName, shaderName)
  local path = "Battle/Card/" .. name .. ".mat"
  material { archive = archiveName, path = path, shader = shaderName or "Battle/Card", color = {255, 255, 255},
             texture = "Battle/Card/" .. textureName .. ".png" }
  return path
end
local mats = {
  frame = cardMaterial("frame", "frame"), knight = cardMaterial("knight", "knight_atlas"),
  pennant = cardMaterial("pennant", "pennant"), ground = cardMaterial("ground", "ground"),
  cape = cardMaterial("cape", "cape"), steel = cardMaterial("steel", "steel"),
  rune = cardMaterial("rune", "rune", "Battle/BakedFrames"), spark = cardMaterial("spark", "spark"),
}

-- The cape: a strip of four rows hanging from the shoulders, each row following one bone of a chain (the upper rows
-- shared between two neighbours); the logic sways the bones of the object named "Cape".
local capeRows = { 0, -1.1, -2.2, -3.3 }
local capeVerts, capeUvs, capeTris = {}, {}, {}
for row, y in ipairs(capeRows) do
  local half = 0.8 + (row - 1) * 0.18
  for _, x in ipairs({ -half, half }) do
    capeVerts[#capeVerts + 1] = x; capeVerts[#capeVerts + 1] = y; capeVerts[#capeVerts + 1] = 0
    capeUvs[#capeUvs + 1] = x > 0 and 1 or 0; capeUvs[#capeUvs + 1] = row / #capeRows
  end
end
for row = 0, #capeRows - 2 do
  local a = row * 2
  for _, i in ipairs({ a, a + 2, a + 1, a + 1, a + 2, a + 3 }) do capeTris[#capeTris + 1] = i end
end
local capeNormals = {}
for _ = 1, #capeVerts / 3 do
  capeNormals[#capeNormals + 1] = 0; capeNormals[#capeNormals + 1] = 0; capeNormals[#capeNormals + 1] = -1
end
mesh { archive = archiveName, path = "Battle/Card/cape.mesh", primitive = "vertices", vertices = capeVerts,
       normals = capeNormals, uvs = capeUvs, triangles = capeTris }
local capeIndices, capeWeights = {}, {}
for row = 1, #capeRows do
  for _ = 1, 2 do
    local upper = math.max(0, row - 2)
    local lower = math.min(2, row - 1)
    capeIndices[#capeIndices + 1] = vec4(upper, lower, 0, 0)
    capeWeights[#capeWeights + 1] = upper == lower and vec4(1, 0, 0, 0) or vec4(0.35, 0.65, 0, 0)
  end
end

-- ---- The card ----

local unitLayer, backLayer = 20, 21
local quad = asset("Meshes/quad.mesh")
local cube = asset("Meshes/cube.mesh")

local function meshPart(name, materialPath, at, size, order, layer, extra)
  local node = { name = name, position = at, scale = size, layer = layer or unitLayer, components = {
    component("platform::MeshRenderer", { mesh = quad, material = asset(materialPath), sortingOrder = order }) } }
  for k, v in pairs(extra or {}) do node[k] = v end
  return node
end
-- A sprite mesh: the mesh renderer that the package's component drives. The package lives in the game logic, so
-- the logic adds its components where the tags ask for them ("SpriteMesh", "SpriteMeshCombined" for one that a
-- combiner draws, "MeshCombiner"), from the renderer's material and order, before it wakes the card.
local function spriteMesh(name, region, at, size, order, combined)
  return { name = name, position = at, scale = size, layer = unitLayer, active = not combined,
           tag = combined and "SpriteMeshCombined" or "SpriteMesh", components = {
    component("platform::MeshRenderer", { mesh = asset(spriteQuads[region]), material = asset(mats.knight),
                                         sortingOrder = order }) } }
end

template { archive = archiveName, path = "Battle/Cards/knight_card.prefab", root = {
  name = "KnightCard", rotation = {50, 0, 0}, layer = unitLayer, active = false,
  components = {
    component("War::Battle::CardConfig", { size = vec2(5.82, 8.9), anchor = vec2(0, -0.6),
                                           shifaPoint = vec2(1.5, 3.2), shoujiPoint = vec2(0, 0.4),
                                           aligment = 0 }),
    component("War::Battle::Card", { isOffline = true }),
  },
  children = {
    meshPart("Frame", mats.frame, {0, 0, -0.02}, {5.82, 8.9, 1}, 40, backLayer),
    meshPart("Ground", mats.ground, {0, -3.45, 0}, {5.3, 1.5, 1}, 2, backLayer),
    -- Woken by the logic once it has given the component the texture's clip table.
    { name = "Rune", position = {-2.2, 3.72, -0.03}, scale = {1.2, 1.2, 1}, layer = backLayer, active = false,
      components = {
        component("platform::MeshRenderer", { mesh = quad, material = asset(mats.rune), sortingOrder = 45 }),
        component("HRX::BakeAnim", { speed = 10 }),
      } },
    { name = "Pennant", position = {1.9, 1.2, 0}, scale = {9, 9, 1}, layer = unitLayer, components = {
      component("platform::SpriteRenderer", { sprite = asset("Battle/Card/pennant.sprite"),
                                             material = asset(mats.pennant), sortingOrder = 3 }) } },
    { name = "CapeTop", position = {0, 0.55, 0}, layer = unitLayer, children = {
      { name = "CapeMid", position = {0, -1.1, 0}, children = {
        { name = "CapeLow", position = {0, -1.1, 0} } } } } },
    { name = "Cape", layer = unitLayer, position = {0, 0.55, 0}, components = {
      component("platform::SkinnedMeshRenderer", {
        sharedMesh = asset("Battle/Card/cape.mesh"), material = asset(mats.cape), sortingOrder = 4,
        bones = { ref("CapeTop", "platform::Transform"), ref("CapeTop/CapeMid", "platform::Transform"),
                  ref("CapeTop/CapeMid/CapeLow", "platform::Transform") },
        boneIndices = capeIndices, boneWeights = capeWeights }),
    } },
    spriteMesh("Torso", "torso", {0, -1.05, 0}, {2.0, 3.0, 1}, 6),
    spriteMesh("Head", "head", {0, 1.2, 0}, {1.55, 1.55, 1}, 8),
    { name = "Arms", layer = unitLayer, tag = "MeshCombiner", components = {
      component("platform::MeshRenderer", { sortingOrder = 7 }) },
      children = {
        spriteMesh("ArmL", "arm", {-1.12, -0.2, 0}, {0.62, 1.45, 1}, 7, true),
        spriteMesh("ArmR", "arm", {1.12, -0.2, 0}, {0.62, 1.45, 1}, 7, true),
      } },
    -- The sword rises past the frame; the window's stencil cuts it off at the window's edge.
    { name = "Sword", position = {1.72, 2.05, -0.05}, rotation = {0, 0, -12}, scale = {0.2, 6.0, 0.12},
      layer = unitLayer, components = {
        component("platform::MeshRenderer", { mesh = cube, material = asset(mats.steel), sortingOrder = 9 }) } },
    spriteMesh("Shield", "shield", {-1.25, -0.75, 0}, {1.7, 1.7, 1}, 10),
    -- Sparks round the blade below the frame's edge, drifting up slowly.
    { name = "Sparks", position = {1.95, 3.2, -0.1}, rotation = {-90, 0, 0}, layer = unitLayer, components = {
      component("platform::ParticleSystem", { duration = 1, loop = true, rateOverTime = 18,
                                             startLifetime = vec2(0.6, 1.1), startSpeed = vec2(0.3, 0.9),
                                             startSize = vec2(0.8, 1.4), startColor = color(1, 0.7, 0.2, 1),
                                             endColor = color(1, 0.35, 0.1, 0), endSize = 0.5, angle = 40,
                                             radius = 0.3, shape = 3 }),
      component("platform::ParticleSystemRenderer", { material = asset(mats.spark), sortingOrder = 12 }) } },
  } } }

-- ---- The HUD's card buttons, under the battle button ----

local function cardButton(name, x, caption, tint)
  return { name = name, ui = true, sizeDelta = {96, 52}, anchoredPosition = {x, -132}, anchorMin = {0, 0.5},
           anchorMax = {0, 0.5},
           components = { component("HRX::UI::HRXImage", { sprite = asset("UI/Battle/tile.sprite"), color = tint }),
                          component("HRX::UI::HRXButton"), component("HRX::EventTriggerListener") },
           children = { { name = "Label", ui = true, sizeDelta = {96, 52}, components = {
             component("platform::Text", { text = caption, fontSize = 22, color = color(0.97, 0.95, 0.9, 1),
                                           alignment = 4 }) } } } }
end
template { archive = archiveName, path = "UI/CardButtons.prefab", root = {
  name = "CardButtons", ui = true, sizeDelta = {0, 0}, anchorMin = {0, 0}, anchorMax = {1, 1},
  children = {
    cardButton("Grey", 72, "Grey", color(0.42, 0.44, 0.48, 1)),
    cardButton("Dissolve", 176, "Dissolve", color(0.82, 0.45, 0.16, 1)),
    cardButton("Reset", 280, "Reset", color(0.22, 0.47, 0.75, 1)),
  } } }
