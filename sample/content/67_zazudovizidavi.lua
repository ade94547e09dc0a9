-- "Throw and teleport", the sample side-view action game (ZazudoviZidavi), in the mini-game package: the root
-- template "levelbase" (game manager, the player figure with its rag doll, six weapons, five skins, the game
-- camera, the head-up display with the aim control and the guide) and the level templates "L1new" (the forced
-- tutorial), L2 (the hint at "EnemyA Root (3)"), L3 (every kind of enemy and prop) and L4 (a boss). The play
-- lies in the x-y plane at z 0; the camera looks along +z from far back. One palette: night-blue sky, sand-coloured
-- stone, a teal hero, coral enemies.
local pkg = "zazudovizidavi.ab"
archive { name = pkg, location = "offline", package = "MiniGamePackage" }
local base = "assets/raruzadevi/zazudovizidavi/"
local levels = "Assets/RaruzaDevi/ZazudoviZidavi/Prefab/Level/"
local NS = "mq::ZazudoviZidavi::"

-- The game's layers, by the numbers the game names them with.
local L = { default = 0, ignoreRaycast = 2, aircraft = 20, image_effect = 21, building = 22, domain = 23, subgrade = 24 }

-- ---- Palette, meshes and materials ----

local palette = {
  sky = {132, 178, 214}, stone = {232, 212, 172}, stoneDark = {150, 126, 96}, hero = {46, 170, 168},
  heroDark = {26, 104, 110}, skin = {240, 200, 160}, enemy = {222, 96, 78}, enemyDark = {146, 52, 46},
  steel = {214, 222, 232}, wood = {150, 100, 58}, gold = {246, 196, 70}, gray = {128, 128, 132},
  white = {255, 255, 255}, ink = {28, 30, 44}, hill = {178, 204, 230}, boss = {128, 72, 168}, red = {230, 60, 50}, keg = {120, 72, 40},
}
local mats = {}
for name, rgb in pairs(palette) do
  mats[name] = base .. "materials/" .. name .. ".mat"
  material { archive = pkg, path = mats[name], color = rgb }
end
local meshes = {}
for _, shape in ipairs({ "cube", "sphere", "cylinder", "cone", "quad" }) do
  meshes[shape] = base .. "meshes/" .. shape .. ".mesh"
  mesh { archive = pkg, path = meshes[shape], primitive = shape }
end
-- A six-sided prism: the fifth skin, so that no two skins look alike.
meshes.prism = base .. "meshes/prism.mesh"
mesh { archive = pkg, path = meshes.prism, primitive = "cylinder", segments = 6 }
-- The five skins: the body's shape of the player figure.
local skins = { meshes.cube, meshes.cylinder, meshes.sphere, meshes.cone, meshes.prism }

local function c(rgb, a) return color(rgb[1] / 255, rgb[2] / 255, rgb[3] / 255, a or 1) end
local function node(name, position, components, children, extra)
  local n = { name = name, position = position or vec3(0, 0, 0), components = components or {}, children = children or {} }
  for k, v in pairs(extra or {}) do n[k] = v end
  return n
end
local function look(shape, mat) return component("platform::MeshRenderer", { mesh = asset(meshes[shape]), material = asset(mats[mat]) }) end
local function part(name, shape, mat, at, size, turn, extra)
  local e = { scale = size, rotation = turn or vec3(0, 0, 0) }
  for k, v in pairs(extra or {}) do e[k] = v end
  return node(name, at, { look(shape, mat) }, {}, e)
end
local function boxCollider(size, center, trigger)
  return component("platform::BoxCollider", { size = size, center = center or vec3(0, 0, 0), isTrigger = trigger or false })
end
local function body(fields) return component("platform::Rigidbody", fields or {}) end
local function particles(colour, count, speed, size, life)
  return {
    component("platform::ParticleSystem", {
      loop = false, playOnAwake = false, duration = 0.6, rateOverTime = 0, bursts = { vec2(0, count) },
      startLifetime = vec2(life * 0.5, life), startSpeed = vec2(speed * 0.4, speed), startSize = vec2(size * 0.5, size),
      startColor = c(colour), endColor = color(1, 1, 1, 0), endSize = size * 0.2, shape = 1, radius = 0.1, simulationSpace = 1,
    }),
    component("platform::ParticleSystemRenderer", { sortingOrder = 5 }),
  }
end
local function effectTemplate(name, colour, count, speed, size, life)
  local path = base .. "prefab/effects/" .. name .. ".prefab"
  template { archive = pkg, path = path, root = node(name, nil, particles(colour, count, speed, size, life)) }
  return path
end
local explosion = effectTemplate("explosion", palette.gold, 40, 6, 0.5, 0.8)
local hitFx = effectTemplate("hit", palette.white, 18, 4, 0.25, 0.4)
local groundFx = effectTemplate("ground_hit", palette.stone, 12, 2.5, 0.2, 0.4)
local flashFx = effectTemplate("flash", palette.hero, 30, 3, 0.35, 0.35)
local burstFx = effectTemplate("burst", palette.boss, 20, 3, 0.3, 0.4)

