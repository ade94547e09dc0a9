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
end

-- The scalable decorations of the front layer (the sample world's rocks) keep a readable size from the lowest camera
-- height up to the height of the cities.
asset { archive = "maps.ab", path = "maps/config/keep_decoration_size.asset", type = "HRX::Map::KeepScaleConfig",
        fields = { cameraFovWhenScaleIsOne = 30, cameraHeightWhenScaleIsBaseScale = 30, cameraBaseScale = 1,
                   minimumCameraHeight = 30, maximumCameraHeight = 200, maximumCameraHeightWhenCityIsInCenter = 120 } }
