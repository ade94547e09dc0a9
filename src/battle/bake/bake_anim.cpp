/*
 * Gives the shader a frame range and a time-based offset, so that playing costs no update here.
 * PlayAnim finds a clip by name and hands it to PlayFrame, which stores the range and writes all
 * four values; ChangeSpeed rewrites only two of them and so builds on an earlier PlayFrame.
 */
#include "battle/bake/bake_anim.h"

#include <cmath>

#include "platform/core/numbers.h"
#include "platform/render/render_pipeline.h"
#include "platform/render/renderers.h"

namespace HRX {

HRX_REGISTER(BakeAnim);

namespace {

// Offsets have to come from the clock the shader reads; with another clock the frame shown would
// be off by the difference times the speed.
float Now() { return static_cast<float>(platform::RenderPipeline::ShaderTime()); }

}  // namespace

void BakeAnim::AnimData::Describe(platform::Type<AnimData>& type) {
  type.Field("name", &AnimData::name).Field("index", &AnimData::index).Field("length", &AnimData::length);
}

void BakeAnim::BoneData::Describe(platform::Type<BoneData>& type) {
  type.Field("bone", &BoneData::bone)
      .Field("position", &BoneData::position)
      .Field("quaternion", &BoneData::quaternion)
      .Field("scale", &BoneData::scale);
}

void BakeAnim::BoneFrame::Describe(platform::Type<BoneFrame>& type) { type.Field("bones", &BoneFrame::bones); }

void BakeAnim::Anim::Describe(platform::Type<Anim>& type) {
  type.Field("datas", &Anim::datas).Field("frames", &Anim::frames);
}

void BakeAnim::Describe(platform::Type<BakeAnim>& type) {
  type.Field("length", &BakeAnim::length)
      .Field("anim", &BakeAnim::anim)
      .Field("speed", &BakeAnim::speed)
      .Field("frameCurrent", &BakeAnim::frameCurrent)
      .Field("frameBegin", &BakeAnim::frameBegin)
      .Field("frameOffset", &BakeAnim::frameOffset)
      .Field("frameCount", &BakeAnim::frameCount);
}

template <typename Fn>
void BakeAnim::EachBlock(Fn&& fn) {
  // One block serves all the renderers in turn, so each renderer's own values are read into it
  // before fn changes them and it is written back.
  platform::MaterialPropertyBlock block;
  for (platform::Renderer* renderer : Owner().GetComponentsInChildren<platform::Renderer>(false)) {
    renderer->GetPropertyBlock(block);
    fn(block);
    renderer->SetPropertyBlock(block);
  }
}

void BakeAnim::PlayAnim(std::string_view animName) {
  for (const AnimData& data : anim.datas) {
    if (data.name == animName) {
      const AnimData chosen = data;  // the list may change under a later call; the clip is kept by value
      PlayFrame(&chosen, 0);
      return;
    }
  }
}

void BakeAnim::PlayFrame(const AnimData* data, std::int32_t offFrame) {
  if (!data) {
    animData.reset();
    return;
  }
  animData = *data;
  if (data->length < 1) {
    animData.reset();
    return;
  }
  // With index 100, length 20 and offFrame 45 the offset is 5 and the range runs from 100 to 120.
  // At time 2 and speed 30 the shader gets 5 - 60 = -55; adding time times speed back gives frame
  // 5 of the clip.
  frameOffset = offFrame % data->length;
  frameCount = data->length;
  frameCurrent = platform::WrappingAdd(data->index, offFrame);
  frameBegin = data->index;
  const float t = Now();
  const auto begin = static_cast<float>(frameBegin);
  const auto end = static_cast<float>(static_cast<std::int64_t>(frameBegin) + frameCount);
  const float off = static_cast<float>(frameOffset) - t * speed;
  EachBlock([&](platform::MaterialPropertyBlock& block) {
    block.SetFloat("_AnimStart", begin);
    block.SetFloat("_AnimEnd", end);
    block.SetFloat("_AnimOff", off);
    block.SetFloat("_Speed", speed);
  });
}

void BakeAnim::ChangeSpeed(float s) {
  const float t = Now();
  // Before the first clip is played frameCount is 0, and the remainder below would divide by zero.
  if (frameCount >= 1) {
    const float offset = static_cast<float>(frameOffset);
    const std::int64_t step = platform::CeilToInt((t * s + offset) - (t * speed + offset));
    frameOffset = static_cast<std::int32_t>((frameOffset + step) % frameCount);
  }
  // The step above needs the old speed and the offset below the new one, so the field changes
  // between them.
  speed = s;
  const float off = static_cast<float>(frameOffset) - t * speed;
  EachBlock([&](platform::MaterialPropertyBlock& block) {
    block.SetFloat("_AnimOff", off);
    block.SetFloat("_Speed", speed);
  });
}

}  // namespace HRX