-- ---- The figure: pivots that the game's motions turn, the body that takes the skin, colliders of the parts ----

-- A figure of about 1.5 units with its pivot at the hips, facing +z (the game turns enemies to face along x). The
-- model's children: 0 "Body" (the skinned torso the skins replace), 1 "Hips" with the limbs.
-- The body is bent by the torso bone alone, so it leans and falls with the torso; the weights cover every vertex of
-- the largest skin.
local skinVertices = 320
local torsoIndices, torsoWeights = {}, {}
for i = 1, skinVertices do
  torsoIndices[i] = vec4(0, 0, 0, 0)
  torsoWeights[i] = vec4(1, 0, 0, 0)
end
-- `at` is the path of the figure's model from the template's root.
local function figure(at, cloth, clothDark, extraRight, extraLeft)
  return {
    node("Body", vec3(0, 0.35, 0), { component("platform::SkinnedMeshRenderer", {
      sharedMesh = asset(meshes.cube), material = asset(mats[cloth]),
      bones = { ref(at .. "/Hips/Torso", "platform::Transform") }, boneIndices = torsoIndices, boneWeights = torsoWeights,
    }) }, {}, { scale = vec3(0.42, 0.55, 0.3) }),
    node("Hips", vec3(0, 0, 0), {}, {
      node("Torso", vec3(0, 0.05, 0), {}, {
        node("Head", vec3(0, 0.62, 0), {}, { part("Face", "sphere", "skin", vec3(0, 0.14, 0), vec3(0.34, 0.34, 0.34)) }),
        node("ArmL", vec3(-0.27, 0.52, 0), {}, { part("ArmLPart", "cube", clothDark, vec3(0, -0.22, 0), vec3(0.12, 0.46, 0.14)), extraLeft }),
        node("ArmR", vec3(0.27, 0.52, 0), {}, { part("ArmRPart", "cube", clothDark, vec3(0, -0.22, 0), vec3(0.12, 0.46, 0.14)), extraRight }),
      }),
      node("LegL", vec3(-0.11, 0, 0), {}, { part("LegLPart", "cube", "ink", vec3(0, -0.34, 0), vec3(0.15, 0.68, 0.18)) }),
      node("LegR", vec3(0.11, 0, 0), {}, { part("LegRPart", "cube", "ink", vec3(0, -0.34, 0), vec3(0.15, 0.68, 0.18)) }),
    }),
  }
end

-- The hero's arms end in an elbow and a wrist, the chain that its hands reach the weapon along.
local function heroElbow()
  return node("Elbow", vec3(0, -0.22, 0), {}, { node("Wrist", vec3(0, -0.22, 0), {}, {}) })
end

-- ---- The player's six weapons ----

-- Name, parts, spins in flight, spins its model about the model's own y axis instead (the star flips like a coin).
local weaponLooks = {
  { "Kunai", { part("Blade", "cone", "steel", vec3(0, 0.22, 0), vec3(0.16, 0.36, 0.06)), part("Grip", "cube", "ink", vec3(0, -0.1, 0), vec3(0.08, 0.3, 0.08)) }, true, false },
  { "Axe", { part("Handle", "cube", "wood", vec3(0, 0, 0), vec3(0.08, 0.7, 0.08)), part("Head", "cube", "steel", vec3(0.12, 0.26, 0), vec3(0.26, 0.2, 0.06)) }, true, false },
  { "Spear", { part("Shaft", "cube", "wood", vec3(0, 0, 0), vec3(0.06, 0.9, 0.06)), part("Tip", "cone", "steel", vec3(0, 0.52, 0), vec3(0.14, 0.2, 0.06)) }, false, false },
  { "Hammer", { part("Handle", "cube", "wood", vec3(0, 0, 0), vec3(0.08, 0.6, 0.08)), part("Head", "cube", "gray", vec3(0, 0.3, 0), vec3(0.36, 0.2, 0.2)) }, true, false },
  { "Star", { part("Spin", "cube", "gold", vec3(0, 0, 0), vec3(0.4, 0.4, 0.05), vec3(0, 0, 45)), part("Core", "cylinder", "ink", vec3(0, 0, 0), vec3(0.12, 0.06, 0.12), vec3(90, 0, 0)) }, true, true },
  { "Sword", { part("Blade", "cube", "steel", vec3(0, 0.2, 0), vec3(0.1, 0.62, 0.04)), part("Guard", "cube", "gold", vec3(0, -0.12, 0), vec3(0.3, 0.06, 0.08)), part("Grip", "cube", "ink", vec3(0, -0.26, 0), vec3(0.07, 0.22, 0.07)) }, true, false },
}
local weaponTemplates = {}
for i, w in ipairs(weaponLooks) do
  local path = base .. "prefab/weapons/" .. string.lower(w[1]) .. ".prefab"
  template { archive = pkg, path = path, root = node(w[1], nil, {
    component(NS .. "WeaponCtrl", { canRotate = w[3], rotateForY = w[4], hitEffectPrefab = asset(hitFx), hitGEffectPrefab = asset(groundFx) }),
    body({ useGravity = false, isKinematic = true, mass = 1, angularDrag = 0.5 }),
    boxCollider(vec3(0.3, 0.6, 0.3)),
  }, { node("Model", nil, {}, w[2]) }, { layer = L.building }) }
  weaponTemplates[i] = asset(path)
