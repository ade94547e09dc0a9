-- The atlas of the tile-block ground (the sample world's "sample_world_blocks" map): one 8 x 8 cell per ground type
-- in one row, in the colours of the blended ground with a little speckle, and the material the blocks draw with.
if not define.maps then return end

local archiveName = "map_ground.ab"
local colours = {
  {120, 172, 86},   -- grass
  {160, 186, 92},   -- meadow
  {78, 122, 70},    -- forest floor
  {222, 202, 146},  -- sand
  {150, 146, 138},  -- rock
}
local cell = 8
local pixels = {}
for y = 0, cell - 1 do
  for x = 0, cell * #colours - 1 do
    local c = colours[x // cell + 1]
    local speckle = ((x * 7 + y * 13) % 5) - 2
    pixels[#pixels + 1] = { c[1] + speckle * 2, c[2] + speckle * 2, c[3] + speckle * 2 }
  end
end
texture { archive = archiveName, path = "Ground/ground_atlas.png", width = cell * #colours, height = cell,
          pattern = "pixels", pixels = pixels }
material { archive = archiveName, path = "Materials/ground_atlas.mat", color = {255, 255, 255},
           texture = "Ground/ground_atlas.png" }
