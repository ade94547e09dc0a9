-- The battle on the map screen: two small troops of swordsmen, blue and red, built from primitives with limbs that
-- hang from pivot nodes for the engine's animator (the game logic gives each its idle, attack and hit clips), a
-- collider for taps on the figure, and the button that starts the skill. The act sets and the skill timeline that
-- play the clips follow the units.
archive { name = "battle.ab", location = "main", depends = {"common.ab"} }
local archiveName = "battle.ab"

material { archive = archiveName, path = "Battle/Materials/skin.mat", color = {232, 190, 150} }
material { archive = archiveName, path = "Battle/Materials/steel.mat", color = {205, 212, 222} }
material { archive = archiveName, path = "Battle/Materials/leather.mat", color = {110, 78, 50} }
local sides = {
  blue = { uniform = {52, 96, 178}, trim = {250, 214, 90} },
  red = { uniform = {186, 58, 52}, trim = {240, 232, 210} },
}

local function part(name, mesh, materialPath, at, size, turn)
  return { name = name, position = at, scale = size, rotation = turn or {0, 0, 0},
           components = { component("platform::MeshRenderer", {
             mesh = asset("Meshes/" .. mesh .. ".mesh"), material = asset(materialPath) }) } }
end
local function limb(name, pivot, children)
  return { name = name, position = pivot, children = children }
end

-- A figure about 2.2 units tall with its feet at its origin, facing +z; the logic scales it to the map. The battle
-- test scene stands the same figures in its troops.
function battleSwordsman(side, name)
  local uniform = "Battle/Materials/uniform_" .. side .. ".mat"
  local trim = "Battle/Materials/trim_" .. side .. ".mat"
  return {
    name = name or ("Swordsman_" .. side),
    components = { component("platform::Animator"),
                   component("platform::BoxCollider", { center = vec3(0, 1.1, 0), size = vec3(1.1, 2.2, 0.9) }) },
    children = {
      { name = "Hips", position = {0, 1.0, 0}, children = {
        part("Belt", "cube", "Battle/Materials/leather.mat", {0, 0, 0}, {0.56, 0.16, 0.34}),
        limb("Torso", {0, 0.05, 0}, {
          part("Chest", "cube", uniform, {0, 0.31, 0}, {0.62, 0.66, 0.36}),
          part("Sash", "cube", trim, {0, 0.31, 0.19}, {0.2, 0.62, 0.02}, {0, 0, 30}),
          limb("Head", {0, 0.67, 0}, {
            part("Face", "sphere", "Battle/Materials/skin.mat", {0, 0.2, 0}, {0.4, 0.4, 0.4}),
            part("Helm", "cone", "Battle/Materials/steel.mat", {0, 0.42, 0}, {0.46, 0.26, 0.46}),
          }),
          limb("ArmL", {-0.42, 0.57, 0}, {
            part("ArmLPart", "cube", uniform, {0, -0.28, 0}, {0.16, 0.58, 0.18}),
            part("Shield", "cylinder", trim, {-0.12, -0.3, 0.12}, {0.55, 0.06, 0.55}, {0, 0, 90}),
          }),
          limb("ArmR", {0.42, 0.57, 0}, {
            part("ArmRPart", "cube", uniform, {0, -0.28, 0}, {0.16, 0.58, 0.18}),
            -- The sword points forward from the fist; the attack clip swings the arm, and the blade with it.
            part("Blade", "cube", "Battle/Materials/steel.mat", {0, -0.6, 0.42}, {0.07, 0.05, 0.9}),
            part("Guard", "cube", "Battle/Materials/leather.mat", {0, -0.6, 0}, {0.24, 0.06, 0.08}),
          }),
        }),
        limb("LegL", {-0.17, -0.02, 0}, { part("LegLPart", "cube", "Battle/Materials/leather.mat", {0, -0.48, 0},
                                               {0.21, 0.96, 0.24}) }),
        limb("LegR", {0.17, -0.02, 0}, { part("LegRPart", "cube", "Battle/Materials/leather.mat", {0, -0.48, 0},
                                               {0.21, 0.96, 0.24}) }),
      } },
    } }
end

for _, side in ipairs({"blue", "red"}) do
  local colours = sides[side]
  material { archive = archiveName, path = "Battle/Materials/uniform_" .. side .. ".mat", color = colours.uniform }
  material { archive = archiveName, path = "Battle/Materials/trim_" .. side .. ".mat", color = colours.trim }
  template { archive = archiveName, path = "Battle/Units/swordsman_" .. side .. ".prefab",
             root = battleSwordsman(side) }
