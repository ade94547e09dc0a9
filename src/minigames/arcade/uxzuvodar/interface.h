// What the player sees and hears around the car park: the screen interface with its replay, skip and shop buttons,
// the level label and the developer panel; the scripted tutorial of the first levels; sound and vibration that
// follow the host's switches; the skin products the store calls; the start panel and the coin-collecting win panel
// of the environment. Main thread only.
#pragma once

#include <string>
#include <vector>

#include "minigames/arcade/uxzuvodar/level_data.h"
#include "minigames/arcade/uxzuvodar/services/skin_store.h"
#include "platform/async/task.h"
#include "platform/scene/scene_object.h"
#include "platform/tween/tween.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_scaler.h"
#include "platform/ui/graphic.h"
#include "platform/ui/text.h"

namespace platform {
class Collider;
class Rigidbody;
}  // namespace platform

namespace UxZuvoDar {

class MovableController;

// A screen canvas of the game: a wider screen than its layout keeps the layout's height, and the canvas's width is
// measured one frame after it is made.
class UICanvasAbstract : public platform::Behaviour {
  HRX_OBJECT(UICanvasAbstract, platform::Behaviour, "UxZuvoDar::UICanvasAbstract")

 public:
  static void Describe(platform::Type<UICanvasAbstract>& type);
  platform::Handle<platform::Canvas> mainCanvas;
  platform::Handle<platform::UiRect> mainPanel;
  platform::Handle<platform::CanvasScaler> mainCanvasScaler;
  float CanvasWidth = 0;
  virtual void Show() = 0;
  virtual void Hide() = 0;

 protected:
  void SetUpCanvas();

 private:
  platform::Task<void> MeasureCanvas();
};

class GameUIController : public UICanvasAbstract {
  HRX_OBJECT(GameUIController, UICanvasAbstract, "UxZuvoDar::GameUIController")

 public:
  static void Describe(platform::Type<GameUIController>& type);
  void Show() override {}
  void Hide() override {}
  platform::Handle<platform::UiRect> safeAreaPanel;
  platform::Handle<platform::UiRect> replayButton;
  platform::Handle<platform::UiRect> skipButton;
  platform::Handle<platform::Text> levelText;
  platform::Handle<platform::Text> coinsAmountText;
  platform::Handle<platform::SceneObject> devPanel;
  platform::Handle<platform::UiRect> shopButton;

  void ReplayButton();
  void SkipButton();
  void ShopButton();
  void FirstLevelButton();
  void NextLevelButton();
  void PreviousLevel();
  void HideButton();
  void SetCoinsAmount(int amount);
  void SetLevelText(int level);

 private:
  void OnCreate() override;
};

// Timed stages of the store's animations: each moves one value of the store's circle, panel or preview to `value`
// over `duration` seconds along easing curve `ease`, `delay` seconds after the animation starts.
struct StoreAnimationConfig {
  HRX_DESCRIBED(StoreAnimationConfig, "UxZuvoDar::StoreAnimationConfig")

 public:
  struct Stage {
    HRX_DESCRIBED(Stage, "UxZuvoDar::StoreAnimationConfig::Stage")

   public:
    static void Describe(platform::Type<Stage>& type);
    float delay = 0;
    float duration = 0.3f;
    int ease = 0;
    platform::Vector4 value{1, 1, 1, 1};
  };
  static void Describe(platform::Type<StoreAnimationConfig>& type);
  std::vector<Stage> circlePosition;  // x, y: anchored position
  std::vector<Stage> panelFade;       // x: alpha
  std::vector<Stage> panelScale;      // x, y, z
  std::vector<Stage> previewColor;    // r, g, b, a
};

// The skin store's panel: the coins, the selected products' previews, a buy button per page and a close button. It
// plays its opening stages when it opens and its unlock stages when a product is unlocked.
class SkinStoreView : public platform::Behaviour {
  HRX_OBJECT(SkinStoreView, platform::Behaviour, "UxZuvoDar::SkinStoreView")

