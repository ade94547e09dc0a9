// Builds the ring tower of a level, one ring a frame from the top down, with the finish disc one spacing below the
// last ring and the pole through it all. Only the first rings are shown at the start; each burst reveals one more.
// Main thread only; the building routine belongs to the builder and ends with it.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "minigames/arcade/ridodevod/rings.h"
#include "platform/async/task.h"
#include "platform/render/renderers.h"
#include "platform/scene/scene_object.h"

namespace mq::RidoDevod {

// The disc below the last ring.
class FinishLine : public platform::Behaviour {
  HRX_OBJECT(FinishLine, platform::Behaviour, "mq::RidoDevod::FinishLine")

 public:
  static void Describe(platform::Type<FinishLine>& type);

  void SetColor(platform::Color col);
  // Four widening and narrowing steps of the core; none while they still run.
  void ScaleEffect();

  platform::Handle<platform::Object> m_prefParts;  // the finish burst; cleared once used
  platform::Handle<platform::SceneObject> m_coreObj;
  platform::Handle<platform::MeshRenderer> m_topObj;

 private:
  void OnCollisionEnter(const platform::Collision& collision) override;
  void OnTriggerEnter(platform::Component& other) override;
};

class RoadBuilder : public platform::Behaviour {
  HRX_OBJECT(RoadBuilder, platform::Behaviour, "mq::RidoDevod::RoadBuilder")

 public:
  static void Describe(platform::Type<RoadBuilder>& type);

  // Starts building the level entry's rings with `shape` (or the builder's own template) and gives their count.
  int Build(int iLevel, const Skin& skin, platform::Object* shape);
  // Shows the first hidden ring.
  void UpdateVisible();
  // World position of the top-most intact ring, zero when there is none.
  platform::Vector3 TopFigurePos() const;
  void HideUnvisible();
  // Destroys every ring and the disc (gone at the end of the frame).
  void Clear();

  platform::Handle<platform::Object> m_prefBrick;
  platform::Handle<platform::Object> m_prefFinish;
  platform::Handle<platform::SceneObject> m_objCylinder;
  platform::Handle<platform::SceneObject> m_objCore;
  int m_selectLevel = -1;
  float m_offset = 0.28f;
  float m_rotateStep = 2.0f;
  std::vector<std::int32_t> m_mask;
  platform::Handle<platform::Object> m_currShape;
  platform::Vector3 tempDown{0, 0, 0};

 private:
  void OnCreate() override;
  platform::Task<void> BuildItem(std::vector<std::vector<std::int32_t>> bricks, int iLevel, Skin skin,
                                 std::function<void()> cb);
  platform::Vector3 BuildSector(int i, int fullLen, int levelNum, const std::vector<std::int32_t>& perLayer,
                                platform::Color c1, platform::Color c2, platform::Color cW);
  Figure* CreateFigure(platform::Vector3 pos, float rotate);
  void CreateFinish(platform::Vector3 pos, platform::Color col);
  static float GetScale(int i, int count, int level);
};

}  // namespace mq::RidoDevod
