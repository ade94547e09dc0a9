/*
 * Turns a route into a textured ribbon mesh and keeps the scene object, mesh and material copy
 * that show it. Each build goes through BuildMesh, which also sets mLength and mMaxV, and then
 * SetMesh, which swaps the result in. SetMarchedPercent scales by mMaxV, so it depends on the
 * latest build: after a rebuild or a change of width "_Split" keeps its old value until
 * SetMarchedPercent is called again.
 */
#include "map/game/march_line.h"

#include <utility>

#include "framework/resources/resource_mgr.h"
#include "map/core/runtime/map.h"
#include "map/core/runtime/map_view.h"
#include "platform/core/error.h"
#include "platform/core/text_format.h"

namespace HRX::Map {
namespace {

constexpr float kEndTrim = 0.5f;  // world units each end of a new route is pulled inwards

}  // namespace

const int MarchLine::m_Split = platform::Shader::PropertyToID("_Split");
const int MarchLine::m_SpeedU = platform::Shader::PropertyToID("_SpeedU");
const int MarchLine::m_SpeedV = platform::Shader::PropertyToID("_SpeedV");

MarchLine::MarchLine(std::int64_t id, const std::string& assetPath, platform::Material* mat, platform::Color color,
                     std::vector<platform::Vector3> points, float speedU, float speedV, float lineWidth)
    : mId(id) {
  Map* map = Map::currentMap();
  platform::SceneObject* root = map && map->view() ? map->view()->root() : nullptr;
  // Checked before the template is loaded: a constructor that throws runs no destructor, so an
  // object made earlier would stay behind.
  if (!root) throw platform::MissingObject("a march line needs a current map");
  platform::SceneObject* object = ResourceMgr::LoadGameObject(assetPath);
  if (!object) throw platform::MissingObject("march line template " + assetPath);
  object->Transform().SetParent(&root->Transform(), true);
  mGameObject = object;
  object->SetName(platform::Format("MarchLine-{0}", id));
  // The vertices are the route's points as given, so the object has to sit at the origin for the
  // ribbon to lie on the route.
  object->Transform().SetPosition({0, 0, 0});
  m_MeshRenderer = object->GetComponent<platform::MeshRenderer>();
  if (platform::MeshRenderer* renderer = m_MeshRenderer.Get()) renderer->material = mat;
  // The speeds go into the caller's material before SetMarchedPercent below makes the line's copy
  // of it, so the copy carries them too.
  if (mat) {
    mat->SetFloat(platform::Shader::PropertyName(m_SpeedU), speedU);
    mat->SetFloat(platform::Shader::PropertyName(m_SpeedV), speedV);
  }
  TrimEnds(points);
  m_Color = color;
  mWidth = lineWidth;
  mPoints = std::move(points);
  if (m_MeshRenderer) SetMesh(BuildMesh(m_Color, mPoints, 1, mWidth));
  SetMarchedPercent(0);
  m_Active = true;
}

MarchLine::~MarchLine() { Destroy(); }

// A route from (0,0,0) to (10,0,0) becomes (0.5,0,0) to (9.5,0,0), length 9. With fewer than two
// points there is no direction to pull along, and the route stays as it is.
void MarchLine::TrimEnds(std::vector<platform::Vector3>& points) {
  if (points.size() < 2) return;
  platform::Vector3& first = points.front();
  first += platform::Normalized(points[1] - first) * kEndTrim;
  platform::Vector3& last = points.back();
  last += platform::Normalized(points[points.size() - 2] - last) * kEndTrim;
}

platform::Mesh& MarchLine::BuildMesh(platform::Color c, const std::vector<platform::Vector3>& points,
                                     float textureSizeRatio, float width) {
  const std::size_t n = points.size();
  std::vector<float> along(n, 0.0f);
  float length = 0;
  for (std::size_t i = 1; i < n; ++i) {
    length += platform::Distance(points[i], points[i - 1]);
    along[i] = length;
  }
  mLength = length;
  // The length one texture repeat covers. Length 9 at width 1.5 and ratio 1 gives mMaxV 6, so a
  // marched share of 0.5 sets "_Split" to 3. A width of 0 gives V 0 throughout instead of a
  // division by zero.
  const float repeat = width / textureSizeRatio;
  mMaxV = repeat != 0 ? length / repeat : 0;

  std::vector<platform::Vector3> vertices;
  std::vector<platform::Vector2> uvs;
  std::vector<platform::Color32> colors(2 * n, platform::ToColor32(c));
  std::vector<std::uint32_t> triangles;
  vertices.reserve(2 * n);
  uvs.reserve(2 * n);
  const float h = width * 0.5f;
  for (std::size_t i = 0; i < n; ++i) {
    platform::Vector3 m{0, 0, 0};
    if (n >= 2) {
      if (i == 0) {
        m = platform::Normalized(points[1] - points[0]);
      } else if (i == n - 1) {
        m = platform::Normalized(points[n - 1] - points[n - 2]);
      } else {
        // The bisector without lengthening: the ribbon narrows at bends.
        m = platform::Normalized(platform::Normalized(points[i + 1] - points[i]) +
                                 platform::Normalized(points[i] - points[i - 1]));
      }
    }
    const platform::Vector3& p = points[i];
    // The direction turned a quarter in the ground plane: for a route along +x the first vertex
    // lies at z - h with U 0, the second at z + h with U 1. A single point has direction 0, so
    // both vertices fall on it.
    vertices.push_back({p.x + h * m.z, p.y, p.z - h * m.x});
    vertices.push_back({p.x - h * m.z, p.y, p.z + h * m.x});
    // A route of length 0 has no direction to texture along.
    const float v = length > 0 ? along[i] / length * mMaxV : 0;
    uvs.push_back({0, v});
    uvs.push_back({1, v});
  }
  // Written as i + 1 < n because n - 1 would wrap around for an empty route. The first segment
  // gives triangles (0,1,2) and (1,3,2), which share the edge 1-2.
  for (std::uint32_t i = 0; i + 1 < n; ++i) {
    const std::uint32_t a = 2 * i;
    triangles.insert(triangles.end(), {a, a + 1, a + 2, a + 1, a + 3, a + 2});
  }
  platform::Mesh& mesh = platform::Mesh::Create(platform::Format("MarchLine-{0}", mId));
  mesh.SetVertices(std::move(vertices));
  mesh.SetUvs(std::move(uvs));
  mesh.SetColors(std::move(colors));
  mesh.SetTriangles(std::move(triangles));
  return mesh;
}

// Takes ownership of the mesh and releases the one held before, so it must be given a newly built
// mesh, not the current one.
void MarchLine::SetMesh(platform::Mesh& mesh) {
  platform::AssetStore::Release(mMesh.Get());
  mMesh = &mesh;
  if (platform::MeshRenderer* renderer = m_MeshRenderer.Get()) renderer->mesh = &mesh;
}

platform::Material* MarchLine::MaterialInstance() {
  platform::MeshRenderer* renderer = m_MeshRenderer.Get();
  if (!renderer) return nullptr;
  // The copy keeps this line's "_Split" out of other renderers that use the same material. It is
  // made anew when the renderer has been given another material since.
  if (!mMaterialInstance || renderer->material.Get() != mMaterialInstance.Get()) {
    platform::Material* shared = renderer->material.Get();
    if (!shared) return nullptr;
    mMaterialInstance = &platform::Material::Copy(*shared);
    renderer->material = mMaterialInstance;
  }
  return mMaterialInstance.Get();
}

void MarchLine::SetMarchedPercent(float value) {
  if (platform::Material* material = MaterialInstance()) {
    material->SetFloat(platform::Shader::PropertyName(m_Split), mMaxV * value);
  }
}

void MarchLine::RereshWidth(float newWidth) {
  if (mPoints.empty() || !m_MeshRenderer) return;
  SetMesh(BuildMesh(m_Color, mPoints, 1, newWidth));
}

void MarchLine::RebuildMesh(std::vector<platform::Vector3> pts, platform::Color color) {
  if (!m_MeshRenderer) return;
  m_Color = color;
  mPoints = std::move(pts);
  SetMesh(BuildMesh(m_Color, mPoints, 1, mWidth));
}

void MarchLine::RebuildMesh(std::vector<platform::Vector3> pts) { RebuildMesh(std::move(pts), m_Color); }

void MarchLine::SetActive(bool active) {
  platform::SceneObject* object = mGameObject.Get();
  if (active == m_Active || !object) return;
  object->SetActive(active);
  m_Active = active;
}

// Each handle is cleared after its release, so the destructor's call after an explicit Destroy has
// nothing left to release. The material passed to the constructor is not released here.
void MarchLine::Destroy() {
  platform::SceneObject::Destroy(mGameObject.Get());
  mGameObject = nullptr;
  platform::AssetStore::Release(mMaterialInstance.Get());
  mMaterialInstance = nullptr;
  platform::AssetStore::Release(mMesh.Get());
  mMesh = nullptr;
}

}  // namespace HRX::Map
