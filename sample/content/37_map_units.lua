-- The map's animated units, in the palette of the troops: a walker baked by the animation baker (its clips sampled
-- into an animation texture, its parts merged into one skinned mesh, its states in a data asset; packed with
-- --define units=<folder>), and the same soldier built from parts for the engine's animator, whose clips the game
-- logic gives it. The registry file names the baked templates.
if not define.units then return end

archive { name = "units.ab", location = "main", depends = {"common.ab", "map_overlays.ab"} }
local archiveName = "units.ab"
local baked = dofile(define.units .. "/walker.lua")

local function bytes(file)
  local input = assert(io.open(define.units .. "/" .. file, "rb"), "the baked file " .. file .. " is missing")
  local all = input:read("a")
  input:close()
  return all
end

text { archive = archiveName, path = "units/baked_templates.bytes", text = bytes("baked_templates.bytes") }
text { archive = archiveName, path = "units/walker_anim.bytes", text = bytes("walker_anim.bytes") }
texture { archive = archiveName, path = "units/walker_anim.png", width = baked.width, height = baked.height,
          pattern = "pixels", pixels = baked.pixels }
mesh { archive = archiveName, path = "units/walker.mesh", primitive = "vertices", vertices = baked.mesh.vertices,
       normals = baked.mesh.normals, uvs = baked.mesh.uvs, colors = baked.mesh.colors,
       triangles = baked.mesh.triangles }
-- The parts' colours are the mesh's vertex colours; the material stays white.
material { archive = archiveName, path = "units/walker.mat", shader = "Map/BakedSkin", color = {255, 255, 255},
           textures = { _AnimationData = "units/walker_anim.png" }, vectors = { _AnimTextureSize = baked.textureSize } }

local function part(name, mesh, materialPath, at, size, turn)
  return { name = name, position = at, scale = size, rotation = turn or {0, 0, 0},
           components = { component("platform::MeshRenderer", {
             mesh = asset("Meshes/" .. mesh .. ".mesh"), material = asset(materialPath) }) } }
end

-- The standard on the walker's back is left to the main processor: the baked animator poses its node.
local standard = { name = "Flag", position = {0, 1.45, -0.24}, children = {
  part("Pole", "cylinder", "troops/uniform.mat", {0, 0.45, 0}, {0.05, 1.3, 0.05}),
  part("Cloth", "cube", "troops/flag.mat", {0.2, 0.95, 0}, {0.4, 0.26, 0.03}),
} }

template { archive = archiveName, path = "units/walker_baked.prefab", root = { name = "walker", scale = {8, 8, 8},
  components = { component("HRX::Map::AnimatorWrapper", { useCustomAnimator = true,
                                                          mAnimationDataPath = "units/walker_anim.bytes" }) },
  children = {
    { name = "Body", components = {
        component("platform::MeshRenderer", { mesh = asset("units/walker.mesh"), material = asset("units/walker.mat") }),
        component("HRX::Map::RendererTag", { shaderType = 0 }) } },
    standard,
  } } }

-- The engine-animated soldier: each limb hangs from a pivot node that its clips turn.
local function limb(name, pivot, mesh, materialPath, at, size)
  return { name = name, position = pivot, children = { part(name .. "Part", mesh, materialPath, at, size) } }
end
template { archive = archiveName, path = "units/walker_engine.prefab", root = { name = "walker", scale = {8, 8, 8},
  children = {
    { name = "Hips", position = {0, 1.0, 0}, children = {
      part("Belt", "cube", "troops/uniform.mat", {0, 0, 0}, {0.56, 0.16, 0.34}),
      { name = "Torso", position = {0, 0.05, 0}, children = {
        part("Chest", "cube", "troops/uniform.mat", {0, 0.31, 0}, {0.62, 0.66, 0.36}),
        limb("Head", {0, 0.67, 0}, "sphere", "troops/skin.mat", {0, 0.2, 0}, {0.4, 0.4, 0.4}),
        limb("ArmL", {-0.42, 0.57, 0}, "cube", "troops/uniform.mat", {0, -0.28, 0}, {0.16, 0.58, 0.18}),
        limb("ArmR", {0.42, 0.57, 0}, "cube", "troops/uniform.mat", {0, -0.28, 0}, {0.16, 0.58, 0.18}),
      } },
      limb("LegL", {-0.17, -0.02, 0}, "cube", "troops/flag.mat", {0, -0.48, 0}, {0.21, 0.96, 0.24}),
      limb("LegR", {0.17, -0.02, 0}, "cube", "troops/flag.mat", {0, -0.48, 0}, {0.21, 0.96, 0.24}),
    } },
  } } }
