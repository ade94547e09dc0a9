/*
 * Connects the stroke logic of LinesDrawer to scene objects, physics and the host, and runs a
 * level from loading to its result. The entry requests a level template and instantiates it; the
 * view in it then feeds the pointer to its drawer each frame and mirrors the drawer's lines as
 * objects. A finished stroke comes back through the drawer's services and starts the SaveDogGame
 * registered in g_scene. That game ends by its countdown or by a hit the dog's watcher reports,
 * and passes the result to the entry singleton.
 */
#include "minigames/puzzle/linedrawer/save_dog_game.h"

#include <algorithm>

#include "minigames/common/primary_pointer.h"
#include "minigames/host/ref_hot_util.h"
#include "platform/assets/template.h"
#include "platform/core/console.h"
#include "platform/core/run_local.h"
#include "platform/physics/collider_2d.h"
#include "platform/physics/physics_2d.h"
#include "platform/physics/rigidbody_2d.h"
#include "platform/render/line_renderer.h"
#include "platform/scene/frame_loop.h"
#include "platform/scene/layers.h"

namespace mq::SaveDog {
namespace {

constexpr const char* kTemplateFolder = "raruzadevi/savedog/prefab/level";
constexpr const char* kLineName = "Line(Clone)";
constexpr const char* kLineLayer = "image_effect";
constexpr int kSpareLineLayer = 9;  // outside the obstacle mask, where the table names no line layer

struct Scene {
  platform::Handle<SaveDogGame> game;
};
// The current level's game, which the drawer's callbacks and DogWatcher look up here; the handle
// is empty while no level has one, so callers of Instance check for null.
platform::RunLocal<Scene> g_scene;

using MiniGameCommon::Pointer;
using MiniGameCommon::PrimaryPointer;

Rgba ToRgba(platform::Color c) { return {c.r, c.g, c.b, c.a}; }
platform::Color ToColor(Rgba c) { return {c.r, c.g, c.b, c.a}; }

// A line's object, from the line template when the scene gives one: its renderer draws the points; a body that
// waits, kinematic, until the line is finished.
platform::SceneObject& MakeLineObject(const std::string& name, platform::Transform& parent,
                                      const platform::Template* prefab) {
  platform::SceneObject& object = prefab ? prefab->Instantiate(&parent) : platform::SceneObject::Create(name, &parent);
  object.SetName(name);
  auto* renderer = object.GetComponent<platform::LineRenderer>();
  if (!renderer) renderer = &object.AddComponent<platform::LineRenderer>();
  renderer->useWorldSpace = false;  // the object stays at the origin until its body moves it
  auto* body = object.GetComponent<platform::Rigidbody2D>();
  if (!body) body = &object.AddComponent<platform::Rigidbody2D>();
  body->bodyType = platform::RigidbodyType2D::kKinematic;
  return object;
}

void ShowLine(platform::SceneObject& object, const Line& line) {
  auto* renderer = object.GetComponent<platform::LineRenderer>();
  if (!renderer) return;
  renderer->SetPositions(line.Points());
  renderer->SetWidth(line.lineWidth, line.lineWidth);
  renderer->SetColors(ToColor(line.color.start), ToColor(line.color.end));
}

}  // namespace

// ---- The drawer ----

void LinesDrawerView::Describe(platform::Type<LinesDrawerView>& type) {
  type.Field("linePrefab", &LinesDrawerView::linePrefab)
      .Field("cam", &LinesDrawerView::cam)
      .Field("limitLineLength", &LinesDrawerView::limitLineLength)
      .Field("linePointsMinDistance", &LinesDrawerView::linePointsMinDistance)
      .Field("lineStart", &LinesDrawerView::lineStart)
      .Field("lineEnd", &LinesDrawerView::lineEnd)
      .Field("followHostUi", &LinesDrawerView::followHostUi);
}

// The limit, spacing and colours are copied into the drawer once, so later changes to those fields
// do not reach it, while cam and followHostUi are read through the view on each call. The
// callbacks hold a handle instead of this and check it before use.
void LinesDrawerView::OnFirstFrame() {
  platform::Handle<LinesDrawerView> self(this);
  LinesDrawer::Services services;
  services.screenToWorld = [self](platform::Vector2 screen) {
    LinesDrawerView* view = self.Get();
    platform::Camera* camera = view && view->cam ? view->cam.Get() : platform::Camera::Main();
    // With neither its own camera nor a main one, the pixel position is passed on as the world
    // position.
    if (!camera) return screen;
    const platform::Vector3 world = camera->ScreenToWorldPoint({screen.x, screen.y, 0});
    return platform::Vector2{world.x, world.y};
  };
  services.lineCast = [](platform::Vector2 from, platform::Vector2 to, std::int32_t mask) {
    // Finished lines lie on a layer outside the mask, so the nearest hit is the one that counts.
    const auto hit = platform::Physics2D::Linecast(from, to, static_cast<std::uint32_t>(mask));
    if (!hit || !hit->collider) return false;
    platform::SceneObject& other = hit->collider->Owner();
    return other.ActiveInHierarchy() && other.Name() != kLineName;
  };
  services.uiActive = [self] {
    LinesDrawerView* view = self.Get();
    return view && view->followHostUi && RefHotUtil::UISystemSetIsAct();
  };
  services.startSaveDogGame = [] {
    RefHotUtil::StartSaveDogGame();
    if (SaveDogGame* game = SaveDogGame::Instance()) game->StartSaveDogGame();
  };
  services.fireEvent = [](const std::string& event) { RefHotUtil::FireEvent(event); };
  services.hideLineDrawColliders = [self] {
    LinesDrawerView* view = self.Get();
    // The search starts at the drawer's parent, so it finds hints placed beside the drawer as well
    // as under it. A drawer without a parent hides none.
    platform::Transform* parent = view ? view->Owner().Transform().Parent() : nullptr;
    if (!parent) return;
    for (LineDrawCollider* hint : parent->Owner().GetComponentsInChildren<LineDrawCollider>(false)) {
      hint->Owner().SetActive(false);
    }
  };
  const int layer = platform::Layers::NameToLayer(kLineLayer);
  // A negative index means the layer name is unknown. Layer 9 is bit 512, which shares nothing
  // with the obstacle mask 13 (1 + 4 + 8), so finished lines still stay out of the cast.
  drawer_ = std::make_unique<LinesDrawer>(std::move(services), layer < 0 ? kSpareLineLayer : layer);
  drawer_->limitLineLength = limitLineLength;
  drawer_->linePointsMinDistance = linePointsMinDistance;
  drawer_->lineColor = {ToRgba(lineStart), ToRgba(lineEnd)};
}

// Show must follow Update in the same call. The release that finishes a stroke can start the game,
// which disables this behaviour from inside Update, so this Show is the one that gives the
// finished line its collider and moving body.
void LinesDrawerView::OnFrame() {
  if (!drawer_) return;
  const Pointer pointer = PrimaryPointer();
  drawer_->Update(pointer.down, pointer.up, pointer.position);
  Show();
}

void LinesDrawerView::Show() {
  platform::Transform& parent = Owner().Transform();
  if (Line* line = drawer_->currentLine) {
    if (!drawing_) drawing_ = &MakeLineObject(kLineName, parent, linePrefab.Get());
    // No stroke is active but its object remains. If Lines() holds no more entries than objects_,
    // the stroke was discarded; with one line and no objects yet, it was kept, and the loop below
    // takes the object over.
    ShowLine(*drawing_, *line);
  } else if (platform::SceneObject* stale = drawing_.Get(); stale && drawer_->Lines().size() <= objects_.size()) {
    // A stroke too short to keep. A finished one keeps its object, which becomes the line's body below.
    platform::SceneObject::Destroy(stale);
    drawing_.Reset();
  }
  // Both lists only grow, so objects_[i] belongs to Lines()[i], and the size of objects_ is the
  // index of the next line without an object.
  while (objects_.size() < drawer_->Lines().size()) {
    const Line& line = *drawer_->Lines()[objects_.size()];
    platform::SceneObject& object = drawing_ ? *drawing_ : MakeLineObject(kLineName, parent, linePrefab.Get());
    drawing_.Reset();
    // Drawn once more because EndDraw narrowed the line after the last frame had shown it at
    // drawing width.
    ShowLine(object, line);
    object.SetLayer(line.layer);
    object.AddComponent<platform::PolygonCollider2D>().SetPoints(line.colliderPath);
    if (auto* body = object.GetComponent<platform::Rigidbody2D>()) {
      body->bodyType = line.simulated ? platform::RigidbodyType2D::kDynamic : platform::RigidbodyType2D::kKinematic;
    }
    objects_.emplace_back(&object);
  }
  if (Line* red = drawer_->redLine()) {
    if (!red_) {
      red_ = &MakeLineObject("RedLine", parent, linePrefab.Get());
      red_->SetLayer(red->layer);
    }
    ShowLine(*red_, *red);
  } else if (platform::SceneObject* gone = red_.Get()) {
    platform::SceneObject::Destroy(gone);
    red_.Reset();
  }
}

// ---- The game ----

void SaveDogGame::Describe(platform::Type<SaveDogGame>& type) {
  type.Field("countDown", &SaveDogGame::countDown)
      .Field("dog", &SaveDogGame::dog)
      .Field("hazards", &SaveDogGame::hazards)
      .Field("countText", &SaveDogGame::countText);
}

SaveDogGame* SaveDogGame::Instance() { return g_scene->game.Get(); }
void SaveDogGame::OnCreate() { g_scene->game = this; }
// Clears the slot only if it still holds this game, so a game destroyed late does not unregister
// its successor.
void SaveDogGame::OnDestroy() {
  if (g_scene->game.Get() == this) g_scene->game.Reset();
}

void SaveDogGame::OnFirstFrame() {
  for (const auto& hazard : hazards) {
    if (platform::SceneObject* o = hazard.Get()) {
      if (auto* body = o->GetComponent<platform::Rigidbody2D>()) body->simulated = false;
    }
  }
  if (platform::Text* text = countText.Get()) text->text = std::to_string(countDown);
}

void SaveDogGame::StartSaveDogGame() {
  // A second call must not refill the countdown of a running game.
  if (started_) return;
  started_ = true;
  // One line a game: the drawer would take a stroke after every release.
  for (LinesDrawerView* drawer : Owner().GetComponentsInChildren<LinesDrawerView>(true)) drawer->SetEnabled(false);
  left_ = static_cast<float>(countDown);
  for (const auto& hazard : hazards) {
    if (platform::SceneObject* o = hazard.Get()) {
      if (auto* body = o->GetComponent<platform::Rigidbody2D>()) body->simulated = true;
    }
  }
}

void SaveDogGame::OnFrame() {
  if (!started_ || over_) return;
  left_ -= platform::Time::Delta();
  if (platform::Text* text = countText.Get()) {
    // Adding 0.999 before truncating rounds up, so a second is shown until it has passed: 4.2 left
    // shows 5, exactly 4 shows 4, and 0 shows only at the end. The clamp keeps an overshooting
    // last frame from going negative.
    text->text = std::to_string(static_cast<int>(std::max(0.0f, left_) + 0.999f));
  }
  if (left_ <= 0) End(true);
}

void SaveDogGame::DogHit() {
  if (started_ && !over_) End(false);
}

// over_ is set before the entry is told, so neither a touch nor another frame can report a second
// result, even while the host is reacting to the first.
void SaveDogGame::End(bool win) {
  over_ = true;
  if (win) {
    SaveDogEnter::Instance().Success();
  } else {
    SaveDogEnter::Instance().Fail();
  }
}

void DogWatcher::OnCollisionEnter2D(const platform::Collision& c) {
  if (c.collider) Touch(c.collider->Owner());
}
void DogWatcher::OnTriggerEnter2D(platform::Component& other) { Touch(other.Owner()); }

// Reached from solid and trigger contacts alike. The match is by object identity: the object that
// owns the touching collider must itself be listed in hazards, so a collider on a hazard's child
// does not count, nor does a drawn line.
void DogWatcher::Touch(platform::SceneObject& other) {
  SaveDogGame* game = SaveDogGame::Instance();
  if (!game) return;
  for (const auto& hazard : game->hazards) {
    if (hazard.Get() == &other) {
      game->DogHit();
      return;
    }
  }
}

// ---- The entry ----

void SaveDogEnter::Describe(platform::Type<SaveDogEnter>& type) { MiniGameCommon::DescribeInstance(type); }

// The constant ends in the file name's first part, so level 3 gives
// raruzadevi/savedog/prefab/level3.prefab.
std::string SaveDogEnter::TemplatePath(std::int32_t levelId) {
  return kTemplateFolder + std::to_string(levelId) + ".prefab";
}

void SaveDogEnter::Open(int level, Loader newLoader, Messager newMessager) {
  BeginOpen(level, std::move(newLoader), std::move(newMessager));
  platform::Handle<SaveDogEnter> self(this);
  Request(TemplatePath(level), [self](platform::Object* loaded) {
    if (SaveDogEnter* entry = self.Get()) entry->OnLoaded(loaded);
  });
}

// The cast yields null both for a failed load and for an object of another type. In that case the
// previous level and the state stay as they were.
void SaveDogEnter::OnLoaded(platform::Object* loaded) {
  auto* prefab = dynamic_cast<platform::Template*>(loaded);
  if (!prefab) {
    platform::Console::Error("SaveDog: the level template " + TemplatePath(levelId) + " did not load");
    return;
  }
  // Destroyed at once, so that the old level's objects are gone before the new ones are created.
  if (platform::SceneObject* old = gameObj.Get()) platform::SceneObject::DestroyImmediate(old);
  gameObj = &prefab->Instantiate(nullptr);
  state = GAME_STATE::PLAYING;
}

// Reopens the same level with the loader and messager already held. The old level stays in the
// scene until OnLoaded has its replacement.
void SaveDogEnter::Reset() {
  MiniGameCommon::LogCall("Reset");
  Loader l = loader;
  Messager m = messager;
  Open(levelId, std::move(l), std::move(m));
}

// Reports the loss but leaves the level's objects standing; they go with Close or with the next
// loaded level.
void SaveDogEnter::Fail() {
  MiniGameCommon::LogCall("Fail");
  FinishWith(false, true);
}

void SaveDogEnter::Success() {
  MiniGameCommon::LogCall("Success");
  FinishWith(true, true);
}

// Also works when no level was loaded: the root is then skipped and only the closing is reported.
void SaveDogEnter::Close() {
  if (platform::SceneObject* root = gameObj.Get()) platform::SceneObject::Destroy(root);
  gameObj.Reset();
  MiniGameCommon::LogCall("Close");
  CloseWith();
}

HRX_REGISTER(LinesDrawerView);
HRX_REGISTER(LineDrawCollider);
HRX_REGISTER(SaveDogGame);
HRX_REGISTER(DogWatcher);
HRX_REGISTER(SaveDogEnter);

}  // namespace mq::SaveDog
