-- Shared look: one palette of flat colours, and the primitives every low-poly model starts from.
archive { name = "common.ab", location = "pack" }

palette = {
  grass = {118, 170, 84}, water = {70, 130, 190}, stone = {150, 150, 160}, roof = {190, 80, 60},
  wood = {140, 100, 60}, sand = {222, 200, 140}, ink = {30, 30, 40}, paper = {245, 240, 228},
}

local names = {}
for name in pairs(palette) do names[#names + 1] = name end
table.sort(names)
for _, name in ipairs(names) do
  texture { archive = "common.ab", path = "Palette/" .. name .. ".png", width = 4, height = 4, color = palette[name] }
end

texture { archive = "common.ab", path = "Palette/sky.png", width = 4, height = 32, pattern = "gradient",
          color = {150, 200, 240}, to = {40, 80, 150} }
mesh { archive = "common.ab", path = "Meshes/cube.mesh", primitive = "cube" }
mesh { archive = "common.ab", path = "Meshes/quad.mesh", primitive = "quad" }
-- Round primitives, faceted; the "_low" ones for models seen from far away.
mesh { archive = "common.ab", path = "Meshes/cylinder.mesh", primitive = "cylinder", segments = 10 }
mesh { archive = "common.ab", path = "Meshes/cone.mesh", primitive = "cone", segments = 8 }
mesh { archive = "common.ab", path = "Meshes/sphere.mesh", primitive = "sphere", segments = 8 }
mesh { archive = "common.ab", path = "Meshes/cylinder_low.mesh", primitive = "cylinder", segments = 6 }
mesh { archive = "common.ab", path = "Meshes/cone_low.mesh", primitive = "cone", segments = 5 }
mesh { archive = "common.ab", path = "Meshes/sphere_low.mesh", primitive = "sphere", segments = 6 }

-- The item table the UI reads as text; ".tsv" is stored with ".txt" appended.
local rows = {"id\tname\tcolour"}
for i, name in ipairs(names) do rows[#rows + 1] = i .. "\t" .. name .. " block\t" .. name end
text { archive = "common.ab", path = "Config/items.tsv.txt", text = table.concat(rows, "\n") .. "\n" }
text { archive = "common.ab", path = "build_notes.txt", text = "sample content\n" }
