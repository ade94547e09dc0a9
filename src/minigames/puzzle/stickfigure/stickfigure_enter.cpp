/*
 * Ties the puzzle's rules to scene objects, screens and sound. Open requests a level template; the
 * Level made from it creates the MainManager root if none is registered, builds the LevelFlow and
 * subscribes to the start event. DrawLineView feeds the pointer to DrawLine, whose release makes
 * MainManager dispatch that event, starting the flow and the line's physics together.
 * CollisionToEndView passes contacts to the flow, and the flow's hooks report through the root to
 * the entry's Finish or Fail. Root and level find each other through g_scene.
 */
#include "minigames/puzzle/stickfigure/stickfigure_enter.h"

#include <algorithm>

#include "minigames/common/primary_pointer.h"
#include "minigames/puzzle/stickfigure/start_components.h"
#include "platform/core/console.h"
#include "platform/core/run_local.h"
#include "platform/physics/collider_2d.h"
#include "platform/physics/physics_2d.h"
#include "platform/physics/rigidbody_2d.h"
#include "platform/render/display.h"
#include "platform/render/line_renderer.h"
#include "platform/scene/frame_loop.h"
#include "platform/ui/event_system.h"
#include "platform/ui/image.h"

namespace mq::KRTHuoChaiRen {
namespace {

constexpr const char* kTemplateFolder = "raruzadevi/krthuochairen/prefab/level/";
constexpr const char* kLevelText = "关卡: ";
// The drawn line's layer, which the stroke's own casts leave out: a stroke never blocks itself.
constexpr int kLineLayer = 2;
constexpr float kEffectMaxDistance = 6;  // world units from the listener

// The current root and level, registered in their OnCreate. Handles are used because either object
// can be destroyed while others still ask for it.
struct Scene {
  platform::Handle<MainManager> main;
  platform::Handle<Level> level;
};
platform::RunLocal<Scene> g_scene;

using MiniGameCommon::Pointer;
using MiniGameCommon::PrimaryPointer;

// Takes the component the object already has, so settings from a prefab survive, and adds one only
// when it is missing.
template <typename T>
T& Ensure(platform::SceneObject& object) {
  T* component = object.GetComponent<T>();
  return component ? *component : object.AddComponent<T>();
}

void SetText(const platform::Handle<platform::Text>& text, const std::string& value) {
  if (platform::Text* t = text.Get()) t->text = value;
}
void ShowText(const platform::Handle<platform::Text>& text, bool shown) {
  if (platform::Text* t = text.Get()) t->Owner().SetActive(shown);
}

}  // namespace

// ---- The entry ----

void mqKRTHuoChaiRenEnter::Describe(platform::Type<mqKRTHuoChaiRenEnter>& type) {
  MiniGameCommon::DescribeInstance(type);
}

std::string mqKRTHuoChaiRenEnter::TemplatePath(std::int32_t levelId) {
  return kTemplateFolder + std::to_string(levelId) + ".prefab";
}

void mqKRTHuoChaiRenEnter::Open(int level, Loader newLoader, Messager newMessager) {
  BeginOpen(level, std::move(newLoader), std::move(newMessager));
  NowLevelID = level;
  // The load may finish after the entry is gone, so the callback holds a handle and checks it.
  platform::Handle<mqKRTHuoChaiRenEnter> self(this);
  Request(TemplatePath(level), [self, level](platform::Object* loaded) {
    if (mqKRTHuoChaiRenEnter* entry = self.Get()) entry->OnLoaded(loaded, level);
  });
}

void mqKRTHuoChaiRenEnter::OnLoaded(platform::Object* loaded, std::int32_t level) {
  state = GAME_STATE::PLAYING;
  // The cast gives null both for a failed load and for an object of another type, so one test
  // covers the two.
  auto* prefab = dynamic_cast<platform::Template*>(loaded);
  if (!prefab) {
    platform::Console::Error("KRTHuoChaiRen: the level template " + TemplatePath(level) + " did not load");
    return;
  }
  // On a reset the old level stays in place until its replacement has loaded, and goes here.
  if (platform::SceneObject* old = _levelObject.Get()) platform::SceneObject::Destroy(old);
  platform::SceneObject& made = prefab->Instantiate(nullptr);
  _levelObject = &made;
  if (Level* component = made.GetComponent<Level>()) {
    // Level::OnFirstFrame picks its record by levelId, so the id has to be set before that runs.
    component->levelId = level;
    platform::Handle<mqKRTHuoChaiRenEnter> self(this);
    component->ResetCallBack = [self, level] {
      mqKRTHuoChaiRenEnter* entry = self.Get();
      if (!entry) return;
      // Copies, because Open moves its arguments on while the entry's own loader and messager are
      // the source.
      Loader l = entry->loader;
      Messager m = entry->messager;
      entry->Open(level, std::move(l), std::move(m));
    };
  }
}

// The level does the work: ResetLevel runs the callback set in OnLoaded, which opens the same
// level number again.
void mqKRTHuoChaiRenEnter::Reset() {
  MiniGameCommon::LogCall("Reset");
  if (platform::SceneObject* level = _levelObject.Get()) {
    if (Level* component = level->GetComponent<Level>()) component->ResetLevel();
  }
  state = GAME_STATE::PLAYING;
}

void mqKRTHuoChaiRenEnter::Fail() {
  MiniGameCommon::LogCall("Fail");
  FinishWith(false, false, kFinishCode);
}

void mqKRTHuoChaiRenEnter::Finish() {
  MiniGameCommon::LogCall("Finish");
  FinishWith(true, false, kFinishCode);
}

void mqKRTHuoChaiRenEnter::Close() {
  MainManager* main = MainManager::Instance();
  if (main) main->BackHome();
  if (platform::SceneObject* level = _levelObject.Get()) platform::SceneObject::Destroy(level);
  // Looked up again: BackHome runs callbacks, and a root created by the level is its child and can
  // go with it.
  main = MainManager::Instance();
  if (main) {
    main->DestroyLine();
    main->CloseLevel();
  }
  MiniGameCommon::LogCall("Close");
  CloseWith();
}

// ---- Level list and screen ----

void LevelData::Describe(platform::Type<LevelData>& type) {
  type.Field("CountDown", &LevelData::CountDown)
      .Field("NextLevelOrOver", &LevelData::NextLevelOrOver)
      .Field("LevelDescription", &LevelData::LevelDescription);
}

// Level numbers start at 1 and are clamped to the list. With five records, 0 gives the first, and
// 9 logs an error and gives the fifth. An empty list gives a default record.
LevelData::LevelStruct LevelData::GetLevelStruct(std::int32_t index) const {
  if (Count() == 0) return {};
  if (index < 1) index = 1;
  if (static_cast<std::size_t>(index) > Count()) {
    platform::Console::Error("关卡越界");
    index = static_cast<std::int32_t>(Count());
  }
  const auto i = static_cast<std::size_t>(index - 1);
  LevelStruct record;
  record.CountDown = CountDown[i];
  // These two lists may be shorter than the index; the record then keeps its default for that
  // field.
  if (i < NextLevelOrOver.size()) record.NextLevelOrOver = NextLevelOrOver[i];
  if (i < LevelDescription.size()) record.LevelDescription = LevelDescription[i];
  return record;
}

void MainUI::Describe(platform::Type<MainUI>& type) {
  type.Field("CountDown", &MainUI::CountDown)
      .Field("LevelDescription", &MainUI::LevelDescription)
      .Field("LevelIndex", &MainUI::LevelIndex)
      .Field("resetButton", &MainUI::resetButton)
      .Field("backButton", &MainUI::backButton)
      .Field("lightButton", &MainUI::lightButton);
}

void MainUI::OnFirstFrame() {
  if (platform::Button* reset = resetButton.Get()) reset->onClick.Add(platform::Bind(this, &MainUI::Reset));
  if (platform::Button* back = backButton.Get()) {
    platform::Handle<MainUI> self(this);
    // The click sound does not depend on this screen, so it plays first; the handle then guards
    // against a screen that is gone.
    back->onClick.Add([self] {
      if (MainManager* main = MainManager::Instance()) main->PlayClickAudio();
      if (MainUI* ui = self.Get()) ui->BackToChooseUI();
    });
  }
  if (platform::Button* light = lightButton.Get()) {
    light->onClick.Add([] {
      if (MainManager* main = MainManager::Instance()) main->ChangeLight();
    });
  }
}

void MainUI::BackToChooseUI() {
  mqKRTHuoChaiRenEnter::Instance().Close();
  // CloseLevel hides the same things, but only when there is a root to do it.
  ShowText(CountDown, false);
  Owner().SetActive(false);
}

void MainUI::Reset() {
  // The sound comes first because resetting the level clears the root's registration, after which
  // Instance gives null.
  if (MainManager* main = MainManager::Instance()) main->PlayClickAudio();
  mqKRTHuoChaiRenEnter::Instance().Reset();
  ShowText(CountDown, false);
}

// ---- The game root ----

void MainManager::Describe(platform::Type<MainManager>& type) {
  type.Field("DeathGameObject", &MainManager::DeathGameObject)
      .Field("Levels", &MainManager::Levels)
      .Field("MainUI", &MainManager::mainUI)
      .Field("MainUIBGM", &MainManager::MainUIBGM)
      .Field("GameBGM", &MainManager::GameBGM)
      .Field("victoryBGM", &MainManager::victoryBGM)
      .Field("FailedEffect", &MainManager::FailedEffect)
      .Field("SucceedEffect", &MainManager::SucceedEffect)
      .Field("ClickEffect", &MainManager::ClickEffect)
      .Field("backgroundColor", &MainManager::backgroundColor)
      .Field("LightMaterial", &MainManager::LightMaterial);
}

MainManager* MainManager::Instance() { return g_scene->main.Get(); }
void MainManager::ClearInstance() { g_scene->main.Reset(); }

void MainManager::OnCreate() {
  // Registered before anything else, so Instance finds the new root from here on.
  g_scene->main = this;
  auto& cameraObject = platform::SceneObject::Create("Camera", &Owner().Transform());
  cameraObject.Transform().SetLocalPosition({0, 0, -10});
  auto& camera = cameraObject.AddComponent<platform::Camera>();
  camera.orthographic = true;
  camera.nearClipPlane = kNearClip;
  camera.backgroundColor = backgroundColor;
  // The view grows with the height-to-width ratio. A 1080 by 1920 screen gives 1.78, where integer
  // division would give 1; the lower bound of 1 avoids dividing by a zero width.
  camera.orthographicSize = static_cast<float>(platform::Screen::Height()) /
                                static_cast<float>(std::max(1, platform::Screen::Width())) * kCameraHeightScale +
                            kCameraHeightOffset;
  mainCamera = &camera;
  auto& bgm = Owner().AddComponent<platform::AudioSource>();
  bgm.loop = true;
  // PlayBgm goes through this handle, so it must be set before the first track is started.
  BGM = &bgm;
  PlayBgm(MainUIBGM.Get());
  // A second source for effects: PlayClickAudio replaces the clip on it, which on the music source
  // would cut off the track.
  auto& effect = Owner().AddComponent<platform::AudioSource>();
  effect.maxDistance = kEffectMaxDistance;
  Effect = &effect;
  // Parent of the line, the projectiles and the death effect, so they are destroyed along with the
  // root.
  GameRoot = &platform::SceneObject::Create("GameRoot", &Owner().Transform());
}

void MainManager::OnDestroy() {
  // After a reset a newer root may hold the registration already; the old one must not clear it
  // when it goes.
  if (g_scene->main.Get() == this) g_scene->main.Reset();
}

void MainManager::OnFrame() {
  // Negative means no return is pending. Failed sets the delay, and the value goes back to -1
  // before BackHome runs, so one failure sends the event once.
  if (backHomeIn_ < 0) return;
  backHomeIn_ -= platform::Time::Delta();
  if (backHomeIn_ > 0) return;
  backHomeIn_ = -1;
  BackHome();
}

void MainManager::PlayBgm(platform::AudioClip* clip) {
  platform::AudioSource* source = BGM.Get();
  // Without a clip the current track simply goes on.
  if (!source || !clip) return;
  source->clip = clip;
  source->Play();
}

void MainManager::LevelStart() {
  // The level's flow and the line's body start inside this dispatch, while GameStart is still
  // false. Setting the flag afterwards is what stops DrawLineView from taking another stroke.
  EventManager::DispatchEvent(kGameStartEvent);
  GameStart = true;
  if (MainUI* ui = mainUI.Get()) ShowText(ui->CountDown, true);
}

void MainManager::Succeed() {
  if (platform::AudioSource* effect = Effect.Get(); effect && SucceedEffect) effect->PlayOneShot(*SucceedEffect);
  PlayBgm(victoryBGM.Get());
  mqKRTHuoChaiRenEnter::Instance().Finish();
}

void MainManager::Failed() {
  // The failure is reported now; OnFrame sends BackHome when the delay has run down.
  backHomeIn_ = kBackHomeDelay;
  mqKRTHuoChaiRenEnter::Instance().Fail();
}

void MainManager::BackHome() { EventManager::DispatchEvent("BackHome"); }

void MainManager::CloseLevel() {
  if (MainUI* ui = mainUI.Get()) {
    ShowText(ui->CountDown, false);
    ui->Owner().SetActive(false);
  }
  if (platform::AudioSource* source = BGM.Get(); source && source->Enabled()) PlayBgm(MainUIBGM.Get());
}

void MainManager::DestroyLine() {
  if (platform::SceneObject* line = Line.Get()) platform::SceneObject::Destroy(line);
  // Cleared at once, so the line counts as gone for callers later in the same frame.
  Line.Reset();
}

void MainManager::PlayClickAudio() {
  platform::AudioSource* effect = Effect.Get();
  if (!effect || !effect->Enabled() || !ClickEffect) return;
  effect->clip = ClickEffect;
  effect->Play();
}

void MainManager::SpawnDeathEffect(platform::Vector3 position, float life) {
  // At most one effect exists at a time; the old one goes even when there is no template for a new
  // one.
  if (platform::SceneObject* old = deathEffect.Get()) platform::SceneObject::Destroy(old);
  platform::SceneObject* source = DeathGameObject.Get();
  if (!source) return;
  platform::Transform* parent = GameRoot ? &GameRoot->Transform() : nullptr;
  platform::SceneObject& made = platform::SceneObject::Clone(*source, parent);
  made.Transform().SetPosition(position);
  made.Transform().SetRotation(platform::IdentityQuaternion());
  made.SetActive(true);
  deathEffect = &made;
  // Removed after `life` seconds without further calls.
  platform::SceneObject::Destroy(&made, life);
}

// The first call creates the manager and reads the file, which can also write a default record.
// Later calls on this root reuse the record in memory.
DataManager& MainManager::Data() {
  if (!data_) {
    data_ = std::make_unique<DataManager>();
    data_->Initialize();
  }
  return *data_;
}

void MainManager::ChangeLight() {
  // The switch starts off on each root, so the first press turns it on whatever the loaded record
  // says. The lambda may hold `this` because it is called before ChangeLight returns.
  light_.ChangeLight(Data(), [this] { PlayClickAudio(); });
  bLight = light_.bLight;
}

// ---- Screens ----

namespace {

void Bind(const platform::Handle<platform::Button>& button, std::function<void()> action) {
  if (platform::Button* b = button.Get()) b->onClick.Add(std::move(action));
}
void Click() {
  if (MainManager* main = MainManager::Instance()) main->PlayClickAudio();
}
void Hide(platform::Component& screen) { screen.Owner().SetActive(false); }
// Level::OnFrame reads this flag and closes its flow, so an open end screen also stops the
// countdown.
void SetLevelOver() {
  if (MainManager* main = MainManager::Instance()) main->LevelIsOver = true;
}

}  // namespace

void StartUI::Describe(platform::Type<StartUI>& type) {
  type.Field("startButton", &StartUI::startButton).Field("chooseButton", &StartUI::chooseButton);
}
void StartUI::OnFirstFrame() {
  // Button handlers keep a handle instead of `this`, so a click after the screen is destroyed does
  // nothing. The other screens follow the same pattern.
  platform::Handle<StartUI> self(this);
  Bind(startButton, [self] {
    Click();
    if (StartUI* s = self.Get()) s->StartGame();
  });
  Bind(chooseButton, [self] {
    Click();
    if (StartUI* s = self.Get()) s->ChooseLevel();
  });
}
void StartUI::StartGame() {
  Hide(*this);
  if (MainManager* main = MainManager::Instance(); main && main->mainUI) main->mainUI->Owner().SetActive(true);
}
void StartUI::ChooseLevel() { Hide(*this); }

void ChooseLevelUIView::Describe(platform::Type<ChooseLevelUIView>& type) {
  type.Field("levelItem", &ChooseLevelUIView::levelItem)
      .Field("levelRoot", &ChooseLevelUIView::levelRoot)
      .Field("passed", &ChooseLevelUIView::passed)
      .Field("backButton", &ChooseLevelUIView::backButton);
}
void ChooseLevelUIView::OnFirstFrame() {
  platform::Handle<ChooseLevelUIView> self(this);
  Bind(backButton, [self] {
    Click();
    if (ChooseLevelUIView* s = self.Get()) s->BackToStart();
  });
}
void ChooseLevelUIView::BackToStart() { Hide(*this); }

// Runs each time the list is shown, so the buttons follow the current number of level records.
void ChooseLevelUIView::OnEnable() {
  MainManager* main = MainManager::Instance();
  platform::SceneObject* item = levelItem.Get();
  // Without the template RefreshButton would return early as well; the flag tells it so.
  list.hasLevelItem = item != nullptr;
  if (!item || !main || !main->Levels) return;
  platform::Handle<ChooseLevelUIView> self(this);
  list.RefreshButton(main->Levels->Count(), main->Data(), Click, [self] {
    if (ChooseLevelUIView* s = self.Get()) Hide(*s);
  });
  for (std::size_t i = 0; i < list.buttons.size(); ++i) ShowButton(ButtonObject(i, *item), list.buttons[i], i);
}

// Reuses the child at this position, otherwise clones the template beside itself. With two
// children and five records, 0 and 1 are reused and 2 to 4 are cloned. The clones are found again
// at the next showing only if the template sits under levelRoot.
platform::SceneObject& ChooseLevelUIView::ButtonObject(std::size_t index, platform::SceneObject& item) {
  if (platform::SceneObject* root = levelRoot.Get(); root && index < root->Transform().ChildCount()) {
    return root->Transform().GetChild(index).Owner();
  }
  return platform::SceneObject::Clone(item, item.Transform().Parent());
}

void ChooseLevelUIView::ShowButton(platform::SceneObject& object, const LevelButton& button, std::size_t index) {
  object.SetActive(true);
  platform::Transform& t = object.Transform();
  if (t.ChildCount() > 0) {
    if (auto* label = t.GetChild(0).Owner().GetComponentInChildren<platform::Text>(true)) label->text = button.label;
  }
  if (auto* b = object.GetComponent<platform::Button>()) {
    // The object may be left from an earlier showing; without clearing, its old handlers would run
    // along with the new one.
    b->onClick.Clear();
    platform::Handle<ChooseLevelUIView> self(this);
    // The action is looked up by index at the click, so it comes from the list as it stands then,
    // and a list without that index is ignored.
    b->onClick.Add([self, index] {
      ChooseLevelUIView* s = self.Get();
      if (s && index < s->list.buttons.size() && s->list.buttons[index].onClick) s->list.buttons[index].onClick();
    });
  }
  if (auto* image = object.GetComponent<platform::Image>(); image && button.passedSprite) image->sprite = passed;
  for (const auto& [name, shown] : {std::pair{"duihao", button.tickShown}, std::pair{"xin", button.heartShown}}) {
    // A button without a child of that name is left as it is.
    if (platform::Transform* child = t.Find(name)) child->Owner().SetActive(shown);
  }
}

void FailedUI::Describe(platform::Type<FailedUI>& type) {
  type.Field("tryAgainButton", &FailedUI::tryAgainButton).Field("chooseButton", &FailedUI::chooseButton);
}
void FailedUI::OnEnable() { SetLevelOver(); }
void FailedUI::OnFirstFrame() {
  platform::Handle<FailedUI> self(this);
  Bind(tryAgainButton, [self] {
    if (FailedUI* s = self.Get()) s->TryAgain();
  });
  Bind(chooseButton, [self] {
    Click();
    if (FailedUI* s = self.Get()) s->OpenChooseLevel();
  });
}
void FailedUI::TryAgain() {
  // Before Reset, for the same reason as in MainUI::Reset: the root can no longer be found
  // afterwards.
  Click();
  mqKRTHuoChaiRenEnter::Instance().Reset();
  Hide(*this);
}
void FailedUI::OpenChooseLevel() {
  if (MainManager* main = MainManager::Instance()) main->BackHome();
  Hide(*this);
}

void SucceedUI::Describe(platform::Type<SucceedUI>& type) {
  type.Field("nextButton", &SucceedUI::nextButton).Field("chooseButton", &SucceedUI::chooseButton);
}
void SucceedUI::OnEnable() { SetLevelOver(); }
void SucceedUI::OnFirstFrame() {
  platform::Handle<SucceedUI> self(this);
  Bind(nextButton, [self] {
    Click();
    if (SucceedUI* s = self.Get()) s->NextLevel();
  });
  Bind(chooseButton, [self] {
    Click();
    if (SucceedUI* s = self.Get()) s->OpenChooseLevel();
  });
}
void SucceedUI::NextLevel() { Hide(*this); }
void SucceedUI::OpenChooseLevel() {
  if (MainManager* main = MainManager::Instance()) main->BackHome();
  Hide(*this);
}

// The parameters are taken by value so that they live in the coroutine across the wait; a
// reference could outlast the caller's object.
platform::Task<> FunctionLibrary::WaitSecondToDo(std::function<void()> action, float seconds) {
  co_await platform::WaitSeconds(seconds);
  if (action) action();
}

void luminous::OnFirstFrame() {
  auto* renderer = Owner().GetComponent<platform::Renderer>();
  MainManager* main = MainManager::Instance();
  if (!renderer) return;
  // The shared material has to be in place before the instance is requested, so that the colour is
  // set on the instance that belongs to it.
  if (main && main->LightMaterial) renderer->material = main->LightMaterial;
  if (platform::Material* own = renderer->InstanceMaterial()) own->SetColor(kColorProperty, TargetColor);
}

// ---- The level ----

Level* Level::Current() { return g_scene->level.Get(); }

void Level::OnCreate() { g_scene->level = this; }

void Level::ResetLevel() {
  // The old root still exists until the reload completes. Dropping its registration makes the new
  // level's first frame create a root of its own instead of using one about to be destroyed.
  MainManager::ClearInstance();
  if (ResetCallBack) ResetCallBack();
}

void Level::OnFirstFrame() {
  if (!MainManager::Instance()) {
    // Made as a child of the level, so destroying the level takes the root too. Its OnCreate
    // registers it, which is why Instance is asked again below.
    if (platform::Template* main = Main.Get()) main->Instantiate(&Owner().Transform());
  }
  MainManager* main = MainManager::Instance();
  mqKRTHuoChaiRenEnter& entry = mqKRTHuoChaiRenEnter::Instance();
  // Also set here, so that Reset and Close reach a level that did not come through OnLoaded.
  entry._levelObject = &Owner();
  if (main && main->Levels) _levelStruct = main->Levels->GetLevelStruct(levelId);
  platform::Handle<Level> self(this);
  // The deathEffect hook stays empty, which LevelFlow allows; sound and effect of a death come
  // from CollisionToEndView::Touch. The hooks look up the root when they run, since it can change
  // or go in the meantime.
  LevelFlow::Hooks hooks;
  // Running out of time goes straight to the entry, without the root's success music or its
  // delayed return home.
  hooks.finish = [](bool win) {
    mqKRTHuoChaiRenEnter& game = mqKRTHuoChaiRenEnter::Instance();
    if (win) {
      game.Finish();
    } else {
      game.Fail();
    }
  };
  hooks.succeed = [] {
    if (MainManager* m = MainManager::Instance()) {
      m->Succeed();
    } else {
      // Without a root the result still reaches the entry.
      mqKRTHuoChaiRenEnter::Instance().Finish();
    }
  };
  hooks.failed = [] {
    if (MainManager* m = MainManager::Instance()) {
      m->Failed();
    } else {
      mqKRTHuoChaiRenEnter::Instance().Fail();
    }
  };
  hooks.countdownText = [](bool shown, std::int32_t value) {
    MainManager* m = MainManager::Instance();
    MainUI* ui = m ? m->mainUI.Get() : nullptr;
    if (!ui) return;
    ShowText(ui->CountDown, shown);
    if (shown) SetText(ui->CountDown, std::to_string(value));
  };
  // Built before the start event is subscribed, and needed by the watchers, which take it from the
  // level in their own first frame.
  flow_ = std::make_unique<LevelFlow>(_levelStruct.CountDown, _levelStruct.NextLevelOrOver, std::move(hooks));
  if (main) {
    if (MainUI* ui = main->mainUI.Get()) {
      ui->Owner().SetActive(true);
      SetText(ui->LevelDescription, _levelStruct.LevelDescription);
      SetText(ui->LevelIndex, kLevelText + std::to_string(entry.NowLevelID));
      ShowText(ui->CountDown, false);
    }
    // A root kept from an earlier level still carries that run's state. A leftover GameStart would
    // refuse the stroke, and a leftover LevelIsOver would close the new flow on its first frame.
    main->DestroyLine();
    main->GameStart = false;
    main->LevelIsOver = false;
    // The track is changed only if another one is set, so it does not start over with each level.
    if (main->BGM && main->BGM->clip.Get() != main->GameBGM.Get()) main->PlayBgm(main->GameBGM.Get());
  }
  EventManager::AddEvent(kGameStartEvent, platform::Bind(this, &Level::LevelStart));
}

void Level::LevelStart() {
  if (flow_) flow_->LevelStart();
}

void Level::OnFrame() {
  if (!flow_) return;
  // The flow advances before the flags are exchanged, so an end reached in this frame shows on the
  // root at once.
  flow_->Update(platform::Time::Delta());
  if (MainManager* main = MainManager::Instance()) {
    // The flag travels both ways: an end screen closes the flow, and a goal, death or timeout
    // marks the root. The flow has no way back to open, so neither side can undo the other.
    if (main->LevelIsOver) flow_->SetOver();
    main->LevelIsOver = flow_->LevelIsOver;
  }
}

void Level::OnDestroy() {
  EventManager::RemoveEvent(kGameStartEvent, platform::Bind(this, &Level::LevelStart));
  // A replacement level may have registered already and must keep its place.
  if (g_scene->level.Get() == this) g_scene->level.Reset();
}

// ---- The stroke ----

void DrawLineView::Describe(platform::Type<DrawLineView>& type) {
  type.Field("LinePrefab", &DrawLineView::LinePrefab)
      .Field("Distance", &DrawLineView::Distance)
      .Field("width", &DrawLineView::width)
      .Field("maxIndex", &DrawLineView::maxIndex)
      .Field("blockMask", &DrawLineView::blockMask)
      .Field("lineColor", &DrawLineView::lineColor)
      .Field("bodyType", &DrawLineView::bodyType)
      .Field("material", &DrawLineView::material);
}

void DrawLineView::OnFirstFrame() {
  platform::Handle<DrawLineView> self(this);
  DrawLine::Services services;
  services.screenToWorld = [](platform::Vector2 screen) {
    MainManager* main = MainManager::Instance();
    platform::Camera* camera = main ? main->mainCamera.Get() : nullptr;
    // Without a camera, pixels are passed through as world units.
    if (!camera) return platform::Vector3{screen.x, screen.y, 0};
    platform::Vector3 world = camera->ScreenToWorldPoint({screen.x, screen.y, 0});
    // Puts all points of the stroke in the plane z = 0.
    world.z = 0;
    return world;
  };
  services.blocked = [self](platform::Vector2 from, platform::Vector2 to) {
    DrawLineView* view = self.Get();
    // Clears the line layer's bit: layer 2 is bit value 4, so a mask of 7 becomes 3.
    return view && platform::Physics2D::Linecast(from, to, view->blockMask & ~(1u << kLineLayer)).has_value();
  };
  services.IsPointerOverGameObject = [](platform::Vector2) { return platform::EventSystem::IsPointerOverUI(); };
  // Replaces both halves of the line: the rule object in line_, to which DrawLine keeps a pointer
  // until the next stroke, and the scene object held by the root.
  services.SpawnLine = [self]() -> mq::KRTHuoChaiRen::Line& {
    DrawLineView* view = self.Get();
    MainManager* main = MainManager::Instance();
    if (main) main->DestroyLine();
    view->line_ = std::make_unique<mq::KRTHuoChaiRen::Line>(view->width, view->maxIndex);
    // Nothing of the new line is on screen yet, so Sync must see its first point as a change.
    view->shown_ = 0;
    platform::Transform* parent = main && main->GameRoot ? &main->GameRoot->Transform() : nullptr;
    const platform::Template* prefab = view->LinePrefab.Get();
    platform::SceneObject& object =
        prefab ? prefab->Instantiate(parent) : platform::SceneObject::Create("Line", parent);
    object.SetLayer(kLineLayer);
    auto& renderer = Ensure<platform::LineRenderer>(object);
    // Points are read relative to the line object, so the drawing moves with the body once physics
    // runs. They are recorded as world positions, which fits only while the object sits at the
    // origin without rotation or scale.
    renderer.useWorldSpace = false;
    renderer.SetWidth(view->width, view->width);
    renderer.widthMultiplier = 1;
    auto& body = Ensure<platform::Rigidbody2D>(object);
    // A prefab keeps its own colours, material and body type; the view's settings apply only to a
    // line made from nothing.
    if (!prefab) {
      renderer.SetColors(view->lineColor, view->lineColor);
      if (view->material) renderer.material = view->material;
      body.bodyType = static_cast<platform::RigidbodyType2D>(view->bodyType);
    }
    Ensure<platform::EdgeCollider2D>(object).SetEdgeRadius(view->line_->EdgeRadius());
    // Held still while being drawn; GameStart turns it on.
    body.simulated = false;
    if (main) main->Line = &object;
    return *view->line_;
  };
  services.levelStart = [] {
    if (MainManager* main = MainManager::Instance()) main->LevelStart();
  };
  // Distance is copied into the rules here, so changing the view's field later has no effect on
  // them.
  draw_ = std::make_unique<DrawLine>(Distance, std::move(services));
  EventManager::AddEvent(kGameStartEvent, platform::Bind(this, &DrawLineView::GameStart));
}

void DrawLineView::OnFrame() {
  if (!draw_) return;
  MainManager* main = MainManager::Instance();
  // A missing root counts as started, so no stroke is taken without one.
  const bool started = main == nullptr || main->GameStart;
  const Pointer pointer = PrimaryPointer();
  draw_->Update(started, pointer.down, pointer.held, pointer.up, pointer.position);
  Sync();
}

// Copies new points from line_ to the scene object, and returns at once while the count is
// unchanged.
void DrawLineView::Sync() {
  MainManager* main = MainManager::Instance();
  platform::SceneObject* object = main ? main->Line.Get() : nullptr;
  if (!object || !line_ || line_->Count() == shown_) return;
  shown_ = line_->Count();
  if (auto* renderer = object->GetComponent<platform::LineRenderer>()) renderer->SetPositions(line_->Points());
  if (auto* edge = object->GetComponent<platform::EdgeCollider2D>()) edge->SetPoints(line_->EdgePoints());
  const auto& circles = line_->Circles();
  // Positions and edge are replaced whole, but circles are only added: with three present and five
  // points, just 3 and 4 are made. Circles that a prefab brings along would be counted as points.
  const std::size_t have = object->GetComponents<platform::CircleCollider2D>().size();
  for (std::size_t i = have; i < circles.size(); ++i) {
    auto& circle = object->AddComponent<platform::CircleCollider2D>();
    circle.radius = circles[i].radius;
    circle.offset = circles[i].centre;
  }
}

void DrawLineView::GameStart() {
  // The start event fires inside DrawLine::Update, before OnFrame reaches its own Sync. Without
  // this call a point taken in the release frame would be missing from the colliders when physics
  // begins.
  Sync();
  MainManager* main = MainManager::Instance();
  platform::SceneObject* object = main ? main->Line.Get() : nullptr;
  if (!object) return;
  if (line_) line_->GameStart();
  if (auto* body = object->GetComponent<platform::Rigidbody2D>()) body->simulated = true;
}

void DrawLineView::OnDestroy() {
  // draw_ is set just before the subscription, so its presence tells that there is one to remove.
  if (draw_) EventManager::RemoveEvent(kGameStartEvent, platform::Bind(this, &DrawLineView::GameStart));
}

// ---- Goal and death ----

void CollisionToEndView::Describe(platform::Type<CollisionToEndView>& type) {
  type.Field("isOverOrNext", &CollisionToEndView::isOverOrNext)
      .Field("includeLine", &CollisionToEndView::includeLine)
      .Field("Collisions", &CollisionToEndView::Collisions);
}

void CollisionToEndView::OnFirstFrame() {
  Level* level = Owner().GetComponentInParent<Level>();
  if (!level) level = Level::Current();
  // The flow is made in the level's first frame, which has to come before this one. Without it the
  // watcher stays unset and Touch ignores contacts.
  if (!level || !level->flow()) return;
  // The watcher keeps a reference to the flow, so it must not be used after the level is gone.
  watcher_ = std::make_unique<CollisionToEnd>(*level->flow(), isOverOrNext, includeLine);
  for (const auto& object : Collisions) {
    if (object) watcher_->AddCollision(reinterpret_cast<std::uintptr_t>(object.Get()));
  }
}

void CollisionToEndView::AddCollision(platform::SceneObject& object) {
  // Before the watcher exists, only this list takes the object and OnFirstFrame passes it on;
  // afterwards both take it. Either way the watcher gets it once.
  Collisions.emplace_back(&object);
  if (watcher_) watcher_->AddCollision(reinterpret_cast<std::uintptr_t>(&object));
}

void CollisionToEndView::OnCollisionEnter2D(const platform::Collision& c) {
  if (c.collider) Touch(c.collider->Owner());
}

void CollisionToEndView::Touch(platform::SceneObject& other) {
  if (!watcher_) return;
  // Compared with the state after the contact, so that sound and effect play just for the touch
  // that ended the level.
  const bool wasFired = watcher_->fired;
  MainManager* main = MainManager::Instance();
  platform::SceneObject* line = main ? main->Line.Get() : nullptr;
  // Objects are compared by address, and a missing line becomes 0, which OnContact leaves out.
  watcher_->OnContact(reinterpret_cast<std::uintptr_t>(&other), reinterpret_cast<std::uintptr_t>(line));
  if (wasFired || !watcher_->fired || !isOverOrNext || !main) return;
  if (platform::AudioSource* effect = main->Effect.Get(); effect && main->FailedEffect) {
    effect->PlayOneShot(*main->FailedEffect);
  }
  // Lives as long as the flow waits before reporting the death, one second.
  main->SpawnDeathEffect(Owner().Transform().Position(), LevelFlow::kDeathReport);
}

void CollisionToEndView::OnFrame() {
  // ChangeLevel only marks the object during the contact; it is switched off here, after Touch has
  // used its position for the effect.
  if (watcher_ && watcher_->hidden) Owner().SetActive(false);
}

HRX_REGISTER(mqKRTHuoChaiRenEnter);
HRX_REGISTER(LevelData);
HRX_REGISTER(MainUI);
HRX_REGISTER(MainManager);
HRX_REGISTER(Level);
HRX_REGISTER(DrawLineView);
HRX_REGISTER(CollisionToEndView);
HRX_REGISTER(StartUI);
HRX_REGISTER(ChooseLevelUIView);
HRX_REGISTER(FailedUI);
HRX_REGISTER(SucceedUI);
HRX_REGISTER(luminous);

}  // namespace mq::KRTHuoChaiRen
