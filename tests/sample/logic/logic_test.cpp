#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <functional>
#include <mutex>
#include <set>
#include <thread>
#include <tuple>

#include "battle/act/act_mgr.h"
#include "battle/act/lightning_chain.h"
#include "battle/actors/actor_mgr.h"
#include "boot/ab/assets.h"
#include "boot/ab/bundles.h"
#include "boot/ab/helper.h"
#include "boot/hot_update/hot_update_loader.h"
#include "boot/launch/logo_loading.h"
#include "boot_fixture.h"
#include "chat/client/connection_mgr.h"
#include "chat/model/chat_message.h"
#include "framework/develop/develop_tools.h"
#include "framework/localization/localization_mgr.h"
#include "framework/log/d.h"
#include "framework/resources/resource_mgr.h"
#include "framework/threads/thread_mgr.h"
#include "game_peer.h"
#include "identity/app_info/app_info.h"
#include "identity/entrance/entrance.h"
#include "map/core/layer/map_layer.h"
#include "map/core/map_resource_mgr.h"
#include "map/core/runtime/map.h"
#include "map/game/map_mgr.h"
#include "map/layers/dynamic/dynamic_object_layer.h"
#include "map/layers/fog/split_fog_layer_view.h"
#include "map/view/camera/map_camera_mgr.h"
#include "minigames/arcade/ridodevod/ridodevod_enter.h"
#include "minigames/base/lua_state_manager.h"
#include "minigames/common/game_entry.h"
#include "minigames/common/singleton.h"
#include "minigames/host/launch_request.h"
#include "net/channel/net_mgr.h"
#include "net_test_support.h"
#include "platform/android/player_view.h"
#include "platform/assets/archive_web_request.h"
#include "platform/assets/template.h"
#include "platform/input/input.h"
#include "platform/input/touch_screen_keyboard.h"
#include "platform/io/credential_store.h"
#include "platform/io/files.h"
#include "platform/render/display.h"
#include "platform/render/line_renderer.h"
#include "platform/render/particle_system.h"
#include "platform/render/render_pipeline.h"
#include "platform/render/renderers.h"
#include "platform/render/screen_capture.h"
#include "platform/render/sprite.h"
#include "platform/render/trail_renderer.h"
#include "platform/scene/application.h"
#include "platform/scene/frame_loop.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/input_field.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"
#include "platform/ui/ui_geometry.h"
#include "platform/xmpp/xmpp_client.h"
#include "sample_content_test.h"
#include "sdk/auth/am_login_proxy.h"
#include "sdk/auth/refresh_manager.h"
#include "sdk/core/sdk_settings.h"
#include "sdk/core/v3_sdk_manager.h"
#include "server_process.h"
#include "support/service_process.h"
#include "toolkit/touch/event_trigger_listener.h"
#include "toolkit/widgets/hrx_widgets.h"
#include "transport/tcp/iocp.h"
#include "ui/carousel/scroll_view_pro.h"
#include "ui/controls/ui_atlas_loader.h"
#include "ui/list/recycling_list_view.h"
#include "ui/media/hrx_video_player.h"
#include "ui/pages/page_view.h"
#include "ui/pages/tabs.h"
#include "ui/text/hrx_rich_text.h"
#include "ui/text/hrx_text_manager.h"

namespace {

namespace fs = std::filesystem;

// The boot's last steps over the packed sample content, with a game peer of the test's own where it needs one.
class SampleLogicTest : public hrx::test::SampleContentTest {
 protected:
  void StopPeers() override {
    if (peer_) peer_->Stop();
  }

  platform::Text* Message() {
    auto* object = platform::SceneObject::Find("Game/GreetingCanvas/Message");
    return object ? object->GetComponent<platform::Text>() : nullptr;
  }

  // The text of a label under the logic's root, empty while it is not there.
  static std::string TextAt(const char* path) {
    auto* object = platform::SceneObject::Find(path);
    auto* text = object ? object->GetComponent<platform::Text>() : nullptr;
    return text ? text->text : std::string();
  }

  // A game server of the test's own that answers the hello with "Welcome", named by the entrance; then the boot.
  void BootWithAWelcomingServer() {
    hrx::tools::GamePeerScript script;
    script.replies[1] = {{2, {'W', 'e', 'l', 'c', 'o', 'm', 'e'}}};
    peer_ = std::make_unique<hrx::tools::GamePeer>(std::move(script), hrx::test::ServerPrivateKey());
    peer_->Start();
    HRX::Entrance::SetEntranceInfo(HRX::EntranceKey::rsaPK, hrx::test::ServerPublicKey());
    HRX::Entrance::SetEntranceInfo("gate_addr", "127.0.0.1:" + std::to_string(peer_->Port()));
    UpdateContent();
    auto loader = RunLoader();
    ASSERT_TRUE(StepUntil([&] { return loader.IsDone(); }));
    loader.Result();
  }

  // Points the account sign-in at the local account services and boots the logic.
  void BootSignedInThrough(const hrx::test::ServiceProcess& accounts) {
    ASSERT_GT(accounts.Port(), 0);
    VSP::SDKSettings sdk;
    sdk.goldLocatorUrl = sdk.betaLocatorUrl = sdk.devLocatorUrl = accounts.Url();
    VSP::SDKSettings::Configure(sdk);
    VSP::AMLoginProxy::BootstrapInit();
    HRX::AppSettings settings;
    settings.goldClientKey = settings.betaClientKey = settings.devClientKey = "run-key";
    HRX::AppInfos::Configure(settings);
    HRX::AppInfos::CheckInstance();
    UpdateContent();
    auto loader = RunLoader();
    ASSERT_TRUE(StepUntil([&] { return loader.IsDone(); }));
    loader.Result();
  }

