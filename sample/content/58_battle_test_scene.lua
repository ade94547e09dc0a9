-- The battle test scene: a camera over a field, the manager that brings up the act engine, and two troops of
-- swordsmen at the map's scale (the effects are made for it), blue on the left and red on the right, whose members
-- become actors named like the map's battle ("101-blue" ... "203-red") when the scene starts.
local archiveName = "battle.ab"
local scale = 11

material { archive = archiveName, path = "Battle/Materials/field.mat", color = {128, 168, 92} }

local function troop(side, x, ahead)
  local members = {}
  for rank = 0, 2 do
    local id = (side == "blue" and 100 or 200) + rank + 1
    local member = battleSwordsman(side, id .. "-" .. side)
    member.position = { rank == 1 and ahead or 0, 0, (rank - 1) * 16 }
    member.scale = { scale, scale, scale }
    members[#members + 1] = member
  end
  return { name = side, position = { x, 0, 0 }, components = { component("HRX::Act::Test::TroopController") },
           children = members }
end

template { archive = archiveName, path = "Battle/Scenes/BattleTest.prefab", root = {
  name = "BattleTest", children = {
    { name = "Main Camera", tag = "MainCamera", position = {0, 68, -118}, rotation = {28, 0, 0},
      components = { component("platform::Camera", { fieldOfView = 45, nearClipPlane = 1, farClipPlane = 600,
                                                     clearFlags = 0, backgroundColor = color(0.58, 0.74, 0.86) }) } },
    { name = "Sun", rotation = {50, -30, 0}, components = { component("platform::Light", { intensity = 1 }) } },
    { name = "Field", position = {0, -0.1, 0}, scale = {400, 0.2, 400},
      components = { component("platform::MeshRenderer", { mesh = asset("Meshes/cube.mesh"),
                                                           material = asset("Battle/Materials/field.mat") }) } },
    { name = "Manager", components = { component("HRX::Act::Test::BattleTestManager",
                                                 { troopRoot = ref("Troops") }) } },
    { name = "Troops", children = { troop("blue", -15, 4), troop("red", 15, -4) } },
  } } }
