-- A few map pieces as templates over the shared primitives: houses in a row, each a body and a roof.
archive { name = "world_pieces.ab", location = "dynamic", depends = {"common.ab"} }

for i = 1, 3 do
  template {
    archive = "world_pieces.ab", path = "Models/house" .. i .. ".prefab",
    root = { name = "House" .. i, components = { component("platform::MeshRenderer", { mesh = asset("Meshes/cube.mesh") }) },
             scale = {1, i * 0.5 + 0.5, 1},
             children = {
               { name = "Roof", position = {0, i * 0.5 + 0.75, 0}, rotation = {0, 45, 0}, scale = {1.2, 0.4, 1.2},
                 components = { component("platform::MeshRenderer", { mesh = asset("Meshes/cube.mesh") }) } },
             } },
  }
end

archive { name = "config.ab", location = "configcode" }
text { archive = "config.ab", path = "Config/switches.txt", text = "textswitch=1\n" }