end

-- ---- Enemy projectiles ----

local function pieces(mat)
  return node("Pieces", nil, {}, {
    node("P1", vec3(-0.08, 0.05, 0), { look("cube", mat), body({ isKinematic = true, useGravity = true }) }, {}, { scale = vec3(0.14, 0.14, 0.08) }),
    node("P2", vec3(0.08, -0.05, 0), { look("cube", mat), body({ isKinematic = true, useGravity = true }) }, {}, { scale = vec3(0.14, 0.14, 0.08) }),
  }, { active = false })
end
local function projectile(name, kind, fields, whole, mat)
  local path = base .. "prefab/enemyweapons/" .. string.lower(name) .. ".prefab"
  template { archive = pkg, path = path, root = node(name, nil, {
    component(NS .. kind, fields), body({ useGravity = false, isKinematic = true }), boxCollider(vec3(0.3, 0.3, 0.3), nil, true),
  }, { node("Whole", nil, {}, whole), pieces(mat) }) }
  return path
end
local knife = projectile("Knife", "EnemyKnife", { canRotate = true }, { part("Blade", "cone", "steel", vec3(0, 0.1, 0), vec3(0.12, 0.3, 0.05)) }, "steel")
local knife2 = projectile("Knife2", "EnemyKnife", { canRotate = false, headToPlayer = true }, { part("Blade", "cone", "red", vec3(0, 0.1, 0), vec3(0.12, 0.34, 0.05)) }, "red")
local boomerang = projectile("Boomerang", "EnemyBoomerang", { canRotate = true }, { part("ArmA", "cube", "wood", vec3(0.1, 0, 0), vec3(0.3, 0.08, 0.05)), part("ArmB", "cube", "wood", vec3(0, 0.1, 0), vec3(0.08, 0.3, 0.05)) }, "wood")
local bossBomb = projectile("Bomb", "EnemyBomb", { canRotate = true, Explodeparticle = asset(explosion) }, { part("Ball", "sphere", "ink", nil, vec3(0.34, 0.34, 0.34)), part("Fuse", "cube", "gold", vec3(0, 0.2, 0), vec3(0.04, 0.12, 0.04)) }, "ink")
local special = projectile("Orb", "EnemySpecialWeapon", { hiteffect = asset(burstFx), type = 1, upToDir = true }, { part("Ball", "sphere", "boss", nil, vec3(0.3, 0.3, 0.3)) }, "boss")

-- ---- Enemies ----

-- The long-range holder's children: 0 knife, 1 knife2, 2 boomerang, 3 shield, 4 rocket launcher (its hidden shot
-- inside); the melee holder's: five swords.
local function missileShot()
  return node("Missile", vec3(0, 0, 0.3), {
    component(NS .. "EnemyMissile", { canRotate = false, Explodeparticle = asset(explosion) }),
    body({ useGravity = false, isKinematic = true }), boxCollider(vec3(0.2, 0.2, 0.4), nil, true),
  }, { node("Whole", nil, {}, { part("Shell", "cylinder", "red", nil, vec3(0.14, 0.2, 0.14), vec3(90, 0, 0)) }), pieces("red") },
  { active = false })
end
local function longHolder()
  return node("WeaponLong", vec3(0, 0.05, 0.1), { component(NS .. "EnemyWeaponPosTag", { posTag = 0 }) }, {
    node("Knife", nil, {}, { part("Blade", "cone", "steel", vec3(0, 0.1, 0), vec3(0.1, 0.26, 0.05)) }, { active = false }),
    node("Knife2", nil, {}, { part("Blade", "cone", "red", vec3(0, 0.1, 0), vec3(0.1, 0.3, 0.05)) }, { active = false }),
    node("Boomerang", nil, {}, { part("Arm", "cube", "wood", vec3(0.08, 0, 0), vec3(0.24, 0.07, 0.05)) }, { active = false }),
    -- The shield covers the bearer's front from its feet to its head, and its box reaches across the bearer's whole
    -- depth, so a weapon flying in the play plane meets it whichever way the bearer faces.
    node("Shield", vec3(0, -0.1, 0.2), { component(NS .. "EnemyShield"), boxCollider(vec3(1.4, 1.5, 0.16), vec3(-0.27, -0.25, 0)) },
         { part("Board", "cube", "steel", vec3(0, -0.25, 0), vec3(0.5, 1.45, 0.08)) }, { active = false, layer = L.domain, tag = "Enemy" }),
    node("Launcher", vec3(0, 0.1, 0), {}, { part("Tube", "cylinder", "gray", vec3(0, 0, 0.2), vec3(0.18, 0.35, 0.18), vec3(90, 0, 0)), missileShot() }, { active = false }),
  })
