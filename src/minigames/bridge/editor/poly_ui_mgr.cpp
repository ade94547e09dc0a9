/*
 * Drives the bridge game's HUD and the widgets it is made of. InitFsm builds the machine and
 * registers SetUp, which wires the buttons and switches to the managers that do the work; Init
 * refreshes money, prices, switches and meter. Entering "Draw" or "Run" swaps the visible
 * controls. The chosen material lives in lastBtn and reaches the bar creator through a click on
 * its button, while costs come back through the graph's onRecacMoney callback. During a run
 * OnLateFrame feeds the load meter from the road bars.
 */
#include "minigames/bridge/editor/poly_ui_mgr.h"

#include <algorithm>

#include "minigames/bridge/editor/bar_creator_ui_mgr.h"
#include "minigames/bridge/editor/snapshot_mgr.h"
#include "minigames/bridge/game/later.h"
#include "minigames/bridge/game/progress_mgr.h"
#include "minigames/bridge/level/poly_level_mgr.h"
#include "minigames/bridge/structures/bar.h"
#include "minigames/bridge/tutorial/tutorial.h"
#include "platform/core/text_format.h"
#include "platform/text/font.h"

namespace RaruzaDevi::QoVedeRedodu::UI {

HRX_REGISTER(PolyUICaption);
HRX_REGISTER(PolyUIBtn);
HRX_REGISTER(PolyUIToggle);
HRX_REGISTER(PopUIView);
HRX_REGISTER(PressureBarView);
HRX_REGISTER(PolyUIMgr);

namespace {

using platform::Color;
using platform::Value;
using Args = std::span<const Value>;

constexpr const char* kDefaultClick = "default_ui_click";
constexpr const char* kFontFile = "wqy-microhei.ttc";
constexpr float kPolyUiSfxSeconds = 1;
constexpr Color kSwitchOnBg2{0.96f, 0.54f, 0.13f, 1};
constexpr Color kSwitchOnBg1{0.76f, 0.33f, 0.09f, 1};
constexpr Color kSwitchOffBg2{0.67f, 0.60f, 0.53f, 1};
constexpr Color kSwitchOffBg1{0.51f, 0.40f, 0.31f, 1};
constexpr Color kSelectedBg2{0.43f, 0.99f, 1, 1};
constexpr Color kOtherBg2{0.27f, 0.69f, 0.98f, 1};
constexpr Color kOtherFg{1, 1, 1, 0.39f};
constexpr Color kWithin{0, 1, 0, 1};
constexpr Color kOver{1, 0, 0, 1};

void PlaySfx(const std::string& name) {
  if (auto* sfx = ZelG::ZelGame::GetMgr<ZelG::PolySfxMgr>()) sfx->PlaySfxForAWhile(name, kPolyUiSfxSeconds);
}

ConfigMgr* Config() { return ZelG::ZelGame::GetMgr<ConfigMgr>(); }

PolyLevel* CurLevel() {
  auto* levels = ZelG::ZelGame::GetMgr<PolyLevelMgr>();
  return levels ? levels->curLevel.Get() : nullptr;
}

void Show(platform::Component* c, bool shown) {
  if (c) c->Owner().SetActive(shown);
}

// Switches the whole node around a control, such as a frame it sits in; a control without a parent
// is switched itself.
void ShowParent(platform::Component* c, bool shown) {
  if (!c) return;
  platform::Transform* parent = c->Transform().Parent();
  (parent ? parent->Owner() : c->Owner()).SetActive(shown);
}

}  // namespace

void PolyUICaption::Describe(platform::Type<PolyUICaption>& type) {
  type.Field("showTextRect", &PolyUICaption::showTextRect)
      .Field("bg1", &PolyUICaption::bg1)
      .Field("bg2", &PolyUICaption::bg2)
      .Field("fg", &PolyUICaption::fg)
      .Field("img", &PolyUICaption::img)
      .Field("waitTime", &PolyUICaption::waitTime);
}

void PolyUICaption::ShowTextForAWhile() {
  // An inactive control shows no caption, though its sound still plays, since the click handlers
  // call PlaySoundFx separately.
  if (!showTextRect || !Owner().ActiveInHierarchy()) return;
  showTextRect->SetActive(true);
  if (auto* group = showTextRect->GetComponent<platform::CanvasGroup>()) group->alpha = 1;
  // The number is raised before the routine starts, so HideAfter picks up the number of its own
  // showing. With waitTime 1 the caption stays for about 0.67 s.
  ++shown_;
  platform::Routines::Start(this, HideAfter(waitTime * 2 / 3), "HideText");
}

platform::Task<void> PolyUICaption::HideAfter(float seconds) {
  const std::uint64_t mine = shown_;
  co_await platform::WaitSeconds(seconds);
  // If a second click came during the wait, shown_ is for example 2 while `mine` is 1, so this
  // hide does nothing and the caption lasts until the second routine ends.
  if (mine == shown_) HideText();
}

void PolyUICaption::HideText() {
  if (showTextRect) showTextRect->SetActive(false);
}

void PolyUIBtn::Describe(platform::Type<PolyUIBtn>& type) {
  type.Field("soundFx", &PolyUIBtn::soundFx)
      .Field("btn", &PolyUIBtn::btn)
      .Field("extraInfoText", &PolyUIBtn::extraInfoText);
}

void PolyUIBtn::OnCreate() {
  PolyUICaption::OnCreate();
  // A button assigned beforehand wins; otherwise the one on the same object is used. With neither,
  // no feedback is hooked up and btn stays empty, which is why callers test btn before they use
  // onClick().
  if (!btn) btn = platform::Handle<platform::Button>(GetComponent<platform::Button>());
  if (!btn) return;
  platform::Handle<PolyUIBtn> self(this);
  btn->onClick.Add([self] {
    if (PolyUIBtn* button = self.Get()) {
      button->ShowTextForAWhile();
      button->PlaySoundFx();
    }
  });
}

void PolyUIBtn::PlaySoundFx() {
  Haptic(HapticType::LightImpact);
  PlaySfx(soundFx.empty() ? kDefaultClick : soundFx);
}

void PolyUIToggle::Describe(platform::Type<PolyUIToggle>& type) {
  type.Field("soundFxOn", &PolyUIToggle::soundFxOn)
      .Field("soundFxOff", &PolyUIToggle::soundFxOff)
      .Field("toggle", &PolyUIToggle::toggle)
      .Field("showText", &PolyUIToggle::showText);
}

void PolyUIToggle::OnCreate() {
  PolyUICaption::OnCreate();
  if (!toggle) toggle = platform::Handle<platform::Toggle>(GetComponent<platform::Toggle>());
  if (!toggle) return;
  platform::Handle<PolyUIToggle> self(this);
  // This feedback belongs to notified changes. ApplySwitches sets the switch without notifying, so
  // restoring saved settings makes no sound and shows no caption.
  toggle->onValueChanged.Add([self](bool on) {
    if (PolyUIToggle* t = self.Get()) {
      t->ShowTextForAWhile();
      t->PlaySoundFx(on);
    }
  });
}

void PolyUIToggle::PlaySoundFx(bool on) {
  Haptic(HapticType::LightImpact);
  const std::string& name = on ? soundFxOn : soundFxOff;
  PlaySfx(name.empty() ? kDefaultClick : name);
}

void PopUIView::Describe(platform::Type<PopUIView>& type) {
  type.Field("bg", &PopUIView::bg)
      .Field("closeBtn", &PopUIView::closeBtn)
      .Field("trueBtn", &PopUIView::trueBtn)
      .Field("falseBtn", &PopUIView::falseBtn);
}

void PopUIView::OnFirstFrame() {
  platform::Handle<PopUIView> self(this);
  if (closeBtn)
    closeBtn->onClick.Add([self] {
      if (self) self->Close();
    });
  if (trueBtn)
    trueBtn->onClick.Add([self] {
      if (self) self->Run(true);
    });
  if (falseBtn)
    falseBtn->onClick.Add([self] {
      if (self) self->Run(false);
    });
}

void PopUIView::Run(bool answer) {
  // The callback is copied before the call because it may close this pop-up or show it anew, and
  // both overwrite trueFunc and falseFunc while the callable is still running.
  const std::function<void()> action = answer ? trueFunc : falseFunc;
  if (action) action();
  // The action may have destroyed the pop-up. An empty action just closes it.
  if (!IsDestroyed()) Close();
}

void PopUIView::SetBg(platform::Button* backdrop) {
  bg = platform::Handle<platform::Button>(backdrop);
  // Each return to drawing hands the same backdrop again; it takes one close handler.
  if (!backdrop || hookedBg_.Get() == backdrop) return;
  hookedBg_ = bg;
  platform::Handle<PopUIView> self(this);
  backdrop->onClick.Add([self] {
    // Pop-ups can share one backdrop, each with its own handler on it, so a click must close only
    // the one that is active.
    if (self && self->Owner().ActiveSelf()) self->Close();
  });
}

// Seconds a pop-up takes to grow or shrink: the configured popTranTime, or 0.35 when the config
// manager or its game config is absent.
static float PopTime() {
  auto* config = Config();
  GameConfig* game = config ? config->gameConfig() : nullptr;
  return game ? game->popTranTime : 0.35f;
}

void PopUIView::Show(std::function<void()> onTrue, std::function<void()> onFalse) {
  trueFunc = std::move(onTrue);
  falseFunc = std::move(onFalse);
  if (bg) bg->Owner().SetActive(true);
  Owner().SetActive(true);
  // A shrink still under way has to go first, because its completion handler would deactivate the
  // pop-up that is being opened.
  if (scale_) scale_.Kill();
  Transform().SetLocalScale({0, 0, 0});
  scale_ = platform::Tweens::Scale(Transform(), {1, 1, 1}, PopTime());
}

void PopUIView::Close() {
  if (!Owner().ActiveSelf()) return;
  // The callbacks are dropped before the shrink starts. The pop-up stays active and clickable
  // until the tween completes, and an answer pressed in that time finds nothing to run.
  trueFunc = nullptr;
  falseFunc = nullptr;
  if (scale_) scale_.Kill();
  platform::Handle<PopUIView> self(this);
  scale_ = platform::Tweens::Scale(Transform(), {0, 0, 0}, PopTime()).OnComplete([self] {
    if (!self) return;
    self->Owner().SetActive(false);
    // The backdrop is hidden together with the pop-up at the end of the shrink, so it keeps
    // covering what lies behind until then.
    if (self->bg) self->bg->Owner().SetActive(false);
  });
}

void PressureBarView::Describe(platform::Type<PressureBarView>& type) {
  type.Field("lineRenderer", &PressureBarView::lineRenderer);
  type.Method("DrawLine", [](PressureBarView& self, Args args) {
    // Arguments past the fourth are ignored; the load arrives as a double and is narrowed to
    // float.
    if (args.size() < 4) throw platform::FormatError("DrawLine(from, to, isBroken, load)");
    self.SetPressure(args[0].As<platform::Vector3>(), args[1].As<platform::Vector3>(), args[2].As<bool>(),
                     static_cast<float>(args[3].As<double>()));
    return Value();
  });
}

void PressureBarView::OnFirstFrame() {
  matBlock = std::make_unique<platform::MaterialPropertyBlock>();
  if (!lineRenderer) lineRenderer = platform::Handle<platform::LineRenderer>(GetComponent<platform::LineRenderer>());
  // Nothing is drawn until SetPressure supplies end points and enables the line.
  if (lineRenderer) lineRenderer->enabled = false;
}

void PressureBarView::SetPressure(platform::Vector3 from, platform::Vector3 to, bool isBroken, float maxLoadPercent) {
  platform::LineRenderer* line = lineRenderer.Get();
  if (!line) return;
  line->enabled = true;
  // The depth comes from this view and not from the end points, whose z is ignored: a view at z 2
  // draws its line at 2.05 from end to end.
  const float z = Transform().Position().z + kLift;
  const platform::Vector3 points[] = {{from.x, from.y, z}, {to.x, to.y, z}};
  line->SetPositions(points);
  if (!matBlock) matBlock = std::make_unique<platform::MaterialPropertyBlock>();
  // Break flag and load travel in this renderer's property block, so members can share a material
  // and still show different loads. The load is passed on without clamping.
  matBlock->SetFloat("_IsBreak", isBroken ? 1.0f : 0.0f);
  matBlock->SetFloat("_Pressure", maxLoadPercent);
  line->SetPropertyBlock(*matBlock);
}

void PolyUIMgr::Describe(platform::Type<PolyUIMgr>& type) {
  type.Field("buttonFg1", &PolyUIMgr::buttonFg1)
      .Field("buttonFg2", &PolyUIMgr::buttonFg2)
      .Field("toggleImg1", &PolyUIMgr::toggleImg1)
      .Field("toggleImg2", &PolyUIMgr::toggleImg2)
      .Field("toggleImg11", &PolyUIMgr::toggleImg11)
      .Field("toggleImg22", &PolyUIMgr::toggleImg22)
      .Field("levelText", &PolyUIMgr::levelText)
      .Field("worldCanvas", &PolyUIMgr::worldCanvas)
      .Field("worldCanvasOverlay", &PolyUIMgr::worldCanvasOverlay)
      .Field("screenCanvas", &PolyUIMgr::screenCanvas)
      .Field("overlayCanvas", &PolyUIMgr::overlayCanvas)
      .Field("roadBtn", &PolyUIMgr::roadBtn)
      .Field("woodBtn", &PolyUIMgr::woodBtn)
      .Field("steelBtn", &PolyUIMgr::steelBtn)
      .Field("ropeBtn", &PolyUIMgr::ropeBtn)
      .Field("prestepBtn", &PolyUIMgr::prestepBtn)
      .Field("clearAllBtn", &PolyUIMgr::clearAllBtn)
      .Field("StartBtn", &PolyUIMgr::StartBtn)
      .Field("descriptionBtn", &PolyUIMgr::descriptionBtn)
      .Field("inGameQuitBtn", &PolyUIMgr::inGameQuitBtn)
      .Field("autoConnectToggle", &PolyUIMgr::autoConnectToggle)
      .Field("gridToggle", &PolyUIMgr::gridToggle)
      .Field("budgetText", &PolyUIMgr::budgetText)
      .Field("consumptionText", &PolyUIMgr::consumptionText)
      .Field("inGameMaxLoadBar", &PolyUIMgr::inGameMaxLoadBar)
      .Field("inGameMaxLoadBarMax", &PolyUIMgr::inGameMaxLoadBarMax)
      .Field("inGameMaxLoadText", &PolyUIMgr::inGameMaxLoadText)
      .Field("popBg", &PolyUIMgr::popBg)
      .Field("tutorialPop", &PolyUIMgr::tutorialPop)
      .Field("deletePop", &PolyUIMgr::deletePop);
  type.Method("InitFsm", [](PolyUIMgr& self, Args) {
    self.InitFsm();
    return Value();
  });
  type.Method("Init", [](PolyUIMgr& self, Args) {
    self.Init();
    return Value();
  });
  type.Method("curState", [](PolyUIMgr& self, Args) { return Value(self.curState()); });
}

void PolyUIMgr::InitFsm() {
  // A second call must not register SetUp again, which would attach every button handler twice.
  if (fsm) return;
  fsm = std::make_unique<Fsm>("default");
  // "tNext" is permitted from "default" alone. SetUp and Init both fire it; whichever comes first
  // enters "Draw", and the other changes nothing.
  fsm->Configure("default").Permit("tNext", "Draw");
  fsm->Configure("Draw").Permit("tRun", "Run");
  fsm->Configure("Run").Permit("tEndRun", "Draw");
  platform::Handle<PolyUIMgr> self(this);
  fsm->OnTransitioned([self](const Fsm::Transition& t) {
    PolyUIMgr* hud = self.Get();
    if (!hud) return;
    if (t.Destination == "Draw") hud->EnterDraw();
    if (t.Destination == "Run") hud->EnterRun();
  });
  fsm->Activate();
  ZelG::ZelGame::RegisterOnAsyncInited(platform::Bind(this, &PolyUIMgr::SetUp));
}

// Triggers fired before InitFsm are dropped, not kept for later.
void PolyUIMgr::FireFsm(const std::string& trigger) {
  if (fsm) fsm->TryFire(trigger);
}

// Matches by identity against the four material buttons. Any other button, or an absent graph,
// gives null, which OnClickSetCurPrefab ignores.
std::shared_ptr<ZelG::ZelReferObject> PolyUIMgr::TemplateOf(const PolyUIBtn* button) const {
  auto* graph = ZelG::ZelGame::GetMgr<SupportsMgr>();
  if (!graph || !button) return nullptr;
  if (button == roadBtn.Get()) return graph->roadPrefab;
  if (button == woodBtn.Get()) return graph->woodPrefab;
  if (button == steelBtn.Get()) return graph->steelPrefab;
  if (button == ropeBtn.Get()) return graph->ropePrefab;
  return nullptr;
}

void PolyUIMgr::SetUp() {
  // The HUD speaks Chinese: its texts are drawn in WenQuanYi where the system has it.
  if (platform::Font* font = platform::Font::FindFile(kFontFile)) {
    for (platform::Text* text : Owner().GetComponentsInChildren<platform::Text>(true)) {
      text->font = platform::Handle<platform::Font>(font);
    }
  }
  if (auto* graph = ZelG::ZelGame::GetMgr<SupportsMgr>()) {
    platform::Handle<PolyUIMgr> self(this);
    // This is an assignment, so the HUD takes the place of any earlier listener. From here on each
    // call of the callback updates the money texts and the start caption.
    graph->onRecacMoney = [self](float cost) {
      if (PolyUIMgr* hud = self.Get()) hud->ShowMoney(cost);
    };
  }
  ShowPrices();
  platform::Handle<PolyUIMgr> self(this);
  for (const auto& button : {roadBtn, woodBtn, steelBtn, ropeBtn}) {
    // onClick() dereferences btn, so a button without one has to be skipped here; the blocks below
    // test the same for their buttons.
    if (!button || !button->btn) continue;
    platform::Handle<PolyUIBtn> b = button;
    button->onClick().Add([self, b] {
      PolyUIMgr* hud = self.Get();
      if (!hud || !b) return;
      // The style call also records the button in lastBtn, which EnterDraw uses to choose the same
      // material again after a run.
      hud->SetBtnStyle(b.Get());
      hud->OnClickSetCurPrefab(hud->TemplateOf(b.Get()));
    });
  }
  if (prestepBtn && prestepBtn->btn)
    prestepBtn->onClick().Add([] {
      if (auto* snapshots = OptionalMgr<SnapshotMgr>()) snapshots->PreStop();
    });
  if (clearAllBtn && clearAllBtn->btn)
    clearAllBtn->onClick().Add([self] {
      if (self) self->OnClearAll();
    });
  if (StartBtn && StartBtn->btn)
    StartBtn->onClick().Add([self] {
      if (self) self->OnStart();
    });
  if (inGameQuitBtn && inGameQuitBtn->btn)
    inGameQuitBtn->onClick().Add([] {
      // Quitting only asks the progress manager to end the run; the HUD goes back to its drawing
      // face when "tEndRun" is fired.
      if (auto* progress = ZelG::ZelGame::GetMgr<ProgressMgr>()) progress->EndRun();
    });
  if (descriptionBtn && descriptionBtn->btn)
    descriptionBtn->onClick().Add([self] {
      if (self && self->tutorialPop) self->tutorialPop->Show(nullptr, nullptr);
    });
  for (const auto& pop : {tutorialPop, deletePop}) {
    if (pop) pop->SetBg(popBg.Get());
  }
  // This comes after the material handlers are attached, because EnterDraw clicks the current
  // material button and relies on its handler to pass the template to the creator.
  FireFsm("tNext");
  if (autoConnectToggle && autoConnectToggle->toggle) {
    autoConnectToggle->onValueChanged().Add([self](bool on) {
      PolyUIMgr* hud = self.Get();
      if (!hud) return;
      hud->ApplyToggleLook(hud->autoConnectToggle.Get(), on, lang_str1, hud->toggleImg1.Get(), hud->toggleImg2.Get());
      if (auto* creator = OptionalMgr<BarCreatorUIMgr>()) creator->isAutoConnect = on;
      // The look and the creator follow the switch even when there is no player data; only the
      // saving is left out.
      if (ConfigMgr* config = Config(); config && config->playerData) {
        config->playerData->isAutoConnectOn = on;
        config->SavePlayerConfig();
      }
    });
  }
  if (gridToggle && gridToggle->toggle) {
    gridToggle->onValueChanged().Add([self](bool on) {
      PolyUIMgr* hud = self.Get();
      if (!hud) return;
      hud->ApplyToggleLook(hud->gridToggle.Get(), on, lang_str2, hud->toggleImg11.Get(), hud->toggleImg22.Get());
      if (auto* creator = OptionalMgr<BarCreatorUIMgr>()) creator->SetGridOnOff(on);
      if (ConfigMgr* config = Config(); config && config->playerData) {
        config->playerData->isGridOn = on;
        config->SavePlayerConfig();
      }
    });
  }
  ApplySwitches();
}

// Writes for example "网格:\n开启" on the switch and picks its colours and picture. Each part is
// optional, so a switch lacking an image or text is still updated in the rest.
void PolyUIMgr::ApplyToggleLook(PolyUIToggle* toggle, bool on, const std::string& label, platform::Sprite* onPicture,
                                platform::Sprite* offPicture) {
  if (!toggle) return;
  if (toggle->showText) toggle->showText->SetText(label + ":\n" + (on ? lang_str13 : lang_str14));
  if (toggle->bg2) toggle->bg2->color = on ? kSwitchOnBg2 : kSwitchOffBg2;
  if (toggle->bg1) toggle->bg1->color = on ? kSwitchOnBg1 : kSwitchOffBg1;
  if (toggle->img) toggle->img->sprite = platform::Handle<platform::Sprite>(on ? onPicture : offPicture);
}

void PolyUIMgr::ApplySwitches() {
  ConfigMgr* config = Config();
  // Works on a copy of the player's settings, or on the defaults of PlayerData when none are
  // loaded.
  const PlayerData data = config && config->playerData ? *config->playerData : PlayerData{};
  if (PolyUIToggle* toggle = autoConnectToggle.Get(); toggle && toggle->toggle) {
    // Setting without notification keeps the handler from writing back the settings just read. The
    // handler's other effects, the look and the creator's state, are therefore applied by hand
    // here.
    toggle->toggle->SetIsOnWithoutNotify(data.isAutoConnectOn);
  }
  ApplyToggleLook(autoConnectToggle.Get(), data.isAutoConnectOn, lang_str1, toggleImg1.Get(), toggleImg2.Get());
  if (auto* creator = OptionalMgr<BarCreatorUIMgr>()) {
    creator->isAutoConnect = data.isAutoConnectOn;
    creator->SetGridOnOff(data.isGridOn);
  }
  if (PolyUIToggle* toggle = gridToggle.Get(); toggle && toggle->toggle)
    toggle->toggle->SetIsOnWithoutNotify(data.isGridOn);
  ApplyToggleLook(gridToggle.Get(), data.isGridOn, lang_str2, toggleImg11.Get(), toggleImg22.Get());
}

// A price of 200 reads "$200/M". When the graph, the template's member or its config is absent,
// the text falls back to "$0/M" and does not keep an old price.
void PolyUIMgr::ShowPrices() {
  for (const auto& button : {roadBtn, woodBtn, steelBtn, ropeBtn}) {
    if (!button || !button->extraInfoText) continue;
    auto* graph = ZelG::ZelGame::GetMgr<SupportsMgr>();
    Supports* member = graph ? graph->TemplateMember(TemplateOf(button.Get())) : nullptr;
    const int price = member && member->config ? member->config->moneyCostPerMeter : 0;
    button->extraInfoText->SetText(platform::Format("${0}/M", price));
  }
}

void PolyUIMgr::EnterDraw() {
  // A run that ended within kQuitAfter still has its timer pending, which would otherwise bring up
  // the quit button on the drawing face.
  platform::Routines::Stop(this, "ShowQuit");
  if (!lastBtn) lastBtn = roadBtn;
  SetBtnStyle(lastBtn.Get());
  // Invoking the click runs the same path as a tap: the style is set and the creator gets the
  // material's template. The first time, with no earlier choice, that is the road.
  if (lastBtn && lastBtn->btn) lastBtn->btn->onClick.Invoke();
  SetDrawControls(true);
  Show(inGameQuitBtn.Get(), false);
  ShowLoadMeter(false);
  if (PolyLevel* level = CurLevel()) {
    // These locks must follow SetDrawControls(true), which shows all four materials. Level 5 hides
    // rope and steel, level 7 hides steel only, and from level 9 on neither is hidden here.
    if (level->levelIndex <= 5) Show(ropeBtn.Get(), false);
    if (level->levelIndex <= 8) Show(steelBtn.Get(), false);
  }
  // The level's lesson locks again what the lines above showed, also after it has finished.
  if (auto* tutorials = OptionalMgr<TutorialMgr>()) {
    PolyLevel* level = CurLevel();
    // A level without a lesson sets this to an empty handle, so the lesson of a previous level
    // does not linger.
    tutorials->curTutorial =
        platform::Handle<Tutorial>(dynamic_cast<Tutorial*>(level ? FindTutorialOf(*level) : nullptr));
    if (Tutorial* lesson = tutorials->curTutorial.Get()) lesson->OnBack();
  }
}

void PolyUIMgr::ShowLoadMeter(bool shown) {
  // The meter's track and peak lie with its fill under one node, which shows and hides with it.
  if (platform::FilledImage* bar = inGameMaxLoadBar.Get()) {
    bar->Owner().SetActive(shown);
    platform::Transform* meter = bar->Transform().Parent();
    // When the bar sits directly under the HUD or under a canvas, hiding that parent would take
    // unrelated controls with it, so only the bar itself is switched.
    if (meter && meter != &Transform() && !meter->Owner().GetComponent<platform::Canvas>())
      meter->Owner().SetActive(shown);
  }
  Show(inGameMaxLoadText.Get(), shown);
}

void PolyUIMgr::EnterRun() {
  SetDrawControls(false);
  ShowLoadMeter(true);
  // Stopping first leaves a single pending timer, counted from the latest run's start.
  platform::Routines::Stop(this, "ShowQuit");
  platform::Routines::Start(this, ShowQuitLater(), "ShowQuit");
}

// Reveals the quit button 1.5 s into a run; EnterDraw hid it and stops this routine if the run
// ends sooner.
platform::Task<void> PolyUIMgr::ShowQuitLater() {
  co_await platform::WaitSeconds(kQuitAfter);
  Show(inGameQuitBtn.Get(), true);
}

// Covers the controls used for drawing. The quit button and load meter are left to the callers, as
// they follow the opposite face. The auto-connect switch and the start button also switch their
// parent nodes.
void PolyUIMgr::SetDrawControls(bool shown) {
  ShowParent(autoConnectToggle.Get(), shown);
  for (const auto& button : {roadBtn, woodBtn, steelBtn, ropeBtn, prestepBtn, clearAllBtn, descriptionBtn}) {
    Show(button.Get(), shown);
  }
  ShowParent(StartBtn.Get(), shown);
  Show(autoConnectToggle.Get(), shown);
  Show(gridToggle.Get(), shown);
  Show(consumptionText.Get(), shown);
  Show(budgetText.Get(), shown);
}

// Highlights one material button and dims the other three. Passing null clears lastBtn and dims
// all four, after which EnterDraw would fall back to the road.
void PolyUIMgr::SetBtnStyle(PolyUIBtn* button) {
  lastBtn = platform::Handle<PolyUIBtn>(button);
  for (const auto& b : {roadBtn, woodBtn, steelBtn, ropeBtn}) {
    if (!b) continue;
    const bool selected = b.Get() == button;
    if (b->bg2) b->bg2->color = selected ? kSelectedBg2 : kOtherBg2;
    if (b->fg) {
      b->fg->sprite = selected ? buttonFg1 : buttonFg2;
      b->fg->color = selected ? Color{1, 1, 1, 1} : kOtherFg;
    }
  }
}

void PolyUIMgr::OnClickSetCurPrefab(const std::shared_ptr<ZelG::ZelReferObject>& prefab) {
  // A null prefab leaves the creator's current material in place.
  if (auto* creator = OptionalMgr<BarCreatorUIMgr>(); creator && prefab) creator->curPrefab = prefab;
}

// Null when the start button or its caption node is absent; callers test for that before setting
// text.
platform::Text* PolyUIMgr::StartCaption() const {
  if (!StartBtn || !StartBtn->showTextRect) return nullptr;
  return StartBtn->showTextRect->GetComponentInChildren<platform::Text>(true);
}

void PolyUIMgr::ShowMoney(float cost) {
  PolyLevel* level = CurLevel();
  if (!level) return;
  const int money = level->config.money;
  if (consumptionText) consumptionText->SetText(platform::Format(lang_str3, platform::Format("{0:f0}", cost)));
  if (budgetText) budgetText->SetText(platform::Format(lang_str5, platform::Format("{0:f0}", money)));
  // Spending the exact budget is allowed. The comparison uses the unrounded cost: with a budget of
  // 1000, a cost of 1000.4 is shown as 1000 yet counts as over and turns red.
  const bool within = cost <= static_cast<float>(money);
  if (consumptionText) consumptionText->color = within ? kWithin : kOver;
  if (platform::Text* caption = StartCaption()) caption->SetText(within ? lang_str6 : lang_str4);
}

void PolyUIMgr::OnStart() {
  auto* graph = ZelG::ZelGame::GetMgr<SupportsMgr>();
  PolyLevel* level = CurLevel();
  if (!graph || !level) return;
  // The cost is worked out again before the test, so the decision does not rest on an earlier
  // total. The comparison must stay the same as in ShowMoney, or caption and start button would
  // disagree.
  graph->RecacMoney(0);
  const bool within = graph->curMoney <= static_cast<float>(level->config.money);
  if (platform::Text* caption = StartCaption()) caption->SetText(within ? lang_str6 : lang_str4);
  // Over budget, the press only changes the caption and no run begins.
  if (!within) return;
  if (auto* progress = ZelG::ZelGame::GetMgr<ProgressMgr>()) progress->BeginRun();
}

void PolyUIMgr::OnClearAll() {
  auto* grid = ZelG::ZelGame::GetMgr<GridMgr>();
  auto* graph = ZelG::ZelGame::GetMgr<SupportsMgr>();
  // With grid and graph both in their default state there is nothing to clear, so no question is
  // asked.
  if (grid && graph && grid->isDefault() && graph->isDefault()) return;
  // Captures nothing and looks up managers and level when it runs, since the answer may come long
  // after the click. The board is emptied first; a level with a map of its own then gets that map
  // loaded and synchronised.
  const auto confirm = [] {
    auto* snapshots = OptionalMgr<SnapshotMgr>();
    if (!snapshots) return;
    snapshots->ClearCurMap();
    PolyLevel* level = CurLevel();
    if (level && !level->mapJson.empty()) {
      snapshots->LoadMapFroLevelMap(level->mapJson);
      snapshots->SyncCurrentMap();
    }
  };
  if (deletePop) {
    deletePop->Show(confirm, nullptr);
  } else {
    // Without a confirmation pop-up the clearing happens at once.
    confirm();
  }
}

void PolyUIMgr::Init() {
  if (auto* graph = ZelG::ZelGame::GetMgr<SupportsMgr>()) ShowMoney(graph->curMoney);
  ShowPrices();
  for (const auto& pop : {tutorialPop, deletePop}) {
    // Repeating this is harmless for the same backdrop, because SetBg adds its close handler once.
    if (pop) pop->SetBg(popBg.Get());
  }
  FireFsm("tNext");
  ApplySwitches();
  for (const auto& bar : {inGameMaxLoadBar, inGameMaxLoadBarMax}) {
    // The peak bar is emptied along with the live one, since OnLateFrame only ever raises it.
    if (bar) bar->fillAmount = 0;
  }
  targetMax = 0;
}

void PolyUIMgr::OnLateFrame() {
  auto* progress = ZelG::ZelGame::GetMgr<ProgressMgr>();
  if (!progress || progress->curState() != "running") return;
  float m = 0;
  if (auto* graph = ZelG::ZelGame::GetMgr<SupportsMgr>()) {
    for (const auto& [key, member] : graph->connections) {
      auto* bar = dynamic_cast<Bar*>(member.Get());
      // Only road bars count towards the meter; other members may carry more load without showing
      // here. A broken road bar counts as full load, whatever its last reading.
      if (!bar || !bar->isRoad) continue;
      m = std::max(m, bar->isBroken ? 1.0f : bar->maxLoadPercent);
    }
  }
  // Moves part of the way to the new maximum each frame. At 0.016 s the share is 0.4, so from 0
  // towards 0.5 it goes to 0.2 and then 0.32; from 0.04 s upwards the share is capped at 1 and the
  // meter jumps straight to the value without overshooting.
  targetMax += (m - targetMax) * std::clamp(platform::Time::Delta() * kMeterRate, 0.0f, 1.0f);
  const float c = std::clamp(targetMax, 0.0f, 1.0f);
  // Fades from green at no load through an even mix at one half to red at full load. Only the
  // shade uses the clamped value; the fill and the text take targetMax as it is.
  const Color shade{c, 1 - c, 0, 1};
  if (inGameMaxLoadBar) {
    inGameMaxLoadBar->fillAmount = targetMax;
    inGameMaxLoadBar->color = shade;
  }
  if (inGameMaxLoadText) {
    inGameMaxLoadText->color = shade;
    // The cast cuts off the fraction, so 0.326 reads "32%".
    inGameMaxLoadText->SetText(platform::Format("{0}%", static_cast<int>(targetMax * 100)));
  }
  if (inGameMaxLoadBarMax) inGameMaxLoadBarMax->fillAmount = std::max(inGameMaxLoadBarMax->fillAmount, targetMax);
}

}  // namespace RaruzaDevi::QoVedeRedodu::UI
