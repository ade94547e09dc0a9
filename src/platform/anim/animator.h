// Plays animation clips on the object it sits on and the objects below it. Its states are named clips in layers; the
// first state added to a layer is that layer's default one, which starts when the animator is enabled. Play switches
// a layer to a state at once; CrossFade mixes the state being left into the new one over a duration; transitions
// between states fire by themselves when their conditions over the parameters hold (and their exit time is reached),
// consuming the triggers they test. The machine is built by code (AddState, AddTransition, ...) or from an
// AnimatorController asset.
//
// One advance, each frame (or fixed step, by updateMode) while enabled:
//   time     every layer's state time grows by the seconds times `speed` times the state's speed;
//   events   the events of the clips whose time passed them fire, each once per pass of its clip (an event at 0 also
//            when the state starts there): the behaviours of the object hear OnAnimationEvent and the described
//            method of the event's name, when they have one (a name that nobody has is ignored);
//   pose     the base layer's clip sets the transforms it drives, each layer above mixes its own over that by its
//            weight;
//   root     what the base clip does to the object's own position and rotation: the behaviours of the object hear
//            OnAnimatorMove, and when one of them implements it, it gets the motion (deltaPosition, deltaRotation)
//            to apply as it likes; otherwise with applyRootMotion the motion moves the object, and without it the clip
//            sets the object's own transform like any other;
//   IK       for each layer with its IK pass on, the behaviours hear OnAnimatorIK(layer) and set goals
//            (SetIKPosition, SetLookAtPosition, ... with their weights), which two-bone IK and look-at then solve on
//            the bones of the avatar's bone map. Goals hold for the pass they are set in: each pass starts at
//            weight 0.
// It keeps parameters of four kinds, by name or by the name hash that StringToHash gives. Main thread; a callback
// may destroy the animator or its object.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/anim/animation_clip.h"
#include "platform/anim/animator_controller.h"
#include "platform/scene/scene_object.h"

namespace platform {

// A fade running in a layer: the transition that started it (its hash is of "from -> to"; 0 for a cross-fade asked
// for by hand), how far it has come as a fraction, and its length.
struct AnimatorTransitionInfo {
  std::int32_t nameHash = 0;
  float normalizedTime = 0;
  float duration = 0;  // seconds
  bool anyState = false;
};

// The limbs that inverse kinematics moves, each the end of a chain of two bones (upper and lower leg or arm), and
// the joints in the middle of those chains, which a hint pulls towards a point.
enum class AvatarIKGoal : std::int32_t { LeftFoot = 0, RightFoot = 1, LeftHand = 2, RightHand = 3 };
enum class AvatarIKHint : std::int32_t { LeftKnee = 0, RightKnee = 1, LeftElbow = 2, RightElbow = 3 };

// Which clock advances the animator: the frame's scaled seconds, the fixed step, or the frame's real seconds (an intro
// that runs while the game is paused).
enum class AnimatorUpdateMode : std::int32_t { Normal = 0, AnimatePhysics = 1, UnscaledTime = 2 };
// What happens while no renderer on or below the object is visible: nothing changes, the pose is not written (time,
// events and transitions go on), or the animator stands still.
enum class AnimatorCullingMode : std::int32_t { AlwaysAnimate = 0, CullUpdateTransforms = 1, CullCompletely = 2 };

// What the animator does with its frames: plays them, shows recorded ones, or plays and records them.
enum class AnimatorRecorderMode : std::int32_t { Offline = 0, Playback = 1, Record = 2 };

// The body part that MatchTarget brings to a point, and how much of the point's axes and rotation count.
enum class AvatarTarget : std::int32_t { Root = 0, Body = 1, LeftFoot = 2, RightFoot = 3, LeftHand = 4, RightHand = 5 };
struct MatchTargetWeightMask {
  Vector3 positionXYZWeight{1, 1, 1};
  float rotationWeight = 1;
};

class Animator;

// Code that a state of an animator runs at the moments of its state: when the state starts playing (also when a fade
// into it begins), in each advance while it plays, and when it stops (replaced, or faded out). Added to a state with
// Animator::AddStateBehaviour; the animator keeps it. A moment may destroy the animator.
class StateMachineBehaviour {
 public:
  virtual ~StateMachineBehaviour() = default;
  virtual void OnStateEnter(Animator& animator, const AnimatorStateInfo& stateInfo, int layerIndex) {}
  virtual void OnStateUpdate(Animator& animator, const AnimatorStateInfo& stateInfo, int layerIndex) {}
  virtual void OnStateExit(Animator& animator, const AnimatorStateInfo& stateInfo, int layerIndex) {}
};

// What an animator plays now, as a graph: one output, the animator, fed by one playable per clip that a layer plays,
// each with its share of the layer's pose. Create gives a valid graph of nothing; a default one is not valid.
struct PlayableGraph {
  struct Playable {
    std::int32_t stateHash = 0;
    int layer = 0;
    Handle<AnimationClip> clip;
    double time = 0;  // seconds the state has played
    float weight = 0;
  };
  bool valid = false;
  int outputs = 0;
  std::vector<Playable> playables;

