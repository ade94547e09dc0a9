// The Lua engine-event relays on a stepped clock: each family calls the component table's function of the moment's
// name, with its value, only once bound and only for functions the table had at Bind; the mouse relay's touch
// emulation over the 2D world; the pointer-click relay's gesture source, which only games of type 8 get; and particles
// that hit a collider or enter a trigger volume reaching the particle relay.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "minigames/toolkit/lua/lua_binder_event.h"
#include "platform/input/input.h"
#include "platform/io/files.h"
#include "platform/modules/modules.h"
#include "platform/physics/collider.h"
#include "platform/physics/collider_2d.h"
#include "platform/modules/assemblies.h"
#include "platform/render/camera.h"
#include "platform/render/particle_system.h"
#include "platform/scene/application.h"
#include "toolkit_fixture.h"

namespace {

namespace Lib = RaruzaDevi::lib_Tavrin;
namespace Func = RaruzaDevi::lib_Tavrin::BehaviourFunc;

// Every function writes one line into the global `heard`.
constexpr const char* kComponent = R"(
heard = {}
local function say(text) heard[#heard + 1] = text end
comp = {}
function comp.OnApplicationFocus(self, focus) say("focus " .. tostring(focus)) end
function comp.OnApplicationPause(self, paused) say("pause " .. tostring(paused)) end
function comp.OnApplicationQuit(self) say("quit") end
function comp.OnAnimatorMove(self) say("move") end
function comp.OnAnimatorIK(self, wrap) say("ik " .. wrap.obj) end
function comp.OnJointBreak(self, wrap) say("break " .. wrap.obj) end
function comp.OnTriggerStay(self, other) say("stay " .. other.name) end
function comp.OnPreRender(self) say("pre") end
function comp.OnPostRender(self) say("post") end
function comp.OnWillRenderObject(self) say("will") end
function comp.OnRenderObject(self) say("object") end
function comp.OnRenderImage(self, textures) say("image " .. textures.src.name .. " " .. tostring(textures.dest)) end
function comp.OnBecameVisible(self) say("visible") end
function comp.OnBecameInvisible(self) say("invisible") end
function comp.OnMouseDown(self) say("down") end
function comp.OnMouseDrag(self) say("drag") end
function comp.OnMouseUp(self) say("up") end
function comp.OnPointerDown(self, data) say("pointer down " .. data.delta.x .. " " .. data.delta.y) end
function comp.OnPointerUp(self, data) say("pointer up") end
function comp.OnParticleCollision(self, other) say("particle " .. other.name) end
function comp.OnParticleTrigger(self) say("trigger") end
function comp.OnDrawFigures(self, camera) say("figures " .. camera.name) end
)";

// Holds the Lua state with one component table, `comp`, that the relays share. Its functions
// append to the global `heard`, so the order of lines there is the order of the calls across all
// relays of a test.
class LuaRelaysTest : public hrx::test::ToolkitTest {
 protected:
  // The base fixture is set up first; the script only defines functions and an empty list, so it
  // needs no scene.
  void SetUp() override {
    ToolkitTest::SetUp();
    lua.DoString(kComponent, "component");
  }

 public:
  // A LuaBinder holding the component table, with the relay beside it.
  template <class Relay>
  Relay& MakeRelay(const std::string& name, platform::SceneObject* object = nullptr) {
    if (!object) object = &platform::SceneObject::Create(name);
    auto& binder = object->AddComponent<Lib::LuaBinder>();
    // The table is set by hand, so these tests need neither a Lua class name nor an open gate. The
    // binder is added before the relay, which looks for one beside it.
    binder.luaComp = lua.Global().GetTable("comp");
    return object->AddComponent<Relay>();
  }
  // Reading also empties: `heard` is replaced by a new table, so each call gives only the lines
  // since the last one. That works because the Lua functions look the global up at every call and
  // keep no reference to the old table.
  std::vector<std::string> Heard() {
    std::vector<std::string> out;
    for (const auto& v : lua.Global().GetTable("heard").ToList()) out.push_back(v.As<std::string>());
    lua.DoString("heard = {}");
    return out;
  }

