// The animation baker: samples the clips of a small rigged unit into what baked playback reads, at build time. The
// unit is a JSON description: bones (a name, the parent's name, the pivot in the unit's space at rest), the mesh
// parts that each follow one bone, clips of rotation keys (Euler degrees) and position keys (offsets from rest) by
// bone, the parameters and the states with their transitions and events. Out come
//   - the animation texture: for every clip, frame and bone, three texels (the rotation, then the high and low bytes
//     of the translation) of the transform that carries a vertex from rest to that frame's pose;
//   - the skinned mesh: the parts merged, each vertex naming its bone in the x of its first texture coordinate and
//     carrying its part's colour;
//   - the data asset: clips with their first texels and frame counts, states, transitions, events, parameters, and
//     the tables of the bones left to the main processor (their local pose below the unit's root, frame by frame).
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "map/view/animation/baked_animation_data.h"
#include "platform/math/math.h"

namespace hrx::baker {

struct BakedTexture {
  int width = 0;
  int height = 0;
  std::vector<platform::Color32> pixels;  // row by row from the first row
  float extent = 1;                       // translations map onto -extent..extent
  int bones = 0;                          // bones per frame
};

struct BakedMesh {
  std::vector<platform::Vector3> vertices;
  std::vector<platform::Vector3> normals;
  std::vector<platform::Vector2> uvs;  // x: the bone
  std::vector<platform::Color32> colors;
  std::vector<std::uint32_t> triangles;
};

struct BakeResult {
  BakedTexture texture;
  BakedMesh mesh;
  HRX::Map::BakedAnimationData data;
  std::vector<std::string> boneNames;  // in texture order
};

inline constexpr int kTexelsPerBone = 3;
inline constexpr int kTextureWidth = 64;

// Raises platform::FormatError naming what is wrong in the description.
BakeResult Bake(std::string_view json);

// The pose a vertex of `bone` takes at `frame` of clip `clip`, decoded from the texture as the shader decodes it.
void DecodePose(const BakedTexture& texture, int clipStart, int frame, int bone, platform::Quaternion& rotation,
                platform::Vector3& translation);

// Writes <name>.lua (texture, mesh and material vector for the content sources), <name>_anim.bytes (the data asset)
// and, when `registry` is given, the registry file naming the baked templates.
void WriteOutputs(const BakeResult& result, const std::string& name, const std::filesystem::path& folder);
void WriteRegistry(const std::filesystem::path& file, const std::string& directory,
                   const std::vector<std::string>& templateNames);

}  // namespace hrx::baker