  std::unique_ptr<hrx::tools::GamePeer> peer_;
};

TEST_F(SampleLogicTest, TakesOverFromTheBootAndShowsTheServersWelcome) {
  hrx::tools::GamePeerScript script;
  script.replies[1] = {{2, {'W', 'e', 'l', 'c', 'o', 'm', 'e'}}};
  peer_ = std::make_unique<hrx::tools::GamePeer>(std::move(script), hrx::test::ServerPrivateKey());
  peer_->Start();
  HRX::Entrance::SetEntranceInfo(HRX::EntranceKey::rsaPK, hrx::test::ServerPublicKey());
  HRX::Entrance::SetEntranceInfo("gate_addr", "127.0.0.1:" + std::to_string(peer_->Port()));
  auto& screen = platform::SceneObject::CreateUi("LogoLoading");
  screen.AddComponent<Launch::LogoLoading>();
  UpdateContent();

  auto loader = RunLoader();
  ASSERT_TRUE(StepUntil([&] { return loader.IsDone(); }));
  loader.Result();

  ASSERT_NE(platform::Modules::Find("HRX.Logic"), nullptr);
  EXPECT_FALSE(screen.ActiveSelf());
  ASSERT_NE(Message(), nullptr);
  EXPECT_TRUE(StepUntil([&] { return Message()->text == "Welcome"; })) << Message()->text;
  EXPECT_EQ(peer_->MessagesReceived(), 1u);
  // The developer overlay names the server, and the logic keeps the log file.
  EXPECT_EQ(HRX::DevelopTools::Server(), "127.0.0.1:" + std::to_string(peer_->Port()));
  EXPECT_TRUE(HRX::D::IsInitialized());

  // The world map came with the content and loaded its plug-in layer from the logic module.
  HRX::Map::Map* map = HRX::Map::Map::currentMap();
  ASSERT_NE(map, nullptr);
  EXPECT_EQ(map->name(), "sample_world");
  // Through the facade, on the content's map root, looking at the middle of the map; driven every frame.
  ASSERT_NE(HRX::Map::MapMgr::MapRoot(), nullptr);
  EXPECT_NEAR(HRX::Map::MapMgr::GetLookAtPosition().x, map->mapWidth() / 2, 1);
  EXPECT_NEAR(HRX::Map::MapMgr::GetLookAtPosition().z, map->mapHeight() / 2, 1);
  HRX::Map::MapCameraMgr::MoveCameraToTargetInstantly(
      HRX::Map::MapMgr::CalculateCameraPositionFromLookAtPosition(1000, 2000, 200, 0));
  StepFrame();
  EXPECT_NEAR(HRX::Map::MapMgr::GetLookAtPosition().x, 1000, 1) << "the camera listener moved the look-at point";
  EXPECT_NEAR(HRX::Map::MapMgr::GetLookAtPosition().z, 2000, 1);
  // The logic opens the fog round the middle of the map and drives it with the map's view every frame; it makes
  // the layer of run-time entities that the map file lacks.
  HRX::Map::SplitFogLayer* fog = map->splitFogLayer();
  ASSERT_NE(fog, nullptr);
  const platform::Vector2Int middle = fog->layerData()->FromWorldPositionToCoordinate({1800, 0, 1800});
  EXPECT_EQ(fog->layerData()->GetTileType(middle.x, middle.y), 1) << "only its far quarter keeps fog";
  EXPECT_EQ(fog->layerData()->GetTileType(middle.x - 1, middle.y - 1), 8);
  StepFrame();
  EXPECT_EQ(fog->layerData()->GetViewportRect(), map->viewport);
  EXPECT_NE(map->dynamicObjectLayer(), nullptr);
  HRX::Map::MapLayerBase* markers = map->GetMapLayer("MarkerLayer");
  ASSERT_NE(markers, nullptr);
  ASSERT_NE(markers->gameObject(), nullptr);
  EXPECT_EQ(markers->gameObject()->Transform().ChildCount(), 5u);

  // The map reads templates through stand-ins that neither draw nor run: one per path, with the template's parts.
  platform::SceneObject* house = HRX::Map::MapModuleResourceMgr::LoadPrefab("Models/house2.prefab");
  ASSERT_NE(house, nullptr);
  EXPECT_FALSE(house->ActiveInHierarchy());
  EXPECT_EQ(house->Name(), "House2");
  EXPECT_EQ(house->GetComponentsInChildren<platform::MeshRenderer>(true).size(), 2u);
  EXPECT_EQ(HRX::Map::MapModuleResourceMgr::LoadPrefab("Models/house2.prefab"), house);
  EXPECT_EQ(HRX::Map::MapModuleResourceMgr::LoadPrefab("Models/no_such_house.prefab"), nullptr);
}

TEST_F(SampleLogicTest, TheWorldMapFollowsAScriptedDragAndTheWheelOverTheLogicsLabels) {
  UpdateContent();
  auto loader = RunLoader();
  ASSERT_TRUE(StepUntil([&] { return loader.IsDone(); }));
  loader.Result();
  ASSERT_TRUE(HRX::Map::MapMgr::IsLoaded());
  StepFrame();
  // Across the greeting's full-screen label: it lets touches through to the map.
  const platform::Vector3 start = HRX::Map::MapMgr::GetLookAtPosition();
  platform::TouchScript::Down(0, {360, 500});
  StepFrame();
  for (int i = 1; i <= 10; ++i) {
    platform::TouchScript::Move(0, {360, 500.0f + 20.0f * float(i)});
    StepFrame();
  }
  platform::TouchScript::Up(0);
  StepFrame();
  const platform::Vector3 dragged = HRX::Map::MapMgr::GetLookAtPosition();
  EXPECT_LT(dragged.z, start.z - 10) << "the finger went up the screen: the view centre comes towards the camera";
  const float height = HRX::Map::MapCameraMgr::MapCameraRoot()->Transform().Position().y;
  for (int i = 0; i < 60; ++i) StepFrame();  // the glide ends
  platform::TouchScript::Scroll({0, 1}, {360, 640});
  StepFrame();
  StepFrame();
  EXPECT_LT(HRX::Map::MapCameraMgr::MapCameraRoot()->Transform().Position().y, height - 5) << "the wheel zooms in";
}

// The map screen's HUD: a tap on a marker reaches its pointer listener as a click and the HUD names the place; the
// language switch builds the HUD again in Arabic, mirrored.
TEST_F(SampleLogicTest, ATapOnAMarkerNamesThePlaceAndTheLanguageSwitchMirrorsTheHud) {
  UpdateContent();
  auto loader = RunLoader();
  ASSERT_TRUE(StepUntil([&] { return loader.IsDone(); }));
  loader.Result();
  ASSERT_TRUE(HRX::Map::MapMgr::IsLoaded());
  platform::SceneObject* game = platform::SceneObject::Find("Game");
  ASSERT_NE(game, nullptr);
  auto hud = [game] { return game->Transform().Find("MapHud"); };
  ASSERT_NE(hud(), nullptr);
  auto text = [&](std::string_view path) {
    platform::Transform* found = hud() ? hud()->Find(path) : nullptr;
    auto* label = found ? found->Owner().GetComponent<platform::Text>() : nullptr;
    return label ? label->text : std::string("(none)");
  };

  // Over the marker "Junction" (1800, 900), and a tap on its flag.
  HRX::Map::MapMgr::SetLookAtPosition(1800, 900, 200);
  StepFrame();
  StepFrame();
  const platform::Vector3 screen = HRX::Map::MapMgr::MapCamera()->WorldToScreenPoint({1800, 16, 900});
  platform::TouchScript::Down(0, {screen.x, screen.y});
  StepFrame();
  platform::TouchScript::Up(0);
  for (int i = 0; i < 3; ++i) StepFrame();
  EXPECT_EQ(text("BottomBar/Hint"), "Place: Junction");

  platform::Transform* language = hud()->Find("Language");
  ASSERT_NE(language, nullptr);
  auto* listener = language->Owner().GetComponent<HRX::EventTriggerListener>();
  ASSERT_NE(listener, nullptr);
  platform::PointerEventData click;
  listener->OnPointerClick(click);
  for (int i = 0; i < 3; ++i) StepFrame();
  EXPECT_TRUE(HRX::UI::HRXText::HasArabicChar(text("TopBar/Title"))) << text("TopBar/Title");
  auto* zoomIn = dynamic_cast<platform::UiRect*>(hud()->Find("ZoomIn"));
  ASSERT_NE(zoomIn, nullptr);
  EXPECT_EQ(zoomIn->AnchorMin().x, 0) << "the zoom buttons move to the left edge";
  auto* battle = dynamic_cast<platform::UiRect*>(hud()->Find("Battle"));
  ASSERT_NE(battle, nullptr);
  EXPECT_EQ(battle->AnchorMin().x, 1) << "and the battle button across to the right edge";
  EXPECT_NE(text("BottomBar/Hint").find("Junction"), std::string::npos) << "the place tapped stays shown";
  HRX::Localization::LocalizationMgr::SetLocalizationLanguage("en");
}

// The HUD's widget panel: its icons bind late, through the UI's atlas loader, to the atlas of a bundle of their own
// that the manifest's atlas table names; the opener shows the panel with the unit's chart open, and the city's header
// opens the roll plate on its first section.
TEST_F(SampleLogicTest, TheHudsWidgetPanelBindsItsIconsLateAndOpensItsSections) {
  UpdateContent();
  auto fetch = platform::ArchiveWebRequest::Get(AB::Helper::GetDynamicABDataPath("hud_atlas.ab"),
                                                AB::Bundles::GetHash128("hud_atlas.ab"));
  fetch->Wait();
  ASSERT_TRUE(fetch->Succeeded()) << fetch->ErrorText();
  HRX::UI::UIAtlasLoader::CheckInstance();  // as the engine does once the first scene has loaded
  auto loader = RunLoader();
  ASSERT_TRUE(StepUntil([&] { return loader.IsDone(); }));
  loader.Result();
  platform::SceneObject* game = platform::SceneObject::Find("Game");
  ASSERT_NE(game, nullptr);
  platform::Transform* widgets = game->Transform().Find("MapHud/HudWidgets");
  ASSERT_NE(widgets, nullptr);
  platform::Transform* icon = widgets->Find("Toggle/Icon");
  ASSERT_NE(icon, nullptr);
  platform::Sprite* sprite = icon->Owner().GetComponent<platform::Image>()->sprite.Get();
  ASSERT_NE(sprite, nullptr);
  EXPECT_EQ(sprite->AtlasTag(), "HudIcons");
  ASSERT_TRUE(StepUntil([&] { return !sprite->WaitsForAtlas(); }));
  platform::SpriteAtlas* atlas = platform::SpriteAtlasManager::Find("HudIcons");
  ASSERT_NE(atlas, nullptr);
  EXPECT_EQ(sprite->GetTexture(), atlas->GetTexture());
  EXPECT_EQ(sprite->Area().width, 16);

  auto click = [&](std::string_view path) {
    platform::Transform* found = widgets->Find(path);
    ASSERT_NE(found, nullptr) << path;
    found->Owner().GetComponent<platform::Button>()->onClick.Invoke();
    StepFrame();
    StepFrame();
  };
  auto active = [&](std::string_view path) {
    platform::Transform* found = widgets->Find(path);
    return found && found->Owner().ActiveInHierarchy();
  };
  EXPECT_FALSE(active("Panel"));
  click("Toggle");
  EXPECT_TRUE(active("Panel"));
  EXPECT_TRUE(active("Panel/RadarView"));
  EXPECT_FALSE(active("Panel/PlateView"));
  click("Panel/PlateOpen");
  EXPECT_FALSE(active("Panel/RadarView"));
  EXPECT_TRUE(active("Panel/PlateView/RollPlate"));
  EXPECT_TRUE(active("Panel/PlateView/View1"));
  EXPECT_FALSE(active("Panel/PlateView/View0"));
  click("Toggle");
  EXPECT_FALSE(active("Panel"));
}

// The HUD's troop carousel: its button opens a strip of unit portraits that a fling of the finger turns, which snaps
// to a whole portrait and names it; a fling past the first portrait brakes and comes back to it. The screen is kept
// mid-fling.
TEST_F(SampleLogicTest, TheHudsTroopCarouselFlingsSnapsAndBrakesAtItsEnd) {
  platform::RenderPipeline::Enable();
  UpdateContent();
  auto loader = RunLoader();
  ASSERT_TRUE(StepUntil([&] { return loader.IsDone(); }));
  loader.Result();
  platform::SceneObject* game = platform::SceneObject::Find("Game");
  ASSERT_NE(game, nullptr);
  platform::Transform* root = game->Transform().Find("MapHud/HudCarousel");
  ASSERT_NE(root, nullptr);
  platform::Transform* panel = root->Find("Panel");
  ASSERT_NE(panel, nullptr);
  EXPECT_FALSE(panel->Owner().ActiveSelf()) << "closed until its button opens it";
  StepFrame();
  root->Find("Open")->Owner().GetComponent<platform::Button>()->onClick.Invoke();
  StepFrame();
  StepFrame();
  ASSERT_TRUE(panel->Owner().ActiveInHierarchy());
  platform::Transform* window = root->Find("Panel/Window");
  auto* carousel = window->Owner().GetComponent<HRX::UI::ScrollViewPro>();
  ASSERT_NE(carousel, nullptr);
  ASSERT_EQ(carousel->maxNum(), 8);
  auto text = [&](platform::Transform& at, std::string_view path) {
    platform::Transform* found = at.Find(path);
    auto* label = found ? found->Owner().GetComponent<platform::Text>() : nullptr;
    return label ? label->text : std::string("(none)");
  };
  // The front card shows the first unit's portrait, and the strip names it.
  auto front = [&]() -> platform::Transform* {
    for (auto& slot : carousel->itemList) {
      if (slot->LocalScale().x == 1 && slot->Owner().ActiveSelf()) return slot.Get();
    }
    return nullptr;
  };
  auto portrait = [&](platform::Transform& card) {
    return card.Find("Portrait")->Owner().GetComponent<platform::Image>()->sprite.Get();
  };
  auto unit = [](int index) {
    return &HRX::ResourceMgr::LoadSprite("UI/HudCarousel/unit_" + std::to_string(index) + ".sprite");
  };
  ASSERT_NE(front(), nullptr);
  EXPECT_EQ(portrait(*front()), unit(1));
  EXPECT_EQ(text(*root, "Panel/Name"), "Swordsman");

  const platform::Vector2 middle = platform::WorldToScreenPoint(nullptr, window->Position());
  platform::TouchScript::Down(0, middle);
  StepFrame();
  for (int i = 1; i <= 5; ++i) {
    platform::TouchScript::Move(0, {middle.x - 40.0f * float(i), middle.y});
    StepFrame();
  }
  platform::TouchScript::Up(0);
  StepFrame();
  StepFrame();
  ASSERT_TRUE(carousel->haveStartEnterFrame) << "in flight";
  fs::create_directories(HRX_SCREENSHOT_DIR);
  ASSERT_TRUE(platform::ScreenCapture::SavePng(fs::path(HRX_SCREENSHOT_DIR) / "map_hud_carousel.png"));
  ASSERT_TRUE(StepUntil([&] { return !carousel->haveStartEnterFrame; }));
  const float steps = carousel->_angle / carousel->angleSpace;
  EXPECT_NEAR(steps, std::round(steps), 1e-4) << "a whole portrait at the front";
  const int index = 1 - static_cast<int>(std::round(steps));
  ASSERT_GT(index, 1);
  ASSERT_LE(index, 8);
  ASSERT_NE(front(), nullptr);
  const char* names[] = {"Swordsman", "Archer", "Spearman", "Knight", "Mage", "Scout", "Healer", "Catapult"};
  EXPECT_EQ(portrait(*front()), unit(index));
  EXPECT_EQ(text(*root, "Panel/Name"), names[index - 1]);

  // From the fifth portrait, flung hard back past the first: it brakes beyond the end and returns to it.
  carousel->set_index(5);
  platform::TouchScript::Down(0, middle);
  StepFrame();
  for (int i = 1; i <= 4; ++i) {
    platform::TouchScript::Move(0, {middle.x + 60.0f * float(i), middle.y});
    StepFrame();
  }
  platform::TouchScript::Up(0);
  float furthest = -1000;
  bool braked = false;
  ASSERT_TRUE(StepUntil([&] {
    furthest = std::max(furthest, carousel->_angle);
    braked = braked || carousel->_tweenValueType == HRX::UI::ScrollViewPro::TweenValueType::AngleSpeed;
    return !carousel->haveStartEnterFrame;
  }));
  EXPECT_GT(furthest, 0) << "it ran past the end";
  EXPECT_TRUE(braked) << "crossing the end in flight";
  EXPECT_FLOAT_EQ(carousel->_angle, 0);
  EXPECT_EQ(text(*root, "Panel/Name"), "Swordsman");
}

// The HUD's pages panel: its opener fades and slides it in by UI actions; its tabs switch pages a frame after a tap,
// the pager's dots follow the page, and the rename box grows with its lines and rises with the panel above the
// on-screen keyboard, whose name then titles the city page.
TEST_F(SampleLogicTest, TheHudsPagesPanelSlidesInSwitchesTabsAndRisesAboveTheKeyboard) {
  platform::RenderPipeline::Enable();
  platform::android::InstallPlayerView();  // the app does it as its activity starts
  UpdateContent();
  auto loader = RunLoader();
  ASSERT_TRUE(StepUntil([&] { return loader.IsDone(); }));
  loader.Result();
  platform::SceneObject* game = platform::SceneObject::Find("Game");
  ASSERT_NE(game, nullptr);
  platform::Transform* pages = game->Transform().Find("HudPages");
  ASSERT_NE(pages, nullptr);
  auto find = [&](std::string_view path) {
    platform::Transform* found = pages->Find(path);
    EXPECT_NE(found, nullptr) << path;
    return found ? &found->Owner() : nullptr;
  };
  auto active = [&](std::string_view path) {
    platform::Transform* found = pages->Find(path);
    return found && found->Owner().ActiveInHierarchy();
  };
  auto tap = [&](platform::SceneObject& target) {
    const platform::Vector3 at = target.Transform().Position();
    platform::TouchScript::Down(0, {at.x, at.y});
    StepFrame();
    platform::TouchScript::Up(0);
    StepFrame();
    StepFrame();
  };
  platform::SceneObject* panel = find("Panel");
  ASSERT_NE(panel, nullptr);
  EXPECT_FALSE(panel->ActiveSelf());
  find("Open")->GetComponent<platform::Button>()->onClick.Invoke();
  StepFrame();
  StepFrame();
  auto* group = panel->GetComponent<platform::CanvasGroup>();
  auto& rect = static_cast<platform::UiRect&>(panel->Transform());
  EXPECT_TRUE(panel->ActiveSelf());
  EXPECT_GT(group->alpha, 0);
  EXPECT_LT(group->alpha, 1) << "fading in";
  EXPECT_LT(rect.AnchoredPosition().y, 150) << "still sliding up";
  for (int i = 0; i < 20; ++i) StepFrame();
  EXPECT_FLOAT_EQ(group->alpha, 1);
  EXPECT_FLOAT_EQ(rect.AnchoredPosition().y, 150);

  // The default tab shows the pager; a jump lights the third dot.
  EXPECT_TRUE(active("Panel/UnitsPage"));
  EXPECT_FALSE(active("Panel/CityPage"));
  auto* pager = find("Panel/UnitsPage/Pager")->GetComponent<HRX::UI::HRXPageView>();
  ASSERT_EQ(pager->PagePositions().size(), 3u);
  ASSERT_EQ(find("Panel/UnitsPage/Dots")->Transform().ChildCount(), 3u);
  pager->pageTo(1);
  StepFrame();
  EXPECT_TRUE(find("Panel/UnitsPage/Dots")->Transform().GetChild(1).Owner().GetComponent<platform::Toggle>()->IsOn());
  EXPECT_FALSE(find("Panel/UnitsPage/Dots")->Transform().GetChild(0).Owner().GetComponent<platform::Toggle>()->IsOn());
  fs::create_directories(HRX_SCREENSHOT_DIR);
  StepFrame();
  EXPECT_TRUE(platform::ScreenCapture::SavePng((fs::path(HRX_SCREENSHOT_DIR) / "map_hud_pages_units.png").string()));
  // A drag to the left, pushed on by the pager's sensitivity, glides to the last card.
  const platform::Vector3 middle = find("Panel/UnitsPage/Pager")->Transform().Position();
  platform::TouchScript::Down(0, {middle.x + 150, middle.y});
  StepFrame();
  for (int i = 1; i <= 6; ++i) {
    platform::TouchScript::Move(0, {middle.x + 150 - 50.0f * i, middle.y});
    StepFrame();
  }
  platform::TouchScript::Up(0);
  for (int i = 0; i < 20; ++i) StepFrame();
  EXPECT_EQ(pager->CurrentPageIndex(), 2);
  EXPECT_NEAR(find("Panel/UnitsPage/Pager")->GetComponent<HRX::UI::HRXScrollRect>()->HorizontalNormalizedPosition(), 1,
              1e-4);
  EXPECT_TRUE(find("Panel/UnitsPage/Dots")->Transform().GetChild(2).Owner().GetComponent<platform::Toggle>()->IsOn());

  tap(*find("Panel/Tabs/City"));
  EXPECT_TRUE(active("Panel/CityPage"));
  EXPECT_FALSE(active("Panel/UnitsPage"));
  StepFrame();
  EXPECT_TRUE(platform::ScreenCapture::SavePng((fs::path(HRX_SCREENSHOT_DIR) / "map_hud_pages_city.png").string()));

  // The rename box: focus opens the keyboard, the panel rises above it, the box grows with its lines.
  tap(*find("Panel/Tabs/Rename"));
  ASSERT_TRUE(active("Panel/RenamePage"));
  platform::SceneObject* box = find("Panel/RenamePage/Card/View/Box");
  platform::SceneObject* card = find("Panel/RenamePage/Card");
  auto* field = box->GetComponent<platform::InputField>();
  const float oneLine = static_cast<platform::UiRect&>(box->Transform()).Size().y;
  tap(*box);
  ASSERT_TRUE(field->IsFocused());
  ASSERT_TRUE(platform::TouchScreenKeyboard::Visible());
  StepFrame();
  EXPECT_FLOAT_EQ(card->Transform().Position().y, 648) << "(1 - 0.4) x 1080";
  platform::TouchScript::Type("Harbour of the\nNorthern Lights \xD8\xB3\xD9\x84\xD8\xA7\xD9\x85");
  StepFrame();
  StepFrame();
  EXPECT_GT(static_cast<platform::UiRect&>(box->Transform()).Size().y, oneLine);
  const float keyboardTop = float(platform::Screen::Height()) * platform::TouchScreenKeyboard::ShareOfScreen();
  const platform::Rect boxRect = static_cast<platform::UiRect&>(box->Transform()).LocalRect();
  EXPECT_GT(box->Transform().TransformPoint({boxRect.x, boxRect.y, 0}).y, keyboardTop) << "above the keyboard";
  StepFrame();
  EXPECT_TRUE(
      platform::ScreenCapture::SavePng((fs::path(HRX_SCREENSHOT_DIR) / "map_hud_rename_keyboard.png").string()));

  // Closing ends the editing: the keyboard goes, the name titles the city page, the panel fades out and hides.
  find("Panel/Close")->GetComponent<platform::Button>()->onClick.Invoke();
  EXPECT_FALSE(platform::TouchScreenKeyboard::Visible());
  for (int i = 0; i < 25; ++i) StepFrame();
  EXPECT_FALSE(panel->ActiveSelf());
  const std::string title = find("Panel/CityPage/Title")->GetComponent<HRX::UI::HRXText>()->Text();
  EXPECT_NE(title.find("Harbour of the\n"), std::string::npos) << title;
  EXPECT_NE(title.find("Northern Lights"), std::string::npos) << title;
}

// The battle starts by itself a few seconds after the map shows: blue strikes, red reels. The HUD's button places the
// troops afresh, their models coming back from the actor cache, and a tap on a swordsman makes him flinch.
TEST_F(SampleLogicTest, TheBattlePlaysOnTheMapAndATapMakesASwordsmanFlinch) {
  UpdateContent();
  auto loader = RunLoader();
  ASSERT_TRUE(StepUntil([&] { return loader.IsDone(); }));
  loader.Result();
  ASSERT_TRUE(HRX::Map::MapMgr::IsLoaded());
  const auto playing = [](const char* name, const char* state) {
    const HRX::Act::Actor* actor = HRX::Act::ActorMgr::GetActor(name);
    return actor && actor->IsPlayingAnimation(state);
  };
  // Counted in frames of 0.02 s of game time, however long the frames take.
  const auto stepFor = [&](int frames, const std::function<bool()>& done) {
    for (int i = 0; i < frames && !done(); ++i) StepFrame();
    return done();
  };
  ASSERT_TRUE(stepFor(400, [&] { return playing("101-blue", "attack"); }));
  ASSERT_TRUE(stepFor(100, [&] { return playing("202-red", "hit"); }));
  for (const char* name : {"101-blue", "102-blue", "103-blue", "201-red", "202-red", "203-red"}) {
    const HRX::Act::Actor* actor = HRX::Act::ActorMgr::GetActor(name);
    ASSERT_NE(actor, nullptr) << name;
    EXPECT_EQ(actor->ActorNode()->Transform().Parent(), HRX::Map::Map::currentMap()->root()) << name;
  }

  platform::SceneObject* game = platform::SceneObject::Find("Game");
  ASSERT_NE(game, nullptr);
  platform::Transform* button = game->Transform().Find("MapHud/Battle");
  ASSERT_NE(button, nullptr);
  const platform::SceneObject* model = HRX::Act::ActorMgr::GetActor("202-red")->Model();
  platform::PointerEventData click;
  button->Owner().GetComponent<HRX::EventTriggerListener>()->OnPointerClick(click);
  StepFrame();
  HRX::Act::Actor* red = HRX::Act::ActorMgr::GetActor("202-red");
  ASSERT_NE(red, nullptr);
  EXPECT_EQ(red->Model(), model) << "the model comes back from the cache";
  EXPECT_EQ(model->Transform().LocalScale(), platform::Vector3(1, 1, 1)) << "at its own size";
  EXPECT_TRUE(playing("202-red", "idle"));

  // The front one of the red rank, which nothing stands before as the map camera sees it.
  const platform::Vector3 chest = HRX::Act::ActorMgr::GetActor("201-red")->position() + platform::Vector3(0, 10, 0);
  const platform::Vector3 screen = HRX::Map::MapMgr::MapCamera()->WorldToScreenPoint(chest);
  platform::TouchScript::Down(0, {screen.x, screen.y});
  StepFrame();
  platform::TouchScript::Up(0);
  StepFrame();
  EXPECT_TRUE(playing("201-red", "hit"));
  EXPECT_FALSE(playing("202-red", "hit"));
}

// The skill's spells on the map: a fireball with its trail along a track, bursts at the targets' chests, a beam and
// a ring of light, then lightning chained across the red troop; every effect object is back in the pool at the end.
// Pictures of each moment are kept in the screenshot folder.
TEST_F(SampleLogicTest, TheSkillFliesFireballsBurstsSparksLinksTwoFightersAndChainsLightning) {
  UpdateContent();
  auto loader = RunLoader();
  ASSERT_TRUE(StepUntil([&] { return loader.IsDone(); }));
  loader.Result();
  const auto started = [] {
    const HRX::Act::Actor* actor = HRX::Act::ActorMgr::GetActor("101-blue");
    return actor && actor->IsPlayingAnimation("attack");
  };
  int frame = 0;
  for (; frame < 400 && !started(); ++frame) StepFrame();
  ASSERT_TRUE(started());
  const std::uint64_t errors = platform::FrameLoop::ErrorCount();
  platform::Transform* root = HRX::Map::Map::currentMap()->root();
  ASSERT_NE(root, nullptr);
  // What stood on the map before the skill (the card beside the battle, the map's own lamps) is not the skill's.
  std::set<const platform::Renderer*> before;
  for (platform::Renderer* renderer : platform::Renderer::All()) {
    if (renderer->IsVisible()) before.insert(renderer);
  }
  const auto ours = [&](const platform::Renderer* renderer) {
    return renderer->IsVisible() && renderer->Transform().IsChildOf(*root) && !before.contains(renderer);
  };
  // Drawn effects of a kind under the map's root, counted by renderer type.
  const auto shown = [&](auto* kind) {
    using Kind = std::remove_pointer_t<decltype(kind)>;
    int count = 0;
    for (platform::Renderer* renderer : platform::Renderer::All()) {
      if (dynamic_cast<Kind*>(renderer) && ours(renderer)) ++count;
    }
    return count;
  };
  const auto keep = [](const std::string& name) {
    fs::create_directories(HRX_SCREENSHOT_DIR);
    platform::Texture& picture = platform::ScreenCapture::CaptureAsTexture();
    platform::WriteFileAtomic(fs::path(HRX_SCREENSHOT_DIR) / (name + ".png"), picture.EncodeToPng());
    platform::AssetStore::Release(&picture);
  };
  // Game seconds since the skill started, in frames of 0.02 s.
  int at = 0;
  const auto until = [&](double seconds) {
    for (; at < static_cast<int>(seconds * 50); ++at) StepFrame();
  };
  until(3.9);  // the fireball half way over, its trail behind it
  keep("battle_fireball");
  EXPECT_EQ(shown(static_cast<platform::TrailRenderer*>(nullptr)), 1);
  EXPECT_GE(shown(static_cast<platform::ParticleSystemRenderer*>(nullptr)), 2);
  until(4.45);  // the burst on the red captain's chest
  keep("battle_burst");
  until(6.0);  // the red volley
  keep("battle_volley");
  EXPECT_EQ(shown(static_cast<platform::TrailRenderer*>(nullptr)), 3);
  until(8.2);  // the beam and the ring
  keep("battle_link");
  int links = 0;
  for (platform::Renderer* renderer : platform::Renderer::All()) {
    if (ours(renderer) && renderer->Owner().Name() == "Beam") ++links;
  }
  EXPECT_EQ(links, 1);
  until(10.3);  // three bolts across the red troop
  keep("battle_chain");
  int bolts = 0;
  for (platform::Renderer* renderer : platform::Renderer::All()) {
    if (ours(renderer) && renderer->GetComponent<HRX::Utils::LightningChain>()) ++bolts;
  }
  EXPECT_EQ(bolts, 3);
  until(17);  // the last exchange is over and every ending has waited its time
  EXPECT_EQ(shown(static_cast<platform::TrailRenderer*>(nullptr)), 0);
  EXPECT_EQ(shown(static_cast<platform::ParticleSystemRenderer*>(nullptr)), 0);
  EXPECT_EQ(shown(static_cast<platform::LineRenderer*>(nullptr)), 0);
  EXPECT_EQ(platform::FrameLoop::ErrorCount(), errors);
}

TEST_F(SampleLogicTest, TheHudsMessageLogShowsTheNewestLinesGrowsAndReportsLinks) {
  UpdateContent();
  auto loader = RunLoader();
  ASSERT_TRUE(StepUntil([&] { return loader.IsDone(); }));
  loader.Result();
  platform::SceneObject* list = platform::SceneObject::Find("MessageLog/List");
  if (!list) {
    platform::SceneObject* game = platform::SceneObject::Find("Game");
    ASSERT_NE(game, nullptr);
    platform::Transform* found = game->Transform().Find("MapHud/MessageLog/List");
    ASSERT_NE(found, nullptr);
    list = &found->Owner();
  }
  auto* view = list->GetComponent<HRX::UI::HRXRecyclingListView>();
  ASSERT_NE(view, nullptr);
  StepFrame();
  ASSERT_GT(view->ShownItemCount(), 3);
  const int count = view->ItemTotalCount();
  EXPECT_GE(count, 3000);
  EXPECT_EQ(view->ItemList().back()->ItemIndex(), count - 1) << "the newest line is shown";
  // Lines wrap to different heights.
  float lowest = 1e9f;
  float highest = 0;
  for (auto* item : view->ItemList()) {
    lowest = std::min(lowest, item->ItemSize());
    highest = std::max(highest, item->ItemSize());
  }
  EXPECT_GT(highest, lowest + 10);
  for (int i = 0; i < 200; ++i) StepFrame();
  EXPECT_GT(view->ItemTotalCount(), count) << "lines arrive";
  EXPECT_EQ(view->ItemList().back()->ItemIndex(), view->ItemTotalCount() - 1) << "and the log follows them";

  // A tap on a shown link names it.
  HRX::UI::HRXRichText* linked = nullptr;
  for (auto* item : view->ItemList()) {
    auto* t = item->Owner().GetComponentInChildren<HRX::UI::HRXRichText>();
    if (t && t->HaveHrefInfo() && !t->Hrefs().front()->Boxes.empty()) linked = t;
  }
  ASSERT_NE(linked, nullptr);
  std::string name;
  int id = 0;
  linked->OnHrefClick.Add([&](const std::string& n, std::int32_t i) {
    name = n;
    id = i;
  });
  const platform::Rect box = linked->Hrefs().front()->Boxes.front();
  const platform::Vector3 at = linked->Transform().TransformPoint({box.x + box.width / 2, box.y + box.height / 2, 0});
  platform::PointerEventData data;
  data.position = {at.x, at.y};
  linked->OnPointerClick(data);
  EXPECT_EQ(name, linked->Hrefs().front()->Name);
  EXPECT_EQ(id, linked->Hrefs().front()->Id);

  // The icons are the content's sprite asset, and every tag of a shown line resolves; the title is keyed.
  auto* graphic = list->GetComponentInChildren<HRX::UI::HRXSpriteGraphic>();
  ASSERT_NE(graphic, nullptr);
  ASSERT_TRUE(graphic->MHRXSpriteAsset);
  EXPECT_EQ(graphic->MHRXSpriteAsset->ListSpriteGroup.size(), 5u);
  auto resolved = [](const HRX::UI::HRXRichText& t) {
    return !t.Sprites().empty() && t.OutputText().find("[0#") == std::string::npos &&
           t.OutputText().find("[-") == std::string::npos;
  };
  for (auto* item : view->ItemList()) {
    auto* t = item->Owner().GetComponentInChildren<HRX::UI::HRXRichText>();
    ASSERT_NE(t, nullptr);
    EXPECT_TRUE(resolved(*t)) << t->OutputText();
  }
  platform::Transform* title = list->Transform().Parent()->Find("Title/Label");
  ASSERT_NE(title, nullptr);
  auto* titleText = title->Owner().GetComponent<HRX::UI::HRXRichText>();
  ASSERT_NE(titleText, nullptr);
  EXPECT_EQ(titleText->Key(), "MapLog_Title");
  EXPECT_TRUE(resolved(*titleText)) << titleText->OutputText();
  EXPECT_TRUE(titleText->HaveHrefInfo());

  // In Arabic the lines and the title are the Arabic texts, their mark-up resolved the same way.
  platform::SceneObject* game = platform::SceneObject::Find("Game");
  ASSERT_NE(game, nullptr);
  platform::Transform* language = game->Transform().Find("MapHud/Language");
  ASSERT_NE(language, nullptr);
  platform::PointerEventData click;
  language->Owner().GetComponent<HRX::EventTriggerListener>()->OnPointerClick(click);
  for (int i = 0; i < 3; ++i) StepFrame();
  platform::Transform* arabicTitle = game->Transform().Find("MapHud/MessageLog/Title/Label");
  ASSERT_NE(arabicTitle, nullptr);
  auto* arabic = arabicTitle->Owner().GetComponent<HRX::UI::HRXRichText>();
  ASSERT_NE(arabic, nullptr);
  EXPECT_TRUE(HRX::UI::HRXText::HasArabicChar(arabic->BaseText())) << arabic->BaseText();
  EXPECT_TRUE(resolved(*arabic)) << arabic->OutputText();
  platform::Transform* arabicList = game->Transform().Find("MapHud/MessageLog/List");
  ASSERT_NE(arabicList, nullptr);
  auto* arabicView = arabicList->Owner().GetComponent<HRX::UI::HRXRecyclingListView>();
  ASSERT_NE(arabicView, nullptr);
  ASSERT_GT(arabicView->ShownItemCount(), 3);
  for (auto* item : arabicView->ItemList()) {
    auto* t = item->Owner().GetComponentInChildren<HRX::UI::HRXRichText>();
    ASSERT_NE(t, nullptr);
    EXPECT_TRUE(HRX::UI::HRXText::HasArabicChar(t->BaseText())) << t->BaseText();
    EXPECT_TRUE(resolved(*t)) << t->OutputText();
  }
  HRX::Localization::LocalizationMgr::SetLocalizationLanguage("en");
}

// A compiled mini-game entry the logic finds by class name: it loads the sample Lua game's level through the host's
// loader and reports what the test asks of it.
class LogicTestEnter : public mq::MiniGameCommon::GameEntry {
  HRX_OBJECT(LogicTestEnter, mq::MiniGameCommon::GameEntry, "test::LogicTestEnter")
  friend class mq::MiniGameCommon::Singleton<LogicTestEnter>;

