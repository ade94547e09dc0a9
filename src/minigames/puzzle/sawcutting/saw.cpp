/*
 * Drives the ring of saw blades and animates the boards it cuts. UpdateSawNum turns the listed
 * corner markers into a closed spline and CreateSaw refills it with pooled blades. StartMove,
 * Sawing and ContinueMove then run the approach, cut and departure as tweens, whose completions
 * report to GameMgr through StartSaw, EndSaw and CheckFinish. On a board, tweens write colours
 * into fields that OnFrame copies to the material, while the groove, the piece and the cut line
 * are changed directly. Tweens are kept in lists so that they can be killed, and their callbacks
 * hold handles, as the objects may be gone when they run.
 */
#include "minigames/puzzle/sawcutting/saw.h"

#include <cmath>

#include "minigames/puzzle/sawcutting/game_mgr.h"
#include "minigames/puzzle/sawcutting/pools.h"
#include "platform/async/task.h"
#include "platform/core/random.h"
#include "platform/physics/rigidbody.h"
#include "platform/scene/frame_loop.h"

namespace mq::VezevAziririve {
namespace {

constexpr float kChipScale = 5;
constexpr platform::Vector3 kChipOffset{0, 0, 1};
constexpr platform::Vector3 kChipPush{0, 0, -500};
// Where a board's cut line and effects sit under its anchor: the middle of the board's 14 x 14 face.
constexpr platform::Vector3 kStepLinePosition{-7, 7, -2.01f};
constexpr platform::Vector3 kDisappearFxPosition{-7, 7, -0.5f};
// The width the cut line reaches at the end of its fade in SetCommon, whatever width it started
// with.
constexpr float kCutLineWidth = 2;
// Share of the groove's full z scale shown until the board is solved; SetCommon restores the full
// scale.
constexpr float kToCutDepth = 0.9f;
// How far the rig moves into a board while it cuts.
constexpr float kSawAdvance = 2;

// The length of a back-and-forth animation: until the level is long over.
constexpr float kForever = 1e6f;

// 0 to 1 and back in each two `period`s.
float PingPong(float elapsed, float period) {
  // A zero or negative period would divide by zero below, so it counts as fully at the end value.
  if (period <= 0) return 1;
  // With a period of 2, an elapsed time of 3 gives phase 3 and the result 2 - 1.5 = 0.5, halfway
  // back.
  const float phase = std::fmod(elapsed, 2 * period);
  return phase <= period ? phase / period : 2 - phase / period;
}

// A move's duration at a speed; a move backwards takes as long as forwards.
float MoveTime(float from, float to, float speed) { return speed > 0 ? std::abs(to - from) / speed : 0; }

}  // namespace

void SawCtrl::Describe(platform::Type<SawCtrl>& type) {
  type.Field("pointNode", &SawCtrl::pointNode)
      .Field("pointParent", &SawCtrl::pointParent)
      .Field("lineParent", &SawCtrl::lineParent)
      .Field("ringSpline", &SawCtrl::ringSpline)
      .Field("sawCommonSpeed", &SawCtrl::sawCommonSpeed)
      .Field("sawActionSpeed", &SawCtrl::sawActionSpeed)
      .Field("sawWorkSpeed", &SawCtrl::sawWorkSpeed)
      .Field("dis", &SawCtrl::dis)
      .Field("moveSpeed", &SawCtrl::moveSpeed)
      .Field("moveNextSpeed", &SawCtrl::moveNextSpeed)
      .Field("prefabList", &SawCtrl::prefabList)
      .Field("smokeTran", &SawCtrl::smokeTran);
}

// Rebuilds pointList from the children of pointNode, so a second call does not double the entries,
// and hides the smoke until ShowSmoke.
void SawCtrl::Init() {
  pointList.clear();
  if (platform::Transform* node = pointNode.Get()) {
    for (platform::Transform* child : node->Children()) pointList.emplace_back(child);
  }
  if (platform::Transform* smoke = smokeTran.Get()) smoke->Owner().SetActive(false);
}

void SawCtrl::OnDestroy() {
  KillTweens();
  SingletonSceneBehavior::OnDestroy();
}

// The order of the calls is the order of the corners round the ring. A marker that is already
// listed is ignored, since a repeat would put a second control point on the same spot.
void SawCtrl::AddSceneCell(platform::Transform& marker) {
  for (const auto& listed : m_sceneCellTranList) {
    if (listed.Get() == &marker) return;
  }
  m_sceneCellTranList.emplace_back(&marker);
}

void SawCtrl::UpdateSawNum() {
  // Dead markers go first, because the loop below dereferences each handle unchecked. It also
  // closes the gaps, so the indices passed to SetCurStepLine run from 0 without holes.
  std::erase_if(m_sceneCellTranList, [](const auto& marker) { return !marker; });
  std::vector<platform::Vector3> points;
  GameMgr* manager = GameMgr::Instance();
  for (std::size_t k = 0; k < m_sceneCellTranList.size(); ++k) {
    const platform::Vector3 local = m_sceneCellTranList[k]->LocalPosition();
    points.push_back(local);
    if (manager) manager->SetCurStepLine(static_cast<int>(k), local);
  }
  if (platform::Spline* spline = ringSpline.Get()) {
    spline->SetControlPoints(points);
    spline->SetClosed(true);
  }
  CreateSaw();
}

void SawCtrl::CreateSaw() {
  PoolManager* pool = PoolManager::Instance();
  for (auto& follower : m_splineFollowerList) {
    if (platform::SplineFollower* blade = follower.Get(); blade && pool) pool->ReleaseObject(&blade->Owner());
  }
  m_splineFollowerList.clear();
  float perimeter = 0;
  const std::size_t n = m_sceneCellTranList.size();
  // The modulo adds the edge from the last marker back to the first. A single marker has no edge,
  // and two markers count their edge there and back, as the closed spline runs it.
  for (std::size_t k = 0; k < n && n > 1; ++k) {
    perimeter += platform::Magnitude(m_sceneCellTranList[k]->LocalPosition() -
                                     m_sceneCellTranList[(k + 1) % n]->LocalPosition());
  }
  // A spacing of zero or less gives no blades instead of a division by zero. This is the wanted
  // number; the follower list is shorter when a spawn fails.
  m_count = dis > 0 ? static_cast<int>(std::floor(perimeter / dis)) : 0;
  GameMgr* manager = GameMgr::Instance();
  platform::Spline* spline = ringSpline.Get();
  // By now the old blades are gone, so leaving here leaves the ring empty.
  if (!pool || !manager || !manager->sceneSawPrefab || !spline) return;
  for (int i = 0; i < m_count; ++i) {
    platform::SceneObject* blade = pool->SpawnObject(*manager->sceneSawPrefab);
    if (!blade) continue;
    blade->Transform().SetParent(&spline->Transform(), false);
    // A pooled blade may still carry the rotation TurnBlades gave it in an earlier ring.
    blade->Transform().SetLocalRotation(platform::Quaternion(1, 0, 0, 0));
    platform::SplineFollower* follower = blade->GetComponent<platform::SplineFollower>();
    // A reused blade may already have its follower from an earlier ring, so one is added only
    // where it is missing.
    if (!follower) follower = &blade->AddComponent<platform::SplineFollower>();
    follower->spline = spline;
    // New blades start at the common speed, even when the ring is rebuilt while the rig is in
    // another phase.
    follower->speed = sawCommonSpeed;
    m_splineFollowerList.emplace_back(follower);
  }
  // The blades take their places once the frame's moves are done, so a drag step places them once.
  const std::uint64_t serial = ++sawSerial_;
  platform::Handle<SawCtrl> self(this);
  // The lambda captures nothing and takes its data as parameters, because parameters are copied
  // into the coroutine's frame. Captures would live in the closure, which ends with CreateSaw,
  // before the routine resumes.
  auto place = [](platform::Handle<SawCtrl> rig, std::uint64_t mine) -> platform::Task<void> {
    co_await platform::EndOfFrame();
    SawCtrl* saw = rig.Get();
    // Each CreateSaw that gets as far as spawning raises the serial, so after three rebuilds in
    // one frame only the routine holding the last number places blades; the other two end here.
    if (!saw || saw->sawSerial_ != mine) co_return;
    for (std::size_t i = 0; i < saw->m_splineFollowerList.size(); ++i) {
      if (platform::SplineFollower* follower = saw->m_splineFollowerList[i].Get()) {
        follower->SetDistance(saw->dis * static_cast<float>(i));
      }
    }
    // The new places have new directions, so the blades are turned at once instead of waiting for
    // the next late frame.
    saw->TurnBlades();
  };
  platform::Routines::Start(this, place(self, serial));
}

// Lays each blade along its direction of travel by a world rotation about z. It has to be repeated
// as the blades move, since the direction changes from edge to edge.
void SawCtrl::TurnBlades() {
  for (auto& handle : m_splineFollowerList) {
    platform::SplineFollower* follower = handle.Get();
    if (!follower) continue;
    platform::Vector3 direction = follower->Direction();
    // A zero direction has no angle, so the blade keeps its last rotation.
    if (platform::Magnitude(direction) <= 0) continue;
    // Flipping leftward directions keeps the angle between -90 and 90 degrees, so a blade is never
    // turned upside down. A direction of (-1, 1) becomes (1, -1) and gives -45 instead of 135.
    if (direction.x < 0) direction = -direction;
    const float angle = std::atan2(direction.y, direction.x) * 180.0f / 3.14159265358979f;
    follower->Transform().SetRotation(platform::Euler(0, 0, angle));
  }
}

void SawCtrl::OnLateFrame() { TurnBlades(); }

// Counts time only while cutting and starts a round of chips each time the interval is exceeded.
// The counter goes back to zero rather than keeping the remainder, so a slow frame of 0.35 seconds
// gives one round, not three.
void SawCtrl::OnFrame() {
  if (!m_isSaw) return;
  m_time += platform::Time::Delta();
  if (m_time <= kChipInterval) return;
  m_time = 0;
  SpawnChips();
}

// Throws one randomly chosen chip from each live blade. The pick needs at least one prefab, hence
// the early return on an empty list.
void SawCtrl::SpawnChips() {
  PoolManager* pool = PoolManager::Instance();
  GameMgr* manager = GameMgr::Instance();
  if (!pool || !manager || prefabList.empty()) return;
  for (auto& handle : m_splineFollowerList) {
    platform::SplineFollower* blade = handle.Get();
    if (!blade) continue;
    const auto pick =
        static_cast<std::size_t>(platform::Random::Shared().Range(0, static_cast<std::int32_t>(prefabList.size())));
    platform::Template* prefab = prefabList[pick].Get();
    if (!prefab) continue;
    platform::SceneObject* chip = pool->SpawnObject(*prefab);
    if (!chip) continue;
    // The chip hangs under the manager and not under its blade, so it does not circle with the
    // ring. The position is set after the parent because it is a world position.
    chip->Transform().SetParent(&manager->Transform(), false);
    chip->Transform().SetLocalScale({kChipScale, kChipScale, kChipScale});
    chip->Transform().SetPosition(blade->Transform().Position() + kChipOffset);
    if (auto* body = chip->GetComponentInChildren<platform::Rigidbody>(true)) body->AddForce(kChipPush);
    m_sawList.emplace_back(chip);
    // The list runs from oldest to newest, so the 301st chip sends the front one back to the pool.
    // With 16 blades a chip therefore lasts about 18 rounds, close to two seconds of cutting.
    if (m_sawList.size() > kMaxChips) {
      if (platform::SceneObject* oldest = m_sawList.front().Get()) pool->ReleaseObject(oldest);
      m_sawList.erase(m_sawList.begin());
    }
  }
}

void SawCtrl::SetSpeed(float speed) {
  for (auto& handle : m_splineFollowerList) {
    if (platform::SplineFollower* follower = handle.Get()) follower->speed = speed;
  }
}

// Puts the smoke on the first corner of the ring. Without a live first marker it is still shown,
// at the place it had before.
void SawCtrl::ShowSmoke() {
  platform::Transform* smoke = smokeTran.Get();
  if (!smoke) return;
  if (!m_sceneCellTranList.empty() && m_sceneCellTranList.front()) {
    smoke->SetLocalPosition(m_sceneCellTranList.front()->LocalPosition());
  }
  smoke->Owner().SetActive(true);
}

// Runs the approach and then the cut. The rig moves to posZ with blades at the action speed; on
// arrival chips start, the manager is told and the blades take the work speed. After sawTime the
// manager gets EndSaw and the blades return to the action speed. Chips go on until ContinueMove or
// KillTweens clears m_isSaw.
void SawCtrl::StartMove(float posZ) {
  SetSpeed(sawActionSpeed);
  platform::Handle<SawCtrl> self(this);
  const float z = Transform().Position().z;
  // The duration follows from the distance, so moveSpeed is in units per second: from z 0 to 6 at
  // speed 2 takes 3 seconds.
  m_twList.push_back(platform::Tweens::MoveZ(Transform(), posZ, MoveTime(z, posZ, moveSpeed))
                         .SetEase(platform::Ease::kLinear)
                         .OnComplete([self] {
                           SawCtrl* saw = self.Get();
                           if (!saw) return;
                           saw->m_isSaw = true;
                           if (GameMgr* manager = GameMgr::Instance()) manager->StartSaw();
                           saw->SetSpeed(saw->sawWorkSpeed);
                           GameMgr* manager = GameMgr::Instance();
                           const float sawTime = manager ? manager->sawTime : 2.0f;
                           // The timer is stored with the moves so that KillTweens cancels it too;
                           // otherwise a reset during a cut would still be followed by EndSaw.
                           saw->m_twList.push_back(platform::Tweens::DelayedCall(
                                                       sawTime,
                                                       [self] {
                                                         if (GameMgr* m = GameMgr::Instance()) m->EndSaw();
                                                         if (SawCtrl* again = self.Get()) {
                                                           again->SetSpeed(again->sawActionSpeed);
                                                         }
                                                       },
                                                       true)
                                                       .SetTarget(platform::Handle<platform::Object>(saw)));
                         }));
}

// Pushes the rig kSawAdvance further during sawTime, the same length as the cut timer in
// StartMove. It starts from the current z, so it belongs after the approach has ended; two moves
// at once would both write z.
void SawCtrl::Sawing() {
  GameMgr* manager = GameMgr::Instance();
  const float sawTime = manager ? manager->sawTime : 2.0f;
  m_twList.push_back(platform::Tweens::MoveZ(Transform(), Transform().Position().z + kSawAdvance, sawTime)
                         .SetEase(platform::Ease::kLinear));
}

// Stops the chips at once, then moves the rig to posZ. CheckFinish comes last, when the blades are
// back at common speed and the smoke is hidden, so the manager finds the rig at rest.
void SawCtrl::ContinueMove(float posZ) {
  m_isSaw = false;
  platform::Handle<SawCtrl> self(this);
  const float z = Transform().Position().z;
  m_twList.push_back(platform::Tweens::MoveZ(Transform(), posZ, MoveTime(z, posZ, moveNextSpeed))
                         .SetEase(platform::Ease::kLinear)
                         .OnComplete([self] {
                           SawCtrl* saw = self.Get();
                           if (!saw) return;
                           saw->SetSpeed(saw->sawCommonSpeed);
                           if (platform::Transform* smoke = saw->smokeTran.Get()) smoke->Owner().SetActive(false);
                           if (GameMgr* manager = GameMgr::Instance()) manager->CheckFinish();
                         }));
}

void SawCtrl::ResetInfo() {
  for (platform::Transform* parent : {pointParent.Get(), lineParent.Get()}) {
    if (!parent) continue;
    // Works on a copy of the child list, since destroying a child may change the parent's own list
    // during the loop.
    const std::vector<platform::Transform*> children = parent->Children();
    for (platform::Transform* child : children) platform::SceneObject::Destroy(&child->Owner());
  }
  m_sceneCellTranList.clear();
}

// Also ends the cutting state: with the tweens gone, the completions that lead on from the cut no
// longer come, and chips would keep flying.
void SawCtrl::KillTweens() {
  for (auto& tween : m_twList) tween.Kill();
  m_twList.clear();
  m_isSaw = false;
}

// Clears the corner and edge twins, the tweens and the chips. The blades stay in their list, and
// the next CreateSaw returns them to the pool.
void SawCtrl::ResetGame() {
  if (platform::Transform* smoke = smokeTran.Get()) smoke->Owner().SetActive(false);
  ResetInfo();
  KillTweens();
  if (PoolManager* pool = PoolManager::Instance()) {
    for (auto& chip : m_sawList) {
      if (platform::SceneObject* c = chip.Get()) pool->ReleaseObject(c);
    }
  }
  m_sawList.clear();
}

void StepCtrl::Describe(platform::Type<StepCtrl>& type) {
  type.Field("targetIndexList", &StepCtrl::targetIndexList).Field("m_fadeTime", &StepCtrl::m_fadeTime);
}

// Null when the board has no groove renderer, so callers check the result before reading or
// writing colours.
platform::Material* StepCtrl::FirstMaterial() const {
  platform::MeshRenderer* renderer = m_toCutMeshRenderer.Get();
  return renderer ? renderer->InstanceMaterial() : nullptr;
}

// Records the board's original look before anything animates it; the later methods start from
// these values or return to them. A board without "ToCut" or "Inside" keeps the defaults and skips
// the steps that need them.
void StepCtrl::OnCreate() {
  if (platform::Transform* toCut = Transform().Find("ToCut")) {
    m_toCutMeshRenderer = toCut->Owner().GetComponentInChildren<platform::MeshRenderer>(true);
    m_initScale = toCut->LocalScale();
    // The full scale is stored first, so this reduction does not end up in m_initScale: a z scale
    // of 1 is shown as 0.9 and restored as 1.
    toCut->SetLocalScale({m_initScale.x, m_initScale.y, m_initScale.z * kToCutDepth});
  }
  if (platform::Material* material = FirstMaterial()) {
    m_initColor = material->GetColor("_Color");
    m_initEmissionColor = material->GetColor("_Emission");
  }
  if (platform::Transform* inside = Transform().Find("Inside")) {
    m_insideTran = inside;
    m_initInsideScale = inside->LocalScale();
    // A kinematic body is not moved by forces or gravity, which leaves the piece to the tweens in
    // StartSaw.
    if (auto* body = inside->Owner().GetComponentInChildren<platform::Rigidbody>(true)) body->SetIsKinematic(true);
  }
}

void StepCtrl::OnFirstFrame() { SetChangeStatus(); }

// The colour tweens write to the two m_change fields, and this copies them to the material while
// m_isChange is set. After the fade in SetCommon the flag stays set and the final colours are
// simply written again.
void StepCtrl::OnFrame() {
  if (!m_isChange) return;
  if (platform::Material* material = FirstMaterial()) {
    material->SetColor("_Color", m_changeColor);
    material->SetColor("_Emission", m_changeEmissionColor);
  }
}

// The cut line was created under the board's parent, not under the board, so it would outlive the
// board if it were not destroyed here.
void StepCtrl::OnDestroy() {
  KillTweens();
  for (auto& tween : m_twOtherList) tween.Kill();
  m_twOtherList.clear();
  if (platform::Polyline* line = m_polyline.Get()) platform::SceneObject::Destroy(&line->Owner());
}

// Adds tweens without stopping running ones, so callers call KillTweens first; otherwise two sets
// would write the same fields.
void StepCtrl::AnimateColours(platform::Color from, platform::Color to, platform::Color fromEmission,
                              platform::Color toEmission, float duration, bool yoyo) {
  // The fields get their start values at once, so OnFrame has no stale colour to show before the
  // tweens first write.
  m_changeColor = from;
  m_changeEmissionColor = fromEmission;
  platform::Handle<StepCtrl> self(this);
  const auto channel = [&](float platform::Color::*c, platform::Color StepCtrl::*value, float start, float end) {
    // Captures by value, because the tween calls this long after AnimateColours has returned.
    const auto write = [self, c, value, start, end, duration, yoyo](float elapsed) {
      StepCtrl* step = self.Get();
      if (!step) return;
      // A one-way fade with no duration jumps straight to its end colour.
      const float t = yoyo ? PingPong(elapsed, duration) : (duration > 0 ? elapsed / duration : 1.0f);
      (step->*value).*c = start + (end - start) * t;
    };
    // The tween's value is its elapsed time; a back-and-forth one runs for as long as anyone will watch.
    const float length = yoyo ? kForever : duration;
    // Running linearly from 0 to length in length seconds makes the value equal the seconds
    // passed, which is what PingPong needs.
    m_twList.push_back(
        platform::Tweens::To([] { return 0.0f; }, write, length, length, platform::Handle<platform::Object>(this))
            .SetEase(platform::Ease::kLinear));
  };
  for (float platform::Color::*c :
       {&platform::Color::r, &platform::Color::g, &platform::Color::b, &platform::Color::a}) {
    channel(c, &StepCtrl::m_changeColor, from.*c, to.*c);
    channel(c, &StepCtrl::m_changeEmissionColor, fromEmission.*c, toEmission.*c);
  }
}

// Starts the pulse between the board's own colours and the manager's. The change time covers one
// direction, so the fallback of 2 seconds gives a full cycle of 4.
void StepCtrl::SetChangeStatus() {
  m_isChange = true;
  KillTweens();
  GameMgr* manager = GameMgr::Instance();
  m_curColor = m_initColor;
  m_curEmissionColor = m_initEmissionColor;
  m_targetColor = manager ? manager->mainColor : platform::Color::White();
  m_targetEmissionColor = manager ? manager->emissionColor : platform::Color::White();
  AnimateColours(m_curColor, m_targetColor, m_curEmissionColor, m_targetEmissionColor,
                 manager ? manager->changeTime : 2.0f, true);
}

// Ends the pulse and puts the original colours back. With m_isChange still set, OnFrame would
// write the last pulse colour over them in the next frame.
void StepCtrl::SetCommonStatus() {
  m_isChange = false;
  KillTweens();
  if (platform::Material* material = FirstMaterial()) {
    material->SetColor("_Color", m_initColor);
    material->SetColor("_Emission", m_initEmissionColor);
  }
}

// Creates the cut line once; further calls return at the first check. While the manager or its
// prefab is missing the handle stays empty, the other line methods do nothing, and a later call
// tries again.
void StepCtrl::InitPolyline() {
  if (m_polyline) return;
  GameMgr* manager = GameMgr::Instance();
  if (!manager || !manager->stepLinePrefab) return;
  platform::SceneObject& line = manager->stepLinePrefab->Instantiate(Transform().Parent());
  line.Transform().SetLocalPosition(kStepLinePosition);
  m_polyline = line.GetComponentInChildren<platform::Polyline>(true);
  // Hidden until SetStepLineStatus shows it.
  line.SetActive(false);
}

// An index beyond the current points appends, whatever its value, so new points have to come in
// ascending order. On a line of 3 points, index 1 moves the second point, while index 3 and index
// 5 would both add a fourth.
void StepCtrl::UpdatePoint(int index, platform::Vector3 position) {
  platform::Polyline* line = m_polyline.Get();
  if (!line) return;
  if (index < line->PointCount()) {
    line->SetPoint(index, position);
  } else {
    line->AddPoint(position);
  }
}

void StepCtrl::SetStepLineStatus(bool shown) {
  if (platform::Polyline* line = m_polyline.Get()) line->Owner().SetActive(shown);
}

// Fades the board to the common material's look and fades its cut line out. It starts from the
// colour now on the material, not the original one, so a board caught in mid-pulse does not jump.
// Without a common material the colours stay as they are.
void StepCtrl::SetCommon() {
  KillTweens();
  GameMgr* manager = GameMgr::Instance();
  platform::Material* material = FirstMaterial();
  const platform::Color color = material ? material->GetColor("_Color") : m_initColor;
  const platform::Color emission = material ? material->GetColor("_Emission") : m_initEmissionColor;
  platform::Material* common = manager ? manager->commonMat.Get() : nullptr;
  const platform::Color toColor = common ? common->GetColor("_Color") : color;
  const platform::Color toEmission = common ? common->GetColor("_Emission") : emission;
  // SetCommonStatus may have cleared the flag, and without it OnFrame would not show the fade.
  m_isChange = true;
  AnimateColours(color, toColor, emission, toEmission, m_fadeTime, false);
  if (m_toCutMeshRenderer) m_toCutMeshRenderer->Transform().SetLocalScale(m_initScale);
  platform::Polyline* line = m_polyline.Get();
  if (!line) return;
  const float s = line->lineWidth;
  platform::Handle<platform::Polyline> lineHandle(line);
  auto fade = platform::Tweens::To([] { return 1.0f; },
                                   [lineHandle, s](float v) {
                                     platform::Polyline* l = lineHandle.Get();
                                     if (!l) return;
                                     // As v falls from 1 to 0 the width goes from s to
                                     // kCutLineWidth while v itself serves as alpha. A line of
                                     // width 0.5 is 1.25 wide and half transparent at v = 0.5.
                                     l->lineWidth = s + (1 - v) * (kCutLineWidth - s);
                                     l->SetColor(platform::Color{1, 1, 1, v});
                                   },
                                   0.0f, m_fadeTime, platform::Handle<platform::Object>(this))
                  .SetEase(platform::Ease::kLinear)
                  .OnComplete([lineHandle] {
                    if (platform::Polyline* l = lineHandle.Get()) l->Owner().SetActive(false);
                  });
  m_twList.push_back(fade);
}

// Flattens the groove to zero depth during sawTime, then hides it and sends the inner piece off:
// first the move along z, then the growth. Without a groove or a manager nothing starts, so the
// piece stays put as well.
void StepCtrl::StartSaw() {
  platform::Transform* toCut = m_toCutMeshRenderer ? &m_toCutMeshRenderer->Transform() : nullptr;
  GameMgr* manager = GameMgr::Instance();
  if (!toCut || !manager) return;
  platform::Handle<platform::Transform> cut(toCut);
  platform::Handle<StepCtrl> self(this);
  const platform::Vector3 initial = m_initScale;
  auto shrink =
      platform::Tweens::To([] { return 1.0f; },
                           [cut, initial](float v) {
                             if (platform::Transform* t = cut.Get()) {
                               t->SetLocalScale({initial.x, initial.y, initial.z * v});
                             }
                           },
                           0.0f, manager->sawTime, platform::Handle<platform::Object>(this))
          .SetEase(platform::Ease::kLinear)
          .OnComplete([self, cut] {
            StepCtrl* step = self.Get();
            GameMgr* m = GameMgr::Instance();
            if (platform::Transform* t = cut.Get()) t->Owner().SetActive(false);
            platform::Transform* inside = step ? step->m_insideTran.Get() : nullptr;
            if (!inside || !m) return;
            // The manager's settings are copied when the piece starts, so the sequence does not
            // need the manager while it runs.
            const platform::Vector3 grown = step->m_initInsideScale * m->insideBigScale;
            const platform::KeyframeCurve curve = m->scaleLine;
            const float growTime = m->insideScaleTime;
            platform::Handle<platform::Transform> piece(inside);
            step->m_twOtherList.push_back(
                platform::Tweens::Sequence()
                    .Append(
                        platform::Tweens::MoveZ(*inside, inside->Position().z - m->insideMoveValue, m->insideMoveTime)
                            .SetEase(platform::Ease::kLinear))
                    .Append(platform::Tweens::To([] { return 0.0f; },
                                                 [piece, from = inside->LocalScale(), grown, curve](float v) {
                                                   if (platform::Transform* p = piece.Get()) {
                                                     // The curve value is the share of the growth: from
                                                     // scale 1 to 1.5, a value of 0.5 gives 1.25. A curve
                                                     // that goes above 1 makes the piece overshoot its
                                                     // final size.
                                                     p->SetLocalScale(from + (grown - from) * curve.Evaluate(v));
                                                   }
                                                 },
                                                 1.0f, growTime, platform::Handle<platform::Object>(step))
                                .SetEase(platform::Ease::kLinear))
                    .SetTarget(platform::Handle<platform::Object>(step)));
          });
  // Kept apart from m_twList, so a colour change that calls KillTweens does not break off the cut.
  m_twOtherList.push_back(shrink);
}

// The effect is a child of the board, so it follows the board and is destroyed with it.
void StepCtrl::DisappearFx() {
  GameMgr* manager = GameMgr::Instance();
  if (!manager || !manager->disappearFxObj) return;
  platform::SceneObject& fx = manager->disappearFxObj->Instantiate(&Transform());
  fx.Transform().SetLocalPosition(kDisappearFxPosition);
}

// Ends the colour and line animations only; the cut and the piece's motion in m_twOtherList run on
// until OnDestroy.
void StepCtrl::KillTweens() {
  for (auto& tween : m_twList) tween.Kill();
  m_twList.clear();
}

HRX_REGISTER(SawCtrl);
HRX_REGISTER(StepCtrl);

}  // namespace mq::VezevAziririve
