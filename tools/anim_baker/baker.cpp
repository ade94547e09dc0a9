#include "baker.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>

#include "map/core/file/map_file_io.h"
#include "platform/anim/animator.h"
#include "platform/core/binary_io.h"
#include "platform/core/error.h"
#include "platform/render/mesh.h"

namespace hrx::baker {

namespace {

using nlohmann::json;
using platform::Quaternion;
using platform::Vector3;

struct Key {
  float time = 0;
  Vector3 value{0, 0, 0};
};

struct Bone {
  std::string name;
  int parent = -1;
  Vector3 at{0, 0, 0};     // pivot at rest, in the unit's space
  Vector3 local{0, 0, 0};  // pivot at rest, below the parent
};

struct Clip {
  std::string name;
  float length = 0;
  bool loop = false;
  std::map<int, std::vector<Key>> rotations;  // by bone: Euler degrees
  std::map<int, std::vector<Key>> positions;  // by bone: offsets from rest
};

struct Pose {
  Quaternion rotation = platform::IdentityQuaternion();
  Vector3 position{0, 0, 0};
};

[[noreturn]] void Fail(const std::string& what) { throw platform::FormatError("unit description: " + what); }

Vector3 Vec3(const json& value, const std::string& what) {
  if (!value.is_array() || value.size() != 3) Fail(what + " needs three numbers");
  return {value[0].get<float>(), value[1].get<float>(), value[2].get<float>()};
}

int BoneIndex(const std::vector<Bone>& bones, const std::string& name, const std::string& what) {
  for (std::size_t i = 0; i < bones.size(); ++i) {
    if (bones[i].name == name) return static_cast<int>(i);
  }
  Fail(what + " names no bone \"" + name + "\"");
}

std::vector<Key> Keys(const json& list, const std::string& what) {
  std::vector<Key> keys;
  for (const json& key : list) {
    if (!key.is_array() || key.size() != 4) Fail(what + ": a key is [time, x, y, z]");
    keys.push_back({key[0].get<float>(), {key[1].get<float>(), key[2].get<float>(), key[3].get<float>()}});
  }
  std::sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) { return a.time < b.time; });
  return keys;
}

Vector3 Evaluate(const std::vector<Key>& keys, float time) {
  if (keys.empty()) return {0, 0, 0};
  if (time <= keys.front().time) return keys.front().value;
  for (std::size_t i = 1; i < keys.size(); ++i) {
    if (time <= keys[i].time) {
      const float span = keys[i].time - keys[i - 1].time;
      const float t = span > 0 ? (time - keys[i - 1].time) / span : 1;
      return keys[i - 1].value + t * (keys[i].value - keys[i - 1].value);
    }
  }
  return keys.back().value;
}

// Every bone's pose in the unit's space at `time` of the clip; parents come before their children.
std::vector<Pose> Sample(const std::vector<Bone>& bones, const Clip& clip, float time) {
  std::vector<Pose> poses(bones.size());
  for (std::size_t b = 0; b < bones.size(); ++b) {
    Pose local;
    if (const auto it = clip.rotations.find(static_cast<int>(b)); it != clip.rotations.end()) {
      local.rotation = platform::Euler(Evaluate(it->second, time));
    }
    local.position = bones[b].local;
    if (const auto it = clip.positions.find(static_cast<int>(b)); it != clip.positions.end()) {
      local.position += Evaluate(it->second, time);
    }
    if (bones[b].parent < 0) {
      poses[b] = local;
    } else {
      const Pose& parent = poses[static_cast<std::size_t>(bones[b].parent)];
      poses[b].rotation = parent.rotation * local.rotation;
      poses[b].position = parent.position + platform::Rotate(parent.rotation, local.position);
    }
  }
  return poses;
}

std::uint8_t Byte(float unit) {
  return static_cast<std::uint8_t>(std::clamp<long>(std::lround(unit * 255.0f), 0, 255));
}