 public:
  static void Describe(platform::Type<LogicTestEnter>& type) {
    mq::MiniGameCommon::DescribeInstance(type);
    type.StaticField("gamePlay", &gamePlay)
        .Field("levelId", static_cast<std::int32_t LogicTestEnter::*>(&LogicTestEnter::levelId));
  }
  void Open(int level, mq::Loader newLoader, mq::Messager newMessager) override {
    BeginOpen(level, std::move(newLoader), std::move(newMessager));
    Request("raruzadevi/tapstar/prefab/level.prefab", [this](platform::Object* loaded) {
      root = loaded ? dynamic_cast<platform::Template*>(loaded) != nullptr : false;
      state = mq::GAME_STATE::PLAYING;
    });
  }
  void Reset() override {}
  void Fail() override { FinishWith(false, true); }
  void Close() override {
    ++closes;
    CloseWith();
  }
  bool root = false;
  int closes = 0;
  static inline bool gamePlay = false;  // class-wide, as the games' scripts set it

 private:
  LogicTestEnter() = default;
};
HRX_REGISTER(LogicTestEnter);

// ./run --minigame: after the welcome the logic opens the entry over the mini-game package, shows its result on the
// HUD line and closes it 3 s later.
TEST_F(SampleLogicTest, OpensTheMiniGameAskedForAfterTheWelcomeAndClosesIt3sAfterItsFinish) {
  mq::SetMiniGameLaunch(mq::MiniGameLaunch{"LogicTestEnter", 4});
  ASSERT_NO_FATAL_FAILURE(BootWithAWelcomingServer());
  auto& entry = mq::MiniGameCommon::Singleton<LogicTestEnter>::Instance();
  ASSERT_TRUE(StepUntil([&] { return entry.State() == mq::GAME_STATE::PLAYING; }));
  EXPECT_EQ(entry.levelId, 4);
  EXPECT_TRUE(entry.root) << "the level template came from the mini-game package";
  // The game's scripts reach the compiled entry's class in the mini-game Lua state, as under the test host.
  auto* lua = mq::MiniGameBase::LuaStateManager::Instance();
  EXPECT_EQ(lua->SafeDoString("LogicTestEnter.gamePlay = true return LogicTestEnter.Instance.levelId"),
            platform::ValueList{platform::Value(std::int64_t{4})});
  EXPECT_TRUE(LogicTestEnter::gamePlay);
  LogicTestEnter::gamePlay = false;
  ASSERT_NE(Message(), nullptr);
  EXPECT_EQ(Message()->text, "LogicTestEnter: level 4");
  platform::SceneObject* game = platform::SceneObject::Find("Game");
  ASSERT_NE(game, nullptr);
  platform::Transform* hud = game->Transform().Find("MapHud");
  platform::Transform* chat = game->Transform().Find("ChatCanvas");
  platform::Transform* pages = game->Transform().Find("HudPages");
  ASSERT_TRUE(hud && chat && pages);
  const auto panelsShown = [&] {
    return std::tuple(hud->Owner().ActiveSelf(), chat->Owner().ActiveSelf(), pages->Owner().ActiveSelf());
  };
  EXPECT_EQ(panelsShown(), std::tuple(false, false, false))
      << "the map's panels would cover the board and take its taps";
  // The map's world, camera and sun share the scene with the game: they step aside too.
  platform::SceneObject* mapRoot = HRX::Map::MapMgr::MapRoot();
  HRX::Map::Map* map = HRX::Map::Map::currentMap();
  ASSERT_TRUE(mapRoot && map && map->root());
  const auto mapShown = [&] { return std::pair(mapRoot->ActiveSelf(), map->root()->Owner().ActiveSelf()); };
  EXPECT_EQ(mapShown(), std::pair(false, false));

  // A line over the open game goes away after a while: the game's own interface lies where it is.
  platform::SceneObject& line = Message()->Transform().Parent()->Owner();
  EXPECT_TRUE(line.ActiveSelf());
  entry.Fail();
  EXPECT_EQ(Message()->text, "LogicTestEnter level 4: lost (51)");
  StepFrames(100);  // 2 s
  EXPECT_EQ(entry.closes, 0);
  EXPECT_TRUE(line.ActiveSelf());
  StepFrames(30);
  EXPECT_FALSE(line.ActiveSelf()) << "the result line stays over the game's own result";
  EXPECT_EQ(entry.closes, 0);
  ASSERT_TRUE(StepUntil([&] { return entry.closes == 1; }));
  EXPECT_EQ(entry.State(), mq::GAME_STATE::NONE);
  EXPECT_EQ(Message()->text, "LogicTestEnter closed: back on the map");
  EXPECT_TRUE(line.ActiveSelf()) << "back on the map the line stays";
  EXPECT_EQ(panelsShown(), std::tuple(true, true, true));
  EXPECT_EQ(mapShown(), std::pair(true, true));
}

// ./run --minigame RidoDevod: the game's own name has no type, so the logic opens the ring tower's one entry,
// RidoDevodEnter::Instance(), rather than an entry of its own making.
TEST_F(SampleLogicTest, OpensTheRingTowerThroughItsEntrysInstance) {
  mq::SetMiniGameLaunch(mq::MiniGameLaunch{"RidoDevod", 2});
  ASSERT_NO_FATAL_FAILURE(BootWithAWelcomingServer());
  ASSERT_TRUE(StepUntil([&] { return Message() != nullptr && Message()->text == "RidoDevodEnter: level 2"; }));
  auto& entry = mq::RidoDevod::RidoDevodEnter::Instance();
  EXPECT_NE(entry.State(), mq::GAME_STATE::NONE) << "the logic opened an entry other than the game's own";
  EXPECT_EQ(entry.levelId, 2);
  entry.Close();
}

// The failure panel's line over the screen, empty while there is none.
platform::Text* FailureText() {
  auto* object = platform::SceneObject::Find("Game/MiniGameFailure/Sheet/Box/Line/Text");
  return object ? object->GetComponent<platform::Text>() : nullptr;
}
std::string FailureLine() {
  const platform::Text* text = FailureText();
  return text ? text->text : std::string();
}

// One damaged archive of the mini-game package: the game whose files it holds says so on its panel, with the way
// back to the map; the package's other games open and play.
class DamagedGameArchiveTest : public SampleLogicTest, public ::testing::WithParamInterface<const char*> {
 protected:
  void Damage() {
    const fs::path archive = platform::Paths::ReadOnlyData() / "Packages" / "MiniGamePackage" / "vezozired.ab";
    ASSERT_TRUE(fs::exists(archive));
    const std::string_view how = GetParam();
    if (how == "deleted") {
      fs::remove(archive);
    } else if (how == "cut short") {
      fs::resize_file(archive, fs::file_size(archive) / 3);
    } else {
      // Scrambled: every byte changed, the file's size kept.
      platform::Bytes bytes = platform::ReadFileBytes(archive).value();
      for (auto& byte : bytes) byte ^= 0x5a;
      ASSERT_TRUE(platform::WriteFileAtomic(archive, bytes));
    }
  }
};

TEST_P(DamagedGameArchiveTest, LeavesAnotherGamePlayable) {
  ASSERT_NO_FATAL_FAILURE(Damage());
  mq::SetMiniGameLaunch(mq::MiniGameLaunch{"RidoDevod", 2});
  ASSERT_NO_FATAL_FAILURE(BootWithAWelcomingServer());
  auto& entry = mq::RidoDevod::RidoDevodEnter::Instance();
  ASSERT_TRUE(StepUntil([&] { return entry.State() == mq::GAME_STATE::PLAYING; }));
  StepFrames(60);
  EXPECT_EQ(entry.State(), mq::GAME_STATE::PLAYING);
  EXPECT_EQ(FailureLine(), "");
  EXPECT_FALSE(mq::MiniGameLaunchFailure()) << *mq::MiniGameLaunchFailure();
  entry.Close();
}

TEST_P(DamagedGameArchiveTest, CostsItsOwnGameAPanelWithTheWayBack) {
  ASSERT_NO_FATAL_FAILURE(Damage());
  mq::SetMiniGameLaunch(mq::MiniGameLaunch{"VezOzired", 1});
  ASSERT_NO_FATAL_FAILURE(BootWithAWelcomingServer());
  ASSERT_TRUE(StepUntil([&] { return !FailureLine().empty(); }));
  EXPECT_EQ(FailureLine(),
            "VezOziredEnter level 1 cannot load: the mini-game package cannot give "
            "raruzadevi/vezozired/prefab/gameroot.prefab (it leaves out vezozired.ab)");
  ASSERT_TRUE(mq::MiniGameLaunchFailure());
  EXPECT_EQ(*mq::MiniGameLaunchFailure(), FailureLine());
  platform::SceneObject* back = platform::SceneObject::Find("Game/MiniGameFailure/Sheet/Box/Back");
  ASSERT_NE(back, nullptr);
  platform::PointerEventData click;
  back->GetComponent<HRX::EventTriggerListener>()->OnPointerClick(click);
  ASSERT_TRUE(StepUntil([&] { return platform::SceneObject::Find("Game/MiniGameFailure") == nullptr; }));
  EXPECT_EQ(Message()->text, "VezOziredEnter closed: back on the map");
  platform::SceneObject* game = platform::SceneObject::Find("Game");
  ASSERT_NE(game, nullptr);
  EXPECT_TRUE(game->Transform().Find("MapHud")->Owner().ActiveSelf());
  EXPECT_TRUE(HRX::Map::MapMgr::MapRoot()->ActiveSelf());
}

// A level that the open game cannot build (a damaged grid file, say) is the game's to report; the host shows it.
TEST_F(SampleLogicTest, ALevelTheGameCannotBuildGetsThePanel) {
  mq::SetMiniGameLaunch(mq::MiniGameLaunch{"RidoDevod", 2});
  ASSERT_NO_FATAL_FAILURE(BootWithAWelcomingServer());
  auto& entry = mq::RidoDevod::RidoDevodEnter::Instance();
  ASSERT_TRUE(StepUntil([&] { return entry.State() != mq::GAME_STATE::NONE; }));
  StepFrames(3);
  EXPECT_EQ(FailureLine(), "");
  const std::string line = "RidoDevod: level 2 cannot be played: its level file is damaged";
  mq::ReportMiniGameLaunchFailure(line);
  StepFrame();
  EXPECT_EQ(FailureLine(), line);
  EXPECT_EQ(*mq::MiniGameLaunchFailure(), line);
  entry.Close();
}

INSTANTIATE_TEST_SUITE_P(Archive, DamagedGameArchiveTest, ::testing::Values("deleted", "cut short", "scrambled"));

// A name, a level or a script that the content has none of: one line on the panel, and the run's failure.
struct LaunchFailureCase {
  const char* name;
  std::int32_t level;
  const char* script;  // a development override of the game's script, or null
  const char* line;    // the start of the panel's line
};

void PrintTo(const LaunchFailureCase& c, std::ostream* os) {
  *os << c.name << " level " << c.level << (c.script ? " with its script overridden" : "");
}

class MiniGameLaunchFailureTest : public SampleLogicTest, public ::testing::WithParamInterface<LaunchFailureCase> {};

TEST_P(MiniGameLaunchFailureTest, SaysWhyOnThePanel) {
  const LaunchFailureCase& c = GetParam();
  if (c.script) {
    HRX::ResourceMgr::SetLoadLuaCodeFromRawFile(true);
    const fs::path file = platform::Paths::PersistentData() / "LuaCode" / (std::string(c.name) + ".lua");
    fs::create_directories(file.parent_path());
    const std::string_view script = c.script;
    ASSERT_TRUE(platform::WriteFileAtomic(
        file, std::span(reinterpret_cast<const std::uint8_t*>(script.data()), script.size())));
  }
  mq::SetMiniGameLaunch(mq::MiniGameLaunch{c.name, c.level});
  ASSERT_NO_FATAL_FAILURE(BootWithAWelcomingServer());
  ASSERT_TRUE(StepUntil([&] { return !FailureLine().empty(); }));
  EXPECT_TRUE(FailureLine().starts_with(c.line)) << FailureLine();
  const platform::TextLayout& shown = FailureText()->Layout();
  EXPECT_EQ(shown.visibleCharacterCount, shown.characterCount) << "the line is cut at " << shown.lineCount << " lines";
  ASSERT_TRUE(mq::MiniGameLaunchFailure());
  EXPECT_EQ(*mq::MiniGameLaunchFailure(), FailureLine());
  HRX::ResourceMgr::SetLoadLuaCodeFromRawFile(false);
}

INSTANTIATE_TEST_SUITE_P(
    Launch, MiniGameLaunchFailureTest,
    ::testing::Values(
        LaunchFailureCase{"NoSuchGame", 1, nullptr,
                          "There is no mini-game NoSuchGame; the mini-games: VezOziredEnter, VezevAziririveEnter, "},
        LaunchFailureCase{"RidoDevod", 99, nullptr, "RidoDevodEnter has no level 99 (its levels: 1 to 5)"},
        LaunchFailureCase{"Zevo", 1, "local M = {}\nfunction M.(x) end\nreturn M\n",
                          "The script of Zevo cannot load: "},
        LaunchFailureCase{"Zevo", 1,
                          "local M = {}\nfunction M.NewCtrl()\n  return { Open = function() error('the board is gone') "
                          "end }\nend\nreturn M\n",
                          "Zevo level 1 cannot open: "},
        // Raised in the answer to its first load, as the game's own script places its entry there.
        LaunchFailureCase{"Zevo", 1,
                          "local M = {}\nfunction M.NewCtrl()\n  return { Open = function(self, level, loader)\n"
                          "    loader('raruzadevi/zevo/prefab/entry.prefab', function(entry) Zevo.NoSuchPart(entry) end)\n"
                          "  end }\nend\nreturn M\n",
                          "Zevo level 1 cannot open: Zevo:4: attempt to call a nil value (field 'NoSuchPart')"}),
    [](const auto& info) { return std::to_string(info.index); });

TEST_F(SampleLogicTest, SaysSoWhenTheEntranceNamesNoGameServer) {
  UpdateContent();
  auto loader = RunLoader();
  ASSERT_TRUE(StepUntil([&] { return loader.IsDone(); }));
  loader.Result();
  ASSERT_NE(Message(), nullptr);
  EXPECT_EQ(Message()->text, "No game server in the entrance information");
}

}  // namespace

