-- What the game lays over the map as time passes, in the palette's low-poly look: the march line (its template and
-- the flowing, split material its routes draw with), the event area's root with its 10 by 10 plane, and the night
-- decorations (a cottage whose windows light up and a lamp post with a warm glow, both switched by the lighting).
-- Also the offline viewer's own content: its template (the map it opens and where its camera starts), the paper
-- cover of the far level, and the camera settings its keys switch between.
archive { name = "map_marches.ab", location = "main", depends = {"common.ab"} }
local archiveName = "map_marches.ab"

local function part(name, mesh, materialPath, at, size, turn, extra)
  local components = { component("platform::MeshRenderer", {
    mesh = asset("Meshes/" .. mesh .. ".mesh"), material = asset(materialPath) }) }
  for _, c in ipairs(extra or {}) do components[#components + 1] = c end
  return { name = name, position = at, scale = size, rotation = turn or {0, 0, 0}, components = components }
end

-- ---- March lines ----

material { archive = archiveName, path = "march/march_line.mat", shader = "Map/MarchLine", color = {255, 255, 255} }
template { archive = archiveName, path = "march/march_line.prefab", root = { name = "MarchLine", components = {
  component("platform::MeshRenderer") } } }

-- ---- Event area: the plane is a unit-scaled 10 by 10 quad lying on the ground, scaled to the area ----

material { archive = archiveName, path = "event/area.mat", shader = "Unlit/Transparent", color = {226, 58, 52, 70} }
template { archive = archiveName, path = "event/event_area.prefab", root = { name = "LayerEventArea", children = {
  { name = "Area", children = { part("Plane", "quad", "event/area.mat", {0, 1.2, 0}, {10, 10, 1}, {90, 0, 0}) } },
} } }

-- ---- Night decorations ----

material { archive = archiveName, path = "night/wall.mat", color = palette.paper }
material { archive = archiveName, path = "night/roof.mat", color = palette.roof }
material { archive = archiveName, path = "night/post.mat", color = {70, 70, 80} }
material { archive = archiveName, path = "night/window.mat", shader = "Unlit/Texture", color = {255, 214, 120} }
material { archive = archiveName, path = "night/lamp.mat", shader = "Unlit/Texture", color = {255, 236, 170} }

local function window(name, at, turn)
  return part(name, "quad", "night/window.mat", at, {2.2, 2.6, 1}, turn,
              { component("HRX::Light::NightMesh", { m_LightOnRandomTime = 1.5 }) })
end
template { archive = archiveName, path = "night/cottage.prefab", root = { name = "Cottage", children = {
  part("Walls", "cube", "night/wall.mat", {0, 4, 0}, {12, 8, 9}),
  part("Roof", "cone", "night/roof.mat", {0, 11, 0}, {15, 6, 12}, {0, 45, 0}),
  -- The windows sit just outside the walls, facing out (a quad faces -z before it is turned).
  window("WindowS1", {-3, 4.2, -4.55}), window("WindowS2", {3, 4.2, -4.55}),
  window("WindowN1", {-3, 4.2, 4.55}, {0, 180, 0}), window("WindowN2", {3, 4.2, 4.55}, {0, 180, 0}),
  window("WindowE", {6.05, 4.2, 0}, {0, -90, 0}), window("WindowW", {-6.05, 4.2, 0}, {0, 90, 0}),
} } }

-- A soft warm glow: slow, large particles that rise a little from the lamp and fade.
template { archive = archiveName, path = "night/lamp_glow.prefab", root = { name = "Glow", components = {
  component("platform::ParticleSystem", {
    duration = 2, loop = true, playOnAwake = true, startLifetime = vec2(1.2, 1.8), startSpeed = vec2(0.4, 0.9),
    startSize = vec2(5, 7), startColor = color(1, 0.78, 0.38, 0.55), endColor = color(1, 0.6, 0.2, 0),
    endSize = 1.6, rateOverTime = 9, shape = 2, radius = 0.6, maxParticles = 40 }),
  component("platform::ParticleSystemRenderer"),
} } }
template { archive = archiveName, path = "night/lamp_post.prefab", root = { name = "LampPost", children = {
  part("Post", "cylinder", "night/post.mat", {0, 4, 0}, {0.7, 8, 0.7}),
  part("Arm", "cube", "night/post.mat", {0.9, 8, 0}, {2.2, 0.4, 0.4}),
  { name = "Lamp", position = {1.8, 7.4, 0}, children = {
    part("Bulb", "sphere", "night/lamp.mat", {0, 0, 0}, {1.4, 1.4, 1.4}, nil,
         { component("HRX::Light::NightMesh", { m_LightOnRandomTime = 2 }) }),
    { name = "Glow", components = { component("HRX::Light::NightParticle", {
        m_LightOnRandomTime = 2, m_ParticleAsset = asset("night/lamp_glow.prefab") }) } },
  } },
} } }

-- ---- The offline viewer ----

template { archive = archiveName, path = "map_offline/MapOffline.prefab", root = { name = "MapOffline", components = {
  component("HRX::Map::MapOffline", { MapName = "sample_world", camerpos = vec3(1800, 200, 1632) }) } } }

-- The far level's cover: a sheet of paper over the whole sample world with an inked border.
material { archive = archiveName, path = "paper/paper.mat", shader = "Unlit/Texture", color = {233, 216, 174} }
material { archive = archiveName, path = "paper/ink.mat", shader = "Unlit/Texture", color = {124, 92, 60} }
template { archive = archiveName, path = "Assets/Res/map/PaperLOD/map.prefab", root = { name = "PaperMap",
  position = {1800, 90, 1800}, children = {
    part("Paper", "cube", "paper/paper.mat", {0, 0, 0}, {5040, 1, 5040}),
    part("BorderN", "cube", "paper/ink.mat", {0, 0.8, 1800}, {3624, 0.2, 24}),
    part("BorderS", "cube", "paper/ink.mat", {0, 0.8, -1800}, {3624, 0.2, 24}),
    part("BorderE", "cube", "paper/ink.mat", {1800, 0.8, 0}, {24, 0.2, 3624}),
    part("BorderW", "cube", "paper/ink.mat", {-1800, 0.8, 0}, {24, 0.2, 3624}),
  } } }

-- The camera settings the viewer switches between: the ordinary view, one that comes down to the ground's edge, and
-- one for the paper level far above the map. The map reads them by name from its configuration folder.
local function cameraSetting(name, pitch, heights)
  local entries = {}
  for _, h in ipairs(heights) do
    entries[#entries + 1] = string.format('{"name": "%s", "height": "%s", "fov": "%s"}', h[1], h[2], h[3])
  end
  text { archive = archiveName, path = "maps/config/" .. name .. ".bytes", text = string.format(
    '{"rotation_x_angle": %d, "rotation_y_angle": 0, "camera_heights": [%s]}', pitch, table.concat(entries, ", ")) }
end
cameraSetting("camera_setting", 50, { {"min", 30, 30}, {"world_min", 80, 35}, {"city", 200, 40}, {"max", 800, 45} })
cameraSetting("camera_setting_fte", 5, { {"min", 4, 40}, {"world_min", 20, 40}, {"max", 200, 45} })
cameraSetting("camera_setting_paper_lod", 60, { {"min", 800, 45}, {"world_min", 1600, 45}, {"max", 8000, 45} })

-- ---- The HUD's day and night switch: a crescent moon on a dark blue tile, beside the battle button ----

local moon = {}
for y = 0, 15 do
  for x = 0, 15 do
    local dx, dy = x - 7.5, y - 7.5
    local inDisc = dx * dx + dy * dy <= 42
    local bite = (dx - 3.2) * (dx - 3.2) + (dy - 2.4) * (dy - 2.4) <= 30
    moon[#moon + 1] = (inDisc and not bite) and {250, 238, 180, 255} or {0, 0, 0, 0}
  end
end
texture { archive = archiveName, path = "UI/Night/moon.png", width = 16, height = 16, pattern = "pixels",
          pixels = moon }
sprite { archive = archiveName, path = "UI/Night/moon.sprite", texture = "UI/Night/moon.png" }
texture { archive = archiveName, path = "UI/Night/tile.png", width = 4, height = 4, color = {255, 255, 255} }
sprite { archive = archiveName, path = "UI/Night/tile.sprite", texture = "UI/Night/tile.png" }
template { archive = archiveName, path = "UI/NightButton.prefab", root = {
  name = "Night", ui = true, sizeDelta = {96, 96}, anchoredPosition = {184, -50}, anchorMin = {0, 0.5},
  anchorMax = {0, 0.5},
  components = { component("HRX::UI::HRXImage", { sprite = asset("UI/Night/tile.sprite"),
                                                  color = color(0.16, 0.22, 0.42, 1) }),
                 component("HRX::UI::HRXButton"), component("HRX::EventTriggerListener") },
  children = { { name = "Icon", ui = true, sizeDelta = {64, 64}, components = {
    component("HRX::UI::HRXImage", { sprite = asset("UI/Night/moon.sprite"), color = color(1, 1, 1, 1) })
  } } } } }