  static PlayableGraph Create() {
    PlayableGraph graph;
    graph.valid = true;
    return graph;
  }
  bool IsValid() const { return valid; }
  int GetOutputCount() const { return outputs; }
  int GetPlayableCount() const { return static_cast<int>(playables.size()); }
};

class Animator : public Behaviour {
  HRX_OBJECT(Animator, Behaviour, "platform::Animator")

 public:
  static void Describe(Type<Animator>& type);

  float speed = 1;
  // Keeps the state and parameters over a disable; otherwise enabling again starts the default states afresh.
  bool keepAnimatorControllerStateOnDisable = false;
  AnimatorUpdateMode updateMode = AnimatorUpdateMode::Normal;
  AnimatorCullingMode cullingMode = AnimatorCullingMode::AlwaysAnimate;
  // Clip events fire only while this is set.
  bool fireEvents = true;
  // A play request for a state that does not exist is logged as a warning while this is set.
  bool logWarnings = true;
  // The humanoid bone map; none for a model without one (IK and GetBoneTransform then find nothing).
  Handle<Avatar> avatar;

  // The hash by which callers name states and parameters instead of by text: 32-bit FNV-1a of the UTF-8 bytes.
  static std::int32_t StringToHash(std::string_view name);

  // The controller the machine was built from; none for one built by code.
  AnimatorController* runtimeAnimatorController() const { return controller_.Get(); }
  // Replaces the whole machine (layers, states, parameters, transitions) by the controller's, or empties it for none;
  // the default states start at once while the animator is enabled.
  void setRuntimeAnimatorController(AnimatorController* controller);

  // Adds a layer above the others and gives its index; layer 0, "Base Layer", is always there at weight 1.
  int AddLayer(std::string name, float weight = 1, bool iKPass = false);
  int layerCount() const { return static_cast<int>(layers_.size()); }
  // "" and -1 for a layer that does not exist.
  std::string GetLayerName(int layerIndex) const;
  int GetLayerIndex(std::string_view layerName) const;
  // 0 for a layer that does not exist. The base layer's weight stays 1.
  float GetLayerWeight(int layerIndex) const;
  void SetLayerWeight(int layerIndex, float weight);
  // Whether the layer's behaviours hear OnAnimatorIK; nothing for a layer that does not exist.
  bool GetLayerIKPass(int layerIndex) const;
  void SetLayerIKPass(int layerIndex, bool iKPass);

  // Adds a state to a layer, or gives an existing one of that name a new clip. Raises IndexError for a layer that
  // does not exist. The state plays at `speed` times the float parameter `speedParameter` when one is named.
  void AddState(std::string name, AnimationClip& clip, int layer = 0, float speed = 1, std::string speedParameter = {});
  bool HasState(std::string_view name) const;
  bool HasState(std::int32_t stateHash) const;
  // Whether that layer has a state of the hash; false for a layer that does not exist.
  bool HasState(int layerIndex, std::int32_t stateHash) const;
  // Adds a parameter with its initial value; its hash is taken from its name.
  void AddParameter(AnimatorControllerParameter parameter);
  // Adds a transition, tried after those added before it. Raises MissingKey for a state that does not exist.
  void AddTransition(AnimatorStateTransition transition);

