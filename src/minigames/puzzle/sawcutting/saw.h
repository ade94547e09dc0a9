// The saw rig and the boards. The rig carries the 3D twins of the polygon's corners and edges and a ring of saw
// blades that circle along a closed spline through the corners; it moves in world z onto a board, cuts while wood
// chips fly, and moves on. A board pulses while it waits, changes to the cut look once solved, shrinks its groove
// while it is cut and lets its piece drop out towards the camera and grow. Main thread only.
#pragma once

#include <vector>

#include "minigames/puzzle/sawcutting/singletons.h"
#include "platform/assets/template.h"
#include "platform/render/polyline.h"
#include "platform/render/renderers.h"
#include "platform/scene/scene_object.h"
#include "platform/tween/spline.h"
#include "platform/tween/tween.h"

namespace mq::VezevAziririve {

// The most wood chips alive at once.
inline constexpr std::size_t kMaxChips = 300;
// Seconds between two rounds of chips while cutting.
inline constexpr float kChipInterval = 0.1f;

class SawCtrl : public SingletonSceneBehavior<SawCtrl> {
  HRX_OBJECT(SawCtrl, platform::Behaviour, "mq::VezevAziririve::SawCtrl")

 public:
  static void Describe(platform::Type<SawCtrl>& type);

  std::vector<platform::Handle<platform::Transform>> pointList;
  platform::Handle<platform::Transform> pointNode;
  platform::Handle<platform::Transform> pointParent;
  platform::Handle<platform::Transform> lineParent;
  platform::Handle<platform::Spline> ringSpline;
  float sawCommonSpeed = 1;
  float sawActionSpeed = 3;
  float sawWorkSpeed = 2;
  float dis = 1.2f;
  float moveSpeed = 2;
  float moveNextSpeed = 12;
  std::vector<platform::Handle<platform::Template>> prefabList;
  platform::Handle<platform::Transform> smokeTran;
  std::vector<platform::Handle<platform::Transform>> m_sceneCellTranList;
  std::vector<platform::Handle<platform::SplineFollower>> m_splineFollowerList;
  int m_count = 0;
  bool m_isSaw = false;
  std::vector<platform::Handle<platform::SceneObject>> m_sawList;
  float m_time = 0;
  std::vector<platform::Tween> m_twList;

  void UpdateSawNum();
  void AddSceneCell(platform::Transform& marker);
  void ClearSceneCell() { m_sceneCellTranList.clear(); }
  void ShowSmoke();
  void StartMove(float posZ);
  void Sawing();
  void ContinueMove(float posZ);
  void ResetInfo();
  void ResetGame();
  void KillTweens();

  // Every follower's speed.
  void SetSpeed(float speed);

 private:
  void Init() override;
  void OnFrame() override;
  void OnLateFrame() override;
  void OnDestroy() override;
  void CreateSaw();
  void TurnBlades();
  void SpawnChips();

  std::uint64_t sawSerial_ = 0;
};

class StepCtrl : public platform::Behaviour {
  HRX_OBJECT(StepCtrl, platform::Behaviour, "mq::VezevAziririve::StepCtrl")

 public:
  static void Describe(platform::Type<StepCtrl>& type);

  std::vector<int> targetIndexList;
  float m_fadeTime = 1;
  platform::Handle<platform::Polyline> m_polyline;
  platform::Handle<platform::MeshRenderer> m_toCutMeshRenderer;
  platform::Handle<platform::Transform> m_insideTran;
  platform::Color m_initColor = platform::Color::White();
  platform::Color m_initEmissionColor = platform::Color::Black();
  bool m_isChange = false;
  platform::Color m_curColor, m_targetColor, m_curEmissionColor, m_targetEmissionColor;
  platform::Color m_changeColor, m_changeEmissionColor;
  std::vector<platform::Tween> m_twList;
  std::vector<platform::Tween> m_twOtherList;
  platform::Vector3 m_initScale{1, 1, 1};
  platform::Vector3 m_initInsideScale{1, 1, 1};

  void InitPolyline();
  void UpdatePoint(int index, platform::Vector3 position);
  void SetStepLineStatus(bool shown);
  void SetChangeStatus();
  void SetCommonStatus();
  void SetCommon();
  void StartSaw();
  void DisappearFx();
  void KillTweens();

  platform::Material* FirstMaterial() const;

 private:
  void OnCreate() override;
  void OnFirstFrame() override;
  void OnFrame() override;
  void OnDestroy() override;
  // Eight float animations from the two start colours to the two end colours.
  void AnimateColours(platform::Color from, platform::Color to, platform::Color fromEmission,
                      platform::Color toEmission, float duration, bool yoyo);
};

}  // namespace mq::VezevAziririve