end

-- ---- The HUD's battle button: crossed swords on the HUD's blue tile ----

local blank = "................"
local rows = {
  blank,
  "##............##",
  "###..........###",
  ".###........###.",
  "..###......###..",
  "...###....###...",
  "....###..###....",
  ".....######.....",
  "......####......",
  ".....######.....",
  "....###..###....",
  "..#.##....##.#..",
  "..####....####..",
  "...##......##...",
  "..####....####..",
  blank,
}
local pixels = {}
for y = #rows, 1, -1 do
  for x = 1, 16 do
    pixels[#pixels + 1] = rows[y]:sub(x, x) == "#" and {255, 255, 255, 255} or {255, 255, 255, 0}
  end
end
texture { archive = archiveName, path = "UI/Battle/swords.png", width = 16, height = 16, pattern = "pixels",
          pixels = pixels }
sprite { archive = archiveName, path = "UI/Battle/swords.sprite", texture = "UI/Battle/swords.png" }
texture { archive = archiveName, path = "UI/Battle/tile.png", width = 4, height = 4, color = {255, 255, 255} }
sprite { archive = archiveName, path = "UI/Battle/tile.sprite", texture = "UI/Battle/tile.png" }

-- Placed by the logic on the HUD, at the left edge across from the zoom buttons, clear of the other HUD widgets.
template { archive = archiveName, path = "UI/BattleButton.prefab", root = {
  name = "Battle", ui = true, sizeDelta = {96, 96}, anchoredPosition = {72, -50}, anchorMin = {0, 0.5},
  anchorMax = {0, 0.5},
  components = { component("HRX::UI::HRXImage", { sprite = asset("UI/Battle/tile.sprite"),
                                                  color = color(0.71, 0.25, 0.22, 1) }),
                 component("HRX::UI::HRXButton"), component("HRX::EventTriggerListener") },
  children = { { name = "Icon", ui = true, sizeDelta = {64, 64}, components = {
    component("HRX::UI::HRXImage", { sprite = asset("UI/Battle/swords.sprite"), color = color(0.97, 0.95, 0.9, 1) })
  } } } } }

-- ---- The skill: act sets that swing swords, take hits and ask for sounds, and the timeline that plays them ----

-- An act entry: its kind, its start time and its properties as (name, value text, type text).
local function act(kind, start, props)
  local raw = {}
  for _, p in ipairs(props) do raw[#raw + 1] = { name = p[1], value = p[2], type = p[3] } end
  return { type = kind, RawStartTime = start, RawProperties = raw }
end
local function animation(start, target, state, loop)
  local props = { {"target_actor", target, "string"}, {"name", state, "string"} }
  if loop then props[#props + 1] = {"is_loop", "true", "bool"} end
  return act("ActAnimation", start, props)
end
local function sound(start, id, seconds)
  return act("ActSound", start, { {"soundCfgId", id, "string"}, {"is3D", "false", "bool"},
                                   {"time", tostring(seconds), "float"} })
end
local sets = {}
local function actSet(name, entries)
  local path = "Battle/Acts/" .. name .. ".asset"
  asset { archive = archiveName, path = path, type = "HRX::Act::ActSetData",
          fields = { Name = name, SCType = 0, AllActData = entries } }
  sets[#sets + 1] = path
  return path
end

-- A troop's strike: the three of a troop (named by the arguments u1 to u3) swing one after the other, the blades
-- whoosh, then they go back to their guard.
local strike = actSet("Battle_Strike", {
  animation("0", "#u1", "attack"), animation("0.12", "#u2", "attack"), animation("0.24", "#u3", "attack"),
  sound("0.2", "sword_swing", 0.3), sound("0.45", "sword_clash", 0.5),
  animation("1.05", "#u1", "idle", true), animation("1.15", "#u2", "idle", true),
  animation("1.3", "#u3", "idle", true),
})
-- A troop taking the blows.
local hit = actSet("Battle_Hit", {
  animation("0", "#u1", "hit"), animation("0.08", "#u2", "hit"), animation("0.16", "#u3", "hit"),
  sound("0.05", "grunt", 0.2),
  animation("0.7", "#u1", "idle", true), animation("0.78", "#u2", "idle", true),
  animation("0.86", "#u3", "idle", true),
})

local blue = { {"u1", "101-blue"}, {"u2", "102-blue"}, {"u3", "103-blue"} }
local red = { {"u1", "201-red"}, {"u2", "202-red"}, {"u3", "203-red"} }
local function args(troop)
  local pairs = {}
  for _, a in ipairs(troop) do pairs[#pairs + 1] = { name = a[1], value = a[2] } end
  return pairs
end
-- ---- Spells: projectiles along tracks, bursts at bones, a link and a lightning chain (effects in
-- 58_battle_effects.lua). A caster is u1 (and the caster's troop u1 to u3), the targets t1 to t3. ----

local fx = "Battle/Fx/"
local function effect(start, actor, bone, prefab, seconds, extra)
  local props = { {"prefab", fx .. prefab, "string"}, {"target_actor", actor, "string"}, {"bone", bone, "string"},
                  {"time", tostring(seconds), "float"} }
  for _, p in ipairs(extra or {}) do props[#props + 1] = p end
  return act("ActEffect", start, props)
end
local function projectile(start, from, to, prefab, seconds, tracks)
  return act("ActTrackEffect", start, {
    {"prefab", fx .. prefab, "string"}, {"start_actor_id", from, "string"}, {"start_bone", "Guard", "string"},
    {"target_actor", to, "string"}, {"target_bone", "Torso", "string"}, {"time", tostring(seconds), "float"},
    {"track_ids", tracks, "string_array"}, {"direction_type", "tangent", "track_dir"} })
end
local function burst(start, target)
  -- In front of the chest as the map camera sees it (the offset counts in the figure's own size), not inside it.
  return effect(start, target, "Torso", "hit_burst.prefab", 0.6, { {"fade_away", fx .. "smoke_puff.prefab", "string"},
                                                                  {"offset_pos", "0,0.3,-0.6", "vector3"} })
end
local function bolt(start, from, fromBone, to, seconds)
  return act("ActLightningChain", start, {
    {"asset_path", fx .. "lightning.prefab", "string"}, {"start_actor", from, "string"},
    {"start_bone", fromBone, "string"}, {"target_actor", to, "string"}, {"target_bone", "Torso", "string"},
    {"detail", "1", "int"}, {"displacement", "9", "int"}, {"live_time", tostring(seconds), "float"} })
end

-- A fireball: the caster swings, a flash at his fist, the ball arcs over to the target and bursts on his chest.
local fireball = actSet("Battle_Fireball", {
  animation("0", "#u1", "attack"), effect("0.25", "#u1", "Guard", "muzzle_flash.prefab", 0.3),
  sound("0.25", "sword_swing", 0.3), projectile("0.3", "#u1", "#t1", "fireball.prefab", 0.8, "Arc"),
  burst("1.1", "#t1"), animation("1.1", "#t1", "hit"), sound("1.1", "sword_clash", 0.5),
  animation("1.4", "#u1", "idle", true), animation("1.9", "#t1", "idle", true),
})
-- A volley: each of a troop throws at the one across, on an arc or a wave.
local volleyEntries = {}
for i = 1, 3 do
  local at = 0.15 * (i - 1)
  local u, t = "#u" .. i, "#t" .. i
  volleyEntries[#volleyEntries + 1] = animation(tostring(at), u, "attack")
  volleyEntries[#volleyEntries + 1] = effect(tostring(at + 0.25), u, "Guard", "muzzle_flash.prefab", 0.3)
  volleyEntries[#volleyEntries + 1] = projectile(tostring(at + 0.3), u, t, "fireball.prefab", 0.9, "Wave;Arc")
  volleyEntries[#volleyEntries + 1] = burst(tostring(at + 1.2), t)
  volleyEntries[#volleyEntries + 1] = animation(tostring(at + 1.2), t, "hit")
  volleyEntries[#volleyEntries + 1] = animation(tostring(at + 1.9), u, "idle", true)
  volleyEntries[#volleyEntries + 1] = animation(tostring(at + 2.0), t, "idle", true)
end
volleyEntries[#volleyEntries + 1] = sound("1.2", "sword_clash", 0.5)
local volley = actSet("Battle_Volley", volleyEntries)
-- A binding: a beam from the caster's fist to the target's head, and a ring of light under the target that bursts
-- as it goes.
local link = actSet("Battle_Link", {
  animation("0", "#u1", "attack"),
  act("ActLinkEffect", "0.3", { {"prefab", fx .. "link_line.prefab", "string"}, {"start_actor", "#u1", "string"},
                                {"start_bone", "Guard", "string"}, {"target_actor", "#t1", "string"},
                                {"target_bone", "Head", "string"}, {"width", "2.2", "float"}, {"time", "1.8", "float"} }),
  act("ActAreaEffect", "0.3", { {"prefab", fx .. "area_ring.prefab", "string"}, {"target_actor", "#t1", "string"},
                                {"is_on_ground", "true", "bool"}, {"end_effect", fx .. "ring_burst.prefab", "string"},
                                {"time", "1.8", "float"} }),
  animation("0.4", "#t1", "hit"), sound("0.3", "sword_swing", 0.3),
  animation("1.2", "#u1", "idle", true), animation("2.2", "#t1", "idle", true),
})
-- A chain of lightning: from the caster's fist to the first target, on to the second and the third.
local chain = actSet("Battle_Chain", {
  animation("0", "#u1", "attack"), sound("0.3", "sword_clash", 0.5),
  bolt("0.3", "#u1", "Guard", "#t1", 1.0), bolt("0.45", "#t1", "Torso", "#t2", 0.85),
  bolt("0.6", "#t2", "Torso", "#t3", 0.7),
  burst("0.35", "#t1"), burst("0.5", "#t2"), burst("0.65", "#t3"),
  animation("0.35", "#t1", "hit"), animation("0.5", "#t2", "hit"), animation("0.65", "#t3", "hit"),
  animation("1.3", "#u1", "idle", true), animation("1.5", "#t1", "idle", true), animation("1.6", "#t2", "idle", true),
  animation("1.7", "#t3", "idle", true),
})

local function cast(caster, targets)
  local pairs = { { name = "u1", value = caster[1] }, { name = "u2", value = caster[2] },
                  { name = "u3", value = caster[3] } }
  for i, t in ipairs(targets) do pairs[#pairs + 1] = { name = "t" .. i, value = t } end
  return pairs
end
local blueNames = { "101-blue", "102-blue", "103-blue" }
local redNames = { "201-red", "202-red", "203-red" }

-- The skill: blue strikes and red reels, red strikes back; then the spells fly, and a last exchange of blows.
local items = {}
local function exchange(at)
  items[#items + 1] = { actSetData = asset(strike), time = at, externalArgs = args(blue) }
  items[#items + 1] = { actSetData = asset(hit), time = at + 0.5, externalArgs = args(red) }
  items[#items + 1] = { actSetData = asset(strike), time = at + 1.6, externalArgs = args(red) }
  items[#items + 1] = { actSetData = asset(hit), time = at + 2.1, externalArgs = args(blue) }
end
exchange(0)
items[#items + 1] = { actSetData = asset(fireball), time = 3.2,
                      externalArgs = cast({ "102-blue", "101-blue", "103-blue" }, { "202-red" }) }
items[#items + 1] = { actSetData = asset(volley), time = 5.0, externalArgs = cast(redNames, blueNames) }
items[#items + 1] = { actSetData = asset(link), time = 7.3,
                      externalArgs = cast({ "101-blue", "102-blue", "103-blue" }, { "201-red" }) }
items[#items + 1] = { actSetData = asset(chain), time = 9.5,
                      externalArgs = cast({ "102-blue", "101-blue", "103-blue" }, redNames) }
exchange(11.6)
asset { archive = archiveName, path = "Battle/Timelines/duel.asset", type = "HRX::Act::SkillTimeline",
        fields = { skillName = "Duel", id = "duel", actSets = items } }
-- The set the logic starts: it plays the timeline, which a cancel of the set stops.
local timeline = act("ActActSetTimeline", "0", { {"asset_name", "Battle/Timelines/duel.asset", "string"} })
timeline.StopWhenCancel = true
actSet("Battle_Skill", { timeline })

local listed = {}
for _, path in ipairs(sets) do listed[#listed + 1] = { path = path } end
asset { archive = archiveName, path = "Battle/Acts/filter.asset", type = "HRX::Act::ActAssetFilter",
        fields = { assets = listed } }

-- The battle test scene's filter: the same sets and the one that plays a timeline named by its argument.
local skillTest = act("ActActSetTimeline", "0", { {"asset_name", "#AssetName", "string"} })
skillTest.StopWhenCancel = true
actSet("SkillTestTimeline", { skillTest })
local testListed = {}
for _, path in ipairs(sets) do testListed[#testListed + 1] = { path = path } end
asset { archive = archiveName, path = "Assets/Res/Combat/Data/ActFilter.asset", type = "HRX::Act::ActAssetFilter",
        fields = { assets = testListed } }