TEST_F(SampleLogicTest, SignsInWithAKeptAnonymousAccountAndShowsTheCharacter) {
  // The account services of a local run, and the settings and identity that point the client at them.
  hrx::test::ServiceProcess accounts(
      "hrx_account_services", {"--port", "0", "--key-file", (DataFolder() / "signing.key").string(), "--client-id",
                               "qel:1.0.0", "--client-key", "run-key", "--default-character", "c-1:Captain Wren"});
  ASSERT_NO_FATAL_FAILURE(BootSignedInThrough(accounts));
  const auto shown = [] { return TextAt("Game/SignInCanvas/Account"); };
  EXPECT_TRUE(StepUntil([&] { return shown() == "Signed in as Captain Wren"; })) << shown();
  EXPECT_EQ(VSP::V3SDKManager::Manager().CharacterInfo().CharacterId, "c-1");
  EXPECT_FALSE(platform::CredentialStore::Get(VSP::AMLoginProxy::kUserKey).value_or("").empty());
  // The character's tokens are refreshed hourly until the app quits.
  EXPECT_TRUE(VSP::SDKAuthRefreshManager::Manager().Running());
  platform::Application::Quit();
  EXPECT_FALSE(VSP::SDKAuthRefreshManager::Manager().Running());
}

// The console lines of the run while it lives.
class ConsoleLines {
 public:
  ConsoleLines() {
    id_ = platform::Console::Subscribe([this](const platform::ConsoleEntry& entry) {
      std::lock_guard lock(mutex_);
      lines_.push_back(entry.message);
    });
  }
  ~ConsoleLines() { platform::Console::Unsubscribe(id_); }
  int Count(const std::string& text) {
    std::lock_guard lock(mutex_);
    return int(std::count(lines_.begin(), lines_.end(), text));
  }
  int Containing(const std::string& part) {
    std::lock_guard lock(mutex_);
    return int(std::count_if(lines_.begin(), lines_.end(),
                             [&](const std::string& line) { return line.find(part) != std::string::npos; }));
  }