HRX::Map::TransitionConditionMode Mode(const std::string& name) {
  using HRX::Map::TransitionConditionMode;
  static const std::map<std::string, TransitionConditionMode> kModes = {
      {"If", TransitionConditionMode::If},         {"IfNot", TransitionConditionMode::IfNot},
      {"Greater", TransitionConditionMode::Greater}, {"Less", TransitionConditionMode::Less},
      {"Equals", TransitionConditionMode::Equals},   {"NotEqual", TransitionConditionMode::NotEqual}};
  const auto it = kModes.find(name);
  if (it == kModes.end()) Fail("unknown condition mode " + name);
  return it->second;
}

HRX::Map::AnimatorParameterKind Kind(const std::string& name) {
  using HRX::Map::AnimatorParameterKind;
  if (name == "Float") return AnimatorParameterKind::Float;
  if (name == "Int") return AnimatorParameterKind::Int;
  if (name == "Bool") return AnimatorParameterKind::Bool;
  if (name == "Trigger") return AnimatorParameterKind::Trigger;
  Fail("unknown parameter type " + name);
}

platform::Mesh& Primitive(const std::string& shape) {
  if (shape == "cube") return platform::Mesh::Cube();
  if (shape == "sphere") return platform::Mesh::Sphere(10);
  if (shape == "cone") return platform::Mesh::Cone(10);
  if (shape == "cylinder") return platform::Mesh::Cylinder(10);
  Fail("unknown shape " + shape);
}

void AddPart(BakedMesh& mesh, const json& part, const std::vector<Bone>& bones) {
  const int bone = BoneIndex(bones, part.at("bone").get<std::string>(), "a part");
  const Vector3 at = Vec3(part.at("at"), "a part's place");
  const Vector3 size = Vec3(part.at("size"), "a part's size");
  const json& c = part.at("color");
  const platform::Color32 color{c.at(0).get<std::uint8_t>(), c.at(1).get<std::uint8_t>(), c.at(2).get<std::uint8_t>(),
                                255};
  platform::Mesh& primitive = Primitive(part.at("shape").get<std::string>());
  const auto first = static_cast<std::uint32_t>(mesh.vertices.size());
  const auto& vertices = primitive.Vertices();
  const auto& normals = primitive.Normals();
  for (std::size_t i = 0; i < vertices.size(); ++i) {
    mesh.vertices.push_back(at + size * vertices[i]);
    mesh.normals.push_back(i < normals.size() ? platform::Normalized(normals[i] / size) : Vector3(0, 1, 0));
    mesh.uvs.emplace_back(static_cast<float>(bone), 0.0f);
    mesh.colors.push_back(color);
  }
  for (std::uint32_t index : primitive.Triangles()) mesh.triangles.push_back(first + index);
  platform::AssetStore::Release(&primitive);
}

void Put(BakedTexture& texture, std::size_t index, platform::Color32 c) {
  texture.pixels[index] = c;
}

// The transform that carries a vertex of the bone from rest to `pose`: rotate, then move.
void EncodePose(BakedTexture& texture, std::size_t at, const Bone& bone, const Pose& pose) {
  Quaternion q = pose.rotation;
  if (q.w < 0) q = -q;
  const Vector3 t = pose.position - platform::Rotate(q, bone.at);
  Put(texture, at, {Byte(q.x * 0.5f + 0.5f), Byte(q.y * 0.5f + 0.5f), Byte(q.z * 0.5f + 0.5f), Byte(q.w * 0.5f + 0.5f)});
  std::uint16_t words[3];
  for (int k = 0; k < 3; ++k) {
    const float unit = std::clamp(t[k] / texture.extent * 0.5f + 0.5f, 0.0f, 1.0f);
    words[k] = static_cast<std::uint16_t>(std::lround(unit * 65535.0f));
  }
  Put(texture, at + 1,
      {static_cast<std::uint8_t>(words[0] >> 8), static_cast<std::uint8_t>(words[1] >> 8),
       static_cast<std::uint8_t>(words[2] >> 8), 255});
  Put(texture, at + 2,
      {static_cast<std::uint8_t>(words[0] & 0xff), static_cast<std::uint8_t>(words[1] & 0xff),
       static_cast<std::uint8_t>(words[2] & 0xff), 255});
}

int FrameCount(const Clip& clip, float fps) { return std::max(2, static_cast<int>(std::lround(clip.length * fps)) + 1); }

float FrameTime(const Clip& clip, int frame, int frames) {
  return clip.length * static_cast<float>(frame) / static_cast<float>(frames - 1);
}

}  // namespace

