// Relays of engine moments to a Lua component. A relay sits on the object of a LuaBinder; a script binds it once the
// component table exists, and from then on each moment of the relay's family calls the table's function of the
// moment's name ("OnMouseDown", "OnRenderImage", ...) with the table as its first argument, and the moment's value as
// the second where it has one. Functions are looked up at Bind only: one added to the table later is seen at the next
// Bind, and one the table lacks is never called. Numbers travel in one wrapper table per relay ({obj = value}) and
// the render relays hand one reused {src, dest} table (dest nil for the screen), so a script reads them during the
// call and keeps neither.
// Main thread only.
#pragma once

#include <string_view>

#include "minigames/toolkit/lua/lua_binder.h"
#include "platform/input/touch_gestures.h"
#include "platform/render/texture.h"
#include "platform/ui/event_system.h"

namespace platform {
class Camera;
}

namespace RaruzaDevi::lib_Tavrin {

// The base of the relays: the component table they call into, and the validation that marks the LuaBinder beside
// them (a relay needs one).
class LuaBinderEvent : public ZelG::ZelBehaviour {
  HRX_OBJECT(LuaBinderEvent, ZelG::ZelBehaviour, "RaruzaDevi::lib_Tavrin::LuaBinderEvent")

 public:
  static void Describe(platform::Type<LuaBinderEvent>& type);

  platform::LuaTable luaComp;

  // Copies the binder's component table and looks up the relay's functions in it.
  virtual void Bind(LuaBinder& binder) = 0;
  // Marks the LuaBinder of the object with hasLuaBinderEvent; false without one.
  virtual bool OnValidate();

 protected:
  void OnCreate() override { OnValidate(); }
  // The function of that name in the table, or an empty one.
  platform::LuaFunction Find(std::string_view name) const;
  // A call of the function with the table alone, prepared for a hot path; unprepared for an empty function.
  platform::LuaPreparedCall Prepare(const platform::LuaFunction& function) const;
  // Calls with the table and one value; nothing for an empty function.
  void Call(const platform::LuaFunction& function, const platform::Value& value) const;
  void Call(const platform::LuaFunction& function) const;
  static void Run(const platform::LuaPreparedCall& call);
};

// The shape-drawing relays' camera hook: while enabled, each camera that is about to draw (but previews and
// reflections, and with useCullingMasks those whose mask lacks this object's layer) goes to DrawFigures.
class LuaBinderEvent_CameraDrawer : public LuaBinderEvent {
  HRX_OBJECT(LuaBinderEvent_CameraDrawer, LuaBinderEvent, "RaruzaDevi::lib_Tavrin::LuaBinderEvent_CameraDrawer")

 public:
  static void Describe(platform::Type<LuaBinderEvent_CameraDrawer>& type);

  bool useCullingMasks = false;

  virtual void DrawFigures(platform::Camera& camera) {}

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void OnCamera(platform::Camera& camera);
};

// The source and destination of one post-processing call (destination null for the screen); scripts read it as the
// table {src, dest}.
struct RenderTexture2 {
  platform::Handle<platform::RenderTexture> src;
  platform::Handle<platform::RenderTexture> dest;
};

namespace BehaviourFunc {

class LuaBinderEvent_Animator : public LuaBinderEvent {
  HRX_OBJECT(LuaBinderEvent_Animator, LuaBinderEvent, "RaruzaDevi::lib_Tavrin::BehaviourFunc::LuaBinderEvent_Animator")

 public:
  platform::LuaFunction onAnimatorMove;
  platform::LuaFunction onAnimatorIK;
  platform::LuaTable wrap;  // {obj = layer index}; made only when "OnAnimatorIK" is bound

  void Bind(LuaBinder& binder) override;
  void OnAnimatorMove() override;
  void OnAnimatorIK(int layerIndex) override;

 private:
  platform::LuaPreparedCall move_;
  platform::LuaPreparedCall ik_;
};

class LuaBinderEvent_Application : public LuaBinderEvent {
  HRX_OBJECT(LuaBinderEvent_Application, LuaBinderEvent,
             "RaruzaDevi::lib_Tavrin::BehaviourFunc::LuaBinderEvent_Application")

 public:
  platform::LuaFunction onApplicationFocus;
  platform::LuaFunction onApplicationQuit;
  platform::LuaFunction onApplicationPause;