end
local function meleeHolder()
  local swords = {}
  for i, mat in ipairs({ "steel", "gold", "red", "gray", "boss" }) do
    swords[i] = node("Sword" .. i, vec3(0, -0.3, 0.1), {}, { part("Blade", "cube", mat, vec3(0, -0.25, 0), vec3(0.07, 0.6, 0.04)) }, { active = false })
  end
  return node("WeaponMelee", vec3(0, -0.1, 0), { component(NS .. "EnemyWeaponPosTag", { posTag = 1 }) }, swords)
end
-- The rag doll of a figure, on `layer` (what strikes the figure hits its bodies). Its parts, one per limb, are the
-- figure's own and given by the game.
local function puppetNode(at, layer)
  return node("Puppet", nil, { component("platform::Puppet", { targetRoot = ref(at, "platform::Transform"), muscleDamper = 4 }) },
              {}, { layer = layer })
end
-- One enemy: type, weapon type, skin; facing -x (looking left) unless `right`.
local function enemy(name, at, enemyType, weaponType, skin, right, canMove)
  local hands = node("Hands", nil, {}, {})
  return node(name, at, {
    component(NS .. "EnemyBase", { enemyType = enemyType, enemyWeaponType = weaponType, skinType = skin, canMove = canMove or false }),
    component(NS .. "EnemyStateMachine"),
    body({ isKinematic = true, useGravity = false }),
    boxCollider(vec3(0.5, 1.5, 0.5), vec3(0, 0.2, 0)),
  }, {
    node("Holders", vec3(0.27, 0.52, 0), {}, { longHolder() }),
    node("Melee", vec3(0.27, 0.52, 0), {}, { meleeHolder() }),
    node("Model", nil, { component("platform::Animator"), component(NS .. "AnimationEvent") }, figure(name .. "/Model", "enemy", "enemyDark", hands, hands)),
    puppetNode(name .. "/Model", L.domain),
  }, { rotation = vec3(0, right and 90 or -90, 0), layer = L.domain, scale = vec3(0.9, 0.9, 0.9) })
end

-- ---- Props ----

local function platformBlock(name, at, w, h, mat)
  return node(name, at, { look("cube", mat or "stone"), boxCollider(vec3(1, 1, 1)) }, {}, { scale = vec3(w, h, 1.2), layer = L.subgrade })
end
local function mine(name, at, moveTo)
  return node(name, at, {
    component(NS .. "Bomb", { canMove = moveTo ~= nil, moveLength = moveTo or 0, internalTime = 2, explodeparticle = asset(explosion) }),
    body({ isKinematic = true, useGravity = false }), component("platform::SphereCollider", { radius = 0.3 }),
  }, { part("Shell", "sphere", "ink", nil, vec3(0.5, 0.3, 0.5)), part("Light", "sphere", "red", vec3(0, 0.14, 0), vec3(0.14, 0.14, 0.14)) },
  { layer = L.subgrade })
end
local function crate(name, at)
  local bits = {}
  for i, p in ipairs({ vec3(-0.2, -0.2, 0), vec3(0.2, -0.2, 0), vec3(-0.2, 0.2, 0), vec3(0.2, 0.2, 0) }) do
    bits[i] = node("Piece" .. i, p, { look("cube", "wood"), body({ useGravity = true }), boxCollider(vec3(1, 1, 1)) }, {}, { scale = vec3(0.38, 0.38, 0.38), layer = L.subgrade })
  end
  return node(name, at, {
    component(NS .. "Crashed", { playsoundName = "12crash", canBeNoneCol = true }),
    body({ isKinematic = false, useGravity = false }), boxCollider(vec3(0.8, 0.8, 0.8)),
  }, bits, { layer = L.subgrade })
end
local function saw(name, at, upDown)
  return node(name, at, {
    component(NS .. "Gear", { internalTime = 1.5, startToLeftOrDown = false, isUpDown = upDown or false }),
    body({ isKinematic = true, useGravity = false }), component("platform::SphereCollider", { radius = 0.45 }),
  }, { part("Blade", "cylinder", "steel", nil, vec3(0.9, 0.06, 0.9), vec3(90, 0, 0)), part("Hub", "cylinder", "ink", nil, vec3(0.3, 0.1, 0.3), vec3(90, 0, 0)) },
  { layer = L.subgrade })
end
local function keg(name, at)
  return node(name, at, {
    component(NS .. "Powder", { explodeparticle = asset(explosion) }), boxCollider(vec3(0.6, 0.8, 0.6)),
  }, { part("Barrel", "cylinder", "keg", nil, vec3(0.6, 0.4, 0.6)), part("Band", "cylinder", "gold", vec3(0, 0.2, 0), vec3(0.64, 0.04, 0.64)) },
  { layer = L.subgrade })
