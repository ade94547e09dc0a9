-- The world map's files as the map writer wrote them into the build folder (packed with --define maps=<folder>):
-- the module configuration, the map list, the plug-in list, the camera setting and the sample world's data with its
-- detail sprites, camera look-at region, splines and region properties, in one archive downloaded with the main content. The map reads them by these paths.
if not define.maps then return end

archive { name = "maps.ab", location = "main" }

local files = { "mapconfig.bytes", "maplist.bytes", "plugins.bytes", "config/default_camera.bytes",
                "sample_world/mapData1.bytes", "sample_world/markers.bytes", "sample_world/DetailSprites1.bytes",
                "sample_world/DetailSpawnPoints1.bytes", "sample_world/CameraLookAtArea.bytes",
                "sample_world/Splines.bytes", "sample_world/regionColorLayerData.bytes",
                "sample_world/Res/terrain_lod_data.bytes", "sample_world/OptimizedTiles/OptimizedTileData.bytes",
                "sample_world/BigTiles/GridModelLayer2Header.bytes", "sample_world/BigTiles/all_tiles.bytes",
                "sample_world_simple/mapData1.bytes", "sample_world_blocks/mapData1.bytes" }
for _, file in ipairs(files) do
  local input = assert(io.open(define.maps .. "/" .. file, "rb"), "the map file " .. file .. " is missing")
  local bytes = input:read("a")
  input:close()
  text { archive = "maps.ab", path = "maps/" .. file, text = bytes }
  -- The map facade reads the module configuration at its own fixed path.
  if file == "mapconfig.bytes" then
    text { archive = "maps.ab", path = "Assets/Res/map/MapData/mapconfig.bytes", text = bytes }
  end
end

-- The scalable decorations of the front layer (the sample world's rocks) keep a readable size from the lowest camera
-- height up to the height of the cities.
asset { archive = "maps.ab", path = "maps/config/keep_decoration_size.asset", type = "HRX::Map::KeepScaleConfig",
        fields = { cameraFovWhenScaleIsOne = 30, cameraHeightWhenScaleIsBaseScale = 30, cameraBaseScale = 1,
                   minimumCameraHeight = 30, maximumCameraHeight = 200, maximumCameraHeightWhenCityIsInCenter = 120 } }

-- The border clamp curves of the default camera setting: how far inside the map's edge the camera keeps looking, by
-- camera height, so that the ground seen at the sides of the screen stays on the map. Along z the view reaches
-- further ahead than to the sides, so the far (top) side keeps a wider margin as the camera climbs.
local function borderClamp(axis, keys, fields)
  local curve = {}
  for _, key in ipairs(keys) do curve[#curve + 1] = vec2(key[1], key[2]) end
  fields.curve = curve
  asset { archive = "maps.ab", path = "maps/config/border_clamp_" .. axis .. ".asset",
          type = "HRX::Map::BorderClampConfig", fields = fields }
end
borderClamp("x", { {30, 25}, {200, 160}, {800, 640} }, {})
borderClamp("z", { {30, 15}, {200, 90}, {800, 360} }, { topMinOffset = 0, topMaxOffset = -120 })
