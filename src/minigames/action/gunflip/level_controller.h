// The gun-flip shooter's level controller, on the game root: it sets the level up when the root is made (time scale,
// physics layers and gravity, the event registry) and restores all of it when the root goes; it loads the level, the
// gun and the enemies through the host's loader, fits the camera to the screen, keeps the rules of the running level
// (counted shots, reloads, the gun's hit points, boards, win and loss, reported through the entry's action table),
// and draws the periphery (the gun HUD, markers of enemies off the screen, damage tips, one-shot effects). Also the
// boards, the touch area and the level's gun and enemy markers. Main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "minigames/common/game_entry.h"
#include "minigames/host/ifgame.h"
#include "platform/async/task.h"
#include "platform/math/math.h"
#include "platform/render/camera.h"
#include "platform/render/material.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace mq::ZedozeVezu {

class Board;
class Direction;
class Enemy;

// The physics layers the level objects sit on: the aim line sees only kAimLayer.
inline constexpr int kAimLayer = 12;
inline constexpr int kLayerA = 13;
inline constexpr int kLayerB = 14;

class VavoreDaviZizuvAzezo : public platform::Behaviour {
  HRX_OBJECT(VavoreDaviZizuvAzezo, platform::Behaviour, "mq::ZedozeVezu::VavoreDaviZizuvAzezo")

 public:
  static void Describe(platform::Type<VavoreDaviZizuvAzezo>& type);
  // The level controller of the open game, or null.
  static VavoreDaviZizuvAzezo* _ins();

  static constexpr const char* kEnemyPaths[] = {
      "raruzadevi/zedozevezu/art/prefabs/enemy1.prefab", "raruzadevi/zedozevezu/art/prefabs/enemy2.prefab",
      "raruzadevi/zedozevezu/art/prefabs/enemy3.prefab", "raruzadevi/zedozevezu/art/prefabs/boss1.prefab",
      "raruzadevi/zedozevezu/art/prefabs/boss2.prefab",  "raruzadevi/zedozevezu/art/prefabs/boss3.prefab",
  };

  // Set-up.
  MiniGameCommon::ActionTable btnNames;
  Loader loader;
  std::int32_t levelId = 1;
  std::int32_t GunId = 1;
  platform::Handle<platform::SceneObject> levelParent;
  platform::Handle<platform::SceneObject> tempLevelObj;
  platform::Handle<platform::Text> levelTitle;
  platform::Handle<platform::Camera> tempMainCamera;
  platform::Handle<platform::Camera> tempCamera;  // the UI camera
  platform::Handle<platform::Canvas> tempCanvas;
  float originOrthographicSize = 0;
  platform::Handle<platform::SceneObject> guideTrans;
  std::vector<platform::Handle<Enemy>> enemyList;
  std::vector<platform::Handle<Direction>> directionList;
  std::vector<platform::Handle<Board>> boardList;

  // Play.
  platform::Handle<platform::SceneObject> gunUI;
  platform::Handle<platform::Text> bulletCount;   // the ammunition text, on the HUD's child 0
  platform::Handle<platform::SceneObject> gunHp;  // the hit-point bar, the HUD's child 1; its child 0 the fill
  std::int32_t gunMaxHp = 4;
  std::int32_t gunCurrHp = 4;
  platform::Handle<platform::SceneObject> Gun;
  platform::Handle<platform::SceneObject> putTrans;
  platform::Handle<platform::SceneObject> startTip;
  platform::Handle<platform::SceneObject> blackMask;
  platform::Handle<platform::SceneObject> winEffect;
  platform::Handle<platform::Image> addBloodMask;
  platform::Handle<platform::Material> gunHurtMat;
  platform::Handle<platform::Material> gunAddMat;
  platform::Handle<platform::Material> gunDefaultMat;
  std::int32_t perTotalCount = 16;
  std::int32_t leftCount = 0;
  std::int32_t totalCount = 0;
  std::int32_t hitCount = 0;
  bool startFlag = false;
  bool equipFlag = false;
  bool slowRecoverEquip = false;
  float addTime = 0.05f;
  float blackTime = 0.05f;
  bool gameFlag = true;

  // Periphery (templates and effect objects).
  std::vector<platform::Handle<platform::SceneObject>> locateImgList;
  platform::Handle<platform::SceneObject> tipTemplate;
  platform::Handle<platform::SceneObject> launchEffect;
  platform::Handle<platform::SceneObject> shellTemplate;
  platform::Handle<platform::SceneObject> enemyBullet;
  platform::Handle<platform::SceneObject> explosionEffect;
  platform::Handle<platform::SceneObject> attackPeopleEffect;
  platform::Handle<platform::SceneObject> attackWallEffect;
  platform::Handle<platform::SceneObject> attackOtherEffect;
  platform::Handle<platform::SceneObject> windEffect;
  platform::Handle<platform::SceneObject> explosionPutEffect;
  std::map<std::string, platform::Handle<platform::Object>> enemyLoadDic;

  // Loading.
  void Init(std::int32_t id, MiniGameCommon::ActionTable table, platform::Object* levelTemplate, Loader hostLoader);
  void ShowGuide();
  void HideGuide();
  void InitGun(std::int32_t gunTier, platform::Vector3 position);
  void InitEnemy(std::int32_t enemyType, platform::Vector3 position, std::int32_t hp, std::int32_t lv,
                 platform::Vector2 moveArea, platform::Handle<platform::SceneObject> destroyBlock);

