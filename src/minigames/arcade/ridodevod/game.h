// The ring-tower game loop: it starts a level (stack, colours, ball), follows the ball with the camera rig, feeds
// the HUD's fire circle from the gauge, and turns bursts, the ball's death and the finish into the level's result.
// Main thread only.
#pragma once

#include "minigames/arcade/ridodevod/ball.h"
#include "minigames/arcade/ridodevod/fire_ball.h"
#include "minigames/arcade/ridodevod/hud.h"
#include "minigames/arcade/ridodevod/road_builder.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/text.h"

namespace mq::RidoDevod {

class Game;

// Holds the HUD for the game.
class UIProc : public platform::Behaviour {
  HRX_OBJECT(UIProc, platform::Behaviour, "mq::RidoDevod::UIProc")

 public:
  static void Describe(platform::Type<UIProc>& type);
  static UIProc* Instance();

  platform::Handle<platform::Text> m_txtDebug;
  platform::Handle<GameUI> m_gameUI;
  platform::Handle<Game> m_game;

 private:
  void OnCreate() override;
};

class Game : public platform::Behaviour {
  HRX_OBJECT(Game, platform::Behaviour, "mq::RidoDevod::Game")

 public:
  static void Describe(platform::Type<Game>& type);
  static Game* Instance();

  void Init();
  void Restart();
  void Continue();
  // The screen press: true when it starts, false when it ends.
  void onClick(bool pressed);
  void onBrickCrash();
  void onCrash();
  void onFinish();

  platform::Handle<UIProc> m_ui;
  platform::Handle<platform::SceneObject> m_camera;
  platform::Handle<BallMover> m_ballMover;
  platform::Handle<Ball> m_ball;
  platform::Handle<RoadBuilder> m_roadBuilder;
  platform::Handle<BGColor> m_bg;
  platform::Handle<FireBallProc> m_fire;
  int m_numBricks = 0;
  int m_numKilled = 0;
  bool m_bContinue = false;
  float m_pitch = 1.0f;
  platform::Vector3 m_startPos{0, 0, 0};
  bool m_finished = false;
  bool firstFlag = true;

 private:
  void OnCreate() override;
  void OnFixedStep() override;
  GameUI* Hud() const;
  float Progress() const;
};

}  // namespace mq::RidoDevod