end
-- A turret wears its enemy's colours until that enemy dies and it turns gray.
local function turret(name, at, enemyPath)
  return node(name, at, {
    component(NS .. "Paotai", { connectedEnemy = ref(enemyPath, NS .. "EnemyBase"), grayMat = asset(mats.gray) }),
    boxCollider(vec3(0.8, 0.5, 0.8)),
  }, {
    node("Barrel", vec3(0, 0.3, 0), {}, {
      part("Tube", "cylinder", "enemy", vec3(0, 0, 0.35), vec3(0.22, 0.4, 0.22), vec3(90, 0, 0)),
      node("Shot", vec3(0, 0, 0.8), {
        component(NS .. "EnemyKnife", { canRotate = false }), body({ useGravity = false, isKinematic = true }),
        boxCollider(vec3(0.2, 0.2, 0.2), nil, true),
      }, { node("Whole", nil, {}, { part("Ball", "sphere", "ink", nil, vec3(0.2, 0.2, 0.2)) }), pieces("ink") }, { active = false }),
    }),
    part("Base", "cube", "enemyDark", nil, vec3(0.8, 0.5, 0.8)),
  }, { layer = L.subgrade })
end
-- The level's bounds: a trigger box the camera keeps its view within. The view reaches 3 units past the box, so
-- the box starts just above the ground: a player on the ground stands low on the screen with the level above, and
-- the earth below fills a strip, not half the screen.
local viewFloor = 0.5
local function bounds(cx, cy, w, h)
  local bottom, top = math.max(cy - h / 2, viewFloor), cy + h / 2
  return node("Bounds", vec3(cx, (bottom + top) / 2, 0), { boxCollider(vec3(w, top - bottom, 1), nil, true), component(NS .. "ColliderTag") }, {}, { layer = L.ignoreRaycast })