BakeResult Bake(std::string_view text) {
  json unit;
  try {
    unit = json::parse(text);
  } catch (const json::exception& e) {
    Fail(e.what());
  }
  BakeResult result;
  try {
    const float fps = unit.value("fps", 15.0f);
    if (!(fps > 0 && fps <= 120)) Fail("fps must lie in 0..120");
    std::vector<Bone> bones;
    for (const json& b : unit.at("bones")) {
      Bone bone;
      bone.name = b.at("name").get<std::string>();
      const std::string parent = b.value("parent", "");
      if (!parent.empty()) bone.parent = BoneIndex(bones, parent, "bone " + bone.name + "'s parent");
      bone.at = Vec3(b.at("at"), "bone " + bone.name);
      bone.local = bone.parent < 0 ? bone.at : bone.at - bones[static_cast<std::size_t>(bone.parent)].at;
      bones.push_back(bone);
      result.boneNames.push_back(bone.name);
    }
    if (bones.empty()) Fail("a unit needs a bone");
    std::vector<int> cpuBones;
    for (const json& name : unit.value("cpuBones", json::array())) {
      cpuBones.push_back(BoneIndex(bones, name.get<std::string>(), "a bone left to the main processor"));
    }
    std::vector<Clip> clips;
    for (const json& c : unit.at("clips")) {
      Clip clip;
      clip.name = c.at("name").get<std::string>();
      clip.length = c.at("length").get<float>();
      if (!(clip.length > 0)) Fail("clip " + clip.name + " needs a positive length");
      clip.loop = c.value("loop", false);
      const json rotations = c.value("rotations", json::object());
      const json positions = c.value("positions", json::object());
      for (const auto& [bone, keys] : rotations.items()) {
        clip.rotations[BoneIndex(bones, bone, "clip " + clip.name)] = Keys(keys, clip.name);
      }
      for (const auto& [bone, keys] : positions.items()) {
        clip.positions[BoneIndex(bones, bone, "clip " + clip.name)] = Keys(keys, clip.name);
      }
      clips.push_back(std::move(clip));
    }
    if (clips.empty()) Fail("a unit needs a clip");

    for (const json& part : unit.at("parts")) AddPart(result.mesh, part, bones);

    // The texture: every clip's frames one after the other, all bones in each frame.
    BakedTexture& texture = result.texture;
    texture.bones = static_cast<int>(bones.size());
    std::size_t texels = 0;
    float reach = 0;
    for (const Clip& clip : clips) {
      const int frames = FrameCount(clip, fps);
      texels += static_cast<std::size_t>(frames) * bones.size() * kTexelsPerBone;
      for (int f = 0; f < frames; ++f) {
        const auto poses = Sample(bones, clip, FrameTime(clip, f, frames));
        for (std::size_t b = 0; b < bones.size(); ++b) {
          const Vector3 t = poses[b].position - platform::Rotate(poses[b].rotation, bones[b].at);
          reach = std::max({reach, std::abs(t.x), std::abs(t.y), std::abs(t.z)});
        }
      }
    }
    texture.extent = std::max(0.5f, std::ceil(reach * 2.0f) / 2.0f);
    texture.width = kTextureWidth;
    texture.height = static_cast<int>((texels + kTextureWidth - 1) / kTextureWidth);
    texture.pixels.assign(static_cast<std::size_t>(texture.width) * static_cast<std::size_t>(texture.height),
                          platform::Color32{128, 128, 128, 255});

    HRX::Map::BakedAnimationData& data = result.data;
    data.prefabName = unit.value("name", "");
    data.useAnimationBlending = unit.value("blending", false);
    data.blendType = unit.value("blendType", "fast") == "slerp" ? HRX::Map::AnimationBlendType::Slerp
                                                                 : HRX::Map::AnimationBlendType::Fast;
    for (int b : cpuBones) data.cpuDrivenCustomBoneNames.push_back(bones[static_cast<std::size_t>(b)].name);
    std::size_t start = 0;
    std::int32_t cpuStart = 0;
    for (const Clip& clip : clips) {
      const int frames = FrameCount(clip, fps);
      HRX::Map::AnimationInfo info;
      info.clipName = clip.name;
      info.lengthInSeconds = clip.length;
      info.framerate = fps;
      info.loop = clip.loop;
      info.skinAnimStartOffset = static_cast<std::int32_t>(start);
      info.rigidAnimStartOffset = static_cast<std::int32_t>(start);
      info.cpuDrivenAnimStartOffset = cpuStart;
      info.totalFrames = frames;
      data.animationInfo.push_back(info);
      for (int f = 0; f < frames; ++f) {
        const auto poses = Sample(bones, clip, FrameTime(clip, f, frames));
        for (std::size_t b = 0; b < bones.size(); ++b) {
          EncodePose(texture, start + (static_cast<std::size_t>(f) * bones.size() + b) * kTexelsPerBone, bones[b],
                     poses[b]);
        }
        // The bones left to the main processor sit right below the unit's root: their local pose is the pose.
        for (int b : cpuBones) {
          data.cpuDrivenCustomBoneTranslations.push_back(poses[static_cast<std::size_t>(b)].position);
          data.cpuDrivenCustomBoneRotations.push_back(poses[static_cast<std::size_t>(b)].rotation);
        }
      }
      start += static_cast<std::size_t>(frames) * bones.size() * kTexelsPerBone;
      cpuStart += frames * static_cast<std::int32_t>(cpuBones.size());
    }

    for (const json& p : unit.value("parameters", json::array())) {
      HRX::Map::AnimationParameterInfo parameter;
      parameter.name = p.at("name").get<std::string>();
      parameter.nameHash = platform::Animator::StringToHash(parameter.name);
      parameter.type = Kind(p.at("type").get<std::string>());
      const json value = p.value("default", json(0));
      if (value.is_boolean()) {
        parameter.defaultBool = value.get<bool>();
      } else {
        parameter.defaultFloat = value.get<float>();
        parameter.defaultInt = static_cast<std::int32_t>(value.get<float>());
      }
      data.parameterInfo.push_back(parameter);
    }
    for (const json& s : unit.at("states")) {
      HRX::Map::AnimationStateInfo state;
      state.stateName = s.at("name").get<std::string>();
      const std::string clip = s.at("clip").get<std::string>();
      const auto found = std::find_if(clips.begin(), clips.end(), [&](const Clip& c) { return c.name == clip; });
      if (found == clips.end()) Fail("state " + state.stateName + " names no clip " + clip);
      state.animationIndex = static_cast<std::int32_t>(found - clips.begin());
      for (const json& t : s.value("transitions", json::array())) {
        HRX::Map::AnimationTransitionInfo transition;
        transition.fromStateName = state.stateName;
        transition.toStateName = t.at("to").get<std::string>();
        transition.fixedDuration = true;
        transition.transitionDuration = t.value("duration", 0.0f);
        transition.hasExitTime = t.contains("exitTime");
        transition.exitTime = t.value("exitTime", 0.0f);
        for (const json& c : t.value("conditions", json::array())) {
          transition.conditions.push_back(
              {Mode(c.at("mode").get<std::string>()), c.at("parameter").get<std::string>(), c.value("threshold", 0.0f)});
        }
        state.transitions.push_back(std::move(transition));
      }
      for (const json& e : s.value("events", json::array())) {
        HRX::Map::AnimationEventInfo event;
        event.functionName = e.at("name").get<std::string>();
        event.stringParameter = e.value("string", "");
        event.floatParameter = e.value("float", 0.0f);
        event.intParameter = e.value("int", 0);
        event.time = e.value("time", 0.0f);
        state.events.push_back(std::move(event));
      }
      data.animationStateInfo.push_back(std::move(state));
    }
    for (const auto& state : data.animationStateInfo) {
      for (const auto& transition : state.transitions) {
        const bool known = std::any_of(data.animationStateInfo.begin(), data.animationStateInfo.end(),
                                       [&](const auto& s) { return s.stateName == transition.toStateName; });
        if (!known) Fail("a transition of " + state.stateName + " leads to no state " + transition.toStateName);
      }
    }
    if (data.animationStateInfo.empty()) Fail("a unit needs a state");
  } catch (const json::exception& e) {
    Fail(e.what());
  }
  return result;
}