  // Switches the state's layer to the state at `normalizedTime` of its clip (a fraction of its length) and sets its
  // pose now. A state that does not exist is logged as a warning and changes nothing.
  void Play(std::string_view stateName, float normalizedTime = 0);
  void Play(std::int32_t stateHash, float normalizedTime = 0);
  void PlayInFixedTime(std::string_view stateName, float fixedTime = 0);
  void PlayInFixedTime(std::int32_t stateHash, float fixedTime = 0);
  // Fades from the state its layer plays into the named one over a fraction of the state being left (normalized) or
  // over seconds (fixed); the new state starts at the offset, a fraction of its clip or seconds.
  void CrossFade(std::string_view stateName, float normalizedTransitionDuration, float normalizedTimeOffset = 0);
  void CrossFade(std::int32_t stateHash, float normalizedTransitionDuration, float normalizedTimeOffset = 0);
  // As above on a given layer (-1: the state's own); a state of another layer is looked for in this one only, so
  // nothing starts when the layer has no state of that name.
  void CrossFade(std::string_view stateName, float normalizedTransitionDuration, int layer, float normalizedTimeOffset);
  void CrossFadeInFixedTime(std::string_view stateName, float fixedTransitionDuration, float fixedTimeOffset = 0);
  void CrossFadeInFixedTime(std::int32_t stateHash, float fixedTransitionDuration, float fixedTimeOffset = 0);

  // The base layer's; empty before any state plays.
  const std::string& GetCurrentStateName() const;
  // The state being faded into in the base layer; empty outside a fade.
  const std::string& GetNextStateName() const;
  bool IsPlayingAnimation(std::string_view stateName) const;
  // Queries of one layer; a layer that does not exist reads as one that plays nothing.
  bool IsInTransition(int layerIndex = 0) const;
  AnimatorStateInfo GetCurrentAnimatorStateInfo(int layerIndex = 0) const;
  // All zero outside a fade.
  AnimatorStateInfo GetNextAnimatorStateInfo(int layerIndex = 0) const;
  AnimatorTransitionInfo GetAnimatorTransitionInfo(int layerIndex = 0) const;
  // The clip of the current state, weighted by what the fade has left of it; empty when none plays.
  std::vector<AnimatorClipInfo> GetCurrentAnimatorClipInfo(int layerIndex = 0) const;
  // The clip being faded into, weighted by how far the fade has come; empty outside a fade.
  std::vector<AnimatorClipInfo> GetNextAnimatorClipInfo(int layerIndex = 0) const;
  // The names of the states' clips, in the order the states were added.
  std::vector<std::string> GetAnimationNames() const;
  // The states' clips in that order, one per state (a clip that two states play comes twice).
  std::vector<Handle<AnimationClip>> animationClips() const;
  // Seconds the base layer's current state has played, scaled by the speeds.
  double CurrentTime() const { return layers_.front().time; }
  // The current state's time as a fraction of its clip's length (beyond 1 for a looping clip that came round).
  float GetCurrentNormalizedTime() const;
  // Advances by `deltaTime` seconds now, as a frame would (also while disabled: a hand-driven animator).
  void UpdateAnimator(float deltaTime);
  // Sets the pose of the present state times again, after their nodes were moved by hand.
  void Rebind();
  // Puts every node that a clip of the machine drives back to where it was when the animator first posed it.
  void WriteDefaultValues();