  void Bind(LuaBinder& binder) override;
  void OnApplicationFocus(bool hasFocus) override { Call(onApplicationFocus, hasFocus); }
  void OnApplicationPause(bool paused) override { Call(onApplicationPause, paused); }
  void OnApplicationQuit() override { Call(onApplicationQuit); }
};

// Binds the gizmo functions; nothing here draws gizmos, so they are never called.
class LuaBinderEvent_DrawGizmo : public LuaBinderEvent {
  HRX_OBJECT(LuaBinderEvent_DrawGizmo, LuaBinderEvent, "RaruzaDevi::lib_Tavrin::BehaviourFunc::LuaBinderEvent_DrawGizmo")

 public:
  platform::LuaFunction onDrawGizmos;
  platform::LuaFunction onDrawGizmosSelected;

  void Bind(LuaBinder& binder) override;
};

class LuaBinderEvent_Joint : public LuaBinderEvent {
  HRX_OBJECT(LuaBinderEvent_Joint, LuaBinderEvent, "RaruzaDevi::lib_Tavrin::BehaviourFunc::LuaBinderEvent_Joint")

 public:
  platform::LuaFunction onJointBreak;
  platform::LuaFunction onJointBreak2D;
  platform::LuaTable wrap;  // {obj = break force}; made only when "OnJointBreak" is bound

  void Bind(LuaBinder& binder) override;
  void OnJointBreak(float breakForce) override;
  void OnJointBreak2D(platform::Component& joint) override { Call(onJointBreak2D, platform::Value(joint.Id())); }

 private:
  platform::LuaPreparedCall break_;
};

// The engine's pointer moments on the object's collider, and a touch emulation over the 2D world: a first touch that
// begins on this object's 2D collider (seen through the root's main camera) gives "OnMouseDown", its moves
// "OnMouseDrag" and its end "OnMouseUp"; a touch that begins elsewhere gives none of them.
class LuaBinderEvent_Mouse : public LuaBinderEvent {
  HRX_OBJECT(LuaBinderEvent_Mouse, LuaBinderEvent, "RaruzaDevi::lib_Tavrin::BehaviourFunc::LuaBinderEvent_Mouse")

 public:
  platform::LuaFunction onMouseDown;
  platform::LuaFunction onMouseDrag;
  platform::LuaFunction onMouseEnter;
  platform::LuaFunction onMouseExit;
  platform::LuaFunction onMouseOver;
  platform::LuaFunction onMouseUp;
  platform::LuaFunction onMouseUpAsButton;
  bool _isSelectSelf = false;

  void Bind(LuaBinder& binder) override;
  void OnMouseDown() override { Run(down_); }
  void OnMouseDrag() override { Run(drag_); }
  void OnMouseEnter() override { Run(enter_); }
  void OnMouseExit() override { Run(exit_); }
  void OnMouseOver() override { Run(over_); }
  void OnMouseUp() override { Run(up_); }
  void OnMouseUpAsButton() override { Run(upAsButton_); }

 protected:
  void OnFrame() override;

 private:
  bool TouchBeganOnSelf(platform::Vector2 screenPosition) const;
  platform::LuaPreparedCall down_, drag_, enter_, exit_, over_, up_, upAsButton_;
};

class LuaBinderEvent_OnCollideStay : public LuaBinderEvent {
  HRX_OBJECT(LuaBinderEvent_OnCollideStay, LuaBinderEvent,
             "RaruzaDevi::lib_Tavrin::BehaviourFunc::LuaBinderEvent_OnCollideStay")

 public:
  platform::LuaFunction coreFunc;
  void Bind(LuaBinder& binder) override { luaComp = binder.luaComp; coreFunc = Find("OnCollisionStay"); }
  void OnCollisionStay(const platform::Collision& collision) override;
};

class LuaBinderEvent_OnCollideStay2D : public LuaBinderEvent {
  HRX_OBJECT(LuaBinderEvent_OnCollideStay2D, LuaBinderEvent,
             "RaruzaDevi::lib_Tavrin::BehaviourFunc::LuaBinderEvent_OnCollideStay2D")

 public:
  platform::LuaFunction coreFunc;
  void Bind(LuaBinder& binder) override { luaComp = binder.luaComp; coreFunc = Find("OnCollisionStay2D"); }
  void OnCollisionStay2D(const platform::Collision& collision) override;
};

class LuaBinderEvent_OnTriggerStay : public LuaBinderEvent {
  HRX_OBJECT(LuaBinderEvent_OnTriggerStay, LuaBinderEvent,
             "RaruzaDevi::lib_Tavrin::BehaviourFunc::LuaBinderEvent_OnTriggerStay")