 public:
  static void Describe(platform::Type<SkinStoreView>& type);
  platform::Handle<platform::Text> coinsText;
  platform::Handle<platform::Text> carPreview;
  platform::Handle<platform::Text> environmentPreview;
  platform::Handle<platform::UiRect> buyCarButton;
  platform::Handle<platform::UiRect> buyEnvironmentButton;
  platform::Handle<platform::UiRect> closeButton;
  platform::Handle<platform::UiRect> circle;
  platform::Handle<platform::CanvasGroup> panelGroup;
  platform::Handle<platform::Graphic> preview;
  StoreAnimationConfig openAnimation;
  StoreAnimationConfig unlockAnimation;

  // Starts the stages of an animation.
  void Play(const StoreAnimationConfig& animation);
  void Refresh();
  void BuyCar();
  void BuyEnvironment();
  void Close();

 private:
  void OnCreate() override;
  void OnEnable() override;
};

class UIController : public platform::Behaviour {
  HRX_OBJECT(UIController, platform::Behaviour, "UxZuvoDar::UIController")

 public:
  static void Describe(platform::Type<UIController>& type);
  static UIController* instance();
  platform::Handle<platform::CanvasGroup> blackFadePanel;
  platform::Handle<platform::Canvas> blackFadeCanvas;
  platform::Handle<GameUIController> gameUI;

  static void SetLevel(int level);
  // Shows the player's coins in the interface.
  static void SetCoins(int coins);
  static void SetReplayButtonVisibility(bool visible);
  static void SetSkipButtonVisibility(bool visible);
  static void DoHidden(std::function<void()> action);
  static void BlackFadeOut();
  static float SafeAreaTopOffset();
  // Opens the skin store panel (when the template has one).
  static void OpenStore();

 private:
  void OnCreate() override;
  void OnFirstFrame() override;
};

class TutorialController : public platform::Behaviour {
  HRX_OBJECT(TutorialController, platform::Behaviour, "UxZuvoDar::TutorialController")

 public:
  static void Describe(platform::Type<TutorialController>& type);
  struct TutorialStep {
    platform::Handle<MovableController> movable;
    SwipeDirection direction = SwipeDirection::Top;
  };
  platform::Handle<platform::SceneObject> tutorialCanvas;
  platform::Handle<platform::UiRect> tutorialCanvasRect;
  platform::Handle<platform::UiRect> pointerImage;
  static platform::Tween& pointerCase();

  static TutorialController* instance();
  static bool Active();
  static int CurrentStepId();
  static const std::vector<TutorialStep>& Steps();
  static void Init(const Level& level);
  static bool Approve(platform::Vector2 delta);
  static void NextStep();
  static platform::Vector2 ScreenToCanvasPosition(platform::Vector3 screen);

 private:
  void OnCreate() override;
  void OnDestroy() override;
  static void StartStep();
  platform::Task<void> PointerAnimation();
};

class GameAudioController : public platform::Behaviour {
  HRX_OBJECT(GameAudioController, platform::Behaviour, "UxZuvoDar::GameAudioController")

 public:
  static void Describe(platform::Type<GameAudioController>& type) {}
  static constexpr const char* AppPrefix = "U9_";
  static GameAudioController* instance();
  static double& lastVibrationTime();

  static void PlayButtonAudio();
  static void PlayBounceSpawn(float pitch);
  static void PlayBounceHide(float pitch);
  static void PlayFinishAudio();
  static void PlayObstacleHitAudio();
  static void PlayDrivingAwayAudio();
  static void PlayHornShortAudio();
  static void PlayHornLongAudio();
  static void PlayFinalCoinCollect(float pitch);
  static void VibrateShort();
  static void VibrateLevelFinish() {}
  static bool SoundEnabled();
  static int GetInt(const std::string& key);
  static std::string GetKey(const std::string& key) { return AppPrefix + key; }
  static void ResetVolume() {}
  // Sets the audio service's volume to the sound setting and applies it to everything playing.
  static void ApplySoundSetting();