  // Rules.
  void GameStart();
  void ClickFire();
  void TriggerGun(std::int32_t change);
  void GameSuccess();
  void GameFail();
  void RemoveEnemy(Enemy& enemy);
  void RemoveBoard(Board& board);
  void RemoveDirction();
  void MaskOperation(bool on);
  void GunChangeMaterial(bool hurt, bool isDefault);
  platform::SceneObject* GetGun() const { return Gun.Get(); }
  std::int32_t GetGunId() const { return GunId; }
  bool IsStart() const { return startFlag; }
  std::vector<platform::Transform*> GetAroundEnemy(platform::Vector3 position, float radius) const;

  // Periphery.
  void WorldToRect(platform::Vector3 world, platform::SceneObject& ui) const;
  bool IsInScreen(platform::Vector3 world) const;
  void TextTip(platform::Vector3 world, const std::string& text, bool rage, bool head);
  void LaunchEffect(platform::Transform& parent, platform::Vector3 localPosition);
  void ExplosionEffect(platform::Vector3 position);
  void AttackPeople(platform::Vector3 position);
  void AttackWall(platform::Vector3 position);
  void AttackOther(platform::Vector3 position);
  void BulletShell(platform::Vector3 position, platform::Vector3 direction, float angleZ);
  void EnemyLaunchBullet(platform::Vector3 position, platform::Vector3 direction);
  // The off-screen markers as they stand: the enemies they point at, marker by marker.
  void UpdateMarkers();
  void HideMarkers();

 private:
  void OnCreate() override;
  void OnFrame() override;
  void OnLateFrame() override;
  void OnDestroy() override;

  void DelaySet();
  void FitCamera();
  platform::Task<void> Reload();
  void DelayEquipOver();
  void DelayFail();
  void BreakGun();
  void RunAction(const std::string& name);
  void UpdateAmmoText();
  platform::SceneObject* GunLabel(std::string_view name) const;
  platform::SceneObject* GunModel() const;
  void Later(float seconds, std::function<void()> call);

  bool savedIgnore1314_ = false;
  bool savedIgnore1313_ = false;
  platform::Vector3 savedGravity_{0, 0, 0};
};

// A board of the level: a fail or success board ends the level when the gun comes over it, a spring board throws
// it up, and a board guarded by enemies opens (to a success board or to nothing) once they are dead.
enum class BoardType : std::int32_t { None = 0, Success = 1, KillEnemiesAbove = 2, Fail = 3 };

class Board : public platform::Behaviour {
  HRX_OBJECT(Board, platform::Behaviour, "mq::ZedozeVezu::Board")

 public:
  static void Describe(platform::Type<Board>& type);

  BoardType type = BoardType::None;
  bool lastBoard = true;
  float bounds = 1;
  float halfWidths = 0;
  float constAddForceY = 20;

  void ChangeBoardType();
  void Init();
  // The upward lift the spring gives a gun moving up at `verticalSpeed`.
  float SpringLift(float verticalSpeed) const;

 private:
  void OnFirstFrame() override;
  void OnFrame() override;

  platform::Handle<platform::SceneObject> cell_;
};

// The touch area: a press anywhere on it fires.
class TouchControl : public platform::Behaviour,
                     public platform::PointerDownHandler,
                     public platform::PointerUpHandler {
  HRX_OBJECT(TouchControl, platform::Behaviour, "mq::ZedozeVezu::TouchControl")

 public:
  static void Describe(platform::Type<TouchControl>& type) {}
  void OnPointerDown(platform::PointerEventData& data) override;
  void OnPointerUp(platform::PointerEventData& data) override {}
};

// Where the level puts the gun: an optional holder shown until the first tap, and the start position.
class LevelPut : public platform::Behaviour {
  HRX_OBJECT(LevelPut, platform::Behaviour, "mq::ZedozeVezu::LevelPut")

 public:
  static void Describe(platform::Type<LevelPut>& type);

  platform::Handle<platform::SceneObject> gunPutTrans;
  platform::Handle<platform::SceneObject> gunInitPos;

 private:
  void OnFirstFrame() override;
};

// Where the level puts an enemy, with its values.
class EnemyPut : public platform::Behaviour {
  HRX_OBJECT(EnemyPut, platform::Behaviour, "mq::ZedozeVezu::EnemyPut")

 public:
  static void Describe(platform::Type<EnemyPut>& type);

  platform::Handle<platform::SceneObject> destroyBlock;
  std::int32_t hpValue = 100;
  std::int32_t lv = 1;
  platform::Vector2 MoveArea{0, 0};
  std::int32_t enemyType = 1;

 private:
  void OnFirstFrame() override;
};

// A template-set list of scene objects; nothing more.
class ResourceMgr : public platform::Behaviour {
  HRX_OBJECT(ResourceMgr, platform::Behaviour, "mq::ZedozeVezu::ResourceMgr")

 public:
  static void Describe(platform::Type<ResourceMgr>& type) { type.Field("objects", &ResourceMgr::objects); }
  std::vector<platform::Handle<platform::SceneObject>> objects;
};

}  // namespace mq::ZedozeVezu