 private:
  std::mutex mutex_;
  std::vector<std::string> lines_;
  std::uint64_t id_ = 0;
};

// A chat server of the test's own, which checks the tokens of the same account services that sign the character in.
struct ChatWithAccounts {
  explicit ChatWithAccounts(const fs::path& folder)
      : chat({folder / "chat-server", folder / "signing.key", fs::path(HRX_SERVICE_DIR) / "hrx_chat_server", 0}),
        accounts("hrx_account_services", {"--port", "0", "--key-file", (folder / "signing.key").string(), "--client-id",
                                          "qel:1.0.0", "--client-key", "run-key", "--default-character",
                                          "c-1:Captain Wren", "--chat-port", std::to_string(chat.Port())}) {
    platform::xmpp::XmppClient::SetDefaultCaFile(chat.CertificateFile().string());
  }
  hrx::chat_server::ServerProcess chat;
  hrx::test::ServiceProcess accounts;
};

std::string ChatPanelText() {
  auto* object = platform::SceneObject::Find("Game/ChatCanvas/ChatPanel/ChatLines");
  auto* text = object ? object->GetComponent<platform::Text>() : nullptr;
  return text ? text->text : std::string();
}

platform::Color ChatPanelColor() {
  auto* object = platform::SceneObject::Find("Game/ChatCanvas/ChatPanel");
  auto* image = object ? object->GetComponent<platform::Image>() : nullptr;
  return image ? image->color : platform::Color();
}