  // Recording: while recording, each advance keeps the pose of every node the machine's clips drive (and the object
  // itself), at most `frameCount` frames (0: 10,000), the oldest dropped first. In playback the animator stands still
  // and shows the kept frame at playbackTime (seconds since the recording started, within the start and stop times).
  AnimatorRecorderMode recorderMode() const { return recorderMode_; }
  void StartRecording(int frameCount);
  void StopRecording();
  void StartPlayback();
  void StopPlayback();
  // The times of the first and the last frame kept; -1 without a recording. Setting them narrows the playback.
  float recorderStartTime() const { return recorderStart_; }
  void setRecorderStartTime(float seconds) { recorderStart_ = seconds; }
  float recorderStopTime() const { return recorderStop_; }
  void setRecorderStopTime(float seconds) { recorderStop_ = seconds; }
  float playbackTime() const { return playbackTime_; }
  // Limited to the start and stop times; in playback the frame shows at once.
  void setPlaybackTime(float seconds);

  // Root motion. A clip has it when it drives the object's own position or rotation.
  bool applyRootMotion = false;
  bool hasRootMotion() const;
  // What the root motion did in the last advance, in world space; zero and identity without it. Inside
  // OnAnimatorMove: what it is about to do.
  Vector3 deltaPosition() const { return deltaPosition_; }
  Quaternion deltaRotation() const { return deltaRotation_; }
  // deltaPosition over the seconds of the last advance; angularVelocity the turn of deltaRotation over them, in
  // radians a second about each axis.
  Vector3 velocity() const { return velocity_; }
  Vector3 angularVelocity() const { return angularVelocity_; }
  // The object's position and rotation, which root motion moves.
  Vector3 rootPosition() const;
  void setRootPosition(const Vector3& position);
  Quaternion rootRotation() const;
  void setRootRotation(const Quaternion& rotation);
  // Applies this advance's root motion to the object, from inside OnAnimatorMove, as the animator would have.
  void ApplyBuiltinRootMotion();

  // Target matching: from `startNormalizedTime` to `targetNormalizedTime` (fractions of the base state's clip) the
  // object is moved and turned, spread over the frames, so that the body part is at `matchPosition` with
  // `matchRotation` at the target time, as far as the mask weighs each axis. Nothing while a match runs or for a
  // target time already passed.
  void MatchTarget(const Vector3& matchPosition, const Quaternion& matchRotation, AvatarTarget targetBodyPart,
                   const MatchTargetWeightMask& weightMask, float startNormalizedTime, float targetNormalizedTime = 1);
  // Where the body part will be at `targetNormalizedTime` of the base state's clip, as the clip poses it from the
  // object's present place: read back through targetPosition and targetRotation until the next match or SetTarget.
  void SetTarget(AvatarTarget targetIndex, float targetNormalizedTime);
  // Ends the match; with `completeMatch` the object jumps to where the match would have brought it.
  void InterruptMatchTarget(bool completeMatch = true);
  bool isMatchingTarget() const { return match_.active; }
  // Where the running match is headed, or what SetTarget found; the object's own position and rotation before
  // either.
  Vector3 targetPosition() const;
  Quaternion targetRotation() const;

  // Humanoid bones. isHuman: the avatar names at least one bone. GetBoneTransform: the node of the bone, null when
  // the avatar does not name it or its path finds nothing.
  bool isHuman() const { return avatar && avatar->isHuman(); }
  platform::Transform* GetBoneTransform(HumanBodyBones humanBoneId) const;
  // The body: the hips' world position and rotation (the object's own without a hips bone); writing moves the hips.
  Vector3 bodyPosition() const;
  void setBodyPosition(const Vector3& position);
  Quaternion bodyRotation() const;
  void setBodyRotation(const Quaternion& rotation);
  // The hips' height above the object over the object's scale; 1 for a model that is not human.
  float humanScale() const;
  // The world height of each foot bone above the object's ground (its own y); 0 without that bone.
  float leftFeetBottomHeight() const;
  float rightFeetBottomHeight() const;
  // The point between the feet and how much it leans to the lower foot (0.5: in the middle); the object's position
  // and 0 without feet.
  Vector3 pivotPosition() const;
  float pivotWeight() const;
  // Inside OnAnimatorIK: sets the bone's local rotation for this pass (after the goals are solved).
  void SetBoneLocalRotation(HumanBodyBones humanBoneId, const Quaternion& rotation);