end
-- Far hills behind the play, for depth, in a hazy blue; and the earth below the ground.
local function backdrop(cx, cy, w, h)
  local parts = { part("Earth", "cube", "stoneDark", vec3(cx, -16.1, 0.8), vec3(w + 60, 30, 1)) }
  for i, dx in ipairs({ -0.35, 0.05, 0.4 }) do
    parts[#parts + 1] = part("Hill" .. i, "cube", "hill", vec3(cx + dx * w, -1, 12), vec3(w * 0.2, w * 0.2, 1), vec3(0, 0, 45))
  end
  return node("Backdrop", nil, {}, parts)
end

-- Stone walls along the bounds' sides and top, so a figure flung sideways drops back into view and a weapon thrown
-- high turns back below the top of the view. Each level's ground reaches from wall to wall: no gap to fall out of view.
local function walls(cx, cy, w, h)
  local x = w / 2 - 0.4
  return node("Walls", nil, {}, {
    platformBlock("WallLeft", vec3(cx - x, cy, 0), 0.8, h), platformBlock("WallRight", vec3(cx + x, cy, 0), 0.8, h),
    platformBlock("Ceiling", vec3(cx, cy + h / 2 - 0.4, 0), w, 0.8),
  })
end

local function level(name, children)
  template { archive = pkg, path = levels .. name .. ".prefab", root = node(name, nil, {}, children) }
end

-- Level 1, the tutorial: the first throw goes up and to the left; at its top the time freezes, the player teleports
-- and throws down to the right at the one enemy on the high ledge.
level("L1new", {
  bounds(-2, 6, 26, 22), backdrop(-2, 6, 26, 22), walls(-2, 6, 26, 22),
  platformBlock("Ground", vec3(-2, -1.05, 0), 26, 1),
  platformBlock("Ledge", vec3(-1.5, 7, 0), 3.4, 0.6),
  enemy("EnemyA Root", vec3(-1.5, 7.9, 0), 0, 10, 0, false),
})
-- Level 2: three enemies; the one named "EnemyA Root (3)" stands high on the right and is the hint's target.
level("L2", {
  bounds(0, 12, 28, 34), backdrop(0, 12, 28, 34), walls(0, 12, 28, 34),
  platformBlock("Ground", vec3(0, -1.05, 0), 28, 1),
  platformBlock("LeftLedge", vec3(-6, 5, 0), 3, 0.6),
  platformBlock("TopLedge", vec3(-3, 20, 0), 5, 0.6),
  platformBlock("RightLedge", vec3(3.5, 14, 0), 3, 0.6),
  enemy("EnemyA Root (1)", vec3(-6, 6.1, 0), 1, 0, 1, true),
  enemy("EnemyA Root (2)", vec3(-3, 21.1, 0), 2, 3, 2, true),
  enemy("EnemyA Root (3)", vec3(3.5, 15.1, 0), 1, 1, 3, false),
})
-- Level 3: every kind of enemy, a turret, mines, crates, saw blades and a powder keg.
level("L3", {
  bounds(0, 8, 36, 26), backdrop(0, 8, 36, 26), walls(0, 8, 36, 26),
  platformBlock("Ground", vec3(0, -1.05, 0), 36, 1),
  platformBlock("Ledge1", vec3(-9, 4, 0), 5, 0.6),
  platformBlock("Ledge2", vec3(0, 7, 0), 5, 0.6),
  platformBlock("Ledge3", vec3(9, 4, 0), 6, 0.6),
  enemy("Knifer", vec3(-10, 5.1, 0), 1, 2, 0, true),
  enemy("Swordsman", vec3(-8, 5.1, 0), 2, 4, 1, false),
  enemy("Rocketeer", vec3(1, 8.1, 0), 4, 8, 2, false),
  enemy("Shielder", vec3(9, 5.1, 0), 3, 9, 3, false, true),
  enemy("Brawler", vec3(11, 5.1, 0), 5, 10, 4, false),
  enemy("Idler", vec3(-1, 8.1, 0), 0, 10, 0, true),
  turret("Turret", vec3(6, -0.15, 0), "Brawler"),
  mine("Mine", vec3(-4, -0.25, 0), -2),
  mine("Mine2", vec3(4, -0.25, 0)),
  crate("Crate", vec3(-12, -0.05, 0)),
  saw("Saw", vec3(3, 5, 0)),
  keg("Keg", vec3(10, -0.05, 0)),
  enemy("KegGuard1", vec3(11, 0.05, 0), 0, 10, 1, false),
  enemy("KegGuard2", vec3(12.5, 0.05, 0), 0, 10, 2, false),
})
-- Level 4: the boss, three hits; it jumps between three ledges. It starts on the ground 5 units from the player:
-- nearer, the boss knocked about by the first hit shoves the player along the ground.
local bossPlaces = { vec3(5, 0.65, 0), vec3(-6, 6.5, 0), vec3(6, 9.5, 0) }
level("L4", {
  bounds(0, 6, 28, 24), backdrop(0, 6, 28, 24), walls(0, 6, 28, 24),
  platformBlock("Ground", vec3(0, -1.05, 0), 28, 1),
  platformBlock("LeftLedge", vec3(-6, 5, 0), 4, 0.6),
  platformBlock("RightLedge", vec3(6, 8, 0), 4, 0.6),
  node("Boss", bossPlaces[1], {
    component(NS .. "EnemyBossBase", { bossTpye = 0, allPosArray = bossPlaces, grayMat = asset(mats.gray), whiteMat = asset(mats.white) }),
    component(NS .. "EnemyBossStateMachine", { healtlh = 3 }),
    body({ isKinematic = true, useGravity = false }), boxCollider(vec3(0.9, 1.7, 0.9), vec3(0, 0.16, 0)),
  }, {
    node("Holders", vec3(0, 0.95, 0.4), {}, { node("WeaponHolder", nil, { component(NS .. "EnemyWeaponPosTag", { posTag = 0 }) }, {
      node("Bomb", nil, {}, { part("Ball", "sphere", "ink", nil, vec3(0.34, 0.34, 0.34)) }, { active = false }),
      node("Orb", nil, {}, { part("Ball", "sphere", "boss", nil, vec3(0.3, 0.3, 0.3)) }, { active = false }),
    }) }),
    -- The shield is a shape of the boss's body while it shows: its box ends at the boss's feet, so the boss stands
    -- where it landed.
    node("BossShield", vec3(0, 0.4, 0), { boxCollider(vec3(2.2, 3.2, 1.6), vec3(0, 0.51, 0)) },
         -- An aura behind the boss, so the boss shows in front of what shields it.
         { part("Aura", "sphere", "hill", vec3(0.9, 0, 0), vec3(0.05, 2.0, 1.5)) }, { layer = L.domain, tag = "Enemy" }),
    node("Model", nil, { component("platform::Animator"), component(NS .. "AnimationEvent") }, figure("Boss/Model", "boss", "enemyDark", node("Fist", nil, {}, {}), node("Fist", nil, {}, {}))),
    puppetNode("Boss/Model", L.domain),
  }, { rotation = vec3(0, -90, 0), layer = L.domain, scale = vec3(1.7, 1.7, 1.7) }),
})

-- ---- Sounds ----

local sounds = base .. "sounds/"
local clips = {}
local function sound(name, recipe)
  recipe.archive = pkg
  recipe.path = sounds .. name .. ".clip"
  clip(recipe)
  clips[#clips + 1] = asset(recipe.path)
end
sound("0bgm", { wave = "notes", hz = 196, notes = 8, seconds = 6, volume = 0.12 })
sound("01attack", { wave = "noise", seconds = 0.18, release = 0.15, volume = 0.3, seed = 3 })
sound("02beattacked", { wave = "square", hz = 220, to_hz = 110, seconds = 0.3, volume = 0.3 })
sound("03block", { wave = "square", hz = 900, to_hz = 700, seconds = 0.12, volume = 0.3 })
sound("04kill_01", { wave = "tone", hz = 660, seconds = 0.2, volume = 0.35 })
sound("04kill_02", { wave = "tone", hz = 784, seconds = 0.2, volume = 0.35 })
sound("04kill_03", { wave = "tone", hz = 880, seconds = 0.2, volume = 0.35 })
sound("04kill_04", { wave = "tone", hz = 1047, seconds = 0.25, volume = 0.35 })
sound("05bang", { wave = "noise", seconds = 0.6, release = 0.5, volume = 0.45, seed = 9 })
sound("08lose", { wave = "square", hz = 330, to_hz = 120, seconds = 0.9, volume = 0.3 })
sound("09win", { wave = "notes", hz = 523, notes = 4, seconds = 0.9, volume = 0.4 })
sound("10xiu", { wave = "tone", hz = 400, to_hz = 1400, seconds = 0.2, volume = 0.3 })
sound("11hitwall", { wave = "noise", seconds = 0.12, release = 0.1, volume = 0.3, seed = 5 })
-- A crate breaking: a longer, lower crack than the weapon striking stone.
sound("12crash", { wave = "noise", seconds = 0.35, release = 0.3, volume = 0.4, seed = 11 })

-- ---- The head-up display ----

texture { archive = pkg, path = base .. "pictures/white.png", width = 4, height = 4, color = {255, 255, 255} }
sprite { archive = pkg, path = base .. "pictures/white.sprite", texture = base .. "pictures/white.png" }
local white = asset(base .. "pictures/white.sprite")
local middle = 4
local function rect(name, size, at, components, children, extra)
  local n = { name = name, ui = true, sizeDelta = size, anchoredPosition = at or vec2(0, 0), components = components or {}, children = children or {} }
  for k, v in pairs(extra or {}) do n[k] = v end
  return n
end
local function image(tint) return component("platform::Image", { sprite = white, color = tint, raycastTarget = false }) end
local function label(text, size, tint) return component("platform::Text", { text = text, fontSize = size, color = tint, alignment = middle, raycastTarget = false }) end
local centre = { anchorMin = vec2(0.5, 0.5), anchorMax = vec2(0.5, 0.5) }
local top = { anchorMin = vec2(0.5, 1), anchorMax = vec2(0.5, 1) }
local function merge(a, b) local out = {} for k, v in pairs(a) do out[k] = v end for k, v in pairs(b or {}) do out[k] = v end return out end
-- The swipe of the guide: up and to the left, (-165, 220) from the weapon.
local guideAngle = math.deg(math.atan(165, 220))

local hud = { name = "Canvas", ui = true, anchorMin = vec2(0, 0), anchorMax = vec2(1, 1), sizeDelta = vec2(0, 0), components = {
  component("platform::Canvas", { sortingOrder = 10 }),
  component(NS .. "GamePanel", { lvText = ref("Canvas/Top/Level", "platform::Text") }),
}, children = {
  rect("Top", vec2(240, 90), vec2(0, -90), { image(c(palette.ink, 0.8)) }, {
    rect("Caption", vec2(240, 30), vec2(0, 24), { label("LEVEL", 22, c(palette.stone)) }),
    rect("Level", vec2(240, 60), vec2(0, -14), { label("1", 40, c(palette.white)) }),
  }, top),
  rect("NormalLevel", vec2(400, 40), vec2(0, -170), {}, {
    rect("Row", vec2(400, 40), vec2(0, 0), {}, {
      rect("Marker", vec2(36, 36), nil, { image(c(palette.enemy)) }, { rect("Tick", vec2(28, 28), nil, { image(c(palette.gold)) }, {}, merge(centre, { active = false })) }),
    }),
  }, top),
  rect("BossLevel", vec2(420, 34), vec2(0, -170), {}, {
    rect("Bar", vec2(420, 34), vec2(0, 0), {}, {
      rect("Segment", vec2(76, 26), nil, { image(c(palette.ink, 0.9)) }, {
        rect("Fill", vec2(70, 20), vec2(-35, 0),
             { component("platform::FilledImage", { sprite = white, color = c(palette.red), raycastTarget = false,
                                                    fillAmount = 1 }) }, {}, merge(centre, { pivot = vec2(0, 0.5) })),
      }),
    }),
  }, top),
  rect("QzArrow", vec2(40, 260), vec2(0, 0), {}, {
    rect("arrowPa", vec2(40, 260), vec2(0, 0), { image(c(palette.gold, 0.35)) }, {
      rect("arrows", vec2(40, 40), vec2(0, 130), { image(c(palette.gold, 0.9)) }, {
        rect("ding", vec2(10, 10), vec2(0, 20), {}),
      }),
    }),
  }, merge(centre, { rotation = vec3(0, 0, guideAngle), pivot = vec2(0.5, 0) })),
  rect("mask", vec2(160, 160), vec2(0, 200), { image(c(palette.white, 0.18)) }, {}, centre),
  rect("Aim", vec2(20, 20), vec2(0, 0), { component(NS .. "TouchRotateUI") }, {
    rect("Arrow", vec2(18, 0), vec2(0, 40), { image(c(palette.white, 0.9)) }, {}, merge(centre, { pivot = vec2(0.5, 0) })),
    rect("Dot", vec2(26, 26), vec2(0, 0), { image(c(palette.hero, 0.9)) }, {}, centre),
  }, merge(centre, { active = false, pivot = vec2(0.5, 0.5) })),
  { name = "Guide", ui = true, anchorMin = vec2(0, 0), anchorMax = vec2(1, 1), sizeDelta = vec2(0, 0),
    components = { component(NS .. "GuidePanel", { touchRotateUI = ref("Canvas/Aim", NS .. "TouchRotateUI") }) },
    active = false, children = {
      -- A fingertip: skin with a pale nail at its tip.
      rect("Finger", vec2(46, 62), vec2(0, 0), { image(c(palette.skin, 0.95)) }, {
        rect("Nail", vec2(30, 18), vec2(0, 18), { image(c(palette.white, 0.85)) }, {}, centre),
      }, merge(centre, { active = false })),
      rect("Text", vec2(640, 60), vec2(0, 128), { label("Swipe to throw", 30, c(palette.ink)) }, {}, { anchorMin = vec2(0.5, 0), anchorMax = vec2(0.5, 0) }),
    } },
} }

-- ---- The root ----

local player = node("Player", vec3(0, 0.1, 0), {
  component(NS .. "PlayerController", {
    grayMat = asset(mats.gray), trail = ref("Player/Trail", "platform::ParticleSystem"), smoketrail = ref("Player/Smoke", "platform::ParticleSystem"),
    flashPrefab = asset(flashFx), hittedEffect = ref("Player/Hit", "platform::ParticleSystem"),
  }),
  body({ useGravity = false, isKinematic = true, mass = 1, freezeRotation = true }),
  component("platform::SphereCollider", { radius = 0.35, center = vec3(0, -0.35, 0) }),
}, {
  node("Trail", vec3(0, 0, 0), {
    component("platform::ParticleSystem", { loop = true, playOnAwake = false, duration = 1, rateOverTime = 40, startLifetime = vec2(0.2, 0.35),
      startSpeed = vec2(0, 0.3), startSize = vec2(0.12, 0.22), startColor = c(palette.hero), endColor = color(1, 1, 1, 0), endSize = 0.02,
      shape = 1, radius = 0.1, simulationSpace = 1 }),
    component("platform::ParticleSystemRenderer", { sortingOrder = 4 }),
  }, {}, { active = false }),
  node("Smoke", vec3(0, -0.4, 0), {
    component("platform::ParticleSystem", { loop = true, playOnAwake = true, duration = 1, rateOverTime = 18, startLifetime = vec2(0.3, 0.6),
      startSpeed = vec2(0.1, 0.5), startSize = vec2(0.15, 0.3), startColor = c(palette.white, 0.5), endColor = color(1, 1, 1, 0), endSize = 0.4,
      shape = 1, radius = 0.15, simulationSpace = 1 }),
    component("platform::ParticleSystemRenderer", { sortingOrder = 3 }),
  }, {}, { active = false }),
  -- In profile like the enemies, facing right, with the hands of its hold pose at the weapon.
  node("Model", vec3(0, -0.1, 0), {
    component("platform::Animator"),
    component(NS .. "PlayerIKCtrl"),
  }, figure("Player/Model", "hero", "heroDark", heroElbow(), heroElbow()), { scale = vec3(0.8, 0.8, 0.8), rotation = vec3(0, 90, 0) }),
  puppetNode("Player/Model", L.image_effect),
  node("Hit", nil, particles(palette.red, 30, 4, 0.3, 0.6)),
}, { layer = L.aircraft })

local skinAssets = {}
for i, path in ipairs(skins) do skinAssets[i] = asset(path) end

template {
  archive = pkg, path = base .. "prefab/npc/levelbase.prefab",
  root = node("LevelBase", nil, {
    component(NS .. "LevelEnter"),
    component(NS .. "GameManager", {
      gameCamera = ref("GameCamera", "platform::Camera"), canvas = ref("Canvas"), playerController = ref("Player", NS .. "PlayerController"),
      camFollow = ref("GameCamera", NS .. "CamFollow"), gamePanel = ref("Canvas", NS .. "GamePanel"), weaponCtrlList = weaponTemplates,
      playerSkinList = skinAssets,
    }),
    component(NS .. "PlayerInput"),
    component(NS .. "EnemyReferenceList", {
      LongWeaponList = { asset(knife), asset(knife2), asset(boomerang) }, grayMat = asset(mats.gray),
      enemySkinList = skinAssets, bossWeaponList = { asset(bossBomb), asset(special) }, enemyBossSkinList = skinAssets,
    }),
    component(NS .. "EnemyManager"),
    component(NS .. "AudioManager", { aduioClipList = clips }),
    component("platform::AudioSource"),
  }, {
    node("GameCamera", vec3(0, 0, -20), {
      component("platform::Camera", { fieldOfView = 40, nearClipPlane = 0.5, farClipPlane = 200, depth = 5, backgroundColor = c(palette.sky) }),
      component(NS .. "CamFollow"),
    }, { node("Confetti", vec3(0, 2, 10), particles(palette.gold, 80, 7, 0.3, 1.4)) }, { tag = "MainCamera" }),
    -- The sun, high in front of the play and a little to the left, so that faces towards the camera are lit and tops
    -- a shade lighter than sides.
    node("Sun", nil, { component("platform::Light", { intensity = 0.85 }) }, {}, { rotation = vec3(40, 20, 0) }),
    player,
    hud,
  }),
}
