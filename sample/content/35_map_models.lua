-- The world map's models, in the palette's low-poly look: the scenery the model layers place (pines, oaks, houses
-- and rocks, each with its levels of detail), the rail pieces and tunnels of the railway, the pieces of a circular
-- map's border wall, and the river and road pieces the map writer generated along their courses (listed in the
-- file beside the sample world's data). Every model stands on its origin at ground level; a rail, border or tunnel
-- piece runs along its own x axis, a river or road piece from its origin along its heading.
archive { name = "map_models.ab", location = "main", depends = {"common.ab"} }

local archiveName = "map_models.ab"

local colours = {
  bark = palette.wood, wall = palette.paper, roof = palette.roof, stone = palette.stone, water = palette.water,
  bank = palette.sand, ink = palette.ink,
  leaf = {86, 140, 64}, needle = {44, 98, 66}, rock = {132, 128, 120}, ballast = {148, 138, 122},
  sleeper = {104, 76, 50}, steel = {72, 74, 84}, road = {178, 160, 126}, hill = {98, 146, 78}, door = {96, 64, 42},
  glass = {150, 196, 226}, moss = {112, 124, 92},
}
local names = {}
for name in pairs(colours) do names[#names + 1] = name end
table.sort(names)
for _, name in ipairs(names) do
  material { archive = archiveName, path = "Materials/map/" .. name .. ".mat", color = colours[name] }
end
-- The far border wall fades in while the camera rises; no other model shares its material, so nothing else fades.
material { archive = archiveName, path = "Materials/map/border_far.mat", shader = "Lit/Fade", color = {160, 156, 150} }

-- One solid part: a primitive of the common archive in a colour above, placed, sized and turned in its model.
local function part(name, mesh, colour, at, size, turn)
  return { name = name, position = at, scale = size, rotation = turn or {0, 0, 0},
           components = { component("platform::MeshRenderer", {
             mesh = asset("Meshes/" .. mesh .. ".mesh"), material = asset("Materials/map/" .. colour .. ".mat") }) } }
end

local function model(path, parts)
  local root = path:match("([^/]+)%.prefab$")
  template { archive = archiveName, path = path, root = { name = root, children = parts } }
end

-- ---- Scenery: three levels of a pine and an oak, two of a house and a rock ----

model("models/pine_lod0.prefab", {
  part("Trunk", "cylinder", "bark", {0, 1.5, 0}, {0.9, 3, 0.9}),
  part("Lower", "cone", "needle", {0, 5.5, 0}, {8, 7, 8}),
  part("Middle", "cone", "needle", {0, 9.5, 0}, {6.4, 6, 6.4}, {0, 22, 0}),
  part("Top", "cone", "needle", {0, 13.5, 0}, {4.4, 5, 4.4}, {0, 11, 0}),
})
model("models/pine_lod1.prefab", {
  part("Trunk", "cylinder_low", "bark", {0, 1.5, 0}, {0.9, 3, 0.9}),
  part("Lower", "cone_low", "needle", {0, 6, 0}, {8, 8, 8}),
  part("Top", "cone_low", "needle", {0, 11.5, 0}, {5.4, 7, 5.4}),
})
model("models/pine_lod2.prefab", {
  part("Crown", "cone_low", "needle", {0, 9, 0}, {7.5, 18, 7.5}),
})

model("models/oak_lod0.prefab", {
  part("Trunk", "cylinder", "bark", {0, 2.5, 0}, {1.4, 5, 1.4}),
  part("Crown", "sphere", "leaf", {0, 8.5, 0}, {10, 8, 10}),
  part("Left", "sphere", "leaf", {-3.2, 7.2, 1.2}, {5.5, 5, 5.5}),
  part("Right", "sphere", "leaf", {2.8, 7.6, -1.6}, {6, 5.5, 6}),
})
model("models/oak_lod1.prefab", {
  part("Trunk", "cylinder_low", "bark", {0, 2.5, 0}, {1.4, 5, 1.4}),
  part("Crown", "sphere_low", "leaf", {0, 8.5, 0}, {11, 9, 11}),
})
model("models/oak_lod2.prefab", {
  part("Crown", "sphere_low", "leaf", {0, 7, 0}, {12, 13, 12}),
})

-- Cream walls under a red gabled roof whose ridge runs along x, a door and two windows on the front (-z).
-- The marker of a labelled place (the logic's marker layer): a tall pole with a red flag on a stone foot, seen from
-- far above.
template { archive = archiveName, path = "models/marker", root = { name = "Marker", children = {
  part("Foot", "cylinder", "stone", {0, 1, 0}, {6, 2, 6}),
  part("Pole", "cylinder", "steel", {0, 15, 0}, {1.2, 28, 1.2}),
  part("Flag", "cube", "roof", {5.5, 25, 0}, {10, 6.5, 0.6}),
  part("Knob", "sphere", "stone", {0, 29.5, 0}, {2.2, 2.2, 2.2}),
} } }

model("models/house_lod0.prefab", {
  part("Walls", "cube", "wall", {0, 3, 0}, {14, 6, 10}),
  part("Roof", "cube", "roof", {0, 6, 0}, {15, 7.4, 7.4}, {45, 0, 0}),
  part("Chimney", "cube", "stone", {4, 9.5, 1.5}, {1.4, 3, 1.4}),
  part("Door", "cube", "door", {0, 1.6, -5.05}, {2, 3.2, 0.2}),
  part("WindowLeft", "cube", "glass", {-4.2, 3.4, -5.05}, {2, 1.6, 0.2}),
  part("WindowRight", "cube", "glass", {4.2, 3.4, -5.05}, {2, 1.6, 0.2}),
})
model("models/house_lod1.prefab", {
  part("Walls", "cube", "wall", {0, 3, 0}, {14, 6, 10}),
  part("Roof", "cube", "roof", {0, 6, 0}, {15, 7.4, 7.4}, {45, 0, 0}),
})

model("models/rock_lod0.prefab", {
  part("Boulder", "sphere_low", "rock", {0, 1.6, 0}, {10, 6, 9}, {0, 30, 0}),
  part("Stone", "sphere_low", "moss", {4.2, 0.8, -3}, {4, 3, 3.6}),
})
model("models/rock_lod1.prefab", {
  part("Boulder", "sphere_low", "rock", {0, 1.6, 0}, {10, 6, 9}, {0, 30, 0}),
})

-- ---- The railway: a 40 m piece along x, and eight of them as one strip for the far level ----

local pieceLength = 40
local function rails(length, height)
  return part("RailLeft", "cube", "steel", {length / 2, height, -0.75}, {length, 0.25, 0.25}),
         part("RailRight", "cube", "steel", {length / 2, height, 0.75}, {length, 0.25, 0.25})
end

-- The rails run on a low bed, above the water where they cross a river.
local detailed = { part("Ballast", "cube", "ballast", {pieceLength / 2, 0.4, 0}, {pieceLength, 0.8, 5}) }
for i = 0, 9 do
  detailed[#detailed + 1] = part("Sleeper" .. i, "cube", "sleeper", {2 + 4 * i, 0.88, 0}, {0.8, 0.2, 3.4})
end
local left, right = rails(pieceLength, 1.05)
detailed[#detailed + 1] = left
detailed[#detailed + 1] = right
model("models/rail_piece_lod0.prefab", detailed)
model("models/rail_piece_lod1.prefab", {
  part("Ballast", "cube", "ballast", {pieceLength / 2, 0.4, 0}, {pieceLength, 0.8, 5}),
  part("Track", "cube", "steel", {pieceLength / 2, 0.9, 0}, {pieceLength, 0.2, 2}),
})
-- What a group's leader shows for all eight: one strip, wider than the real bed so that it reads from high up.
model("models/rail_piece_lod2.prefab", {
  part("Bed", "cube", "ballast", {4 * pieceLength, 0.4, 0}, {8 * pieceLength, 0.8, 9}),
  part("Track", "cube", "steel", {4 * pieceLength, 0.9, 0}, {8 * pieceLength, 0.2, 4}),
})

-- A hill the rails run into, with a stone portal round a dark mouth at x = 0.
model("models/tunnel_lod0.prefab", {
  part("Hill", "sphere", "hill", {30, 0, 0}, {44, 26, 44}, {0, 20, 0}),
  part("Portal", "cylinder", "stone", {8.5, 3, 0}, {10, 3, 10}, {0, 0, 90}),
  part("Mouth", "cylinder", "ink", {7, 2.6, 0}, {7, 0.4, 7}, {0, 0, 90}),
  part("Ballast", "cube", "ballast", {4, 0.4, 0}, {8, 0.8, 5}),
})
model("models/tunnel_lod1.prefab", {
  part("Hill", "sphere_low", "hill", {30, 0, 0}, {44, 26, 44}),
  part("Portal", "cube", "stone", {8.5, 3, 0}, {3, 6, 9}),
})

-- ---- The border of a circular map: 40 m stretches of wall along x with a tower at the +x end ----

local function wallParts()
  local parts = { part("Wall", "cube", "stone", {0, 4, 0}, {40, 8, 3}) }
  for i = -2, 2 do
    parts[#parts + 1] = part("Merlon" .. (i + 2), "cube", "stone", {i * 8 - 2, 8.8, 0}, {3, 1.6, 3})
  end
  parts[#parts + 1] = part("Tower", "cylinder", "stone", {20, 6, 0}, {6, 12, 6})
  parts[#parts + 1] = part("TowerRoof", "cone", "roof", {20, 14, 0}, {7, 4, 7})
  return parts
end
local function plainWallParts()
  return { part("Wall", "cube", "stone", {0, 4.4, 0}, {40, 8.8, 3}),
           part("Tower", "cylinder_low", "stone", {20, 6, 0}, {6, 12, 6}) }
end
model("models/border_wall_lod0.prefab", wallParts())
model("models/border_wall_lod1.prefab", plainWallParts())
-- From the combine level on an ordinary stretch shows nothing; this level is there so that the stretches follow the
-- layer to it, and for the map editing tool, which shows every level as it is.
model("models/border_wall_lod2.prefab", { part("Band", "cube", "stone", {0, 6, 0}, {41, 12, 8}) })

-- The stretch that stays visible from the combine level on: near, a wall like the others; far, the whole ring of
-- 24 stretches (radius 152.8 m, its centre on the stretch's -z side) as one band that stands out of the ground.
model("models/border_ring_lod0.prefab", wallParts())
model("models/border_ring_lod1.prefab", plainWallParts())
local ringStretches = 24
local ringRadius = 40 * ringStretches / (2 * math.pi)
local band = {}
for k = 0, ringStretches - 1 do
  local angle = 360 / ringStretches * k
  local radians = math.rad(angle)
  band[#band + 1] = part("Band" .. k, "cube", "border_far",
                         {ringRadius * math.sin(radians), 6, ringRadius * math.cos(radians) - ringRadius},
                         {41, 12, 8}, {0, angle, 0})
end
model("models/border_ring_lod2.prefab", band)

-- ---- Pieces generated along the sample world's river and road ----

if define.maps then
  local list = assert(io.open(define.maps .. "/sample_world/generated_pieces.txt", "r"),
                      "the list of generated pieces is missing")
  for line in list:lines() do
    local path, kind, heading, length, width = line:match("^(%S+) (%a+) (%S+) (%S+) (%S+)$")
    assert(path, "a line of the generated pieces is not path, kind, heading, length and width: " .. line)
    heading, length, width = tonumber(heading), tonumber(length), tonumber(width)
    local radians = math.rad(heading)
    -- The strip's middle, and a disc at its start that closes the gap where the course bends.
    local middle = function(y) return {math.sin(radians) * length / 2, y, math.cos(radians) * length / 2} end
    local turn = {0, heading, 0}
    if kind == "river" then
      -- The water stands well above its banks, so that the two never fight over a pixel from high up.
      model(path, {
        part("Bank", "cube", "bank", middle(0.06), {width + 10, 0.12, length}, turn),
        part("BankBend", "cylinder", "bank", {0, 0.06, 0}, {width + 10, 0.12, width + 10}),
        part("Water", "cube", "water", middle(0.3), {width, 0.2, length}, turn),
        part("WaterBend", "cylinder", "water", {0, 0.3, 0}, {width, 0.2, width}),
      })
    elseif kind == "road" then
      model(path, {
        part("Road", "cube", "road", middle(0.08), {width, 0.16, length}, turn),
        part("Bend", "cylinder", "road", {0, 0.08, 0}, {width, 0.16, width}),
      })
    else
      error("a generated piece of the unknown kind " .. kind)
    end
  end
  list:close()
end