constexpr const char* kGreeted = "Harbour room\nCaptain Wren: Ahoy! Just came ashore.";

TEST_F(SampleLogicTest, LogsTheCharacterInToChatAndShowsTheRoomsLines) {
  ChatWithAccounts services(DataFolder());
  ASSERT_NO_FATAL_FAILURE(BootSignedInThrough(services.accounts));
  // The room answers with the greeting itself: the sample's own line comes back from the room. The chat server's
  // login and room entry take far longer on a loaded machine than the other steps.
  ASSERT_TRUE(StepUntil([&] { return ChatPanelText() == kGreeted; }, std::chrono::seconds(240))) << ChatPanelText();
  // The server's mail announcements and notices, each as the chat fires it, become a line of the panel.
  auto& sdk = VSP::V3SDKManager::Manager();
  const VSP::Chat::Payload mail;
  const struct {
    std::function<void()> fire;
    const char* line;
  } kEvents[] = {
      {[&] { sdk.FireEvent(VSP::V3EventType::RefreshMail, {mail}); }, "[Mail] A new letter has arrived"},
      {[&] {
         sdk.FireEvent(VSP::V3EventType::NewMailToGroup, {std::vector<std::int64_t>{77, 2}});
       },
       "[Mail] A letter for your mail group 77"},
      {[&] { sdk.FireEvent(VSP::V3EventType::GroupMemberAdd, {mail}); }, "[Mail] Someone joined your mail group"},
      {[&] { sdk.FireEvent(VSP::V3EventType::GroupMemberLeave, {mail}); }, "[Mail] Someone left your mail group"},
      {[&] {
         sdk.FireEvent("VSP.ChatUI.Notification",
                       {std::string(R"({"payloadTypeInString":"chat","payloadTypeInEnum":6,"meta":"attend_muc"})")});
       },
       "[Notice] attend_muc"},
  };
  for (const auto& event : kEvents) {
    event.fire();
    EXPECT_TRUE(ChatPanelText().ends_with(std::string("\n") + event.line)) << ChatPanelText();
  }
}