  // Inverse-kinematics goals, meant for OnAnimatorIK. Positions and rotations are in world space; weights lie in
  // 0..1 (0: the pose as animated, 1: the goal). Before the pass: the animated end bone's position and rotation.
  Vector3 GetIKPosition(AvatarIKGoal goal) const;
  void SetIKPosition(AvatarIKGoal goal, const Vector3& goalPosition);
  Quaternion GetIKRotation(AvatarIKGoal goal) const;
  void SetIKRotation(AvatarIKGoal goal, const Quaternion& goalRotation);
  float GetIKPositionWeight(AvatarIKGoal goal) const;
  void SetIKPositionWeight(AvatarIKGoal goal, float value);
  float GetIKRotationWeight(AvatarIKGoal goal) const;
  void SetIKRotationWeight(AvatarIKGoal goal, float value);
  // A point that the chain's middle joint bends towards, with its weight.
  Vector3 GetIKHintPosition(AvatarIKHint hint) const;
  void SetIKHintPosition(AvatarIKHint hint, const Vector3& hintPosition);
  float GetIKHintPositionWeight(AvatarIKHint hint) const;
  void SetIKHintPositionWeight(AvatarIKHint hint, float value);
  // The head (and with bodyWeight the spine and chest, with eyesWeight the eyes) turns towards the point; clampWeight
  // limits the turn (0: free, 0.5: at most 90 degrees, 1: none).
  void SetLookAtPosition(const Vector3& lookAtPosition);
  void SetLookAtWeight(float weight, float bodyWeight = 0, float headWeight = 1, float eyesWeight = 0,
                       float clampWeight = 0.5f);

  // The animated nodes are always scene objects of their own here: the hierarchy is kept, and never optimised away.
  bool hasTransformHierarchy() const { return true; }
  bool isOptimizable() const { return false; }

  // Humanoid settings. stabilizeFeet: during a fade of the base layer the feet keep the world places they had when
  // the fade began (the legs bend to them). feetPivotActive: how far the pivot (pivotPosition) lies at the feet (1)
  // rather than at the body (0). layersAffectMassCenter: whether the layers above the base one may move the body (the
  // hips); without it they turn it at most.
  bool stabilizeFeet = false;
  float feetPivotActive = 1;
  bool layersAffectMassCenter = false;
  // The share of the base layer's pose that keeps the body on the ground: that of the clips whose root does not move
  // up or down.
  float gravityWeight() const;

  // The playables bound to the animator: one per clip that a layer plays. hasBoundPlayables: there is at least one.
  PlayableGraph playableGraph() const;
  bool hasBoundPlayables() const;

  // State behaviours. Raises MissingKey for a state that does not exist.
  void AddStateBehaviour(std::string_view stateName, std::shared_ptr<StateMachineBehaviour> behaviour);
  // All of them, of every state in the order added; those of the state of that full path hash in a layer.
  std::vector<StateMachineBehaviour*> GetBehaviours() const;
  std::vector<StateMachineBehaviour*> GetBehaviours(std::int32_t fullPathHash, int layerIndex) const;
  // The first, or all, of a type; none when no state has one.
  template <typename T>
  T* GetBehaviour() const {
    for (StateMachineBehaviour* behaviour : GetBehaviours()) {
      if (auto* typed = dynamic_cast<T*>(behaviour)) return typed;
    }
    return nullptr;
  }
  template <typename T>
  std::vector<T*> GetBehaviours() const {
    std::vector<T*> out;
    for (StateMachineBehaviour* behaviour : GetBehaviours()) {
      if (auto* typed = dynamic_cast<T*>(behaviour)) out.push_back(typed);
    }
    return out;
  }