 public:
  platform::LuaFunction coreFunc;
  void Bind(LuaBinder& binder) override { luaComp = binder.luaComp; coreFunc = Find("OnTriggerStay"); }
  void OnTriggerStay(platform::Component& other) override;
};

class LuaBinderEvent_OnTriggerStay2D : public LuaBinderEvent {
  HRX_OBJECT(LuaBinderEvent_OnTriggerStay2D, LuaBinderEvent,
             "RaruzaDevi::lib_Tavrin::BehaviourFunc::LuaBinderEvent_OnTriggerStay2D")

 public:
  platform::LuaFunction coreFunc;
  void Bind(LuaBinder& binder) override { luaComp = binder.luaComp; coreFunc = Find("OnTriggerStay2D"); }
  void OnTriggerStay2D(platform::Component& other) override;
};

class LuaBinderEvent_Particle : public LuaBinderEvent {
  HRX_OBJECT(LuaBinderEvent_Particle, LuaBinderEvent, "RaruzaDevi::lib_Tavrin::BehaviourFunc::LuaBinderEvent_Particle")

 public:
  platform::LuaFunction onParticleCollision;
  platform::LuaFunction onParticleTrigger;

  void Bind(LuaBinder& binder) override;
  void OnParticleCollision(platform::SceneObject& other) override { Call(onParticleCollision, platform::Value(other.Id())); }
  void OnParticleTrigger() override { Run(trigger_); }

 private:
  platform::LuaPreparedCall trigger_;
};

// The UI's press, release and click on the object; and, while the host plays a game of type 8, the touch-gesture
// source's touch-down, touch-up and cancel anywhere on the screen, in a pointer-event record of the relay's own.
class LuaBinderEvent_PointerClick : public LuaBinderEvent,
                                    public platform::PointerDownHandler,
                                    public platform::PointerUpHandler,
                                    public platform::PointerClickHandler {
  HRX_OBJECT(LuaBinderEvent_PointerClick, LuaBinderEvent,
             "RaruzaDevi::lib_Tavrin::BehaviourFunc::LuaBinderEvent_PointerClick")

 public:
  static void Describe(platform::Type<LuaBinderEvent_PointerClick>& type);
  // The host's game type whose games get the gesture source.
  static constexpr int kGestureGameType = 8;

  bool hasOnPointerDown = false;
  bool hasOnPointerUp = false;
  bool hasOnPointerClick = false;
  platform::LuaFunction onPointerDown;
  platform::LuaFunction onPointerUp;
  platform::LuaFunction onPointerClick;
  std::optional<platform::PointerEventData> eventData;  // while the gesture source is used
  platform::Vector2 pos{0, 0};

  void Bind(LuaBinder& binder) override;
  void OnPointerDown(platform::PointerEventData& data) override;
  void OnPointerUp(platform::PointerEventData& data) override;
  void OnPointerClick(platform::PointerEventData& data) override;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void OnGestureDown(const platform::Gesture& gesture);
  void OnGestureUp(const platform::Gesture& gesture);
  void Fill(const platform::Gesture& gesture);
};

class LuaBinderEvent_PointerDrag : public LuaBinderEvent,
                                   public platform::BeginDragHandler,
                                   public platform::EndDragHandler,
                                   public platform::DragHandler {
  HRX_OBJECT(LuaBinderEvent_PointerDrag, LuaBinderEvent,
             "RaruzaDevi::lib_Tavrin::BehaviourFunc::LuaBinderEvent_PointerDrag")

 public:
  static void Describe(platform::Type<LuaBinderEvent_PointerDrag>& type);

  bool hasOnBeginDrag = false;
  bool hasOnEndDrag = false;
  bool hasOnDrag = false;
  platform::LuaFunction onBeginDrag;
  platform::LuaFunction onEndDrag;
  platform::LuaFunction onDrag;

  void Bind(LuaBinder& binder) override;
  void OnBeginDrag(platform::PointerEventData& data) override;
  void OnEndDrag(platform::PointerEventData& data) override;
  void OnDrag(platform::PointerEventData& data) override;
};

// The UI pointer entering and leaving the object.
class LuaBinderEvent_PointerMove : public LuaBinderEvent,
                                   public platform::PointerEnterHandler,
                                   public platform::PointerExitHandler {
  HRX_OBJECT(LuaBinderEvent_PointerMove, LuaBinderEvent,
             "RaruzaDevi::lib_Tavrin::BehaviourFunc::LuaBinderEvent_PointerMove")

 public:
  static void Describe(platform::Type<LuaBinderEvent_PointerMove>& type);

  bool hasOnPointerEnter = false;
  bool hasOnPointerExit = false;
  platform::LuaFunction onPointerEnter;
  platform::LuaFunction onPointerExit;

  void Bind(LuaBinder& binder) override;
  void OnPointerEnter(platform::PointerEventData& data) override;
  void OnPointerExit(platform::PointerEventData& data) override;
};

// The render moments of the camera on this object (before, after, post-processing) and of its renderer.
class LuaBinderEvent_Render : public LuaBinderEvent {
  HRX_OBJECT(LuaBinderEvent_Render, LuaBinderEvent, "RaruzaDevi::lib_Tavrin::BehaviourFunc::LuaBinderEvent_Render")