void DecodePose(const BakedTexture& texture, int clipStart, int frame, int bone, Quaternion& rotation,
                Vector3& translation) {
  const std::size_t at =
      static_cast<std::size_t>(clipStart) +
      (static_cast<std::size_t>(frame) * static_cast<std::size_t>(texture.bones) + static_cast<std::size_t>(bone)) *
          kTexelsPerBone;
  if (at + 2 >= texture.pixels.size()) throw platform::IndexError("pose past the animation texture");
  const auto& r = texture.pixels[at];
  auto unit = [](std::uint8_t b) { return static_cast<float>(b) / 255.0f * 2.0f - 1.0f; };
  rotation = glm::normalize(platform::MakeQuaternion(unit(r.r), unit(r.g), unit(r.b), unit(r.a)));
  const auto& high = texture.pixels[at + 1];
  const auto& low = texture.pixels[at + 2];
  const std::uint8_t hs[3] = {high.r, high.g, high.b};
  const std::uint8_t ls[3] = {low.r, low.g, low.b};
  for (int k = 0; k < 3; ++k) {
    const float word = static_cast<float>(hs[k] * 256 + ls[k]);
    translation[k] = (word / 65535.0f * 2.0f - 1.0f) * texture.extent;
  }
}

namespace {

std::string Number(float value) {
  char buffer[32];
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
  return std::string(buffer, end);
}

void WriteFile(const std::filesystem::path& file, std::string_view bytes) {
  std::filesystem::create_directories(file.parent_path());
  const auto temporary = file.string() + ".part";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw platform::Error("cannot write " + temporary);
  }
  std::filesystem::rename(temporary, file);
}

}  // namespace