 private:
  void OnCreate() override;
  void OnFirstFrame() override;
};

class CarSkinProduct : public Services::Product {
 public:
  std::vector<platform::Handle<platform::SceneObject>> movableGameObjects;
  void Unlock() override;
  bool CanBeUnlocked() const override { return true; }
  platform::SceneObject* GetMovableObject(int index) const;
};

struct ObstacleModels {
  platform::Handle<platform::SceneObject> obstaclePrefab;
};

class EnvironmentSkinProduct : public Services::Product {
 public:
  EnvironmentSkinProduct() { type = Services::ProductType::EnvironmentSkin; }
  platform::Handle<platform::SceneObject> skinPrefab;
  std::vector<ObstacleModels> obstacleModels;
  void Unlock() override;
  bool CanBeUnlocked() const override { return true; }
};

class CharacterSkinProduct : public Services::Product {
 public:
  void Unlock() override;
  bool CanBeUnlocked() const override;
};

class CommingSoonProduct : public Services::Product {
 public:
  CommingSoonProduct() { behaviourType = Services::ProductBehaviourType::Dummy; }
  void Unlock() override {}
  bool IsUnlocked() const override { return false; }
  bool CanBeUnlocked() const override { return false; }
};

class EnvironmentStartPanel : public platform::Behaviour {
  HRX_OBJECT(EnvironmentStartPanel, platform::Behaviour, "UxZuvoDar::EnvironmentStartPanel")

 public:
  static void Describe(platform::Type<EnvironmentStartPanel>& type);
  platform::Handle<platform::SceneObject> startCanvas;
  platform::Handle<platform::CanvasGroup> startCanvasGroup;
  platform::Handle<platform::UiRect> startCanvasRect;
  platform::Handle<platform::UiRect> titleImage;
  platform::Handle<platform::Text> tapToPlayText;
  float growthDuration = 1.5f;
  float shrinkageDuration = 1.5f;
  float growthScale = 1.1f;
  float shrinkageScale = 0.9f;
  Services::EaseFunction growthEasing = Services::EaseFunction::SineInOut;
  Services::EaseFunction shrinkageEasing = Services::EaseFunction::SineInOut;

  void Init(const Level& level);
  void Init(const EnvironmentStartPanel& other);
  void Show();
  void FadeOut(float duration);

 private:
  platform::Task<void> Pulse();
};

class EnvironmentWinPanel : public platform::Behaviour {
  HRX_OBJECT(EnvironmentWinPanel, platform::Behaviour, "UxZuvoDar::EnvironmentWinPanel")

 public:
  static void Describe(platform::Type<EnvironmentWinPanel>& type);
  platform::Handle<platform::SceneObject> winCanvas;
  platform::Handle<platform::CanvasGroup> winCanvasGroup;
  platform::Handle<platform::UiRect> winCanvasRect;
  platform::Handle<platform::Text> perfectText;
  platform::Handle<platform::UiRect> coinImage;
  platform::Handle<platform::Text> coinsText;
  platform::Handle<platform::Text> noThanksText;
  platform::Handle<platform::Collider> buttonCollider;
  bool isBouncingCoin = false;
  platform::Handle<platform::SceneObject> buttons;
  platform::Vector3 CoinGatherPoint{0, 3, 0};

  void Show(const Level& level);
  void Init(const EnvironmentWinPanel& other);
  void ShowCollected(int collected);
  void ShowButtons();
  void Hide();
};

class Coin : public platform::Behaviour {
  HRX_OBJECT(Coin, platform::Behaviour, "UxZuvoDar::Coin")

 public:
  static void Describe(platform::Type<Coin>& type);
  static constexpr float kPull = 20;
  static constexpr float kPullGrowth = 15;
  static constexpr float kPullSeconds = 2;
  platform::Handle<platform::Rigidbody> coinRigidbody;
  // The pull of this step, given to the body at every physics step while it pulls.
  platform::Vector3 coinConstantForce{0, 0, 0};
  bool forceEnabled = false;
  bool collided = false;
  bool triggerable = false;
  float timeAlive = 0;
  bool collected = false;

  void Launch(platform::Vector3 position, platform::Vector3 velocity);
  // The pull towards the gather point at this moment.
  platform::Vector3 PullForce() const;

 private:
  void OnFixedStep() override;
  void OnCollisionEnter(const platform::Collision& collision) override;
  void OnTriggerEnter(platform::Component& other) override;
  platform::Task<void> StartPullLater();
  void Collect();
};

class CoinsRain {
 public:
  static constexpr const char* kPoolName = "coins";
  enum class Road : int { Left = 0, Top = 1, Right = 2, Bottom = 3 };
  static platform::Vector3 GetRandomRoadPosition(Road road, const Level& level, float height);
};

}  // namespace UxZuvoDar