  // Parameters by name or hash. A setter of a missing parameter or one of another kind does nothing; a getter gives
  // false or 0.
  const std::vector<AnimatorControllerParameter>& parameters() const { return initial_; }
  int parameterCount() const { return static_cast<int>(initial_.size()); }
  void SetFloat(std::string_view name, float value);
  void SetFloat(std::int32_t id, float value);
  // Moves towards `value` over about `dampTime` seconds, by the share of it that `deltaTime` covers.
  void SetFloat(std::string_view name, float value, float dampTime, float deltaTime);
  void SetFloat(std::int32_t id, float value, float dampTime, float deltaTime);
  float GetFloat(std::string_view name) const;
  float GetFloat(std::int32_t id) const;
  void SetInteger(std::string_view name, std::int32_t value);
  void SetInteger(std::int32_t id, std::int32_t value);
  std::int32_t GetInteger(std::string_view name) const;
  std::int32_t GetInteger(std::int32_t id) const;
  void SetBool(std::string_view name, bool value);
  void SetBool(std::int32_t id, bool value);
  bool GetBool(std::string_view name) const;
  bool GetBool(std::int32_t id) const;
  void SetTrigger(std::string_view name);
  void SetTrigger(std::int32_t id);
  void ResetTrigger(std::string_view name);
  void ResetTrigger(std::int32_t id);
  // No parameter of this machine is driven by a clip's curve.
  bool IsParameterControlledByCurve(std::string_view name) const { return false; }
  bool IsParameterControlledByCurve(std::int32_t id) const { return false; }

 private:
  struct State {
    std::string name;
    std::int32_t hash = 0;
    Handle<AnimationClip> clip;
    int layer = 0;
    float speed = 1;
    int speedParameter = -1;
    std::vector<std::shared_ptr<StateMachineBehaviour>> behaviours;
  };
  struct Layer {
    std::string name;
    float weight = 1;
    bool iKPass = false;
    int current = -1;
    double time = 0;
    bool currentFresh = false;  // the current state's events at its start time are still due
    // The fade: the state faded into, its time, the seconds faded and the fade's length, and what started it.
    int next = -1;
    double nextTime = 0;
    bool nextFresh = false;
    double fadeTime = 0;
    double fadeLength = 0;
    AnimatorTransitionInfo transition;
  };
  struct Transition {
    AnimatorStateTransition record;
    int from = -1;  // -1: any state
    int to = -1;
    std::int32_t hash = 0;
  };
  struct IKGoal {
    Vector3 position{0, 0, 0};
    Quaternion rotation = IdentityQuaternion();
    float positionWeight = 0;
    float rotationWeight = 0;
    Vector3 hint{0, 0, 0};
    float hintWeight = 0;
  };
  struct LookAt {
    Vector3 position{0, 0, 0};
    float weight = 0, body = 0, head = 1, eyes = 0, clamp = 0.5f;
  };
  struct Match {
    bool active = false;
    Vector3 position{0, 0, 0};
    Quaternion rotation = IdentityQuaternion();
    AvatarTarget part = AvatarTarget::Root;
    MatchTargetWeightMask mask;
    float start = 0, target = 1;
    float last = 0;  // the normalized time up to which the object was moved
    int state = -1;
  };
  // One event due in this advance.
  struct DueEvent {
    Handle<AnimationClip> clip;
    std::size_t index = 0;
    int layer = 0;
    int state = 0;
    float weight = 1;
  };

  enum class MomentKind { Enter, Update, Exit };
  struct Moment {
    MomentKind kind = MomentKind::Enter;
    int state = -1;
    int layer = 0;
    AnimatorStateInfo info;
  };
  void QueueMoment(MomentKind kind, int state, double time);
  // Runs the state behaviours' moments queued so far; stops once the animator is gone.
  void FireMoments();
  // The feet's world places while stabilizeFeet holds them, over a fade of the base layer.
  void StabilizeFeet();
  void HoldFeet();

