// Plays animations baked into frames for a shader: every clip of a model lies in one frame range, one clip after
// another, and the shader picks the frame from the shader time (RenderPipeline::ShaderTime), a speed and an offset
// that this component writes into the property block of each renderer on the active objects of its hierarchy:
// "_AnimStart" (the clip's first frame), "_AnimEnd" (one past its last), "_AnimOff" (the offset, in frames, less
// time times speed) and "_Speed" (frames a second). It selects a clip's range and keeps the offset when the speed
// changes; it has no work of its own each frame. It plays "cast_hit" when it is created. Main thread only.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math/math.h"
#include "platform/reflect/type.h"
#include "platform/scene/scene_object.h"

namespace HRX {

class BakeAnim : public platform::Behaviour {
  HRX_OBJECT(BakeAnim, platform::Behaviour, "HRX::BakeAnim")

 public:
  static constexpr std::string_view kFirstClip = "cast_hit";

  // One clip: its first frame in the baked range and its number of frames.
  struct AnimData {
    HRX_DESCRIBED(AnimData, "HRX::BakeAnim::AnimData")

   public:
    static void Describe(platform::Type<AnimData>& type);
    std::string name;
    std::int32_t index = 0;
    std::int32_t length = 0;
  };
  // A bone's pose in one baked frame; kept with the baked data, not read while playing.
  struct BoneData {
    HRX_DESCRIBED(BoneData, "HRX::BakeAnim::BoneData")

   public:
    static void Describe(platform::Type<BoneData>& type);
    platform::Handle<platform::Transform> bone;
    platform::Vector3 position{0, 0, 0};
    platform::Quaternion quaternion{1, 0, 0, 0};
    platform::Vector3 scale{1, 1, 1};
  };
  struct BoneFrame {
    HRX_DESCRIBED(BoneFrame, "HRX::BakeAnim::BoneFrame")

   public:
    static void Describe(platform::Type<BoneFrame>& type);
    std::vector<BoneData> bones;
  };
  struct Anim {
    HRX_DESCRIBED(Anim, "HRX::BakeAnim::Anim")

   public:
    static void Describe(platform::Type<Anim>& type);
    std::vector<AnimData> datas;
    std::vector<BoneFrame> frames;
  };

  static void Describe(platform::Type<BakeAnim>& type);

  std::int32_t length = 0;  // kept with the baked data
  Anim anim;
  float speed = 30;  // frames a second
  std::optional<AnimData> animData;  // the clip playing
  std::int32_t frameCurrent = 0;
  std::int32_t frameBegin = 0;
  std::int32_t frameOffset = 0;
  std::int32_t frameCount = 0;

  // Plays the first clip of that name from its first frame; nothing when no clip has the name.
  void PlayAnim(std::string_view animName);
  // Plays `data` from `offFrame` frames into it (taken modulo its length); a clip shorter than one frame stops the
  // playing and writes nothing; null writes nothing either.
  void PlayFrame(const AnimData* data, std::int32_t offFrame);
  // A new speed: the offset moves by the whole frames the change makes up at this time, and the renderers get the
  // new offset and speed. The clip's range stays in their blocks.
  void ChangeSpeed(float s);
  void UpdateBoneFrame() {}

 private:
  void OnCreate() override { PlayAnim(kFirstClip); }
  // Sets values on the property block of every renderer of the hierarchy's active objects, keeping the others.
  template <typename Fn>
  void EachBlock(Fn&& fn);
};

}  // namespace HRX
