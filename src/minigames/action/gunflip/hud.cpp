/*
 * Places the level controller's on-screen parts: the label at the gun, markers for enemies out of
 * view, damage tips and one-off effects. World points go through the main camera to the screen and
 * from there onto the canvas plane, so WorldToRect is the common path for the UI parts. Tips,
 * shells and enemy bullets come from ObjectPool and must be set up anew on each use, while the
 * effects are fresh clones. UiGradient stands apart and recolours the vertices of a UI mesh.
 */
#include "minigames/action/gunflip/hud.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "minigames/action/gunflip/enemy.h"
#include "minigames/action/gunflip/game_data.h"
#include "minigames/action/gunflip/level_controller.h"
#include "platform/render/display.h"
#include "platform/render/particle_system.h"
#include "platform/tween/tween.h"
#include "platform/ui/ui_geometry.h"

namespace mq::ZedozeVezu {
namespace {

constexpr float kMarkerEdgeY = 130;
constexpr float kMarkerEdgeX = 20;
constexpr std::size_t kMarkers = 3;

float ShakeRandom() { return GameData::Rng().Value(); }

platform::Camera* MainCamera() {
  VavoreDaviZizuvAzezo* level = VavoreDaviZizuvAzezo::_ins();
  // The level's own camera goes first; the scene's main camera serves when there is no level or
  // its handle is empty.
  return level && level->tempMainCamera ? level->tempMainCamera.Get() : platform::Camera::Main();
}

platform::Camera* UiCamera() {
  VavoreDaviZizuvAzezo* level = VavoreDaviZizuvAzezo::_ins();
  return level ? level->tempCamera.Get() : nullptr;
}

// Gives the object's transform, or the fallback when the handle is empty, so effects still find a
// parent without a level parent.
platform::Transform* Parent(const platform::Handle<platform::SceneObject>& object, platform::Transform& fallback) {
  return object ? &object->Transform() : &fallback;
}

}  // namespace

// ---- positions ----

platform::Vector2 PositionConvert::WorldPointToScreenPoint(platform::Vector3 world) {
  return platform::WorldToScreenPoint(MainCamera(), world);
}

platform::Vector3 PositionConvert::ScreenPointToUIPoint(const platform::UiRect& rect, platform::Vector2 screen) {
  const auto world = platform::ScreenPointToWorldPointInRectangle(rect, screen, UiCamera());
  // A screen point that does not meet the rectangle's plane becomes the world origin, so callers
  // cannot tell a miss from a real hit there.
  return world ? *world : platform::Vector3(0, 0, 0);
}

void VavoreDaviZizuvAzezo::WorldToRect(platform::Vector3 world, platform::SceneObject& ui) const {
  const auto* rect = dynamic_cast<const platform::UiRect*>(&ui.Transform());
  const platform::UiRect* plane = rect;
  // The canvas is the preferred plane; the element's own rectangle serves only without a canvas.
  // If the chosen transform is no UiRect, the element stays where it is.
  if (tempCanvas) plane = dynamic_cast<const platform::UiRect*>(&tempCanvas->Transform());
  if (!plane) return;
  platform::Transform& t = ui.Transform();
  const platform::Vector3 at =
      PositionConvert::ScreenPointToUIPoint(*plane, PositionConvert::WorldPointToScreenPoint(world));
  platform::Transform* parent = t.Parent();
  // The hit point is in world space, and PlaceLocal needs it in the parent's space.
  platform::PlaceLocal(t, parent ? parent->InverseTransformPoint(at) : at);
}

bool VavoreDaviZizuvAzezo::IsInScreen(platform::Vector3 world) const {
  const platform::Vector2 s = PositionConvert::WorldPointToScreenPoint(world);
  // The bounds are exclusive: a point exactly on the edge counts as outside and gets a marker.
  return s.x > 0 && s.y > 0 && s.x < static_cast<float>(platform::Screen::Width()) &&
         s.y < static_cast<float>(platform::Screen::Height());
}

// ---- gun HUD and markers ----

void VavoreDaviZizuvAzezo::OnLateFrame() {
  if (!Gun) return;
  const platform::Vector3 g = Gun->Transform().Position();
  if (gunUI) WorldToRect({g.x, g.y + 2, 0}, *gunUI);
  UpdateMarkers();
}

void VavoreDaviZizuvAzezo::HideMarkers() {
  for (const auto& marker : locateImgList) {
    if (marker) marker->SetActive(false);
  }
}

void VavoreDaviZizuvAzezo::UpdateMarkers() {
  if (enemyList.empty() || !Gun) return;
  const platform::Vector3 gun = Gun->Transform().Position();
  struct Away {
    float distance;
    platform::Vector3 aim;
  };
  std::vector<Away> outside;
  for (const auto& enemy : enemyList) {
    if (!enemy) continue;
    const platform::Vector3 at = enemy->Transform().Position();
    // Visibility and direction use a point 2 above the enemy's position, while the distance below
    // is measured to the position itself.
    const platform::Vector3 aim = at + platform::Vector3(0, 2, 0);
    if (IsInScreen(aim)) continue;
    outside.push_back({platform::Distance(gun, at), aim});
  }
  // The nearest enemies get the markers. The stable sort keeps equal distances in enemyList order,
  // so their markers do not swap from frame to frame.
  std::stable_sort(outside.begin(), outside.end(),
                   [](const Away& a, const Away& b) { return a.distance < b.distance; });
  // All markers go off first, and the loop turns on only those needed now, so one left from an
  // enemy that came into view disappears.
  HideMarkers();
  const auto* canvasRect = tempCanvas ? dynamic_cast<const platform::UiRect*>(&tempCanvas->Transform()) : nullptr;
  const platform::Vector2 size = canvasRect ? canvasRect->Size() : platform::Vector2(750, 1334);
  const float w = size.x;
  const float h = size.y;
  // Bounded by the enemies outside, the marker objects and kMarkers. With five enemies outside and
  // three markers, the two farthest get none. An empty marker slot is skipped together with the
  // enemy of the same index.
  for (std::size_t i = 0; i < std::min({outside.size(), locateImgList.size(), kMarkers}); ++i) {
    platform::SceneObject* marker = locateImgList[i].Get();
    if (!marker) continue;
    platform::Transform& t = marker->Transform();
    // Starts from the centre, so that if WorldToRect returns without placing the marker, the clamp
    // does not work on last frame's position.
    platform::PlaceLocal(t, {0, 0, 0});
    WorldToRect(outside[i].aim, *marker);
    platform::Vector3 p = t.LocalPosition();
    // The limits count from the canvas centre: on 750 by 1334, y stays within 537 and x within 355
    // either way. std::clamp needs the low limit not above the high one, so the canvas must be at
    // least 260 high and 40 wide.
    p.y = std::clamp(p.y, kMarkerEdgeY - h / 2, h / 2 - kMarkerEdgeY);
    p.x = std::clamp(p.x, kMarkerEdgeX - w / 2, w / 2 - kMarkerEdgeX);
    p.z = 0;
    platform::PlaceLocal(t, p);
    marker->SetActive(true);
    const platform::Vector3 towards = outside[i].aim - gun;
    // The angle runs from the gun to the enemy's real aim point, not to the clamped marker: 0
    // points right, and an enemy straight above gives 90.
    const float angle = std::atan2(towards.y, towards.x) * 180.0f / 3.14159265358979f;
    t.SetLocalEulerAngles({0, 0, angle});
  }
}

// ---- tips and effects ----

void VavoreDaviZizuvAzezo::TextTip(platform::Vector3 world, const std::string& text, bool rage, bool head) {
  if (!tipTemplate || !tempCanvas) return;
  platform::SceneObject* tip = ObjectPool::Instance().GetObj(*tipTemplate, &tempCanvas->Transform());
  if (!tip) return;
  // A pooled tip still carries the state of its last use, so scale, position, text and gradient
  // are all set again before it shows.
  tip->Transform().SetLocalScale({1, 1, 1});
  platform::PlaceLocal(tip->Transform(), {0, 0, 0});
  WorldToRect({world.x, world.y + (head ? 4.0f : 3.0f), 0}, *tip);
  if (auto* label = tip->GetComponentInChildren<platform::Text>(true)) {
    // A head hit shows the fixed title in place of the text passed in.
    label->SetText(head ? RizudiZaruDidir::HeadTitle() : text);
  }
  if (auto* gradient = tip->GetComponentInChildren<UiGradient>(true)) gradient->SetEnabled(rage);
  // The animation outlives this call and the tip may be destroyed meanwhile, so the callbacks hold
  // handles and test them instead of keeping the raw pointer.
  const platform::Handle<platform::SceneObject> held(tip);
  auto back = [held] {
    if (held) ObjectPool::Instance().RecycleObj(*held);
  };
  auto* rect = dynamic_cast<platform::UiRect*>(&tip->Transform());
  // Without a UiRect there is nothing to animate and no completion to wait for, so the tip goes
  // back to the pool at once.
  if (!rect) {
    back();
    return;
  }
  const platform::Handle<platform::UiRect> moved(rect);
  const platform::Vector2 start = rect->AnchoredPosition();
  if (head) {
    // A fading shake about where it stands: strength 0.5, 10 moves a second, each turned up to 90 degrees from the
    // opposite of the last.
    auto turn = std::make_shared<float>(0.0f);
    // The angle lives behind a shared pointer because each update turns on from the last one, even
    // if the callback is copied. On completion the tip returns to its start before it is recycled.
    platform::Tweens::To(
        [] { return 0.0f; },
        [moved, start, turn](float t) {
          if (!moved) return;
          *turn += 3.14159265f + (ShakeRandom() - 0.5f) * 3.14159265f;
          const float reach = 0.5f * (1 - t);
          moved->SetAnchoredPosition(start + platform::Vector2(std::cos(*turn), std::sin(*turn)) * reach);
        },
        1.0f, 0.5f, moved)
        .OnComplete([moved, start, back] {
          if (moved) moved->SetAnchoredPosition(start);
          back();
        });
  } else {
    // A body hit rises 50 units from its start in 0.3 seconds. Only y is driven; x is read back at
    // every step.
    platform::Tweens::To([moved] { return moved ? moved->AnchoredPosition().y : 0.0f; },
                         [moved](float y) {
                           if (moved) moved->SetAnchoredPosition({moved->AnchoredPosition().x, y});
                         },
                         start.y + 50, 0.3f, moved)
        .OnComplete(back);
  }
}

void VavoreDaviZizuvAzezo::LaunchEffect(platform::Transform& parent, platform::Vector3 localPosition) {
  if (!launchEffect) return;
  platform::SceneObject& made = platform::SceneObject::Clone(*launchEffect, &parent, launchEffect->Name());
  made.SetActive(true);
  made.Transform().SetLocalPosition(localPosition);
  made.Transform().SetLocalRotation({1, 0, 0, 0});
  // Only particle systems on direct children of the copy are started here; PlaceEffect searches
  // the whole tree.
  for (platform::Transform* child : made.Transform().Children()) {
    if (auto* particles = child->Owner().GetComponent<platform::ParticleSystem>()) particles->Play();
  }
}

namespace {
// Clones the effect under the parent and starts every particle system found in it. `at` is a local
// position, so it matches a world point only while the parent adds no transform of its own.
// Without resetRotation the copy keeps the rotation it was cloned with.
void PlaceEffect(const platform::Handle<platform::SceneObject>& effect, platform::Transform& parent,
                 platform::Vector3 at, bool resetRotation) {
  if (!effect) return;
  platform::SceneObject& made = platform::SceneObject::Clone(*effect, &parent, effect->Name());
  made.SetActive(true);
  made.Transform().SetLocalPosition(at);
  if (resetRotation) made.Transform().SetLocalRotation({1, 0, 0, 0});
  for (auto* particles : made.GetComponentsInChildren<platform::ParticleSystem>()) particles->Play(false);
}
}  // namespace

void VavoreDaviZizuvAzezo::ExplosionEffect(platform::Vector3 p) {
  // Effects here and in AttackPeople are put at z = -1 whatever depth the caller gives; AttackWall
  // and AttackOther keep the caller's z.
  PlaceEffect(explosionEffect, Transform(), {p.x, p.y, -1}, true);
}
void VavoreDaviZizuvAzezo::AttackPeople(platform::Vector3 p) {
  PlaceEffect(attackPeopleEffect, *Parent(levelParent, Transform()), {p.x, p.y, -1}, false);
}
void VavoreDaviZizuvAzezo::AttackWall(platform::Vector3 p) {
  PlaceEffect(attackWallEffect, *Parent(levelParent, Transform()), p, false);
}
void VavoreDaviZizuvAzezo::AttackOther(platform::Vector3 p) {
  PlaceEffect(attackOtherEffect, *Parent(levelParent, Transform()), p, false);
}

void VavoreDaviZizuvAzezo::BulletShell(platform::Vector3 p, platform::Vector3 u, float angleZ) {
  if (!shellTemplate) return;
  platform::SceneObject* shell = ObjectPool::Instance().GetObj(*shellTemplate, Parent(levelParent, Transform()));
  if (!shell) return;
  // The sign makes u * s point upwards or level, whichever way the gun is turned. With p = (0, 0)
  // and u = (0, -1), s is -0.5: the shell starts at (0, 0.5), moves out to (0, 1) and then drops
  // to (0, -9).
  const float s = u.y > 0 ? 0.5f : -0.5f;
  const platform::Vector2 q{p.x + u.x * s, p.y + u.y * s};
  platform::Transform& t = shell->Transform();
  t.SetLocalPosition({q.x, q.y, 0.2f});
  t.SetLocalEulerAngles({0, 0, angleZ});
  const platform::Vector3 out{q.x + u.x * s, q.y + u.y * s, -1};
  const platform::Handle<platform::SceneObject> held(shell);
  // The steps run one after another, 0.6 seconds in all, and only then does the shell return to
  // the pool.
  platform::Tweens::Sequence()
      .Append(platform::Tweens::LocalMove(t, out, 0.2f))
      .Append(platform::Tweens::LocalMove(t, {out.x, out.y - 10, -1}, 0.4f))
      .AppendCallback([held] {
        if (held) ObjectPool::Instance().RecycleObj(*held);
      })
      .SetTarget(held);
}

void VavoreDaviZizuvAzezo::EnemyLaunchBullet(platform::Vector3 position, platform::Vector3 direction) {
  if (!enemyBullet) return;
  platform::SceneObject* bullet = ObjectPool::Instance().GetObj(*enemyBullet, Parent(levelParent, Transform()));
  if (!bullet) return;
  // Position and rotation are set before Launch, since a reused bullet still stands where its last
  // flight left it.
  bullet->Transform().SetLocalPosition(position);
  bullet->Transform().SetLocalRotation({1, 0, 0, 0});
  if (auto* flying = bullet->GetComponent<EnemyBullet>()) flying->Launch(direction);
}

// ---- the pool ----

platform::SceneObject* ObjectPool::TakeIdle(const std::string& name) {
  auto it = pool.find(name);
  if (it == pool.end() || it->second.empty()) return nullptr;
  platform::SceneObject* first = it->second.front().Get();
  if (!first) {
    // Destroyed with an earlier level: the whole list goes.
    pool.erase(it);
    return nullptr;
  }
  first->SetActive(true);
  it->second.erase(it->second.begin());
  return first;
}

// Takes an idle object of the prototype's name or clones one. A new copy passes through RecycleObj
// and TakeIdle, so it gets the same parenting and activation as a reused one. With a null parent
// the object stays where recycling put it. Callers must set its position and other state
// afterwards.
platform::SceneObject* ObjectPool::GetObj(const platform::SceneObject& prototype, platform::Transform* parent) {
  platform::SceneObject* object = TakeIdle(prototype.Name());
  if (!object) {
    platform::SceneObject& made = platform::SceneObject::Clone(prototype, nullptr, prototype.Name());
    RecycleObj(made);
    object = TakeIdle(prototype.Name());
    if (!object) {
      // The pool is full: the copy is handed out unpooled.
      made.SetActive(true);
      object = &made;
    }
  }
  if (parent) object->Transform().SetParent(parent, false);
  return object;
}

// Files the object under its current name, so a pooled object must keep its prototype's name, and
// prototypes of the same name share a list. Give an object back once per use: a second call would
// list it twice and later hand it to two users.
void ObjectPool::RecycleObj(platform::SceneObject& object) {
  if (VavoreDaviZizuvAzezo* level = VavoreDaviZizuvAzezo::_ins())
    object.Transform().SetParent(&level->Transform(), false);
  object.SetActive(false);
  auto& list = pool[object.Name()];
  // Beyond kMaxIdle the object is switched off but not listed, so GetObj will not return it.
  if (list.size() >= kMaxIdle) return;
  list.emplace_back(&object);
}

// ---- the gradient ----

platform::Color EvaluateGradient(const std::vector<GradientKey>& keys, float t) {
  if (keys.empty()) return platform::Color::White();
  if (t <= keys.front().time) return keys.front().color;
  for (std::size_t i = 1; i < keys.size(); ++i) {
    if (t <= keys[i].time) {
      const GradientKey& a = keys[i - 1];
      const GradientKey& b = keys[i];
      const float span = b.time - a.time;
      const float f = span > 0 ? (t - a.time) / span : 1;
      return platform::Color(a.color.r + (b.color.r - a.color.r) * f, a.color.g + (b.color.g - a.color.g) * f,
                             a.color.b + (b.color.b - a.color.b) * f, a.color.a + (b.color.a - a.color.a) * f);
    }
  }
  return keys.back().color;
}

void UiGradient::Describe(platform::Type<UiGradient>& type) {
  type.Field("_dir", &UiGradient::_dir)
      .Field("_blend", &UiGradient::_blend)
      .Field("_offset", &UiGradient::_offset)
      .Field("_gradient", &UiGradient::_gradient)
      .Field("_gradientTimes", &UiGradient::_gradientTimes);
}

void UiGradient::ModifyMesh(platform::VertexHelper& mesh, const platform::Graphic&) const {
  auto& vertices = mesh.MutableVertices();
  if (vertices.empty()) return;
  std::vector<GradientKey> keys;
  for (std::size_t i = 0; i < _gradient.size(); ++i) {
    // A colour without a time of its own is put at 1, the end of the gradient.
    keys.push_back({i < _gradientTimes.size() ? _gradientTimes[i] : 1.0f, _gradient[i]});
  }
  const bool vertical = _dir == DirType::Vertical;
  auto axis = [vertical](const platform::UiVertex& v) { return vertical ? v.position.y : v.position.x; };
  float lo = axis(vertices.front());
  float hi = lo;
  for (const auto& v : vertices) {
    lo = std::min(lo, axis(v));
    hi = std::max(hi, axis(v));
  }
  // A mesh of no extent along the axis takes the gradient's start everywhere.
  const float k = hi > lo ? 1 / (hi - lo) : 0;
  for (auto& v : vertices) {
    // The vertex's place along the axis is scaled to 0 to 1 and then shifted. With y from 0 to 20,
    // a vertex at 15 and an offset of 0.25, t is 0.75 - 0.25 = 0.5.
    const platform::Color g = EvaluateGradient(keys, k * (axis(v) - lo) - _offset);
    const platform::Color c = platform::ToColor(v.color);
    // Any blend other than Multiply or Add replaces the vertex colour, alpha included.
    platform::Color out = g;
    if (_blend == BlendType::Multiply) out = platform::Color(c.r * g.r, c.g * g.g, c.b * g.b, c.a * g.a);
    if (_blend == BlendType::Add) out = platform::Color(c.r + g.r, c.g + g.g, c.b + g.b, c.a + g.a);
    v.color = platform::ToColor32(out);
  }
}

HRX_REGISTER(UiGradient);
HRX_REGISTER(EffectLifetime);

}  // namespace mq::ZedozeVezu
