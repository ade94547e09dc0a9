// The route of a marching troop on the world map: a flat ribbon of a given width along a polyline of world points,
// coloured per line, under the current map's view root. Its material reads the texture speeds "_SpeedU" and "_SpeedV"
// and the texture V coordinate "_Split" that divides the marched part of the route from the rest. The game logic
// makes one per march, rebuilds it when the route changes, sets the marched share as the troop advances and destroys
// it when the march ends. The line owns its object, its mesh and its copy of the material. Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/math/math.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/renderers.h"
#include "platform/scene/scene_object.h"

namespace HRX::Map {

class MarchLine {
 public:
  // Ids of the material properties the line writes.
  static const int m_Split;
  static const int m_SpeedU;
  static const int m_SpeedV;

  // Instantiates the template at assetPath (it carries a mesh renderer) under the current map's view root, names it
  // "MarchLine-{id}", draws it with mat (which takes the two speeds) and builds the ribbon along the points, their
  // ends pulled 0.5 inwards. Raises MissingObject without a current map or when the template is missing.
  MarchLine(std::int64_t id, const std::string& assetPath, platform::Material* mat, platform::Color color,
            std::vector<platform::Vector3> points, float speedU, float speedV, float lineWidth);
  MarchLine(const MarchLine&) = delete;
  MarchLine& operator=(const MarchLine&) = delete;
  ~MarchLine();

  std::int64_t Id() const { return mId; }
  float Length() const { return mLength; }
  const std::vector<platform::Vector3>& Points() const { return mPoints; }
  bool IsSelf() const { return mIsSelf; }
  float m_Width() const { return mWidth; }
  float m_MaxV() const { return mMaxV; }
  platform::SceneObject* gameObject() const { return mGameObject.Get(); }

  // "_Split" of the line's material := the texture V at that share of the route; nothing without a renderer.
  void SetMarchedPercent(float value);
  // Kept for the game logic; it changes nothing here.
  void SetSelfFlag(bool isSelf) { mIsSelf = isSelf; }
  // The same points and colour at another width; the width kept for later builds stays the creation one.
  void RereshWidth(float newWidth);
  // New points (not trimmed), and colour, at the creation width.
  void RebuildMesh(std::vector<platform::Vector3> pts, platform::Color color);
  void RebuildMesh(std::vector<platform::Vector3> pts);
  // Shows or hides the object when the state changes.
  void SetActive(bool active);
  // Destroys the object and the line's material copy.
  void Destroy();

  // The ribbon for the points: two vertices a point, V growing with the distance along the route so that the
  // texture repeats once per width / textureSizeRatio of length. Sets Length and the V at the end.
  platform::Mesh& BuildMesh(platform::Color c, const std::vector<platform::Vector3>& points, float textureSizeRatio,
                            float width);

 private:
  // Pulls the first and the last point 0.5 towards their neighbours.
  static void TrimEnds(std::vector<platform::Vector3>& points);
  // The renderer's own copy of its material, made on first use.
  platform::Material* MaterialInstance();
  void SetMesh(platform::Mesh& mesh);

  std::int64_t mId;
  float mLength = 0;
  std::vector<platform::Vector3> mPoints;
  platform::Handle<platform::SceneObject> mGameObject;
  platform::Handle<platform::MeshRenderer> m_MeshRenderer;
  platform::Handle<platform::Mesh> mMesh;
  platform::Handle<platform::Material> mMaterialInstance;
  bool mIsSelf = false;
  float mMaxV = 0;
  platform::Color m_Color;
  float mWidth = 0;
  bool m_Active = false;
};

}  // namespace HRX::Map