// The chat server dies and comes back: the panel says it is reconnecting (and turns amber) for as long as the chat
// retries, the console has one line for each change of state and none for each retry, every event the chat fires has
// a listener, and the panel is back in the room with its lines once the server runs again.
TEST_F(SampleLogicTest, TheChatPanelSaysItIsReconnectingWhileTheChatServerIsDown) {
  ConsoleLines console;
  ChatWithAccounts services(DataFolder());
  ASSERT_NO_FATAL_FAILURE(BootSignedInThrough(services.accounts));
  ASSERT_TRUE(StepUntil([&] { return ChatPanelText() == kGreeted; }, std::chrono::seconds(240))) << ChatPanelText();
  const platform::Color live = ChatPanelColor();
  auto& connection = VSP::Chat::ConnectionMgr::Instance();
  const int reconnects = connection.ReconnectCount();

  services.chat.Kill();
  constexpr const char* kLost = "Chat: connection lost, reconnecting...";
  // While the server is down only the chat's own timers have work, on the run's clock, and nothing waits on a peer:
  // frames of a quarter of a second step the same ticks in a twelfth of the frames.
  constexpr double kTimerFrameSeconds = 0.25;
  // The heartbeat (every 15 s) finds the server silent at its second tick after the last answer.
  ASSERT_TRUE(
      StepUntil([&] { return ChatPanelText().starts_with(kLost); }, std::chrono::seconds(120), kTimerFrameSeconds))
      << ChatPanelText();
  EXPECT_EQ(ChatPanelText(), std::string(kLost) + "\nCaptain Wren: Ahoy! Just came ashore.");
  EXPECT_NE(ChatPanelColor(), live);
  // Attempts against a port where nothing listens fail at once, one every 5 s.
  ASSERT_TRUE(StepUntil([&] { return connection.ReconnectCount() >= reconnects + 3; }, std::chrono::seconds(120),
                        kTimerFrameSeconds));
  EXPECT_TRUE(ChatPanelText().starts_with(kLost)) << ChatPanelText();
  EXPECT_EQ(console.Count(std::string("ChatRoom: ") + kLost), 1);

  services.chat.Restart();
  // Up to the next retry only the timers run; the retry's sign-in and room entry then talk to the server.
  const int retries = connection.ReconnectCount();
  ASSERT_TRUE(
      StepUntil([&] { return connection.ReconnectCount() > retries; }, std::chrono::seconds(120), kTimerFrameSeconds));
  ASSERT_TRUE(StepUntil([&] { return ChatPanelText().starts_with("Harbour room\n"); }, std::chrono::seconds(240)))
      << ChatPanelText();
  EXPECT_EQ(ChatPanelColor(), live);
  EXPECT_EQ(console.Count("ChatRoom: Harbour room"), 2) << "once at the first entry, once after the reconnection";
  EXPECT_EQ(console.Containing("V3SDKError"), 0) << "an event of the chat without a listener";
}

