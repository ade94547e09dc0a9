/*
 * Drives one level of the shooter from load to result. Init places the level; the LevelPut and
 * EnemyPut markers in it then ask the controller for the gun and the enemies, and GameStart fills
 * the counters once the gun stands. Presses and damage reach the controller as events, while
 * boards poll the gun's position every frame and call GameSuccess or GameFail directly. Both
 * endings pass through gameFlag, so the first one reached decides the level. Delayed steps go
 * through Later and find the controller again by handle, since it may be gone by then.
 */
#include "minigames/action/gunflip/level_controller.h"

#include <algorithm>
#include <cmath>

#include "minigames/action/gunflip/body_ops.h"
#include "minigames/action/gunflip/enemy.h"
#include "minigames/action/gunflip/entry.h"
#include "minigames/action/gunflip/event_mgr.h"
#include "minigames/action/gunflip/follow_camera.h"
#include "minigames/action/gunflip/game_data.h"
#include "minigames/action/gunflip/hud.h"
#include "minigames/action/gunflip/sound_manager.h"
#include "minigames/action/gunflip/weapon_fire.h"
#include "platform/anim/animator.h"
#include "platform/core/console.h"
#include "platform/core/run_local.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/display.h"
#include "platform/render/particle_system.h"
#include "platform/render/renderers.h"
#include "platform/scene/frame_loop.h"
#include "platform/tween/tween.h"

