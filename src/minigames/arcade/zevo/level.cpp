/*
 * Builds a level as a stack of parts and moves one shared ball down through it. LoadLevel copies
 * the configuration and colours into the level prefab; GenLevel then clones that prefab, has the
 * clone generate its parts and starts the first one. Each part routes its hole's triggers and
 * collisions to its own handlers, and a ball falling into the current part's hole starts
 * PartTransition, which moves ball and camera to the next part or reports the win. `partIndex`
 * decides which part is hidden, playable or merely previewed, so after it changes SyncPartsView
 * has to run.
 */
#include "minigames/arcade/zevo/level.h"

#include <cmath>

#include "minigames/arcade/zevo/ball.h"
#include "minigames/arcade/zevo/camera_mgr.h"
#include "minigames/arcade/zevo/directions.h"
#include "minigames/arcade/zevo/extension.h"
#include "minigames/arcade/zevo/feedback.h"
#include "minigames/arcade/zevo/hud.h"
#include "minigames/arcade/zevo/pieces.h"
#include "minigames/arcade/zevo/progress_mgr.h"
#include "platform/core/console.h"
#include "platform/core/random.h"
#include "platform/core/text_format.h"
#include "platform/physics/physics.h"

namespace RaruzaDevi::Zevo {

HRX_REGISTER(ZevoColorMgr);
HRX_REGISTER(ZevoZelLevelPart);
HRX_REGISTER(ZevoZelLevel);
HRX_REGISTER(ZevoLevelMgr);

namespace {

using BehaviourFunc = ZelG::BehaviourFunc::ZelFunc_OnTriggerEnter;
namespace Func = ZelG::BehaviourFunc;

// The weakest of the three rim forces under the default tuning: 5 outward against 100 along the
// motion and 400 down.
constexpr float kHoleEdgeOutward = 5;
constexpr platform::Vector3 kHoleEffectLift{0, 0.68f, 0};
constexpr platform::Vector3 kBallLift{0, 0.2f, 0};
constexpr float kEnterPartSeconds = 0.5f;

platform::Vector3 Horizontal(platform::Vector3 v) { return {v.x, 0, v.z}; }

ConfigMgr* GameConfig() { return ZelG::ZelGame::GetMgr<ConfigMgr>(); }

}  // namespace

// ---- Colours ----

void ZevoColorMgr::ZevoColorPair::Describe(platform::Type<ZevoColorPair>& type) {
  type.Field("groundColor", &ZevoColorPair::groundColor)
      .Field("wallHitColor", &ZevoColorPair::wallHitColor)
      .Field("ballColor", &ZevoColorPair::ballColor)
      .Field("lightColor", &ZevoColorPair::lightColor);
}

void ZevoColorMgr::Describe(platform::Type<ZevoColorMgr>& type) { type.Field("colorPairs", &ZevoColorMgr::colorPairs); }

// Index 0 and negative indices draw a random pair, and an index inside the table takes its own
// pair. Past the end, the index seeds the draw, so a given level keeps its colours. With 5 pairs,
// level 3 gets pair 3, while level 7 gets whatever seed 7 yields, the same each time.
ZevoColorPair ZevoColorMgr::GetColorPair(int index) const {
  if (colorPairs.empty()) return {};
  const int n = static_cast<int>(colorPairs.size());
  platform::Random& random = platform::Random::Shared();
  if (index < 1) return colorPairs[static_cast<std::size_t>(random.Range(0, n))];
  if (index > n - 1) {
    // The generator is shared, so its state is put back after the seeded draw; otherwise every
    // later random number in the game would follow from the level index.
    const platform::Random::RandomState saved = random.State();
    random.Seed(static_cast<std::uint64_t>(index));
    const int pick = random.Range(0, n);
    random.SetState(saved);
    return colorPairs[static_cast<std::size_t>(pick)];
  }
  return colorPairs[static_cast<std::size_t>(index)];
}

// Converts to hue, saturation and value, shifts the hue, cuts saturation and value to a third and
// converts back with alpha 1. For (0.6, 0.3, 0.3) with offset -0.15: hue 0 becomes 0.85,
// saturation 0.5 becomes 0.167 and value 0.6 becomes 0.2, which lands in sector 5 and gives about
// (0.2, 0.167, 0.197).
platform::Color ZevoColorMgr::ColorToEmission(platform::Color c, float hueOffset) {
  const float maxC = std::max({c.r, c.g, c.b});
  const float minC = std::min({c.r, c.g, c.b});
  const float delta = maxC - minC;
  float hue = 0;
  // A grey has no hue, and the test also keeps its zero delta out of the divisions.
  if (delta > 0) {
    if (maxC == c.r) {
      hue = std::fmod((c.g - c.b) / delta, 6.0f);
    } else if (maxC == c.g) {
      hue = (c.b - c.r) / delta + 2;
    } else {
      hue = (c.r - c.g) / delta + 4;
    }
    hue /= 6;
  }
  const float saturation = maxC > 0 ? delta / maxC : 0;
  hue += hueOffset;
  // Brings the hue back into one turn, both after a negative offset and for reds leaning to blue,
  // whose hue comes out negative above.
  hue -= std::floor(hue);
  const float s = saturation / 3;
  const float v = maxC / 3;
  const float h6 = hue * 6;
  // Rounding can leave the hue at exactly 1, which gives sector 6; the remainder turns it back
  // into sector 0.
  const int sector = static_cast<int>(std::floor(h6)) % 6;
  const float f = h6 - std::floor(h6);
  const float p = v * (1 - s);
  const float q = v * (1 - s * f);
  const float t = v * (1 - s * (1 - f));
  switch (sector) {
    case 0:
      return {v, t, p, 1};
    case 1:
      return {q, v, p, 1};
    case 2:
      return {p, v, t, 1};
    case 3:
      return {p, q, v, 1};
    case 4:
      return {t, p, v, 1};
    default:
      return {v, p, q, 1};
  }
}

// ---- Level parts ----

void ZevoZelLevelPart::Describe(platform::Type<ZevoZelLevelPart>& type) {
  type.Field("index", &ZevoZelLevelPart::index)
      .Field("level", &ZevoZelLevelPart::level)
      .Field("zevoGround", &ZevoZelLevelPart::zevoGround)
      .Field("zevoGround3", &ZevoZelLevelPart::zevoGround3)
      .Field("zevoGround2", &ZevoZelLevelPart::zevoGround2)
      .Field("zevoBall", &ZevoZelLevelPart::zevoBall)
      .Field("posStart", &ZevoZelLevelPart::posStart)
      .Field("posEnd", &ZevoZelLevelPart::posEnd);
}

platform::SceneObject* ZevoZelLevelPart::Child(std::string_view path) const {
  platform::Transform* found = Transform().Find(path);
  return found ? &found->Owner() : nullptr;
}

// Finds the part's ball, ground and hole by component and child path and attaches the handlers. A
// part without a ball or a ground stops early: it gets no handlers and its `posStart` and `posEnd`
// are not set here.
void ZevoZelLevelPart::OnCreate() {
  ZelG::ZelBehaviour::OnCreate();
  zevoBall = Owner().GetComponentInChildren<ZevoLevel_Ball>();
  const auto renderer = [this](std::string_view path) -> platform::Renderer* {
    platform::SceneObject* object = Child(path);
    return object ? object->GetComponent<platform::Renderer>() : nullptr;
  };
  zevoGround = renderer("ZevoGround");
  zevoGround3 = renderer("ZevoGround/PlaneBg");
  zevoGround2 = renderer("ZevoGround/Hole2");
  platform::SceneObject* ground = Child("ZevoGround");
  if (!zevoBall || !ground) return;
  if (auto* hole = Owner().GetComponentInChildren<ZevoLevel_Hole>()) {
    holeFallOnTriggerEnter = hole->holeFallOnTriggerEnter;
    holeAreaOnTriggerEnter = hole->holeAreaOnTriggerEnter;
  }
  if (auto* fall = holeFallOnTriggerEnter.Get())
    fall->onTriggerEnter = platform::Bind(this, &ZevoZelLevelPart::OnHoleFall);
  if (auto* area = holeAreaOnTriggerEnter.Get()) {
    area->onTriggerEnter = platform::Bind(this, &ZevoZelLevelPart::OnEnterHoleArea);
    ZevoExtension::GetOrAddComponent<Func::ZelFunc_OnTriggerExit>(*area).onTriggerExit =
        platform::Bind(this, &ZevoZelLevelPart::OnExitHoleArea);
    ZevoExtension::GetOrAddComponent<Func::ZelFunc_OnTriggerStay>(*area).onTriggerStay =
        platform::Bind(this, &ZevoZelLevelPart::OnStayHoleArea);
  }
  // Start and end are stored in the part's own space, so they stay right when PlaceBelow moves the
  // part. They must be taken here, while the ball still rests where the template put it, because
  // the level later takes the ball away.
  posStart = Transform().InverseTransformPoint(zevoBall->Transform().Position());
  posEnd = Transform().InverseTransformPoint(ground->Transform().Position());
  zevoBall->Owner().SetActive(false);
  if (platform::SceneObject* edge = Child("ZevoGround/HoleEdge")) {
    ZevoExtension::GetOrAddComponent<Func::ZelFunc_OnCollideStay>(*edge).onCollideStay =
        platform::Bind(this, &ZevoZelLevelPart::OnStayHoleEdge);
    ZevoExtension::GetOrAddComponent<Func::ZelFunc_OnCollideEnter>(*edge).onCollideEnter =
        platform::Bind(this, &ZevoZelLevelPart::OnEnterHoleEdge);
  }
}

void ZevoZelLevelPart::ApplyBlock(platform::Color color, platform::Color emission) {
  for (const auto& renderer : {zevoGround, zevoGround2, zevoGround3}) {
    platform::Renderer* r = renderer.Get();
    if (!r) continue;
    platform::MaterialPropertyBlock block;
    // Reading the current block first keeps the renderer's other overrides when the two colours
    // are written.
    r->GetPropertyBlock(block);
    block.SetColor("_Color", color);
    block.SetColor("_EmissionColor", emission);
    r->SetPropertyBlock(block);
  }
}

// Hide changes no colour, and Current needs `level` to be set, which is why SyncPartsView assigns
// it before calling SetState.
void ZevoZelLevelPart::SetColor(EState state) {
  if (state == EState::Next) {
    ApplyBlock(kNextColor, kNextEmission);
  } else if (state == EState::Current) {
    ZevoZelLevel* owner = level.Get();
    if (owner) ApplyBlock(owner->groundColor, owner->groundEmissionColor);
  }
}

// Switches the direct children as a group, then brings back what the state needs. Hide leaves them
// all off, Next shows the ground and its Hole2 without the part's other direct children, and
// Current shows everything.
void ZevoZelLevelPart::SetState(EState state) {
  platform::SceneObject* ballObject = zevoBall ? &zevoBall->Owner() : nullptr;
  const bool show = state == EState::Current;
  for (platform::Transform* child : Transform().Children()) {
    // A ball still under this part is left alone; its activity is managed by the level.
    if (&child->Owner() == ballObject) continue;
    child->Owner().SetActive(show);
  }
  if (state == EState::Hide) return;
  for (std::string_view path : {"ZevoGround", "ZevoGround/Hole2"}) {
    if (platform::SceneObject* object = Child(path)) object->SetActive(true);
  }
  SetColor(state);
}

void ZevoZelLevelPart::SyncColor() {
  auto* levels = ZelG::ZelGame::GetMgr<ZevoLevelMgr>();
  ZevoZelLevel* cur = levels ? levels->curLevel.Get() : nullptr;
  if (!cur) return;
  for (const auto& renderer : {zevoGround, zevoGround3}) {
    platform::Renderer* r = renderer.Get();
    if (!r) continue;
    // Starts from an empty block, unlike ApplyBlock, so setting it drops overrides made earlier on
    // these renderers, the emission colour included.
    platform::MaterialPropertyBlock block;
    block.SetColor("_Color", cur->colorPair.groundColor);
    r->SetPropertyBlock(block);
  }
}

platform::Vector3 ZevoZelLevelPart::HoleCentre() const {
  platform::SceneObject* edge = Child("ZevoGround/HoleEdge");
  return edge ? edge->Transform().Position() : Transform().Position();
}

platform::Collider* ZevoZelLevelPart::PlaneCollider() const {
  platform::SceneObject* plane = Child("ZevoGround/Plane");
  return plane ? plane->GetComponent<platform::BoxCollider>() : nullptr;
}

// On first touching the rim the ball loses its rotation and its vertical speed, keeping only its
// horizontal motion.
void ZevoZelLevelPart::OnEnterHoleEdge(const platform::Collision& collision) {
  ZevoLevel_Ball* ball = BallOfCollision(collision);
  if (!ball || !ball->rb) return;
  ball->Transform().SetRotation({1, 0, 0, 0});
  platform::Vector3 velocity = ball->rb->Velocity();
  velocity.y = 0;
  ball->rb->SetVelocity(velocity);
}

// Pushes the ball slightly outward, along its motion and strongly down for as long as it touches
// the rim. With default tuning, a ball on the +x side moving along +z gets (5, -400, 100). A ball
// at rest has no direction of motion, so the middle term is zero.
void ZevoZelLevelPart::OnStayHoleEdge(const platform::Collision& collision) {
  ZevoLevel_Ball* ball = BallOfCollision(collision);
  ConfigMgr* config = GameConfig();
  if (!ball || !ball->rb || !config) return;
  const platform::Vector3 h = UnitOrZero(Horizontal(ball->Transform().Position() - HoleCentre()));
  const platform::Vector3 w = UnitOrZero(ball->rb->Velocity());
  ball->rb->AddForce(kHoleEdgeOutward * h + config->holeEdgeAcc * w +
                     config->holeEdgeGravity * platform::Vector3(0, -1, 0));
}

void ZevoZelLevelPart::OnEnterHoleArea(platform::Component& other) {
  ZevoLevel_Ball* ball = BallOfCollider(other);
  if (!ball || !ball->rb) return;
  const platform::Vector3 offset = Horizontal(ball->Transform().Position() - HoleCentre());
  // Only a ball heading for the centre is taken in. With offset (1, 0, 0), velocity (-2, 0, 0)
  // gives -2 and passes, while a ball standing still or moving away gives zero or more and is
  // ignored.
  if (glm::dot(offset, Horizontal(ball->rb->Velocity())) >= 0) return;
  ball->SetState(1);
  auto* collider = dynamic_cast<platform::Collider*>(&other);
  // The ground plane also lies across the hole, so the ball must stop colliding with it in order
  // to sink.
  if (platform::Collider* plane = PlaneCollider(); plane && collider)
    platform::Physics::IgnoreCollision(*collider, *plane);
}

void ZevoZelLevelPart::OnStayHoleArea(platform::Component& other) {
  ZevoLevel_Ball* ball = BallOfCollider(other);
  ConfigMgr* config = GameConfig();
  if (!ball || !ball->rb || !config) return;
  ball->rb->AddForce({0, -config->holeAreaGravity, 0});
  ball->passed = true;
}

// Undoes the entry for a ball that rolled over the hole without falling in: the plane becomes
// solid to it again and its shot bookkeeping restarts.
void ZevoZelLevelPart::OnExitHoleArea(platform::Component& other) {
  ZevoLevel_Ball* ball = BallOfCollider(other);
  if (!ball) return;
  ball->SetState(0);
  auto* collider = dynamic_cast<platform::Collider*>(&other);
  if (platform::Collider* plane = PlaneCollider(); plane && collider) {
    platform::Physics::IgnoreCollision(*collider, *plane, false);
  }
  ball->outTimer = 0;
  ball->firedTimer = 0;
  ball->passed = false;
}

void ZevoZelLevelPart::OnHoleFall(platform::Component& other) {
  if (!BallOfCollider(other)) return;
  ZevoZelLevel* owner = level.Get();
  // `isEnd` lets a part finish only once, even if the trigger fires again during the transition,
  // and the comparison ignores falls in any part but the current one.
  if (isEnd || !owner || owner->curPart() != this) return;
  isEnd = true;
  owner->NextPartTransition();
}

// ---- Level ----

void ZevoZelLevel::Describe(platform::Type<ZevoZelLevel>& type) {
  type.Field("colorPair", &ZevoZelLevel::colorPair)
      .Field("levelConfig", &ZevoZelLevel::levelConfig)
      .Field("partIndex", &ZevoZelLevel::partIndex)
      .Field("groundColor", &ZevoZelLevel::groundColor)
      .Field("groundEmissionColor", &ZevoZelLevel::groundEmissionColor);
}

// Null when the index is outside the list, as with -1 before the first part or in an empty level,
// and also when the part itself is gone.
ZevoZelLevelPart* ZevoZelLevel::curPart() const {
  if (partIndex < 0 || partIndex >= PartCount()) return nullptr;
  return levelParts[static_cast<std::size_t>(partIndex)].Get();
}

// Clones the parts, collects and places them, then hands the first part's ball to the level. The
// manager's `curLevel` must already be this level, because SyncColor reads the colours through it.
void ZevoZelLevel::Gen() {
  partIndex = 0;
  ConfigMgr* config = GameConfig();
  height = config ? config->levelPartHeight : 10;
  auto* levels = ZelG::ZelGame::GetMgr<ZevoLevelMgr>();
  levelParts.clear();
  for (std::int32_t f : levelConfig.fragmentIndex) {
    const platform::Handle<ZevoZelLevelPart>* prefab = levels ? levels->levelParts.Find(f) : nullptr;
    if (!prefab || !*prefab) {
      platform::Console::Error(platform::Format("未找到对应片段 : {0}", f));
      // A missing fragment is skipped and the later parts close up: for fragments 4, 9, 2 with no
      // 9, fragment 2 becomes part 1.
      continue;
    }
    platform::SceneObject& made = platform::SceneObject::Clone((*prefab)->Owner(), &Transform());
    made.SetActive(true);
  }
  levelParts.clear();
  // Collected before the background is cloned, so the background never counts as a playable part.
  for (ZevoZelLevelPart* part : Owner().GetComponentsInChildren<ZevoZelLevelPart>()) levelParts.emplace_back(part);
  if (levels && levels->bgPartPrefab) {
    platform::SceneObject& made = platform::SceneObject::Clone(levels->bgPartPrefab->Owner(), &Transform());
    made.SetActive(true);
    bgPart = made.GetComponent<ZevoZelLevelPart>();
    if (bgPart) {
      bgPart->level = this;
      bgPart->index = -1;
      bgPart->SetColor(ZevoZelLevelPart::EState::Next);
    }
  }
  // Placement comes before the ball is taken over, so the ball still moves along with part 0.
  SyncPartsView(true);
  if (!levelParts.empty() && levelParts[0] && levelParts[0]->zevoBall) {
    ball = levelParts[0]->zevoBall;
    // Under the level instead of part 0, the ball outlives that part being hidden and can serve
    // each part in turn.
    ball->Transform().SetParent(&Transform());
    ball->Owner().SetActive(true);
  }
  for (const auto& part : levelParts) {
    if (part) part->SyncColor();
  }
  const platform::Color pair = colorPair.groundColor;
  // Moves a channel 30% of the way to its target: red 0.8 becomes 0.56, and alpha 0.5 becomes
  // 0.65.
  const auto toward = [](float c, float target) { return c + (target - c) * 0.3f; };
  groundColor = {toward(pair.r, 0), toward(pair.g, 0), toward(pair.b, 0), toward(pair.a, 1)};
  groundEmissionColor = ZevoColorMgr::ColorToEmission(groundColor, -0.15f);
}

// Sets the part one height below the previous one, with its start under the previous hole. If that
// hole is at x 3 and the part's start at x 1, the part goes to x 2. The sum holds for a part still
// at world x and z 0, since `b` already includes its present position.
void ZevoZelLevel::PlaceBelow(const ZevoZelLevelPart& previous, ZevoZelLevelPart& part) const {
  const platform::Vector3 a = previous.Transform().TransformPoint(previous.posEnd);
  const platform::Vector3 b = part.Transform().TransformPoint(part.posStart);
  part.Transform().SetPosition({a.x - b.x, previous.Transform().Position().y - height, a.z - b.z});
}

// Brings every part into line with `partIndex`: with index 1 of three parts, part 0 is hidden,
// part 1 current and part 2 next. Running in index order matters when generating, as each part is
// placed from the one before it.
void ZevoZelLevel::SyncPartsView(bool fromGen) {
  for (std::size_t i = 0; i < levelParts.size(); ++i) {
    ZevoZelLevelPart* part = levelParts[i].Get();
    if (!part) continue;
    const int at = static_cast<int>(i);
    part->level = this;
    part->index = at;
    // Moving each part to the end in turn leaves the siblings in part order, with the background
    // last.
    part->Transform().SetAsLastSibling();
    if (i == 0) {
      part->Transform().SetPosition({0, 0, 0});
    } else if (fromGen && levelParts[i - 1]) {
      PlaceBelow(*levelParts[i - 1], *part);
    }
    using EState = ZevoZelLevelPart::EState;
    part->SetState(at > partIndex ? EState::Next : at == partIndex ? EState::Current : EState::Hide);
  }
  ZevoZelLevelPart* background = bgPart.Get();
  if (!background) return;
  if (PartCount() == partIndex + 1) background->SetColor(ZevoZelLevelPart::EState::Next);
  background->Transform().SetAsLastSibling();
  if (fromGen && !levelParts.empty() && levelParts.back()) PlaceBelow(*levelParts.back(), *background);
}

platform::Task<void> ZevoZelLevel::Init() {
  co_await platform::NextFrame();
  // Starting at -1 makes NextPart's increment land on part 0; this also repaints the parts with
  // the ground colours that Gen works out only after its own sync.
  partIndex = -1;
  NextPart();
}

platform::Task<void> ZevoZelLevel::InitLevel() { co_await platform::NextFrame(); }

void ZevoZelLevel::NextPart() {
  // On the last part the index stays put, but the camera is still sent to that part.
  if (partIndex < PartCount() - 1) {
    ++partIndex;
    SyncPartsView(false);
  }
  ZevoZelLevelPart* part = curPart();
  auto* camera = ZelG::ZelGame::GetMgr<CameraMgr>();
  if (part && camera) camera->TranToLevel2(part->Transform().Position(), kEnterPartSeconds);
}

void ZevoZelLevel::NextPartTransition() { platform::Routines::Start(this, PartTransition(), "PartTransition"); }

// Plays the hole effects, waits half a second, then either ends the run or moves on to the next
// part. Parts and ball are held by handles and checked again after the waits, since they can be
// destroyed in the meantime.
platform::Task<void> ZevoZelLevel::PartTransition() {
  ZevoZelLevelPart* cur = curPart();
  if (!cur) co_return;
  platform::Handle<ZevoZelLevelPart> held(cur);
  const bool last = partIndex == PartCount() - 1;
  auto* camera = ZelG::ZelGame::GetMgr<CameraMgr>();
  platform::SceneObject* ground = cur->zevoGround ? &cur->zevoGround->Owner() : nullptr;
  if (ground) {
    if (auto* vfx = ZelG::ZelGame::GetMgr<ZevoVfxMgr>()) {
      vfx->PlayVfxForAWhile(last ? "MINI_xiaoqiu_jindong02" : "MINI_xiaoqiu_jindong01", 1,
                            ground->Transform().Position() + kHoleEffectLift, {1, 0, 0, 0});
    }
    PlayFeedbacks(FindFeedbackPlayer(*ground));
  }
  if (camera) camera->Shake(0.15f, 0.1f, 1);
  PlaySfx("ball_Holed", 2, 1);
  if (auto* ui = ZelG::ZelGame::GetMgr<UIMgr>()) {
    auto* root = ZelG::ZelGame::Instance();
    const int index = root ? root->levelIndex : 0;
    // The part just finished counts as cleared: finishing part 1 of 4 passes 3 and 2, so four
    // slots show and two are filled.
    ui->ShowUI(index, index + 1, PartCount() - 1, partIndex + 1);
  }
  if (ball) PlayFeedbacks(ball->feedbackPlayer.Get());
  co_await platform::WaitSeconds(0.5);

  ZevoLevel_Ball* theBall = ball.Get();
  if (theBall) theBall->CloseUI();
  if (!last) {
    ZevoZelLevelPart* next = levelParts[static_cast<std::size_t>(partIndex + 1)].Get();
    // The next part becomes playable before the camera sets off, so it is complete when it comes
    // into view and the ball has ground to land on.
    if (next) next->SetState(ZevoZelLevelPart::EState::Current);
    if (theBall && next) {
      theBall->ResetBall();
      theBall->Transform().SetPosition(next->Transform().TransformPoint(next->posStart + kBallLift));
      theBall->SetState(0);
      theBall->ResetLife();
    }
  } else if (theBall) {
    theBall->Owner().SetActive(false);
  }
  if (last) {
    // `partIndex` stays on the last part after a win.
    if (auto* progress = ZelG::ZelGame::GetMgr<ProgressMgr>()) progress->FireWinRun();
    co_return;
  }
  if (camera && held) co_await camera->TranToEnd(held->Transform().TransformPoint(held->posEnd), 0.7f);
  // Raised only once the camera has reached the old hole; from here curPart() is the new part and
  // its hole can count a fall.
  ++partIndex;
  ZevoZelLevelPart* now = curPart();
  if (camera && now) co_await camera->TranToStart(now->Transform().TransformPoint(now->posStart), 0.3f);
  // The old part is hidden only now, after the camera has gone from its hole to the new start.
  if (held) held->SetState(ZevoZelLevelPart::EState::Hide);
  now = curPart();
  if (camera && now) co_await camera->TranToLevel(now->Transform().Position(), 0.95f);
  if (ball) ball->OpenUI();
  SyncPartsView(false);
}

// ---- Level manager ----

void ZevoLevelMgr::Describe(platform::Type<ZevoLevelMgr>& type) {
  type.Field("levelParts", &ZevoLevelMgr::levelParts)
      .Field("curLevelPrefab", &ZevoLevelMgr::curLevelPrefab)
      .Field("bgPartPrefab", &ZevoLevelMgr::bgPartPrefab);
}

void ZevoLevelMgr::LoadLevel(int index) {
  platform::Console::Info(platform::Format("load level : {0}", index));
  // Cleared first, so that after any failed load GenLevel refuses to build instead of reusing the
  // previous level's setup.
  loadedIndex_.reset();
  ConfigMgr* config = GameConfig();
  ZevoZelLevel* prefab = curLevelPrefab.Get();
  // The index is the host's level number: one outside the table builds nothing.
  if (!config || index < 0 || static_cast<std::size_t>(index) >= config->levelConfigs.size()) {
    platform::Console::Error(platform::Format("not such level : {0}", index));
    return;
  }
  if (!prefab) return;
  // The settings go onto the prefab, and the clone made by GenLevel carries them.
  prefab->levelConfig = config->levelConfigs[static_cast<std::size_t>(index)];
  auto* progress = ZelG::ZelGame::GetMgr<ProgressMgr>();
  auto* colors = ZelG::ZelGame::GetMgr<ZevoColorMgr>();
  // Testing passes -1, which draws random colours each time.
  if (colors) prefab->colorPair = colors->GetColorPair(progress && progress->isTesting ? -1 : index);
  loadedIndex_ = index;
}

// Builds whatever LoadLevel last prepared, so LoadLevel must have succeeded first; `index` appears
// only in the error message. Any earlier level is destroyed before that check.
platform::Task<void> ZevoLevelMgr::GenLevel(int index) {
  if (ZevoZelLevel* old = curLevel.Get()) {
    ZelG::ZelGame::DestroyZel(&old->Owner());
    curLevel = nullptr;
  }
  ZevoZelLevel* prefab = curLevelPrefab.Get();
  if (!prefab || !loadedIndex_) {
    platform::Console::Error(platform::Format("not such level : {0}", index));
    co_return;
  }
  auto* root = ZelG::ZelGame::Instance();
  platform::SceneObject& made = platform::SceneObject::Clone(prefab->Owner(), root ? &root->Transform() : nullptr);
  made.SetActive(true);
  // Set before Gen, because the parts look up their colours through `curLevel`.
  curLevel = made.GetComponent<ZevoZelLevel>();
  if (!curLevel) co_return;
  curLevel->Gen();
  co_await curLevel->Init();
}

void ZevoLevelMgr::OnDestroy() {
  SingletonBase::OnDestroy();
  // The level hangs under the game root, not under this manager, so it has to be destroyed
  // explicitly.
  if (ZevoZelLevel* level = curLevel.Get()) ZelG::ZelGame::DestroyZel(&level->Owner());
}

}  // namespace RaruzaDevi::Zevo