// The HUD's media corner: the sample video from the content server plays in its raw image, and the capture button
// saves the screen as drawn, video frame included, over the file of the capture before.
TEST_F(SampleLogicTest, TheHudPlaysTheSampleVideoAndTheCaptureButtonSavesTheScreen) {
  platform::RenderPipeline::Enable();
  HRX::Entrance::SetEntranceInfo("cdn_url", server_->Url("/"));
  UpdateContent();
  auto loader = RunLoader();
  ASSERT_TRUE(StepUntil([&] { return loader.IsDone(); }));
  loader.Result();
  platform::SceneObject* game = platform::SceneObject::Find("Game");
  ASSERT_NE(game, nullptr);
  platform::Transform* panel = game->Transform().Find("MapHud/MapMedia");
  ASSERT_NE(panel, nullptr);
  auto* video = panel->Find("Video")->Owner().GetComponent<HRX::UI::HRXVideoPlayer>();
  ASSERT_NE(video, nullptr);
  ASSERT_TRUE(StepUntil([&] { return video->GetVideoDuration() > 0; }));
  EXPECT_FLOAT_EQ(video->GetVideoDuration(), 6);  // 180 frames at 30 a second
  auto* picture = panel->Find("Video")->Owner().GetComponent<HRX::UI::HRXRawImage>();
  ASSERT_NE(picture->texture.Get(), nullptr);
  EXPECT_EQ(picture->texture->Width(), 320);
  for (int i = 0; i < 30; ++i) StepFrame();

  auto* button = panel->Find("Capture")->Owner().GetComponent<HRX::EventTriggerListener>();
  ASSERT_NE(button, nullptr);
  const fs::path file = platform::Paths::PersistentData() / "ScreenShot.jpg";
  platform::WriteFileAtomic(file, std::string_view("an older capture"));
  platform::PointerEventData click;
  button->OnPointerClick(click);
  platform::RenderPipeline::DrawNextFrameWhole();  // the frame the capture reads
  StepFrame();
  platform::Texture& saved = platform::Texture::FromFile(file);
  ASSERT_EQ(saved.Width(), platform::Screen::Width());
  ASSERT_EQ(saved.Height(), platform::Screen::Height());
  // The video's white bar at the top left of its picture, 20 pixels in from the screen's right and 200 above its
  // bottom for the panel, 6 more for its padding.
  const int left = platform::Screen::Width() - 20 - 332 + 6;
  const int top = 200 + 222 - 6;
  EXPECT_GT(saved.GetPixel(left + 20, top - 10).r, 200);
  EXPECT_GT(saved.GetPixel(left + 20, top - 10).b, 200);
  EXPECT_LT(saved.GetPixel(left + 300, top - 10).r, 60) << "the blue bar at its right";
  auto* status = panel->Find("Status/Text")->Owner().GetComponent<platform::Text>();
  EXPECT_EQ(status->text, "Saved ScreenShot.jpg");
  fs::create_directories(HRX_SCREENSHOT_DIR);
  fs::copy_file(file, fs::path(HRX_SCREENSHOT_DIR) / "map_hud_capture.jpg", fs::copy_options::overwrite_existing);
}