namespace mq::ZedozeVezu {
namespace {

// Holds the controller that _ins() hands out. OnCreate fills it only when it is empty, and
// OnDestroy clears it only for the controller that holds it.
platform::RunLocal<platform::Handle<VavoreDaviZizuvAzezo>> g_controller;

constexpr float kReloadTimeScale = 0.4f;
constexpr float kReloadSeconds = 0.2f;  // game time: 0.5 s of real time at 0.4
constexpr float kFailDelay = 1;
constexpr float kClearShown = 2;
constexpr platform::Color kMaskOn{0.15f, 0.15f, 0.15f, 0.95f};
constexpr platform::Color kMaskOff{0.15f, 0.15f, 0.15f, 0};

// Null when there is no mask object or no renderer on it, which MaskOperation takes as nothing to
// do.
platform::Renderer* MaskRenderer(platform::SceneObject* mask) {
  return mask ? mask->GetComponentInChildren<platform::Renderer>(true) : nullptr;
}

void SetActive(const platform::Handle<platform::SceneObject>& object, bool active) {
  if (platform::SceneObject* o = object.Get()) o->SetActive(active);
}

// The text of the first UI text on the object or below it.
platform::Text* FirstText(platform::SceneObject& object) { return object.GetComponentInChildren<platform::Text>(true); }

}  // namespace

// Lists the fields by name. The ones left out are filled in code: putTrans by LevelPut, Gun and
// gunDefaultMat by InitGun, bulletCount and gunHp by GameStart.
void VavoreDaviZizuvAzezo::Describe(platform::Type<VavoreDaviZizuvAzezo>& type) {
  type.Field("levelParent", &VavoreDaviZizuvAzezo::levelParent)
      .Field("levelTitle", &VavoreDaviZizuvAzezo::levelTitle)
      .Field("tempMainCamera", &VavoreDaviZizuvAzezo::tempMainCamera)
      .Field("tempCamera", &VavoreDaviZizuvAzezo::tempCamera)
      .Field("tempCanvas", &VavoreDaviZizuvAzezo::tempCanvas)
      .Field("guideTrans", &VavoreDaviZizuvAzezo::guideTrans)
      .Field("gunUI", &VavoreDaviZizuvAzezo::gunUI)
      .Field("startTip", &VavoreDaviZizuvAzezo::startTip)
      .Field("blackMask", &VavoreDaviZizuvAzezo::blackMask)
      .Field("winEffect", &VavoreDaviZizuvAzezo::winEffect)
      .Field("addBloodMask", &VavoreDaviZizuvAzezo::addBloodMask)
      .Field("gunHurtMat", &VavoreDaviZizuvAzezo::gunHurtMat)
      .Field("gunAddMat", &VavoreDaviZizuvAzezo::gunAddMat)
      .Field("locateImgList", &VavoreDaviZizuvAzezo::locateImgList)
      .Field("tipTemplate", &VavoreDaviZizuvAzezo::tipTemplate)
      .Field("launchEffect", &VavoreDaviZizuvAzezo::launchEffect)
      .Field("shellTemplate", &VavoreDaviZizuvAzezo::shellTemplate)
      .Field("enemyBullet", &VavoreDaviZizuvAzezo::enemyBullet)
      .Field("explosionEffect", &VavoreDaviZizuvAzezo::explosionEffect)
      .Field("attackPeopleEffect", &VavoreDaviZizuvAzezo::attackPeopleEffect)
      .Field("attackWallEffect", &VavoreDaviZizuvAzezo::attackWallEffect)
      .Field("attackOtherEffect", &VavoreDaviZizuvAzezo::attackOtherEffect)
      .Field("windEffect", &VavoreDaviZizuvAzezo::windEffect)
      .Field("explosionPutEffect", &VavoreDaviZizuvAzezo::explosionPutEffect);
}

// Null before a controller is created and after it is destroyed, so callers test the result.
VavoreDaviZizuvAzezo* VavoreDaviZizuvAzezo::_ins() { return g_controller->Get(); }

// The call is tied to this controller as its target, so the Kill in OnDestroy drops it if it is
// still waiting. The delay runs in game time and stretches while the time scale is below 1.
void VavoreDaviZizuvAzezo::Later(float seconds, std::function<void()> call) {
  platform::Tweens::DelayedCall(seconds, std::move(call)).SetTarget(platform::Handle<platform::Object>(this));
}

// ---- set-up and tear-down ----

void VavoreDaviZizuvAzezo::OnCreate() {
  platform::Time::SetScale(1);
  if (!g_controller->Get()) *g_controller = this;
  // The handlers capture a handle instead of `this`, so an event that arrives after the controller
  // has gone finds null and does nothing.
  const platform::Handle<VavoreDaviZizuvAzezo> self(this);
  EventMgr::RegisterEvent(EventName(EventEnum::ClickFire), [self](const EventArgs*) {
    if (auto* live = self.Get()) live->ClickFire();
    return platform::Value();
  });
  EventMgr::RegisterEvent(EventName(EventEnum::TriggerGun), [self](const EventArgs* args) {
    auto* live = self.Get();
    // The hit-point change must come as a 64-bit integer in the first argument. An event with no
    // arguments or another type is ignored.
    if (live && args && !args->empty() && (*args)[0].Is<std::int64_t>()) {
      live->TriggerGun(static_cast<std::int32_t>((*args)[0].As<std::int64_t>()));
    }
    return platform::Value();
  });
  // Both flags are read before they are overwritten below, because OnDestroy puts these exact
  // values back for whatever runs after the game.
  savedIgnore1314_ = platform::Physics::GetIgnoreLayerCollision(kLayerA, kLayerB);
  savedIgnore1313_ = platform::Physics::GetIgnoreLayerCollision(kLayerA, kLayerA);
  platform::Physics::IgnoreLayerCollision(kLayerA, kLayerB, true);
  platform::Physics::IgnoreLayerCollision(kLayerA, kLayerA, true);
  savedGravity_ = platform::Physics::Gravity();
  platform::Physics::SetGravity({0, -15, 0});
}

void VavoreDaviZizuvAzezo::OnDestroy() {
  platform::Time::SetScale(1);
  // Drops the waiting Later calls. The mask and heal tweens have other targets, and their setters
  // test their own handles.
  platform::Tweens::Kill(*this);
  platform::Physics::IgnoreLayerCollision(kLayerA, kLayerB, savedIgnore1314_);
  platform::Physics::IgnoreLayerCollision(kLayerA, kLayerA, savedIgnore1313_);
  platform::Physics::SetGravity(savedGravity_);
  // Empties the whole registry, not just the two handlers that OnCreate added.
  EventMgr::DelEventAll();
  if (g_controller->Get() == this) g_controller->Reset();
}

// The loader and GunId must be in place before the level's markers run their first frame, since
// LevelPut passes GunId to InitGun and InitGun needs the loader. If the level template gives no
// object, the rest of the set-up still goes on.
void VavoreDaviZizuvAzezo::Init(std::int32_t id, MiniGameCommon::ActionTable table, platform::Object* levelTemplate,
                                Loader hostLoader) {
  loader = std::move(hostLoader);
  btnNames = std::move(table);
  levelId = id;
  platform::Transform* parent = levelParent ? &levelParent->Transform() : &Transform();
  if (platform::SceneObject* level = InstantiateLoaded(levelTemplate, parent)) {
    level->Transform().SetLocalPosition({0, 0, 0});
    tempLevelObj = level;
  }
  if (levelTitle) levelTitle->SetText(std::to_string(levelId));
  // Without a row for the level, GunId keeps its default of 1.
  if (auto row = GameData::Row(levelId)) GunId = row->GunId;
  const platform::Handle<VavoreDaviZizuvAzezo> self(this);
  // The lists are gathered a second later, because the markers make the enemies only after the
  // level has been placed.
  Later(1, [self] {
    if (auto* live = self.Get()) live->DelaySet();
  });
  if (levelId <= 2) ShowGuide();
  FitCamera();
}

// Keeps the visible width of a 750 by 1334 layout on taller screens by enlarging the view. At 1080
// by 2400 the reference is 2400 * 750 / 1080 = 1666.7, so the size grows by 1666.7 / 1334, about
// 1.25. Screens of that shape or wider keep a factor of 1. The size is multiplied in place, so a
// second call would enlarge it again.
void VavoreDaviZizuvAzezo::FitCamera() {
  if (!tempMainCamera) return;
  const double h = platform::Screen::Height();
  const double w = platform::Screen::Width();
  double reference = 1334;
  if (w > 0 && h * 750 > w * 1334) reference = h * 750 / w;
  tempMainCamera->orthographicSize = static_cast<float>(tempMainCamera->orthographicSize * (reference / 1334));
  // This is the fitted size, not the one the camera was set up with.
  originOrthographicSize = tempMainCamera->orthographicSize;
}

void VavoreDaviZizuvAzezo::ShowGuide() { SetActive(guideTrans, true); }
void VavoreDaviZizuvAzezo::HideGuide() { SetActive(guideTrans, false); }

// Rebuilds the lists from what stands in the scene at this moment, so a repeated call leaves no
// duplicates. Enemies and direction zones are sought under levelParent, boards only in the level
// object itself.
void VavoreDaviZizuvAzezo::DelaySet() {
  enemyList.clear();
  directionList.clear();
  boardList.clear();
  if (levelParent) {
    for (Enemy* enemy : levelParent->GetComponentsInChildren<Enemy>()) enemyList.emplace_back(enemy);
    for (Direction* zone : levelParent->GetComponentsInChildren<Direction>()) directionList.emplace_back(zone);
  }
  if (tempLevelObj) {
    for (Board* board : tempLevelObj->GetComponentsInChildren<Board>()) boardList.emplace_back(board);
  }
}

// ---- gun and enemy loading ----

void VavoreDaviZizuvAzezo::InitGun(std::int32_t gunTier, platform::Vector3 position) {
  // Several tiers share a model: 1, 3 and 5 use gun1, 2 and 4 use gun2. Any other tier keeps its
  // own number, so 6 asks for gun6.
  std::int32_t model = gunTier;
  if (gunTier == 1 || gunTier == 3 || gunTier == 5) model = 1;
  if (gunTier == 2 || gunTier == 4) model = 2;
  if (!loader) return;
  const platform::Handle<VavoreDaviZizuvAzezo> self(this);
  loader("raruzadevi/zedozevezu/art/prefabs/gun" + std::to_string(model) + ".prefab",
         [self, position](platform::Object* loaded) {
           VavoreDaviZizuvAzezo* live = self.Get();
           if (!live) return;
           platform::Transform* parent = live->levelParent ? &live->levelParent->Transform() : &live->Transform();
           platform::SceneObject* gun = InstantiateLoaded(loaded, parent);
           // Without a gun GameStart is not reached, so the ammunition counters stay unset.
           if (!gun) {
             platform::Console::Error("ZedozeVezu: no gun template");
             return;
           }
           // The instance takes the template's name, unless that is empty.
           if (loaded) gun->SetName(loaded->Name().empty() ? gun->Name() : loaded->Name());
           gun->Transform().SetPosition(position);
           gun->Transform().SetLocalScale({1, 1, 1});
           live->Gun = gun;
           if (FixedFollowCamera* camera = FixedFollowCamera::_ins()) camera->target = &gun->Transform();
           // Remembers the normal look before any flash can change it. The first piece's material
           // stands for the whole model: GunChangeMaterial puts it back on every piece.
           if (platform::SceneObject* model = live->GunModel(); model && model->Transform().ChildCount() > 0) {
             auto& first = model->Transform().GetChild(0).Owner();
             if (auto* renderer = first.GetComponentInChildren<platform::Renderer>(true)) {
               live->gunDefaultMat = renderer->material;
             }
           }
           // Comes last, when the gun, the camera target and the default material are all set.
           live->GameStart();
         });
}

void VavoreDaviZizuvAzezo::InitEnemy(std::int32_t enemyType, platform::Vector3 position, std::int32_t hp,
                                     std::int32_t lv, platform::Vector2 moveArea,
                                     platform::Handle<platform::SceneObject> destroyBlock) {
  // Types count from 1 while the path table counts from 0: type 4 reads entry 3, boss1. The check
  // keeps the index within the table's six entries.
  if (enemyType < 1 || enemyType > 6) {
    platform::Console::Error("ZedozeVezu: no enemy of type " + std::to_string(enemyType));
    return;
  }
  const std::string path = kEnemyPaths[enemyType - 1];
  const platform::Handle<VavoreDaviZizuvAzezo> self(this);
  // Shared by the cached and the freshly loaded case. It captures everything by value because the
  // loader may call back after InitEnemy has returned.
  auto make = [self, enemyType, position, hp, lv, moveArea, destroyBlock](platform::Object* prototype) {
    VavoreDaviZizuvAzezo* live = self.Get();
    if (!live) return;
    platform::Transform* parent = live->levelParent ? &live->levelParent->Transform() : &live->Transform();
    platform::SceneObject* made = InstantiateLoaded(prototype, parent);
    if (!made) return;
    // Only x and y come from the marker; every enemy is put at the same depth.
    made->Transform().SetPosition({position.x, position.y, -0.04f});
    made->Transform().SetLocalScale({1, 1, 1});
    Enemy* enemy = made->GetComponent<Enemy>();
    // A template without an Enemy component gets one here, so Init can always be called.
    if (!enemy) enemy = &made->AddComponent<Enemy>();
    enemy->Init(lv, hp, moveArea, destroyBlock, enemyType);
  };
  // A handle that has gone dead counts as not loaded, and the template is requested again.
  if (auto it = enemyLoadDic.find(path); it != enemyLoadDic.end() && it->second) {
    make(it->second.Get());
    return;
  }
  if (!loader) return;
  loader(path, [self, path, make](platform::Object* loaded) {
    VavoreDaviZizuvAzezo* live = self.Get();
    // A failed load stores nothing, so the next enemy of this type tries the loader once more.
    if (!live || !loaded) return;
    live->enemyLoadDic[path] = platform::Handle<platform::Object>(loaded);
    make(loaded);
  });
}

// ---- the rules ----

platform::SceneObject* VavoreDaviZizuvAzezo::GunLabel(std::string_view name) const {
  // Finds a HUD part by name under gunUI. Null when the HUD or the part is missing, and callers
  // then skip the label.
  if (!gunUI) return nullptr;
  platform::Transform* found = gunUI->Transform().Find(name);
  return found ? &found->Owner() : nullptr;
}

void VavoreDaviZizuvAzezo::UpdateAmmoText() {
  if (bulletCount) bulletCount->SetText(std::to_string(leftCount) + "/" + std::to_string(totalCount));
}

// The row's total includes the first magazine. With a total of 48 and 16 a magazine, 16 are loaded
// and 32 stay in reserve, shown as "16/32". Without a row the reserve is 0.
void VavoreDaviZizuvAzezo::GameStart() {
  leftCount = perTotalCount;
  const auto row = GameData::Row(levelId);
  totalCount = (row ? row->TotalCount : perTotalCount) - perTotalCount;
  if (gunUI && gunUI->Transform().ChildCount() > 1) {
    bulletCount = FirstText(gunUI->Transform().GetChild(0).Owner());
    gunHp = &gunUI->Transform().GetChild(1).Owner();
  }
  UpdateAmmoText();
}

// Counts one shot. startFlag is set even by a press during a reload, but such a press spends
// nothing. When the magazine runs out, an empty reserve loses the level and anything else starts a
// reload.
void VavoreDaviZizuvAzezo::ClickFire() {
  startFlag = true;
  if (equipFlag) return;
  // The holder goes with the first counted shot; the reset handle makes later shots skip this.
  if (platform::SceneObject* holder = putTrans.Get()) {
    platform::SceneObject::Destroy(holder);
    putTrans.Reset();
  }
  if (startTip && startTip->ActiveSelf()) startTip->SetActive(false);
  --leftCount;
  UpdateAmmoText();
  if (leftCount >= 1) return;
  // Sent whenever the magazine is empty, before it is known whether a reload or the loss follows.
  EventMgr::ExecuteEvent(EventName(EventEnum::AimOver));
  if (totalCount <= 0) {
    // The delay before the loss is reported counts game time, so it should run at full speed.
    platform::Time::SetScale(1);
    platform::Console::Info("ZedozeVezu: the last cartridge is spent");
    GameFail();
    // Further presses then find no handler. The removal happens inside this event's own handler,
    // so the registry has to allow that.
    EventMgr::UnRegisterEvent(EventName(EventEnum::ClickFire));
    return;
  }
  platform::Routines::Start(this, Reload(), "Reload");
}

platform::Task<void> VavoreDaviZizuvAzezo::Reload() {
  // Lets the press that emptied the magazine finish its event before the reload announces itself
  // through Equip.
  co_await platform::NextFrame();
  equipFlag = true;
  EventMgr::ExecuteEvent(EventName(EventEnum::Equip), EventArgs{platform::Value(true)});
  if (platform::SceneObject* label = GunLabel("reload")) label->SetActive(true);
  PlaySound(SoundType::Reload);
  platform::Time::SetScale(kReloadTimeScale);
  const platform::Handle<VavoreDaviZizuvAzezo> self(this);
  Later(kReloadSeconds, [self] {
    if (auto* live = self.Get()) live->DelayEquipOver();
  });
}

// Ends the reload by moving rounds from the reserve into the magazine. It does nothing once the
// level is decided.
void VavoreDaviZizuvAzezo::DelayEquipOver() {
  if (!gameFlag) return;
  // Full speed does not return at once; OnFrame raises the time scale from here.
  slowRecoverEquip = true;
  if (platform::SceneObject* label = GunLabel("reload")) label->SetActive(false);
  equipFlag = false;
  EventMgr::ExecuteEvent(EventName(EventEnum::Equip), EventArgs{platform::Value(false)});
  // A reserve of 20 gives 16 loaded and 4 left; the next reload loads those 4 and leaves 0.
  if (totalCount < perTotalCount) {
    leftCount = totalCount;
    totalCount = 0;
  } else {
    leftCount = perTotalCount;
    totalCount -= perTotalCount;
  }
  // Judged after the refill, so the warning appears as soon as the last magazine goes in, even a
  // full one.
  if (totalCount <= 0) {
    if (platform::SceneObject* label = GunLabel("LowAmmo")) label->SetActive(true);
  }
  if (leftCount < 0) leftCount = 0;
  UpdateAmmoText();
}

// Raises the time scale by addTime every frame after a reload. From 0.4 in steps of 0.05 it needs
// about twelve frames, so the length of the recovery depends on the frame rate.
void VavoreDaviZizuvAzezo::OnFrame() {
  if (!slowRecoverEquip) return;
  const float scale = platform::Time::Scale() + addTime;
  if (scale >= 1) {
    platform::Time::SetScale(1);
    slowRecoverEquip = false;
  } else {
    platform::Time::SetScale(scale);
  }
}

// Applies damage (negative) or healing (zero or more) and caps the result at gunMaxHp. Both flash
// the gun in another material and set a timer that puts the default one back.
void VavoreDaviZizuvAzezo::TriggerGun(std::int32_t change) {
  gunCurrHp = std::min(gunMaxHp, gunCurrHp + change);
  const platform::Handle<VavoreDaviZizuvAzezo> self(this);
  if (change < 0) {
    PlaySound(SoundType::GunHurt, Gun.Get());
    GunChangeMaterial(true, false);
    Later(0.2f, [self] {
      if (auto* live = self.Get()) live->GunChangeMaterial(false, true);
    });
  } else {
    PlaySound(SoundType::Heal);
    GunChangeMaterial(false, false);
    Later(0.4f, [self] {
      if (auto* live = self.Get()) live->GunChangeMaterial(false, true);
    });
    // The green overlay rises to an alpha of 0.2 and falls back to 0, 0.2 s each way, matching the
    // 0.4 s of the heal material.
    if (platform::Image* image = addBloodMask.Get()) {
      const platform::Handle<platform::Image> heal(image);
      auto get = [heal] { return heal ? heal->color.a : 0.0f; };
      auto set = [heal](float a) {
        if (heal) heal->color = platform::Color(0, 1, 0, a);
      };
      // Keeps the current alpha, so a heal that comes during another one does not make the overlay
      // jump.
      image->color = platform::Color(0, 1, 0, image->color.a);
      platform::Tweens::Sequence()
          .Append(platform::Tweens::To(get, set, 0.2f, 0.2f, heal))
          .Append(platform::Tweens::To(get, set, 0.0f, 0.2f, heal))
          .SetTarget(heal);
    }
  }
  // A flash timer still running after the loss is harmless: GameFail drops the Gun handle, and
  // GunChangeMaterial returns when there is no model.
  if (gunCurrHp < 1) {
    GameFail();
    EventMgr::UnRegisterEvent(EventName(EventEnum::TriggerGun));
  }
  if (gunHp && gunHp->Transform().ChildCount() > 0) {
    // The fill is scaled by the share of hit points left, 3 of 4 giving 0.75. The casts matter, as
    // integer division would give 0.
    gunHp->Transform().GetChild(0).SetLocalScale({static_cast<float>(gunCurrHp) / static_cast<float>(gunMaxHp), 1, 1});
  }
}

// The model is the object that carries the Animator. Its direct children are the gun's pieces,
// which GunChangeMaterial recolours and BreakGun throws apart.
platform::SceneObject* VavoreDaviZizuvAzezo::GunModel() const {
  if (!Gun) return nullptr;
  auto* animator = Gun->GetComponentInChildren<platform::Animator>(true);
  return animator ? &animator->Owner() : nullptr;
}

// isDefault wins over hurt; hurt only chooses between the damage and the heal material. One
// renderer is changed for each piece.
void VavoreDaviZizuvAzezo::GunChangeMaterial(bool hurt, bool isDefault) {
  platform::Material* material = isDefault ? gunDefaultMat.Get() : (hurt ? gunHurtMat.Get() : gunAddMat.Get());
  platform::SceneObject* model = GunModel();
  if (!model) return;
  for (platform::Transform* child : model->Transform().Children()) {
    if (auto* renderer = child->Owner().GetComponentInChildren<platform::Renderer>(true)) {
      renderer->material = material;
    }
  }
}

void VavoreDaviZizuvAzezo::MaskOperation(bool on) {
  platform::Renderer* renderer = MaskRenderer(blackMask.Get());
  if (!renderer) return;
  platform::Material* material = renderer->InstanceMaterial();
  if (!material) return;
  // Must come before the early returns. Otherwise a fade the other way would keep running when the
  // mask already stands at the wanted alpha.
  platform::Tweens::Kill("ZedozeVezu.mask");
  const float alpha = material->GetColor().a;
  if (on && alpha >= 0.95f) return;
  if (!on && alpha <= 0) return;
  const platform::Handle<platform::Material> held(material);
  auto get = [held] { return held ? held->GetColor().a : 0.0f; };
  auto set = [held](float a) {
    if (held) held->SetColor(platform::Color(kMaskOn.r, kMaskOn.g, kMaskOn.b, a));
  };
  // Starts from the present alpha, so a mask switched halfway through a fade turns round without a
  // jump. The id lets the next call find and stop this tween.
  platform::Tweens::To(get, set, on ? kMaskOn.a : kMaskOff.a, blackTime, held).SetId("ZedozeVezu.mask");
}

void VavoreDaviZizuvAzezo::RemoveEnemy(Enemy& enemy) {
  // Also clears out handles of enemies already destroyed, so they cannot keep the list from
  // becoming empty.
  std::erase_if(enemyList, [&enemy](const platform::Handle<Enemy>& e) { return e.Get() == &enemy || !e; });
  platform::Console::Info("ZedozeVezu: enemies left " + std::to_string(enemyList.size()));
  // Every board is looked at once, also when boards before it go in this pass.
  const auto boards = boardList;
  for (const auto& handle : boards) {
    Board* board = handle.Get();
    if (!board) continue;
    const float boardY = board->Transform().Position().y;
    // An enemy guards the boards below it. With a board at height 10 and enemies at 12 and 6,
    // killing the upper one opens the board although the lower one still lives.
    const bool guarded = std::any_of(enemyList.begin(), enemyList.end(), [boardY](const platform::Handle<Enemy>& e) {
      return e && e->Transform().Position().y > boardY;
    });
    // The board's type is not looked at. One already turned into a success board is simply set to
    // that again.
    if (!guarded) board->ChangeBoardType();
  }
  if (!enemyList.empty()) return;
  if (platform::SceneObject* clear = GunLabel("clear")) {
    clear->SetActive(true);
    const platform::Handle<platform::SceneObject> held(clear);
    // Holds the label instead of the controller, since the label is all the call needs.
    Later(kClearShown, [held] {
      if (held) held->SetActive(false);
    });
  }
  HideMarkers();
}

// ChangeBoardType calls this during the pass in RemoveEnemy, which is why that pass walks a copy
// of the list.
void VavoreDaviZizuvAzezo::RemoveBoard(Board& board) {
  std::erase_if(boardList, [&board](const platform::Handle<Board>& b) { return b.Get() == &board; });
}

void VavoreDaviZizuvAzezo::RemoveDirction() {
  for (const auto& zone : directionList) {
    // The arrow calls the zone's own Reset; the handle stays in the list.
    if (zone) zone->Reset();
  }
}

// Enemies marked dead are skipped even while still listed, and one exactly at the radius is left
// out. The result holds plain pointers, so use it at once and do not keep it.
std::vector<platform::Transform*> VavoreDaviZizuvAzezo::GetAroundEnemy(platform::Vector3 position, float radius) const {
  std::vector<platform::Transform*> around;
  for (const auto& enemy : enemyList) {
    if (!enemy || enemy->deadFlag) continue;
    if (platform::Distance(enemy->Transform().Position(), position) < radius) around.push_back(&enemy->Transform());
  }
  return around;
}

// A name missing from the table, or one with an empty action, does nothing. Callers must not touch
// members after this returns.
void VavoreDaviZizuvAzezo::RunAction(const std::string& name) {
  // The action may close the game and destroy this controller; the table is copied first.
  const MiniGameCommon::ActionTable table = btnNames;
  if (const auto* action = const_cast<MiniGameCommon::ActionTable&>(table).Find(name); action && *action) (*action)();
}

void VavoreDaviZizuvAzezo::GameSuccess() {
  // A board calls this from its frame hook, so the flag keeps the win from being reported twice or
  // after a loss.
  if (!gameFlag) return;
  if (FixedFollowCamera* camera = FixedFollowCamera::_ins()) camera->target.Reset();
  // Only the handle is dropped; the gun object stays. Boards see no gun from here on and stop
  // testing.
  Gun.Reset();
  SetActive(gunUI, false);
  if (platform::SceneObject* effect = winEffect.Get()) {
    const platform::Vector3 at = tempMainCamera ? tempMainCamera->Transform().Position() : platform::Vector3(0, 0, 0);
    effect->Transform().SetPosition({at.x, at.y + 8, 0});
    effect->SetActive(true);
  }
  PlaySound(SoundType::Success);
  gameFlag = false;
  // Stays last, because the action may destroy this controller.
  RunAction("Finish");
}

// Reached from an empty reserve, lost hit points or a fail board. The gun breaks at once, and
// DelayFail reports the loss a second later so the pieces can be seen falling.
void VavoreDaviZizuvAzezo::GameFail() {
  if (!gameFlag) return;
  MaskOperation(false);
  // Comes before BreakGun so the copied pieces carry the normal material, and before the Gun
  // handle is dropped, without which no model is found.
  GunChangeMaterial(false, true);
  PlaySound(SoundType::GunSplit);
  gameFlag = false;
  SetActive(gunUI, false);
  if (Gun) BreakGun();
  Gun.Reset();
  const platform::Handle<VavoreDaviZizuvAzezo> self(this);
  Later(kFailDelay, [self] {
    if (auto* live = self.Get()) live->DelayFail();
  });
}

// Hides the gun and lets a copy of its model fall apart. The caller must have checked that Gun is
// set. Without a model the gun just disappears.
void VavoreDaviZizuvAzezo::BreakGun() {
  platform::SceneObject* model = GunModel();
  Gun->SetActive(false);
  if (!model) return;
  const platform::Vector3 at = model->Transform().Position();
  const platform::Quaternion turn = model->Transform().Rotation();
  platform::SceneObject& copy = platform::SceneObject::Clone(*model, &Transform());
  // The copy hangs under another parent, so its world position and rotation are set again from the
  // original.
  copy.Transform().SetPosition(at);
  copy.Transform().SetRotation(turn);
  copy.SetActive(true);
  // A running animator would go on placing the pieces against the physics.
  if (auto* animator = copy.GetComponent<platform::Animator>()) animator->SetEnabled(false);
  const auto children = copy.Transform().Children();
  for (platform::Transform* child : children) {
    // The box on the piece's first child (its look) joins the piece's body.
    if (child->ChildCount() > 0) child->GetChild(0).Owner().AddComponent<platform::BoxCollider>();
    auto& body = child->Owner().AddComponent<platform::Rigidbody>();
    // Keeps the pieces in the plane of play while they tumble.
    body.constraints = platform::RigidbodyConstraints::kFreezePositionZ;
    body.AddForce({0, 5, 0}, platform::ForceMode::kImpulse);
  }
  if (FixedFollowCamera* camera = FixedFollowCamera::_ins(); camera && copy.Transform().ChildCount() > 0) {
    // The camera follows the first piece until DelayFail releases it.
    camera->target = &copy.Transform().GetChild(0);
  }
}

void VavoreDaviZizuvAzezo::DelayFail() {
  if (FixedFollowCamera* camera = FixedFollowCamera::_ins()) camera->target.Reset();
  PlaySound(SoundType::Fail);
  // Only the log line may follow, as it uses nothing of this object.
  RunAction("Fail");
  platform::Console::Info("ZedozeVezu: level lost");
}

// ---- boards, touch, markers of the level ----

void Board::Describe(platform::Type<Board>& type) {
  type.Field("type", &Board::type).Field("lastBoard", &Board::lastBoard).Field("bounds", &Board::bounds);
}

// The third child is the plate the gun is tested against. The half width is 0.6 of its x scale, so
// a scale of 5 reaches 3 to each side. With fewer children cell_ stays null and OnFrame never
// acts.
void Board::OnFirstFrame() {
  if (Transform().ChildCount() > 2) {
    cell_ = &Transform().GetChild(2).Owner();
    halfWidths = cell_->Transform().LocalScale().x * 0.6f;
  }
}

// With a force of 20, a gun falling at -10 gets 30, enough to cancel the fall and still push up;
// one rising at 5 gets 15. Above 20 the full 20 is returned.
float Board::SpringLift(float v) const {
  const float force = constAddForceY;
  return (v < 0 || v <= force) ? force - v : force;
}

void Board::OnFrame() {
  VavoreDaviZizuvAzezo* level = VavoreDaviZizuvAzezo::_ins();
  platform::SceneObject* gun = level ? level->GetGun() : nullptr;
  if (!gun || !cell_) return;
  const platform::Vector3 g = gun->Transform().Position();
  const platform::Vector3 c = cell_->Transform().Position();
  // A plain position test, not a collision: less than 2 units apart in height and within the half
  // width to either side, edges included.
  if (std::abs(g.y - c.y) >= 2 || g.x < c.x - halfWidths || g.x > c.x + halfWidths) return;
  switch (type) {
    case BoardType::Fail:
      level->GameFail();
      break;
    case BoardType::Success:
      level->GameSuccess();
      break;
    case BoardType::KillEnemiesAbove: {
      PlaySound(SoundType::Rebound, &Owner());
      auto* body = gun->GetComponent<platform::Rigidbody>();
      const float v = body ? body->Velocity().y : 0;
      const float lift = SpringLift(v);
      // The lift is an impulse, scaled by the board's own bounds and the shared multiplier. It is
      // applied in every frame the gun spends in the zone.
      if (body) body->AddForce({0, lift * bounds * RizudiZaruDidir::foreMulti * 5, 0}, platform::ForceMode::kImpulse);
      platform::Console::Info("弹簧添加力***" + std::to_string(lift));
      platform::Console::Info("当前物理力*******" + std::to_string(v));
      PlaySound(SoundType::Rebound, &Owner());
      break;
    }
    case BoardType::None:
      break;
  }
}

// Writes the label for the current type, so it has to run again after each change of type, as
// ChangeBoardType does.
void Board::Init() {
  platform::Text* label = Owner().GetComponentInChildren<platform::Text>(true);
  if (!label) return;
  switch (type) {
    case BoardType::Success:
      label->SetText(RizudiZaruDidir::SuccessTitle());
      break;
    case BoardType::KillEnemiesAbove:
      label->SetText(RizudiZaruDidir::KillEnemiesAboveTitle());
      break;
    case BoardType::Fail:
      label->SetText(RizudiZaruDidir::FailTitle());
      break;
    case BoardType::None:
      label->SetText("");
      break;
  }
}

// Opens a board that no enemy guards any more. The last board becomes the success board; any other
// leaves the controller's list first and is then destroyed.
void Board::ChangeBoardType() {
  if (lastBoard) {
    type = BoardType::Success;
    Init();
    return;
  }
  if (VavoreDaviZizuvAzezo* level = VavoreDaviZizuvAzezo::_ins()) level->RemoveBoard(*this);
  platform::SceneObject::Destroy(&Owner());
}

void TouchControl::OnPointerDown(platform::PointerEventData&) {
  // Goes through the registry instead of calling the controller, so presses stop counting once
  // ClickFire is unregistered.
  EventMgr::ExecuteEvent(EventName(EventEnum::ClickFire));
}

void LevelPut::Describe(platform::Type<LevelPut>& type) {
  type.Field("gunPutTrans", &LevelPut::gunPutTrans).Field("gunInitPos", &LevelPut::gunInitPos);
}

// Hands the holder to the controller, which removes it at the first shot, then asks for the gun.
// Without a start object the marker's own position is used.
void LevelPut::OnFirstFrame() {
  VavoreDaviZizuvAzezo* level = VavoreDaviZizuvAzezo::_ins();
  if (!level) return;
  if (gunPutTrans) level->putTrans = gunPutTrans;
  const platform::Vector3 at = gunInitPos ? gunInitPos->Transform().Position() : Transform().Position();
  level->InitGun(level->GunId, at);
}

void EnemyPut::Describe(platform::Type<EnemyPut>& type) {
  type.Field("destroyBlock", &EnemyPut::destroyBlock)
      .Field("hpValue", &EnemyPut::hpValue)
      .Field("lv", &EnemyPut::lv)
      .Field("MoveArea", &EnemyPut::MoveArea)
      .Field("enemyType", &EnemyPut::enemyType);
}

// Without a controller no enemy is made, and the marker does not try again.
void EnemyPut::OnFirstFrame() {
  if (VavoreDaviZizuvAzezo* level = VavoreDaviZizuvAzezo::_ins()) {
    level->InitEnemy(enemyType, Transform().Position(), hpValue, lv, MoveArea, destroyBlock);
  }
}

HRX_REGISTER(VavoreDaviZizuvAzezo);
HRX_REGISTER(Board);
HRX_REGISTER(TouchControl);
HRX_REGISTER(LevelPut);
HRX_REGISTER(EnemyPut);
HRX_REGISTER(ResourceMgr);

}  // namespace mq::ZedozeVezu
