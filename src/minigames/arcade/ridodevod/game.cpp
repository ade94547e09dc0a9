/*
 * Runs a round of the game. Creation registers a handler under the Init event; when that fires,
 * the scene references are resolved and Restart builds the rings. After that, clicks drive the
 * ball mover, ring bursts feed progress, sound pitch and the fire gauge, and the fixed step copies
 * the gauge to the HUD and moves the camera. A crash or a finish is reported to the level entry,
 * and both empty the gauge.
 */
#include "minigames/arcade/ridodevod/game.h"

#include <algorithm>

#include "minigames/arcade/ridodevod/event_mgr.h"
#include "minigames/arcade/ridodevod/level_enter.h"
#include "minigames/arcade/ridodevod/rings.h"
#include "minigames/arcade/ridodevod/sounds.h"
#include "minigames/common/audio/mini_audio.h"
#include "platform/core/console.h"
#include "platform/core/run_local.h"

namespace mq::RidoDevod {
namespace {

constexpr int kRingsFollowed = 3;  // the camera stops following when fewer rings remain
constexpr float kCameraFollow = 0.1f;
constexpr float kPitchFall = 0.011f;
constexpr float kPitchRise = 0.06f;
constexpr float kWarningFill = 0.2f;
constexpr int kFirstGuideLevel = 1;
constexpr int kSecondGuideLevel = 2;

platform::RunLocal<platform::Handle<Game>> g_game;
platform::RunLocal<platform::Handle<UIProc>> g_ui;

void PlayHostFx(const char* key, platform::Vector3 at) {
  if (auto* music = MiniGameBase::MusicController::Instance()) music->PlayFX(key, at);
}

}  // namespace

HRX_REGISTER(UIProc);
HRX_REGISTER(Game);

void UIProc::Describe(platform::Type<UIProc>& type) {
  type.Field("m_txtDebug", &UIProc::m_txtDebug).Field("m_gameUI", &UIProc::m_gameUI).Field("m_game", &UIProc::m_game);
}

UIProc* UIProc::Instance() { return g_ui->Get(); }

void UIProc::OnCreate() { *g_ui = platform::Handle<UIProc>(this); }

void Game::Describe(platform::Type<Game>& type) {
  type.Field("m_ui", &Game::m_ui)
      .Field("m_camera", &Game::m_camera)
      .Field("m_ballMover", &Game::m_ballMover)
      .Field("m_roadBuilder", &Game::m_roadBuilder)
      .Field("m_bg", &Game::m_bg)
      .Method("onClick",
              [](Game& self, std::span<const platform::Value> args) {
                // A missing or non-boolean argument counts as a release.
                self.onClick(!args.empty() && args[0].Is<bool>() && args[0].As<bool>());
                return platform::Value();
              })
      .Method("Continue", [](Game& self, std::span<const platform::Value>) {
        self.Continue();
        return platform::Value();
      });
}

Game* Game::Instance() { return g_game->Get(); }

void Game::OnCreate() {
  *g_game = platform::Handle<Game>(this);
  // The handler holds a handle rather than a raw pointer, because the event table can outlive this
  // object; once the game is gone, the event does nothing.
  const platform::Handle<Game> self(this);
  EventMgr::RegisterEvent(std::string(EventName(EventEnum::Init)), [self](const std::vector<platform::Value>*) {
    if (Game* game = self.Get()) game->Init();
    return platform::Value();
  });
}

GameUI* Game::Hud() const {
  const UIProc* ui = m_ui.Get();
  return ui != nullptr ? ui->m_gameUI.Get() : nullptr;
}

float Game::Progress() const { return static_cast<float>(m_numKilled) / static_cast<float>(m_numBricks); }

void Game::Init() {
  // The start position must be read before Restart, which moves the ball mover back to it.
  if (BallMover* mover = m_ballMover.Get()) {
    m_startPos = mover->Transform().Position();
    m_ball = mover->GetComponent<Ball>();
  }
  m_fire = GetComponent<FireBallProc>();
  Restart();
  if (GameUI* hud = Hud()) hud->UpdateUI(Progress());
}

// Puts the round back to its start and rebuilds the rings. The skin is chosen first because the
// builder, HUD, background and ball all take it. The fire gauge and firstFlag are left as they
// are; onCrash and onFinish are what empty the gauge.
void Game::Restart() {
  m_pitch = 0;
  m_numKilled = 0;
  m_bContinue = false;
  m_finished = false;
  BallMover* mover = m_ballMover.Get();
  Ball* ball = m_ball.Get();
  if (mover != nullptr) {
    mover->Transform().SetPosition(m_startPos);
    mover->Reset();
  }
  if (ball != nullptr) {
    ball->Reset();
    ball->SetFireMode(false);
  }
  const ShapeMan* shapes = ShapeMan::Instance();
  platform::Object* shape = shapes != nullptr ? shapes->GetShape() : nullptr;
  const RidoDevodLevelEnter* entry = RidoDevodLevelEnter::Ins();
  const SkinMan* skins = SkinMan::Instance();
  const Skin skin = skins != nullptr ? skins->GetSkin(entry != nullptr ? entry->levelId : 1) : Skin{};
  if (RoadBuilder* builder = m_roadBuilder.Get()) m_numBricks = builder->Build(1, skin, shape);
  if (GameUI* hud = Hud()) {
    hud->ShowFireBar(false, platform::Color::White());
    hud->SetColor(skin.colBall);
  }
  if (BGColor* bg = m_bg.Get()) bg->SetColor(skin.colBG1, skin.colBG2);
  if (ball != nullptr) ball->SetColor(skin.colBall);
  if (platform::SceneObject* rig = m_camera.Get()) rig->Transform().SetPosition({0, 0, 0});
}

// Resumes at the builder's top figure position, or at the origin without a builder. Unlike
// Restart, it keeps the kill count and the built rings.
void Game::Continue() {
  m_bContinue = true;
  BallMover* mover = m_ballMover.Get();
  const RoadBuilder* builder = m_roadBuilder.Get();
  if (mover != nullptr) mover->Reset(builder != nullptr ? builder->TopFigurePos() : platform::Vector3(0, 0, 0));
  if (Ball* ball = m_ball.Get()) ball->Reset();
}

void Game::OnFixedStep() {
  FireBallProc* fire = m_fire.Get();
  GameUI* hud = Hud();
  if (hud != nullptr && fire != nullptr) {
    hud->m_targetCircleAmount = fire->GetFill();
    if (fire->IsFire()) {
      hud->ShowFireBar(true, {1, 0, 0, 1});
    } else {
      hud->ShowFireBar(fire->IsAccFire(), {1, 1, 1, 1});
    }
    hud->ShowWarningFire(fire->IsFire() && fire->GetFill() < kWarningFill);
    Ball* ball = m_ball.Get();
    // The gauge can run dry between bursts, so fire mode has to end here as well as in
    // onBrickCrash.
    if (!fire->IsFire() && ball != nullptr && ball->IsFireMode()) ball->SetFireMode(false);
  }
  const BallMover* mover = m_ballMover.Get();
  platform::SceneObject* rig = m_camera.Get();
  // With 30 rings the camera follows until 27 are gone and stops at the 28th. Each step closes a
  // tenth of the height gap: a gap of 10 shrinks to 9, then 8.1.
  if (m_numKilled >= 0 && m_numBricks - m_numKilled >= kRingsFollowed && mover != nullptr && rig != nullptr) {
    const platform::Vector3 at = rig->Transform().Position();
    rig->Transform().SetPosition({0, at.y + (mover->Pos().y - at.y) * kCameraFollow, at.z});
  }
  // Pitch sinks back to a floor of 1, which also lifts the 0 set by Restart. One burst's rise of
  // 0.06 is gone after six steps, since five take off only 0.055.
  m_pitch = std::max(m_pitch - kPitchFall, 1.0f);
  RidoDevodLevelEnter* entry = RidoDevodLevelEnter::Ins();
  if (fire != nullptr && fire->IsFire() && entry != nullptr && entry->levelId == kSecondGuideLevel &&
      entry->guideIndex == 1) {
    entry->SetGuide();
  }
}

void Game::onClick(bool pressed) {
  RidoDevodLevelEnter* entry = RidoDevodLevelEnter::Ins();
  // Level 0 stands for no entry, so the level 1 and level 2 branches below can use entry without a
  // null check.
  const int level = entry != nullptr ? entry->levelId : 0;
  if (pressed) {
    if (firstFlag) {
      if (entry != nullptr) entry->HideTip();
      if (level == kFirstGuideLevel) entry->SetGuide();
      platform::Console::Info("OnClick**********关闭提示等");
      firstFlag = false;
    } else {
      if (level == kFirstGuideLevel && entry->guideIndex == 3) entry->SetGuide();
      if (level == kSecondGuideLevel) {
        entry->ShowGuideStop(false);
        if (entry->guideIndex == 2) entry->SetGuide();
      }
    }
  } else if (level == kSecondGuideLevel) {
    // Level 2 teaches letting go: the release holds the game instead of reaching the ball.
    entry->ShowGuideStop(true);
    return;
  }
  if (BallMover* mover = m_ballMover.Get()) mover->MoveUp(pressed);
}

void Game::onBrickCrash() {
  SoundsMan::PlayPitch("brick", m_pitch, 0);
  m_pitch += kPitchRise;
  ++m_numKilled;
  if (GameUI* hud = Hud()) hud->UpdateUI(Progress());
  if (RoadBuilder* builder = m_roadBuilder.Get()) builder->UpdateVisible();
  FireBallProc* fire = m_fire.Get();
  Ball* ball = m_ball.Get();
  if (fire == nullptr) return;
  // The gauge must take this burst before the mode checks, so that the ring that fills it also
  // turns the ball to fire.
  fire->onKillBrick();
  if (ball == nullptr) return;
  if (fire->IsFire() && !ball->IsFireMode()) ball->SetFireMode(true);
  if (!fire->IsFire() && ball->IsFireMode()) ball->SetFireMode(false);
}

void Game::onCrash() {
  PlayHostFx("gameOver", Transform().Position());
  platform::Console::Info("游戏结束***********");
  if (RidoDevodLevelEnter* entry = RidoDevodLevelEnter::Ins()) entry->GameFail();
  // The ball's own fire mode is not touched here; the next fixed step sees the emptied gauge and
  // switches it off.
  if (FireBallProc* fire = m_fire.Get()) fire->Reset();
}

void Game::onFinish() {
  // Repeated calls do nothing until Restart clears the flag, so success is reported once a round.
  if (m_finished) return;
  m_finished = true;
  PlayHostFx("gameComplete", Transform().Position());
  platform::Console::Info("游戏成功界面****");
  if (RidoDevodLevelEnter* entry = RidoDevodLevelEnter::Ins()) entry->DelaySuccess();
  if (FireBallProc* fire = m_fire.Get()) fire->Reset();
}

}  // namespace mq::RidoDevod
