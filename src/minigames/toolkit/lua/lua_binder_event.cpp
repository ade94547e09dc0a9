/*
 * Relays engine callbacks to functions of a binder's Lua component table. Each relay's Bind takes
 * over the table, looks its functions up by name and, for some callbacks, prepares calls with
 * fixed arguments; the callbacks then only run what Bind stored. A relay must therefore be bound
 * after the binder's luaComp is filled, and bound again if that table or its functions are
 * replaced. Lua code may rebind or destroy the relay while it runs, so functions and prepared
 * calls are copied to the stack before they are run. The camera relays are driven by the
 * before-render event instead.
 */
#include "minigames/toolkit/lua/lua_binder_event.h"

#include <algorithm>

#include "minigames/base/lua_relays.h"
#include "minigames/host/ref_hot_util.h"
#include "platform/core/console.h"
#include "platform/input/input.h"
#include "platform/physics/collider_2d.h"
#include "platform/physics/physics_2d.h"
#include "platform/render/camera.h"
#include "platform/render/texture.h"

namespace RaruzaDevi::lib_Tavrin {

HRX_REGISTER(LuaBinderEvent);
HRX_REGISTER(LuaBinderEvent_CameraDrawer);

namespace {

// Camera kinds the shape relays never draw for.
constexpr std::int32_t kPreviewCamera = 4;
constexpr std::int32_t kReflectionCamera = 16;

// Builds a new map for each event, so Lua gets the values as they were at the time of the call.
// Integers are widened to 64 bits, and the button travels as its enumerator's number.
platform::Value PointerToLua(const platform::PointerEventData& d) {
  platform::ValueMap map;
  map.entries.emplace_back("pointerId", platform::Value(std::int64_t{d.pointerId}));
  map.entries.emplace_back("button", platform::Value(std::int64_t{static_cast<int>(d.button)}));
  map.entries.emplace_back("position", platform::Value(d.position));
  map.entries.emplace_back("delta", platform::Value(d.delta));
  map.entries.emplace_back("pressPosition", platform::Value(d.pressPosition));
  map.entries.emplace_back("clickCount", platform::Value(std::int64_t{d.clickCount}));
  map.entries.emplace_back("dragging", platform::Value(d.dragging));
  return map;
}

}  // namespace

void LuaBinderEvent::Describe(platform::Type<LuaBinderEvent>& type) {
  type.Method("Bind", [](LuaBinderEvent& self, std::span<const platform::Value> args) {
    // The binder arrives as an object id. A missing argument or one of another type resolves to
    // null.
    platform::Object* object =
        !args.empty() && args[0].Is<platform::ObjectId>() ? platform::Object::Resolve(args[0].As<platform::ObjectId>()) : nullptr;
    // dynamic_cast of a null pointer gives null, so an unresolved id and an object that is not a
    // LuaBinder both end here without binding.
    if (auto* binder = dynamic_cast<LuaBinder*>(object)) self.Bind(*binder);
    return platform::Value();
  });
  type.Method("OnValidate", [](LuaBinderEvent& self, std::span<const platform::Value>) {
    return platform::Value(self.OnValidate());
  });
}

bool LuaBinderEvent::OnValidate() {
  // The mark is set on the binder of the same object; without one the result is false and nothing
  // changes.
  LuaBinder* binder = GetComponent<LuaBinder>();
  if (!binder) return false;
  binder->hasLuaBinderEvent = true;
  return true;
}

platform::LuaFunction LuaBinderEvent::Find(std::string_view name) const {
  // An unbound relay has an empty table and so gets an empty function, which Prepare and Call both
  // skip.
  return luaComp ? luaComp.GetFunction(name) : platform::LuaFunction();
}

// Fixes the component table as the only argument, in the place of Lua's self. The arguments are
// settled here, so a prepared call keeps passing this table until Bind prepares a new one.
platform::LuaPreparedCall LuaBinderEvent::Prepare(const platform::LuaFunction& function) const {
  if (!function) return {};
  const platform::Value args[] = {luaComp.AsValue()};
  return platform::LuaPreparedCall(function, args);
}

void LuaBinderEvent::Call(const platform::LuaFunction& function, const platform::Value& value) const {
  if (!function) return;
  // The parameter refers to the relay's own member, so a Bind made from Lua would otherwise
  // replace the function while it is running.
  const platform::LuaFunction held = function;  // the call may bind again
  held(luaComp.AsValue(), value);
}

void LuaBinderEvent::Call(const platform::LuaFunction& function) const {
  if (!function) return;
  // Copied for the same reason as in the form that takes a value.
  const platform::LuaFunction held = function;
  held(luaComp.AsValue());
}

// Works on the stack copy alone and touches no member after the call, so the Lua code may rebind
// or destroy the relay meanwhile. Callers keep this property by making Run their last step.
void LuaBinderEvent::Run(const platform::LuaPreparedCall& call) {
  if (!call) return;
  const platform::LuaPreparedCall held = call;
  held.Run();
}

void LuaBinderEvent_CameraDrawer::Describe(platform::Type<LuaBinderEvent_CameraDrawer>& type) {
  type.Field("useCullingMasks", &LuaBinderEvent_CameraDrawer::useCullingMasks);
}

void LuaBinderEvent_CameraDrawer::OnEnable() {
  // The relay listens only while enabled. OnDisable has to pass the same object and method for the
  // binding to be recognised and removed.
  platform::Camera::BeforeRender().Add(platform::Bind(this, &LuaBinderEvent_CameraDrawer::OnCamera));
}

void LuaBinderEvent_CameraDrawer::OnDisable() {
  platform::Camera::BeforeRender().Remove(platform::Bind(this, &LuaBinderEvent_CameraDrawer::OnCamera));
}

void LuaBinderEvent_CameraDrawer::OnCamera(platform::Camera& camera) {
  const auto kind = static_cast<std::int32_t>(camera.cameraType);
  // The kinds are compared as whole values, not tested as bit flags.
  if (kind == kPreviewCamera || kind == kReflectionCamera) return;
  // The object's layer selects one bit of the camera's mask: layer 5 gives 1 << 5 = 32, so a
  // camera with mask 32 draws and one with mask 1 does not. Masking with 31 keeps the shift within
  // the 32 bits, since a larger shift would be undefined.
  if (useCullingMasks && !(camera.cullingMask & (1u << (Owner().Layer() & 31)))) return;
  DrawFigures(camera);
}

namespace BehaviourFunc {

HRX_REGISTER(LuaBinderEvent_Animator);
HRX_REGISTER(LuaBinderEvent_Application);
HRX_REGISTER(LuaBinderEvent_DrawGizmo);
HRX_REGISTER(LuaBinderEvent_Joint);
HRX_REGISTER(LuaBinderEvent_Mouse);
HRX_REGISTER(LuaBinderEvent_OnCollideStay);
HRX_REGISTER(LuaBinderEvent_OnCollideStay2D);
HRX_REGISTER(LuaBinderEvent_OnTriggerStay);
HRX_REGISTER(LuaBinderEvent_OnTriggerStay2D);
HRX_REGISTER(LuaBinderEvent_Particle);
HRX_REGISTER(LuaBinderEvent_PointerClick);
HRX_REGISTER(LuaBinderEvent_PointerDrag);
HRX_REGISTER(LuaBinderEvent_PointerMove);
HRX_REGISTER(LuaBinderEvent_Render);
HRX_REGISTER(LuaBinderEvent_RenderImageOpaque);
HRX_REGISTER(LuaBinderEvent_Visibility);
HRX_REGISTER(LuaBinderEvent_FigureDrawer);

// ---- Animator, application, gizmos, joints ----

void LuaBinderEvent_Animator::Bind(LuaBinder& binder) {
  luaComp = binder.luaComp;
  onAnimatorMove = Find("OnAnimatorMove");
  onAnimatorIK = Find("OnAnimatorIK");
  move_ = Prepare(onAnimatorMove);
  // Cleared first, so that binding to a table without OnAnimatorIK leaves no call into the earlier
  // table.
  ik_ = {};
  wrap = {};
  if (onAnimatorIK) {
    // One table is made per binding and fixed as the second argument. Later callbacks change its
    // obj entry, and the prepared call passes the new value without being rebuilt.
    wrap = luaComp.NewTable();
    wrap.Set("obj", platform::Value(std::int64_t{0}));
    const platform::Value args[] = {luaComp.AsValue(), wrap.AsValue()};
    ik_ = platform::LuaPreparedCall(onAnimatorIK, args);
  }
}

void LuaBinderEvent_Animator::OnAnimatorMove() { Run(move_); }

void LuaBinderEvent_Animator::OnAnimatorIK(int layerIndex) {
  if (!ik_) return;
  // The layer has to be written before the run, as Lua reads it from the shared table: for layer 1
  // the function sees obj = 1. Lua code that keeps the table will see it change at the next
  // callback.
  wrap.Set("obj", platform::Value(std::int64_t{layerIndex}));
  Run(ik_);
}

void LuaBinderEvent_Application::Bind(LuaBinder& binder) {
  luaComp = binder.luaComp;
  // Functions are resolved here once; one added to the Lua table afterwards is not seen until the
  // next Bind.
  onApplicationFocus = Find("OnApplicationFocus");
  onApplicationQuit = Find("OnApplicationQuit");
  onApplicationPause = Find("OnApplicationPause");
}

void LuaBinderEvent_DrawGizmo::Bind(LuaBinder& binder) {
  luaComp = binder.luaComp;
  onDrawGizmos = Find("OnDrawGizmos");
  onDrawGizmosSelected = Find("OnDrawGizmosSelected");
}

void LuaBinderEvent_Joint::Bind(LuaBinder& binder) {
  luaComp = binder.luaComp;
  onJointBreak = Find("OnJointBreak");
  onJointBreak2D = Find("OnJointBreak2D");
  // Dropping the old call before the look-up result is tested makes OnJointBreak do nothing when
  // the new table lacks the function.
  break_ = {};
  wrap = {};
  if (onJointBreak) {
    wrap = luaComp.NewTable();
    // The placeholder is a floating-point zero, matching the force that replaces it.
    wrap.Set("obj", platform::Value(0.0));
    const platform::Value args[] = {luaComp.AsValue(), wrap.AsValue()};
    break_ = platform::LuaPreparedCall(onJointBreak, args);
  }
}

void LuaBinderEvent_Joint::OnJointBreak(float breakForce) {
  if (!break_) return;
  // The force is widened to double and placed in the table the prepared call already holds, so a
  // break at 12.5 reaches Lua as obj = 12.5.
  wrap.Set("obj", platform::Value(static_cast<double>(breakForce)));
  Run(break_);
}

// ---- Mouse ----

void LuaBinderEvent_Mouse::Bind(LuaBinder& binder) {
  luaComp = binder.luaComp;
  onMouseDown = Find("OnMouseDown");
  onMouseDrag = Find("OnMouseDrag");
  onMouseEnter = Find("OnMouseEnter");
  onMouseExit = Find("OnMouseExit");
  onMouseOver = Find("OnMouseOver");
  onMouseUp = Find("OnMouseUp");
  onMouseUpAsButton = Find("OnMouseUpAsButton");
  // All seven callbacks take nothing but the component table, so each can be prepared completely
  // at this point.
  down_ = Prepare(onMouseDown);
  drag_ = Prepare(onMouseDrag);
  enter_ = Prepare(onMouseEnter);
  exit_ = Prepare(onMouseExit);
  over_ = Prepare(onMouseOver);
  up_ = Prepare(onMouseUp);
  upAsButton_ = Prepare(onMouseUpAsButton);
}

// A point test of the 2D world where the toolkit's main camera sees the screen point.
bool LuaBinderEvent_Mouse::TouchBeganOnSelf(platform::Vector2 screenPosition) const {
  // Without a game root or a main camera there is no way to place the touch in the world, and it
  // counts as a miss.
  ZelG::ZelGame* root = ZelG::ZelGame::Instance();
  platform::Camera* camera = root ? root->mainCam() : nullptr;
  if (!camera) return false;
  const platform::Vector3 world = camera->ScreenToWorldPoint({screenPosition.x, screenPosition.y, 0});
  // A zero direction turns the ray into a test of the single point; the depth of the world
  // position is dropped.
  const auto hit = platform::Physics2D::Raycast({world.x, world.y}, {0, 0});
  const platform::Collider2D* collider = hit ? hit->collider.Get() : nullptr;
  // Only the returned hit is examined, and its owner must be this very object. A collider on a
  // child, or another object's collider returned for the same point, gives false.
  return collider && &collider->Owner() == &Owner();
}

void LuaBinderEvent_Mouse::OnFrame() {
  // Only the touch at index 0 is followed, so further fingers have no effect here. Whether it
  // began on this object is remembered in _isSelectSelf until it ends: a finger that starts on the
  // object and slides off still gives down, drag and up, while one that starts elsewhere and
  // slides on gives nothing.
  if (platform::Input::TouchCount() == 0) return;
  const platform::Touch& touch = platform::Input::GetTouch(0);
  switch (touch.phase) {
    case platform::TouchPhase::kBegan:
      platform::Console::Error("小游戏  TouchBegan");
      // Assigned at each new touch, so a selection left over from an earlier one cannot carry on.
      _isSelectSelf = TouchBeganOnSelf(touch.position);
      if (!_isSelectSelf) return;
      platform::Console::Error("小游戏1  TouchBegan");
      Run(down_);
      break;
    case platform::TouchPhase::kMoved:
      if (!_isSelectSelf) return;
      platform::Console::Error("小游戏1  TouchMoved");
      Run(drag_);
      break;
    case platform::TouchPhase::kEnded:
    case platform::TouchPhase::kCanceled:
      if (!_isSelectSelf) return;
      platform::Console::Error("小游戏1  TouchEnded");
      // The selection is cleared before the Lua call because that call may destroy the relay; no
      // member may be touched after it.
      _isSelectSelf = false;
      Run(up_);
      break;
    // A resting finger keeps its selection, so the drag goes on with the next movement.
    case platform::TouchPhase::kStationary:
      break;
  }
}

// ---- Lasting contacts ----

void LuaBinderEvent_OnCollideStay::OnCollisionStay(const platform::Collision& collision) {
  // The contact is converted before Call tests the function, so the conversion runs even when
  // nothing is bound.
  Call(coreFunc, mq::MiniGameBase::ContactToLua(collision));
}
void LuaBinderEvent_OnCollideStay2D::OnCollisionStay2D(const platform::Collision& collision) {
  Call(coreFunc, mq::MiniGameBase::ContactToLua(collision));
}
void LuaBinderEvent_OnTriggerStay::OnTriggerStay(platform::Component& other) {
  // A trigger reports only the other component, where a collision hands over a whole contact
  // record.
  Call(coreFunc, mq::MiniGameBase::ContactToLua(other));
}
void LuaBinderEvent_OnTriggerStay2D::OnTriggerStay2D(platform::Component& other) {
  Call(coreFunc, mq::MiniGameBase::ContactToLua(other));
}

// ---- Particles ----

void LuaBinderEvent_Particle::Bind(LuaBinder& binder) {
  luaComp = binder.luaComp;
  onParticleCollision = Find("OnParticleCollision");
  onParticleTrigger = Find("OnParticleTrigger");
  // Only the trigger is prepared, with the table as its sole argument; the collision function is
  // kept as it is.
  trigger_ = Prepare(onParticleTrigger);
}

// ---- UI pointers ----

void LuaBinderEvent_PointerClick::Describe(platform::Type<LuaBinderEvent_PointerClick>& type) {
  type.Field("hasOnPointerDown", &LuaBinderEvent_PointerClick::hasOnPointerDown)
      .Field("hasOnPointerUp", &LuaBinderEvent_PointerClick::hasOnPointerUp)
      .Field("hasOnPointerClick", &LuaBinderEvent_PointerClick::hasOnPointerClick)
      .Field("pos", &LuaBinderEvent_PointerClick::pos);
}

void LuaBinderEvent_PointerClick::Bind(LuaBinder& binder) {
  luaComp = binder.luaComp;
  // The has flags must be set before Bind. A flag that is off leaves its function empty even if
  // the Lua table defines it, and switching it on later changes nothing until the next Bind.
  onPointerDown = hasOnPointerDown ? Find("OnPointerDown") : platform::LuaFunction();
  onPointerUp = hasOnPointerUp ? Find("OnPointerUp") : platform::LuaFunction();
  onPointerClick = hasOnPointerClick ? Find("OnPointerClick") : platform::LuaFunction();
}

void LuaBinderEvent_PointerClick::OnPointerDown(platform::PointerEventData& data) { Call(onPointerDown, PointerToLua(data)); }
void LuaBinderEvent_PointerClick::OnPointerUp(platform::PointerEventData& data) { Call(onPointerUp, PointerToLua(data)); }
void LuaBinderEvent_PointerClick::OnPointerClick(platform::PointerEventData& data) {
  Call(onPointerClick, PointerToLua(data));
}

void LuaBinderEvent_PointerClick::OnEnable() {
  // The gesture events are used for one game type only; in others this relay hears of pointers
  // just through its OnPointer methods.
  if (mq::RefHotUtil::GetCurrGameType() != kGestureGameType) return;
  platform::TouchGestures::TouchDown().Add(platform::Bind(this, &LuaBinderEvent_PointerClick::OnGestureDown));
  platform::TouchGestures::TouchUp().Add(platform::Bind(this, &LuaBinderEvent_PointerClick::OnGestureUp));
  // A cancelled gesture is treated as a release, so Lua code that reacted to the press also gets
  // its OnPointerUp.
  platform::TouchGestures::Cancel().Add(platform::Bind(this, &LuaBinderEvent_PointerClick::OnGestureUp));
  eventData.emplace();
}

void LuaBinderEvent_PointerClick::OnDisable() {
  if (mq::RefHotUtil::GetCurrGameType() != kGestureGameType) return;
  platform::TouchGestures::TouchDown().Remove(platform::Bind(this, &LuaBinderEvent_PointerClick::OnGestureDown));
  platform::TouchGestures::TouchUp().Remove(platform::Bind(this, &LuaBinderEvent_PointerClick::OnGestureUp));
  platform::TouchGestures::Cancel().Remove(platform::Bind(this, &LuaBinderEvent_PointerClick::OnGestureUp));
  eventData.reset();
}

void LuaBinderEvent_PointerClick::Fill(const platform::Gesture& gesture) {
  // Gestures reuse one event record, created here if OnEnable has not done so. The members not
  // assigned below, such as the button and the click count, keep the values they had.
  if (!eventData) eventData.emplace();
  eventData->pointerId = gesture.fingerIndex;
  eventData->pressPosition = gesture.position;
  eventData->position = gesture.position;
  eventData->delta = gesture.deltaPosition;
  pos = gesture.deltaPosition;
}

void LuaBinderEvent_PointerClick::OnGestureDown(const platform::Gesture& gesture) {
  // Fill must come first: it guarantees that eventData holds a record, which the next line
  // dereferences, and puts this gesture's values in it.
  Fill(gesture);
  Call(onPointerDown, PointerToLua(*eventData));
}

void LuaBinderEvent_PointerClick::OnGestureUp(const platform::Gesture& gesture) {
  // Also reached for cancelled gestures, so the position may be that of an interrupted touch.
  Fill(gesture);
  Call(onPointerUp, PointerToLua(*eventData));
}

void LuaBinderEvent_PointerDrag::Describe(platform::Type<LuaBinderEvent_PointerDrag>& type) {
  type.Field("hasOnBeginDrag", &LuaBinderEvent_PointerDrag::hasOnBeginDrag)
      .Field("hasOnEndDrag", &LuaBinderEvent_PointerDrag::hasOnEndDrag)
      .Field("hasOnDrag", &LuaBinderEvent_PointerDrag::hasOnDrag);
}

void LuaBinderEvent_PointerDrag::Bind(LuaBinder& binder) {
  luaComp = binder.luaComp;
  // As with the click relay, a flag that is off suppresses its callback whatever the Lua table
  // contains. Each of the three is independent, so a relay can follow drags without reporting
  // their start or end.
  onBeginDrag = hasOnBeginDrag ? Find("OnBeginDrag") : platform::LuaFunction();
  onEndDrag = hasOnEndDrag ? Find("OnEndDrag") : platform::LuaFunction();
  onDrag = hasOnDrag ? Find("OnDrag") : platform::LuaFunction();
}

void LuaBinderEvent_PointerDrag::OnBeginDrag(platform::PointerEventData& data) { Call(onBeginDrag, PointerToLua(data)); }
void LuaBinderEvent_PointerDrag::OnEndDrag(platform::PointerEventData& data) { Call(onEndDrag, PointerToLua(data)); }
void LuaBinderEvent_PointerDrag::OnDrag(platform::PointerEventData& data) { Call(onDrag, PointerToLua(data)); }

void LuaBinderEvent_PointerMove::Describe(platform::Type<LuaBinderEvent_PointerMove>& type) {
  type.Field("hasOnPointerEnter", &LuaBinderEvent_PointerMove::hasOnPointerEnter)
      .Field("hasOnPointerExit", &LuaBinderEvent_PointerMove::hasOnPointerExit);
}

void LuaBinderEvent_PointerMove::Bind(LuaBinder& binder) {
  luaComp = binder.luaComp;
  // Enter and exit are chosen separately; with only hasOnPointerEnter set, leaving the object
  // calls nothing in Lua.
  onPointerEnter = hasOnPointerEnter ? Find("OnPointerEnter") : platform::LuaFunction();
  onPointerExit = hasOnPointerExit ? Find("OnPointerExit") : platform::LuaFunction();
}

void LuaBinderEvent_PointerMove::OnPointerEnter(platform::PointerEventData& data) {
  Call(onPointerEnter, PointerToLua(data));
}
void LuaBinderEvent_PointerMove::OnPointerExit(platform::PointerEventData& data) {
  Call(onPointerExit, PointerToLua(data));
}

// ---- Rendering ----

namespace {

// The reused {src, dest} table and the prepared call over it, made when the function is bound.
void BindImage(const platform::LuaTable& luaComp, const platform::LuaFunction& function, platform::LuaTable& textures,
               platform::LuaPreparedCall& call) {
  // Both outputs are emptied before the function is tested, so binding to a table without it
  // cannot leave a call into the old one.
  textures = {};
  call = {};
  if (!function) return;
  textures = luaComp.NewTable();
  // The call holds the textures table itself, which is why RunImage can change the entries later
  // without preparing again.
  const platform::Value args[] = {luaComp.AsValue(), textures.AsValue()};
  call = platform::LuaPreparedCall(function, args);
}

void RunImage(const platform::LuaTable& table, RenderTexture2& textures, const platform::LuaPreparedCall& call,
              platform::RenderTexture& source, platform::RenderTexture* destination) {
  // The native record is updated even when no Lua function is bound; only the Lua side depends on
  // the call.
  textures.src = &source;
  textures.dest = destination;
  if (!call) return;
  table.Set("src", platform::Value(source.Id()));
  // Lua receives object ids, not pointers. A null destination writes an empty value, which also
  // wipes the id left by the previous image.
  table.Set("dest", destination ? platform::Value(destination->Id()) : platform::Value());
  // The parameter refers to the relay's image_ member, which a Bind made from Lua would replace
  // during the run.
  const platform::LuaPreparedCall held = call;
  held.Run();
}

}  // namespace

void LuaBinderEvent_Render::Bind(LuaBinder& binder) {
  luaComp = binder.luaComp;
  onPostRender = Find("OnPostRender");
  onRenderImage = Find("OnRenderImage");
  onPreRender = Find("OnPreRender");
  onWillRenderObject = Find("OnWillRenderObject");
  onRenderObject = Find("OnRenderObject");
  pre_ = Prepare(onPreRender);
  post_ = Prepare(onPostRender);
  will_ = Prepare(onWillRenderObject);
  object_ = Prepare(onRenderObject);
  // OnRenderImage needs the textures as a second argument, so it goes through BindImage, while the
  // callbacks above take the component table alone.
  BindImage(luaComp, onRenderImage, renderTexture2, image_);
}

void LuaBinderEvent_Render::OnRenderImage(platform::RenderTexture& source, platform::RenderTexture* destination) {
  RunImage(renderTexture2, textures, image_, source, destination);
}

void LuaBinderEvent_RenderImageOpaque::Bind(LuaBinder& binder) {
  luaComp = binder.luaComp;
  onRenderImage = Find("OnRenderImage");
  // Uses the same Lua function name as the general render relay, so with both bound to one
  // component the same function serves both.
  BindImage(luaComp, onRenderImage, renderTexture2, image_);
}

void LuaBinderEvent_RenderImageOpaque::OnRenderImage(platform::RenderTexture& source,
                                                     platform::RenderTexture* destination) {
  RunImage(renderTexture2, textures, image_, source, destination);
}

void LuaBinderEvent_Visibility::Bind(LuaBinder& binder) {
  luaComp = binder.luaComp;
  onBecameInvisible = Find("OnBecameInvisible");
  onBecameVisible = Find("OnBecameVisible");
  // Neither callback has data to pass on, so both calls are complete once the table is fixed.
  invisible_ = Prepare(onBecameInvisible);
  visible_ = Prepare(onBecameVisible);
}

// ---- Shapes ----

void LuaBinderEvent_FigureDrawer::Describe(platform::Type<LuaBinderEvent_FigureDrawer>& type) {
  type.Field("hasUICam", &LuaBinderEvent_FigureDrawer::hasUICam)
      .Field("hasMainCam", &LuaBinderEvent_FigureDrawer::hasMainCam)
      .Field("hasAllCam", &LuaBinderEvent_FigureDrawer::hasAllCam);
}

void LuaBinderEvent_FigureDrawer::Bind(LuaBinder& binder) {
  luaComp = binder.luaComp;
  // The three functions are independent. hasAllCam is read only here, while the other two flags
  // are tested again at each draw, so clearing one of those takes effect without a new Bind.
  coreFunc = hasAllCam ? Find("OnDrawFigures") : platform::LuaFunction();
  coreFuncMainCam = hasMainCam ? Find("OnDrawFiguresMainCam") : platform::LuaFunction();
  coreFuncUICam = hasUICam ? Find("OnDrawFiguresUICam") : platform::LuaFunction();
}

void LuaBinderEvent_FigureDrawer::DrawFigures(platform::Camera& camera) {
  const platform::Value cameraValue(camera.Id());
  // Handles to the relay and the camera are taken before the first Lua call, since afterwards
  // neither this nor the reference may be relied on without a test.
  const platform::Handle<LuaBinderEvent_FigureDrawer> self(this);
  const platform::Handle<platform::Camera> drawn(&camera);
  Call(coreFunc, cameraValue);
  // Each call may destroy this relay, the camera or the root.
  ZelG::ZelGame* root = ZelG::ZelGame::Instance();
  // The handle must be tested before coreFuncMainCam is read, because that already touches a
  // member.
  if (!self || !drawn || !root) return;
  // The camera-specific calls come in addition to the general one: the main camera gets
  // OnDrawFigures and then OnDrawFiguresMainCam, while a camera that is neither main nor UI gets
  // only the first.
  if (coreFuncMainCam && hasMainCam && root->mainCam() == &camera) Call(coreFuncMainCam, cameraValue);
  // Fetched afresh, as the pointer from before the main camera's call may no longer be valid.
  root = ZelG::ZelGame::Instance();
  if (!self || !drawn || !root) return;
  if (coreFuncUICam && hasUICam && root->uiCam() == &camera) Call(coreFuncUICam, cameraValue);
}

}  // namespace BehaviourFunc

}  // namespace RaruzaDevi::lib_Tavrin
