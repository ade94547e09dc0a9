-- The battle's effects, in world units of the map (a swordsman stands about 24 tall there): a muzzle flash, a
-- fireball with a trail, a hit burst that leaves a puff of smoke, a ring of light on the ground that bursts as it
-- goes, a beam that links two fighters and a lightning bolt; and the tracks the projectiles fly, straight, in an arc
-- or in a wave. Most particles are soft dots blended over what they hide, so that they read on bright ground as well;
-- the glares, without a material, add their light.
local archiveName = "battle.ab"
local fx = "Battle/Fx/"

-- A soft round dot: white, its alpha falling from the middle to the edge; the particles tint it.
local size = 32
local dot = {}
for y = 0, size - 1 do
  for x = 0, size - 1 do
    local dx, dy = (x + 0.5) / size * 2 - 1, (y + 0.5) / size * 2 - 1
    local fall = math.max(0, 1 - (dx * dx + dy * dy))
    dot[#dot + 1] = {255, 255, 255, math.floor(255 * fall * fall + 0.5)}
  end
end
texture { archive = archiveName, path = fx .. "soft_dot.png", width = size, height = size, pattern = "pixels",
          pixels = dot }
material { archive = archiveName, path = fx .. "particle.mat", shader = "Unlit/Transparent", color = {255, 255, 255},
           texture = fx .. "soft_dot.png" }

-- A particle system with its renderer of soft dots; `fields` are the system's settings.
local function particles(name, fields)
  return { name = name, components = { component("platform::ParticleSystem", fields),
                                       component("platform::ParticleSystemRenderer",
                                                 { material = asset(fx .. "particle.mat") }) } }
end
-- The same, glowing: it adds its light to what lies behind.
local function glare(name, fields)
  return { name = name, components = { component("platform::ParticleSystem", fields),
                                       component("platform::ParticleSystemRenderer") } }
end
local function effectTemplate(path, root)
  template { archive = archiveName, path = fx .. path, root = root }
end

-- A flash of sparks at a fist, and a short white glare behind them.
effectTemplate("muzzle_flash.prefab", { name = "MuzzleFlash", children = {
  particles("Sparks", { duration = 0.3, loop = false, rateOverTime = 0, bursts = { vec2(0, 30) },
                        startLifetime = vec2(0.15, 0.35), startSpeed = vec2(18, 40), startSize = vec2(1.6, 3.2),
                        startColor = color(1, 0.9, 0.55, 1), endColor = color(1, 0.45, 0.1, 0), endSize = 0.3,
                        drag = 3, shape = 1, radius = 0.6 }),
  glare("Glare", { duration = 0.2, loop = false, rateOverTime = 0, bursts = { vec2(0, 1) },
                       startLifetime = vec2(0.14, 0.14), startSpeed = vec2(0, 0), startSize = vec2(9, 9),
                       startColor = color(1, 0.95, 0.8, 1), endColor = color(1, 0.6, 0.2, 0), endSize = 1.8,
                       shape = 0 }),
} })

-- A fireball: a glowing core, embers it sheds where it has been, and a fading trail.
effectTemplate("fireball.prefab", { name = "Fireball", children = {
  particles("Core", { duration = 1, loop = true, rateOverTime = 80, startLifetime = vec2(0.12, 0.22),
                      startSpeed = vec2(0, 2), startSize = vec2(6, 8), startColor = color(1, 0.55, 0.12, 1),
                      endColor = color(0.9, 0.2, 0.05, 0), endSize = 0.5, shape = 1, radius = 0.6 }),
  glare("Heart", { duration = 1, loop = true, rateOverTime = 40, startLifetime = vec2(0.1, 0.15),
                   startSpeed = vec2(0, 0), startSize = vec2(4.5, 5.5), startColor = color(1, 0.9, 0.6, 1),
                   endColor = color(1, 0.6, 0.2, 0), endSize = 0.6, shape = 0 }),
  particles("Embers", { duration = 1, loop = true, rateOverTime = 45, startLifetime = vec2(0.35, 0.7),
                        startSpeed = vec2(1, 4), startSize = vec2(1.2, 2.4), startColor = color(1, 0.5, 0.1, 1),
                        endColor = color(0.8, 0.15, 0.05, 0), endSize = 0.5, gravityModifier = -0.3,
                        shape = 1, radius = 0.8, simulationSpace = 1 }),
  { name = "Trail", components = { component("platform::TrailRenderer", {
      time = 0.35, minVertexDistance = 0.5, startWidth = 4.5, endWidth = 0, startColor = color(1, 0.5, 0.1, 0.95),
      endColor = color(0.9, 0.15, 0, 0) }) } },
} })

-- A burst of sparks on a hit, with a flash at its heart.
effectTemplate("hit_burst.prefab", { name = "HitBurst", children = {
  particles("Sparks", { duration = 0.5, loop = false, rateOverTime = 0, bursts = { vec2(0, 45) },
                        startLifetime = vec2(0.25, 0.55), startSpeed = vec2(12, 30), startSize = vec2(1.8, 3.4),
                        startColor = color(1, 0.75, 0.15, 1), endColor = color(0.85, 0.15, 0.05, 0), endSize = 0.3,
                        drag = 2, gravityModifier = 1.5, shape = 1, radius = 0.5 }),
  glare("Flash", { duration = 0.2, loop = false, rateOverTime = 0, bursts = { vec2(0, 1) },
                       startLifetime = vec2(0.16, 0.16), startSpeed = vec2(0, 0), startSize = vec2(12, 12),
                       startColor = color(1, 1, 0.9, 1), endColor = color(1, 0.6, 0.2, 0), endSize = 1.6,
                       shape = 0 }),
} })

-- What a hit leaves: a puff of grey smoke that rises and thins out.
effectTemplate("smoke_puff.prefab", particles("SmokePuff", {
  duration = 0.5, loop = false, rateOverTime = 12, bursts = { vec2(0, 8) }, startLifetime = vec2(1, 1.6),
  startSpeed = vec2(1, 3), startSize = vec2(2.5, 4), startColor = color(0.32, 0.3, 0.28, 0.6),
  endColor = color(0.6, 0.6, 0.6, 0), endSize = 2, drag = 0.8, gravityModifier = -0.25, shape = 1, radius = 1.2,
  simulationSpace = 1 }))

-- A ring of light on the ground: a gold band and sparkles rising from it.
local ring = {}
for i = 0, 39 do
  local a = i / 40 * 2 * math.pi
  ring[#ring + 1] = vec3(13 * math.cos(a), 0.4, 13 * math.sin(a))
end
effectTemplate("area_ring.prefab", { name = "AreaRing",
  components = { component("platform::LineRenderer", { useWorldSpace = false, loop = true, positions = ring,
                                                       startWidth = 1.3, endWidth = 1.3,
                                                       startColor = color(1, 0.82, 0.3, 0.9),
                                                       endColor = color(1, 0.82, 0.3, 0.9) }) },
  children = {
    particles("Sparkles", { duration = 1, loop = true, rateOverTime = 90, startLifetime = vec2(0.5, 0.9),
                            startSpeed = vec2(0.3, 1.2), startSize = vec2(1.6, 2.8),
                            startColor = color(1, 0.8, 0.25, 1), endColor = color(1, 0.55, 0.1, 0), endSize = 0.5,
                            gravityModifier = -0.8, shape = 4, radius = 13 }),
  } })
-- The ring's last flash: its sparkles thrown outwards and up.
effectTemplate("ring_burst.prefab", particles("RingBurst", {
  duration = 0.5, loop = false, rateOverTime = 0, bursts = { vec2(0, 90) }, startLifetime = vec2(0.4, 0.75),
  startSpeed = vec2(6, 14), startSize = vec2(1.8, 3.2), startColor = color(1, 0.8, 0.3, 1),
  endColor = color(1, 0.5, 0.15, 0), endSize = 0.3, drag = 1.5, gravityModifier = -3, shape = 4, radius = 13 }))

-- A beam between two fighters; the act sets its ends and width.
effectTemplate("link_line.prefab", { name = "LinkLine", children = {
  { name = "Beam", components = { component("platform::LineRenderer", {
      positions = { vec3(0, 0, 0), vec3(0, 0, 1) }, startColor = color(0.1, 0.75, 1, 0.95),
      endColor = color(0.55, 1, 0.95, 0.95) }) } },
} })

-- A lightning bolt, drawn anew every frame between its two ends.
effectTemplate("lightning.prefab", { name = "Lightning", components = {
  component("platform::LineRenderer", { startWidth = 1.8, endWidth = 1.2, startColor = color(0.95, 0.9, 1, 1),
                                        endColor = color(0.6, 0.4, 1, 1) }),
  component("HRX::Utils::LightningChain", { detail = 1, displacement = 9 }),
} })

-- ---- Tracks: the route runs evenly from start to end; the offsets bend it ----

local tracks = {}
local function track(name, fields)
  local path = "Battle/Tracks/" .. name .. ".asset"
  fields.RouteCurve = { vec4(0, 0, 1, 1), vec4(1, 1, 1, 1) }
  asset { archive = archiveName, path = path, type = "HRX::Act::TrackInfo", fields = fields }
  tracks[#tracks + 1] = path
end
track("StraightLine", {})
-- Up and down again: a parabola 14 high at the middle (its Hermite keys are exact for it).
track("Arc", { YMoveCurve = { vec4(0, 0, 56, 56), vec4(1, 0, -56, -56) } })
-- Side to side once, 5 each way, and a little lift.
local w = 2 * math.pi * 5
track("Wave", { ZMoveCurve = { vec4(0, 0, w, w), vec4(0.25, 5, 0, 0), vec4(0.5, 0, -w, -w), vec4(0.75, -5, 0, 0),
                               vec4(1, 0, w, w) },
                YMoveCurve = { vec4(0, 0, 16, 16), vec4(1, 0, -16, -16) },
                randomOffsetZ = true, frameRandomOffsetZ = { 0, 1.5, 0, 1.5, 0 } })
asset { archive = archiveName, path = "Assets/Res/Track/track_assets.asset", type = "HRX::Act::TrackAssetList",
        fields = { directory = "Battle/Tracks", assets = tracks } }