  platform::LuaState lua;
};

TEST_F(LuaRelaysTest, EachFamilyCallsItsFunctionsOnceBound) {
  struct Case {
    const char* name;
    // The factories reach MakeRelay through a reference to the base fixture. C++ lets a derived
    // test use protected members only through its own type, so MakeRelay has to be public.
    std::function<Lib::LuaBinderEvent&(LuaRelaysTest&)> make;
    std::function<void(Lib::LuaBinderEvent&)> raise;
    std::vector<std::string> expected;
  };
  platform::RenderTexture& source = platform::RenderTexture::Create(4, 4, 0, "Source");
  const Case cases[] = {
      {"application", [](LuaRelaysTest& t) -> Lib::LuaBinderEvent& { return t.MakeRelay<Func::LuaBinderEvent_Application>("App"); },
       [](Lib::LuaBinderEvent&) {
         // These two moments are raised through the application's state and not on the relay
         // itself, so the state must be put back before they can be raised a second time.
         platform::Application::SetFocused(false);
         platform::Application::SetPaused(true);
       },
       {"focus false", "pause true"}},
      {"animator", [](LuaRelaysTest& t) -> Lib::LuaBinderEvent& { return t.MakeRelay<Func::LuaBinderEvent_Animator>("Anim"); },
       [](Lib::LuaBinderEvent& r) {
         r.OnAnimatorMove();
         // The index arrives in Lua inside a wrapper table, as `wrap.obj`; two different values
         // show that the wrapper is refilled for each call.
         r.OnAnimatorIK(0);
         r.OnAnimatorIK(2);
       },
       {"move", "ik 0", "ik 2"}},
      {"joint", [](LuaRelaysTest& t) -> Lib::LuaBinderEvent& { return t.MakeRelay<Func::LuaBinderEvent_Joint>("Joint"); },
       [](Lib::LuaBinderEvent& r) { r.OnJointBreak(12.5f); }, {"break 12.5"}},
      {"trigger stay", [](LuaRelaysTest& t) -> Lib::LuaBinderEvent& { return t.MakeRelay<Func::LuaBinderEvent_OnTriggerStay>("Zone"); },
       [](Lib::LuaBinderEvent& r) { r.OnTriggerStay(platform::SceneObject::Create("Visitor").Transform()); },
       {"stay Visitor"}},
      {"render", [](LuaRelaysTest& t) -> Lib::LuaBinderEvent& { return t.MakeRelay<Func::LuaBinderEvent_Render>("Eye"); },
       [&source](Lib::LuaBinderEvent& r) {
         r.OnPreRender();
         r.OnWillRenderObject();
         r.OnRenderObject();
         r.OnPostRender();
         // A missing destination arrives as nil in the record's `dest` field, hence "image Source
         // nil".
         r.OnRenderImage(source, nullptr);
       },
       {"pre", "will", "object", "post", "image Source nil"}},
      {"visibility", [](LuaRelaysTest& t) -> Lib::LuaBinderEvent& { return t.MakeRelay<Func::LuaBinderEvent_Visibility>("Seen"); },
       [](Lib::LuaBinderEvent& r) {
         r.OnBecameVisible();
         r.OnBecameInvisible();
       },
       {"visible", "invisible"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Lib::LuaBinderEvent& relay = c.make(*this);
    // One frame lets the relay find its binder and mark it; the mark must be there even though
    // nothing has been bound yet.
    StepFrames(1);
    EXPECT_TRUE(relay.GetComponent<Lib::LuaBinder>()->hasLuaBinderEvent) << "validated beside its binder";
    c.raise(relay);
    EXPECT_TRUE(Heard().empty()) << "silent until bound";
    // Focus and pause are put back while this relay is still silent, so the return to normal
    // leaves no lines of its own and the second raise is a real change again.
    platform::Application::SetFocused(true);
    platform::Application::SetPaused(false);
    relay.Bind(*relay.GetComponent<Lib::LuaBinder>());
    c.raise(relay);
    EXPECT_EQ(Heard(), c.expected);
    // Now the relay is bound, and putting the state back may write "focus true" and "pause false";
    // the read that follows throws those lines away before the next case.
    platform::Application::SetFocused(true);
    platform::Application::SetPaused(false);
    Heard();
  }
}

TEST_F(LuaRelaysTest, OnlyFunctionsPresentAtBindAreCalledAndTheImageRecordNeedsItsFunction) {
  lua.DoString("bare = {}");
  auto& object = platform::SceneObject::Create("Bare");
  auto& binder = object.AddComponent<Lib::LuaBinder>();
  // This table is empty, so Bind finds none of the functions the two relays look for.
  binder.luaComp = lua.Global().GetTable("bare");
  auto& render = object.AddComponent<Func::LuaBinderEvent_Render>();
  auto& joint = object.AddComponent<Func::LuaBinderEvent_Joint>();
  render.Bind(binder);
  joint.Bind(binder);
  EXPECT_FALSE(render.renderTexture2) << "no record without OnRenderImage";
  EXPECT_FALSE(joint.wrap) << "no wrapper without OnJointBreak";
  platform::RenderTexture& source = platform::RenderTexture::Create(4, 4, 0, "Source");
  render.OnRenderImage(source, &source);
  joint.OnJointBreak(1);
  // The relay keeps the functions it found at Bind and does not look into the table again, so this
  // one stays unheard until the second Bind.
  lua.DoString(R"(function bare.OnJointBreak(self, wrap) heard[#heard + 1] = "late " .. wrap.obj end)");
  joint.OnJointBreak(2);
  EXPECT_TRUE(Heard().empty()) << "added after Bind: not seen";
  joint.Bind(binder);
  // The force is a floating-point number, so Lua writes 3 as "3.0", whereas the animator's integer
  // index above appears as plain "0".
  joint.OnJointBreak(3);
  EXPECT_EQ(Heard(), std::vector<std::string>{"late 3.0"});
}

TEST_F(LuaRelaysTest, TheMouseRelaysTouchEmulationFollowsATouchThatBeganOnItsCollider) {
  auto scene = MakeRoot<Lib::ZelG::ZelGame>();
  scene.object->SetActive(true);
  auto& eye = platform::SceneObject::Create("Camera");
  eye.Transform().SetPosition({0, 0, -10});
  auto& camera = eye.AddComponent<platform::Camera>();
  camera.orthographic = true;
  scene.root->SetAsInstance();
  scene.root->SetMainCam(&camera);
  auto& target = platform::SceneObject::Create("Target");
  // The box reaches one unit to each side of the origin, so the point at x = 0 lies on it and the
  // one at x = 3 well outside. Both are turned into screen positions by the scene's main camera.
  target.AddComponent<platform::BoxCollider2D>().size = {2, 2};
  auto& relay = MakeRelay<Func::LuaBinderEvent_Mouse>("Target", &target);
  relay.Bind(*target.GetComponent<Lib::LuaBinder>());
  const platform::Vector3 on = camera.WorldToScreenPoint({0, 0, 0});
  const platform::Vector3 beside = camera.WorldToScreenPoint({3, 0, 0});
  hrx::test::LogCapture log;

  platform::TouchScript::Down(0, {on.x, on.y});
  StepFrames(1);
  // A move of five pixels stays on the collider and gives one "drag"; the frame after it, with the
  // finger at rest, gives none.
  platform::TouchScript::Move(0, {on.x + 5, on.y});
  StepFrames(1);
  StepFrames(1);  // held still: nothing
  platform::TouchScript::Up(0);
  StepFrames(2);
  EXPECT_EQ(Heard(), (std::vector<std::string>{"down", "drag", "up"}));
  EXPECT_TRUE(log.Has("小游戏1  TouchBegan"));
  // The mark of a touch begun on this object is cleared at the end, so the second touch below
  // starts from the same state as the first.
  EXPECT_FALSE(relay._isSelectSelf);

  // Begun beside it, the touch gives nothing through the emulation, even when it moves onto the object.
  platform::TouchScript::Down(0, {beside.x, beside.y});
  StepFrames(1);
  // The finger is now over the object, but what counts is where the touch began, so neither this
  // move nor the release is passed on.
  platform::TouchScript::Move(0, {on.x, on.y});
  StepFrames(1);
  platform::TouchScript::Up(0);
  StepFrames(2);
  EXPECT_TRUE(Heard().empty());
}

class PointerGestureTest : public LuaRelaysTest {
 protected:
  static void SetGameType(int type) {
    // The module is loaded once for the whole test process. The flag is set only after loading, so
    // a failed read is tried again at the next call.
    static bool loaded = false;
    if (!loaded) {
      const auto bytes = platform::ReadFileBytes(std::filesystem::path(HRX_LOGIC_FOLDER) / "hrx_logic.so");
      ASSERT_TRUE(bytes.has_value());
      platform::Modules::Load("Logic/hrx_logic.bytes", *bytes);
      loaded = true;
    }
    const platform::TypeInfo* manager = platform::Assemblies::FindType("Logic.LMiniGameMgr");
    ASSERT_TRUE(manager && manager->base);
    // The static property "I" is declared on the manager's base type, so it is looked up there;
    // the value it gives is an object id that still has to be resolved.
    const platform::Value instance = manager->base->FindStaticProperty("I")->get();
    platform::Object* object = platform::Object::Resolve(instance.As<platform::ObjectId>());
    ASSERT_NE(object, nullptr);
    object->GetType().FindField("CurGameType")->set(object, platform::Value(type));
  }
};

TEST_F(PointerGestureTest, OnlyGamesOfType8HearTouchesAnywhereThroughTheGestureSource) {
  // The same touch is played for both types, each with a new object, so the game type is the only
  // difference between hearing nothing and hearing all three moments.
  for (const int type : {0, 8}) {
    SCOPED_TRACE(type);
    SetGameType(type);
    auto& object = platform::SceneObject::Create("Button");
    // The object stays inactive while the relay is added and its flags are set, so the flags are
    // in place when it is first enabled.
    object.SetActive(false);
    auto& relay = MakeRelay<Func::LuaBinderEvent_PointerClick>("Button", &object);
    relay.hasOnPointerDown = true;
    relay.hasOnPointerUp = true;
    object.SetActive(true);
    relay.Bind(*object.GetComponent<Lib::LuaBinder>());
    platform::TouchScript::Down(3, {40, 50});
    StepFrames(1);
    platform::TouchScript::Move(3, {43, 54});
    StepFrames(1);
    platform::TouchScript::Up(3);
    StepFrames(2);
    const auto heard = Heard();
    if (type == 8) {
      // A move is also reported as "pointer down", with the distance since the last position: from
      // (40, 50) to (43, 54) gives 3 and 4. The touch need not lie on any object.
      EXPECT_EQ(heard, (std::vector<std::string>{"pointer down 0.0 0.0", "pointer down 3.0 4.0", "pointer up"}));
      EXPECT_EQ(relay.pos, platform::Vector2(0, 0)) << "the release's delta";
      EXPECT_TRUE(relay.eventData.has_value());
    } else {
      EXPECT_TRUE(heard.empty());
      EXPECT_FALSE(relay.eventData.has_value());
    }
    // The relay has to be gone before the next type is tried, or it could add its own lines; the
    // extra frame lets the destruction finish.
    platform::SceneObject::Destroy(&object);
    StepFrames(1);
  }
}

TEST_F(LuaRelaysTest, APointerRelayBindsOnlyTheFunctionsItsFlagsAsk) {
  auto& relay = MakeRelay<Func::LuaBinderEvent_PointerClick>("Button");
  // The component table has both pointer functions, but only the one whose flag is set gets bound.
  // Calling the other moment directly is then harmless and leaves no line.
  relay.hasOnPointerUp = true;
  relay.Bind(*relay.GetComponent<Lib::LuaBinder>());
  EXPECT_FALSE(relay.onPointerDown);
  EXPECT_TRUE(relay.onPointerUp);
  platform::PointerEventData data;
  relay.OnPointerDown(data);
  relay.OnPointerUp(data);
  EXPECT_EQ(Heard(), std::vector<std::string>{"pointer up"});
}

TEST_F(LuaRelaysTest, AShapeRelaySkipsPreviewsReflectionsAndCamerasThatDoNotDrawItsLayer) {
  auto& object = platform::SceneObject::Create("Shapes");
  object.SetLayer(6);
  object.SetActive(false);
  auto& relay = MakeRelay<Func::LuaBinderEvent_FigureDrawer>("Shapes", &object);
  relay.hasAllCam = true;
  relay.useCullingMasks = true;
  object.SetActive(true);
  relay.Bind(*object.GetComponent<Lib::LuaBinder>());
  struct Case {
    const char* name;
    platform::CameraType type;
    std::uint32_t mask;
    bool drawn;
  };
  // Each refused camera differs from the accepted one in a single respect: its type, or a mask
  // with only the bit of layer 6, the object's own layer, cleared.
  const Case cases[] = {
      {"Game", platform::CameraType::kGame, 0xffffffffu, true},
      {"Preview", platform::CameraType::kPreview, 0xffffffffu, false},
      {"Reflection", platform::CameraType::kReflection, 0xffffffffu, false},
      {"Blind", platform::CameraType::kGame, ~(1u << 6), false},
  };
  for (const Case& c : cases) {
    auto& camera = platform::SceneObject::Create(c.name).AddComponent<platform::Camera>();
    camera.cameraType = c.type;
    camera.cullingMask = c.mask;
    // The event is raised by hand for one camera at a time, so the result belongs to that camera
    // alone and no frame has to be rendered.
    platform::Camera::BeforeRender().Invoke(camera);
    EXPECT_EQ(Heard(), c.drawn ? std::vector<std::string>{std::string("figures ") + c.name} : std::vector<std::string>{})
        << c.name;
  }
  relay.SetEnabled(false);
  platform::Camera::BeforeRender().Invoke(platform::SceneObject::Create("Late").AddComponent<platform::Camera>());
  EXPECT_TRUE(Heard().empty()) << "no longer listening once disabled";
}

TEST_F(LuaRelaysTest, ParticlesThatHitAColliderOrEnterATriggerReachTheParticleRelays) {
  auto& wall = platform::SceneObject::Create("Wall");
  wall.Transform().SetPosition({0, 0, 3});
  // The wall is centred at z = 3 and half a unit thick, so particles coming from the origin meet
  // its front face at z = 2.75.
  wall.AddComponent<platform::BoxCollider>().size = {10, 10, 0.5f};
  auto& wallRelay = MakeRelay<Func::LuaBinderEvent_Particle>("Wall", &wall);
  wallRelay.Bind(*wall.GetComponent<Lib::LuaBinder>());

  auto& spout = platform::SceneObject::Create("Spout");
  spout.SetActive(false);
  auto& system = spout.AddComponent<platform::ParticleSystem>();
  // Without angle or radius all four particles fly along the same line toward +z at the same
  // speed. They therefore hit the wall in the same step, which is what makes the counts of one
  // below exact.
  system.shape = platform::ParticleShape::kCone;
  system.angle = 0;
  system.radius = 0;
  system.startSpeed = {10, 10};
  system.startLifetime = {5, 5};
  system.rateOverTime = 0;
  // One burst of four at time 0, no steady rate and no loop: these are all the particles there
  // will be. Their lifetime of five seconds and a bounce that keeps their speed carry them into
  // the second half of the test.
  system.bursts = {{0, 4}};
  system.loop = false;
  system.collisionEnabled = true;
  system.bounce = 1;
  auto& spoutRelay = MakeRelay<Func::LuaBinderEvent_Particle>("Spout", &spout);
  spout.SetActive(true);
  spoutRelay.Bind(*spout.GetComponent<Lib::LuaBinder>());

  StepFrames(30);
  const auto heard = Heard();
  ASSERT_FALSE(heard.empty());
  // Both relays share one component table and one list, so the name in the line tells the sides
  // apart: each hears the other's object.
  EXPECT_EQ(std::count(heard.begin(), heard.end(), "particle Spout"), 1) << "the wall hears the system once a step";
  EXPECT_EQ(std::count(heard.begin(), heard.end(), "particle Wall"), 1) << "the system hears the wall's object";
  ASSERT_GT(system.ParticleCount(), 0);
  for (const platform::Particle& p : system.Particles()) {
    EXPECT_LT(p.velocity.z, 0) << "bounced back off the wall";
    EXPECT_LT(p.position.z, 3);
  }

  // A trigger volume in the way of a second burst: entering it raises the trigger moment on the system's object.
  system.collisionEnabled = false;
  auto& zone = platform::SceneObject::Create("Zone");
  // The volume spans z from -4 to -2, behind the spout. The bounced particles are already flying
  // toward -z and pass through it on their way.
  zone.Transform().SetPosition({0, 0, -3});
  auto& sphere = zone.AddComponent<platform::SphereCollider>();
  sphere.radius = 1;
  sphere.isTrigger = true;
  system.triggerEnabled = true;
  // Trigger volumes are not found by themselves: the system tests its particles against the
  // colliders listed here.
  system.triggerColliders = {platform::Handle<platform::Component>(&sphere)};
  StepFrames(30);
  // The first half's lines were already taken out, so this list holds only what happened after the
  // volume was added.
  const auto later = Heard();
  EXPECT_EQ(std::count(later.begin(), later.end(), "trigger"), 1) << "all four enter in the same step";
}

}  // namespace