  Handle<AnimatorController> ControllerHandle() const { return controller_; }
  void SetControllerHandle(Handle<AnimatorController> controller) { setRuntimeAnimatorController(controller.Get()); }
  void OnEnable() override;
  void OnDisable() override;
  void OnFrame() override;
  void OnFixedStep() override;
  void Step(double seconds);
  // Starts the default state of each layer that plays none; true when one started.
  bool StartDefaults();
  int Find(std::string_view name) const;
  int Find(std::int32_t hash) const;
  void Start(int state, double time, const char* what);
  void Fade(int state, double duration, double offset, AnimatorTransitionInfo transition = {});
  const State* Current(const Layer& layer) const;
  const Layer* LayerAt(int layerIndex) const;
  float Length(int state) const;
  double StateSpeed(int state) const;
  AnimatorStateInfo Info(int state, double time) const;
  AnimatorControllerParameter* Parameter(int index, AnimatorControllerParameterType type);
  const AnimatorControllerParameter* Parameter(int index, AnimatorControllerParameterType type) const;
  int ParameterIndex(std::string_view name) const;
  int ParameterIndex(std::int32_t id) const;
  bool Holds(const AnimatorCondition& condition) const;
  void TryTransitions(Layer& layer);
  void Advance(double seconds);
  void CollectEvents(int layer, int state, double before, double after, bool fresh, float weight);
  void FireEvents();
  bool AnyRendererVisible() const;
  void Sample(bool withRoot = true);
  void SampleLayer(const Layer& layer, bool base, bool withRoot);
  void SampleRoot();
  void RootMotion(double seconds, const State* rooted, double before);
  bool AnimatorMoveHandled();
  void ApplyMatch(double seconds);
  // Moves and turns the object by `share` of what is left between the part and the match.
  void MoveTowardsMatch(float share);
  void RunIKPasses();
  void SolveLimb(AvatarIKGoal goal);
  void SolveLookAt();
  void RememberDefaults();
  std::vector<Handle<Behaviour>> Listeners() const;
  void Record(double seconds);
  void ShowRecorded();

  std::vector<State> states_;
  std::vector<Layer> layers_{Layer{"Base Layer"}};
  std::vector<Transition> transitions_;
  std::vector<AnimatorControllerParameter> initial_;
  std::vector<AnimatorControllerParameter> values_;
  Handle<AnimatorController> controller_;
  Vector3 deltaPosition_{0, 0, 0};
  Quaternion deltaRotation_ = IdentityQuaternion();
  Vector3 velocity_{0, 0, 0};
  Vector3 angularVelocity_{0, 0, 0};
  bool rootMotionApplied_ = false;  // inside OnAnimatorMove: ApplyBuiltinRootMotion ran
  bool rootHandled_ = false;        // a behaviour took the root motion in the last advance
  IKGoal goals_[4];
  LookAt lookAt_;
  std::vector<std::pair<HumanBodyBones, Quaternion>> boneRotations_;
  bool inIKPass_ = false;
  Match match_;
  std::optional<std::pair<Vector3, Quaternion>> target_;
  std::vector<DueEvent> due_;
  std::vector<Moment> moments_;
  bool inAdvance_ = false;
  bool feetHeld_ = false;
  Vector3 heldFeet_[2]{};
  // What each driven node held before the animator first posed it (path, property, value).
  std::vector<std::tuple<std::string, AnimatedProperty, Vector3>> defaults_;
  bool defaultsTaken_ = false;
  // The recording: the nodes it keeps and, per frame, its time and each node's local position, rotation and scale.
  struct RecordedFrame {
    float time = 0;
    std::vector<std::tuple<Vector3, Quaternion, Vector3>> poses;
  };
  AnimatorRecorderMode recorderMode_ = AnimatorRecorderMode::Offline;
  std::vector<Handle<platform::Transform>> recordedNodes_;
  std::vector<RecordedFrame> recorded_;
  std::size_t recordLimit_ = 0;
  double recordClock_ = 0;
  float recorderStart_ = -1;
  float recorderStop_ = -1;
  float playbackTime_ = 0;
};

}  // namespace platform