 public:
  platform::LuaFunction onPostRender;
  platform::LuaFunction onRenderImage;
  platform::LuaFunction onPreRender;
  platform::LuaFunction onWillRenderObject;
  platform::LuaFunction onRenderObject;
  platform::LuaTable renderTexture2;  // {src, dest}; made only when "OnRenderImage" is bound
  RenderTexture2 textures;            // the pair of the call under way

  void Bind(LuaBinder& binder) override;
  void OnPreRender() override { Run(pre_); }
  void OnPostRender() override { Run(post_); }
  void OnWillRenderObject() override { Run(will_); }
  void OnRenderObject() override { Run(object_); }
  void OnRenderImage(platform::RenderTexture& source, platform::RenderTexture* destination) override;

 private:
  platform::LuaPreparedCall pre_, post_, will_, object_, image_;
};

// The post-processing moment alone (drawn with the other image effects of the camera, in component order).
class LuaBinderEvent_RenderImageOpaque : public LuaBinderEvent {
  HRX_OBJECT(LuaBinderEvent_RenderImageOpaque, LuaBinderEvent,
             "RaruzaDevi::lib_Tavrin::BehaviourFunc::LuaBinderEvent_RenderImageOpaque")

 public:
  platform::LuaFunction onRenderImage;
  platform::LuaTable renderTexture2;
  RenderTexture2 textures;

  void Bind(LuaBinder& binder) override;
  void OnRenderImage(platform::RenderTexture& source, platform::RenderTexture* destination) override;

 private:
  platform::LuaPreparedCall image_;
};

class LuaBinderEvent_Visibility : public LuaBinderEvent {
  HRX_OBJECT(LuaBinderEvent_Visibility, LuaBinderEvent,
             "RaruzaDevi::lib_Tavrin::BehaviourFunc::LuaBinderEvent_Visibility")

 public:
  platform::LuaFunction onBecameInvisible;
  platform::LuaFunction onBecameVisible;

  void Bind(LuaBinder& binder) override;
  void OnBecameInvisible() override { Run(invisible_); }
  void OnBecameVisible() override { Run(visible_); }

 private:
  platform::LuaPreparedCall invisible_, visible_;
};

// Shape drawing per camera: "OnDrawFigures" (with hasAllCam) for every camera the hook passes, and
// "OnDrawFiguresMainCam" or "OnDrawFiguresUICam" (with hasMainCam, hasUICam) when that camera is the root's main or
// UI camera; each is called with the table and the camera.
class LuaBinderEvent_FigureDrawer : public LuaBinderEvent_CameraDrawer {
  HRX_OBJECT(LuaBinderEvent_FigureDrawer, LuaBinderEvent_CameraDrawer,
             "RaruzaDevi::lib_Tavrin::BehaviourFunc::LuaBinderEvent_FigureDrawer")

 public:
  static void Describe(platform::Type<LuaBinderEvent_FigureDrawer>& type);

  bool hasUICam = false;
  bool hasMainCam = false;
  bool hasAllCam = false;
  platform::LuaFunction coreFuncMainCam;
  platform::LuaFunction coreFuncUICam;
  platform::LuaFunction coreFunc;

  void Bind(LuaBinder& binder) override;
  void DrawFigures(platform::Camera& camera) override;
};

}  // namespace BehaviourFunc

}  // namespace RaruzaDevi::lib_Tavrin