void WriteOutputs(const BakeResult& result, const std::string& name, const std::filesystem::path& folder) {
  std::string lua = "-- Written by the animation baker; do not edit.\nreturn {\n";
  const auto& t = result.texture;
  lua += "  width = " + std::to_string(t.width) + ", height = " + std::to_string(t.height) + ",\n";
  lua += "  textureSize = { " + std::to_string(t.width) + ", " + std::to_string(t.bones) + ", " + Number(t.extent) +
         ", 0 },\n  pixels = {\n";
  for (const auto& p : t.pixels) {
    lua += "{" + std::to_string(p.r) + "," + std::to_string(p.g) + "," + std::to_string(p.b) + "," +
           std::to_string(p.a) + "},";
  }
  lua += "\n  },\n  mesh = {\n    vertices = {";
  const auto& m = result.mesh;
  for (const auto& v : m.vertices) lua += Number(v.x) + "," + Number(v.y) + "," + Number(v.z) + ",";
  lua += "},\n    normals = {";
  for (const auto& v : m.normals) lua += Number(v.x) + "," + Number(v.y) + "," + Number(v.z) + ",";
  lua += "},\n    uvs = {";
  for (const auto& v : m.uvs) lua += Number(v.x) + "," + Number(v.y) + ",";
  lua += "},\n    colors = {";
  for (const auto& c : m.colors) {
    lua += std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + "," + std::to_string(c.a) + ",";
  }
  lua += "},\n    triangles = {";
  for (auto i : m.triangles) lua += std::to_string(i) + ",";
  lua += "},\n  },\n  cpuBones = {";
  for (const auto& bone : result.data.GetCPUDrivenCustomBoneNames()) lua += "\"" + bone + "\",";
  lua += "},\n}\n";
  WriteFile(folder / (name + ".lua"), lua);

  platform::BinaryWriter writer;
  result.data.Write(writer);
  const auto& bytes = writer.Data();
  WriteFile(folder / (name + "_anim.bytes"),
            std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

void WriteRegistry(const std::filesystem::path& file, const std::string& directory,
                   const std::vector<std::string>& templateNames) {
  platform::BinaryWriter writer;
  writer.WriteI32(0);  // first word
  writer.WriteI32(2);  // version
  writer.WriteBool(true);
  HRX::Map::MapFileIO::WriteStringArray(writer, {});
  HRX::Map::MapFileIO::WriteString(writer, directory);
  HRX::Map::MapFileIO::WriteStringArray(writer, templateNames);
  writer.WriteBool(false);  // last flag
  const auto& bytes = writer.Data();
  WriteFile(file, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

}  // namespace hrx::baker
