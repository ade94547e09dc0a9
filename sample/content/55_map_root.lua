-- The map's root object, which the map facade makes once at start-up: the camera root "MapCamera" (its border clamp,
-- the camera group and one camera looking at the ground; the camera setting turns the root down), a sun over the
-- map, and "MapLayer" with one node per wrapped layer. Packed with the main content.
archive { name = "map_root.ab", location = "main" }

local layerNodes = {}
for _, name in ipairs({ "LayerGround", "LayerFront", "LayerCloud", "LayerDynamicObject", "LayerLOD",
                        "LayerCircleBorder", "LayerRiver", "LayerDecoration", "LayerTerritory", "LayerSpline" }) do
  layerNodes[#layerNodes + 1] = { name = name }
end

template {
  archive = "map_root.ab", path = "Assets/Res/map/MapRoot.prefab",
  root = { name = "MapRoot", children = {
    { name = "MapCamera", position = {1800, 200, 1800},
      components = { component("HRX::Map::MapCameraBorderClampByCurve") },
      children = {
        { name = "MapCameraContainer", children = {
          { name = "Camera", components = { component("platform::Camera", {
              fieldOfView = 40, nearClipPlane = 1, farClipPlane = 4000, clearFlags = 0,
              backgroundColor = color(0.58, 0.74, 0.86) }) } },
        } },
      } },
    { name = "MapSun", rotation = {55, -35, 0},
      components = { component("platform::Light", { intensity = 0.95 }) } },
    { name = "MapLayer", children = layerNodes },
  } },
}
