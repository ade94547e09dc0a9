// Lays meshes along a spline: the extruder. Each channel repeats its meshes (in turn) end to end along the whole
// spline, bending each copy with the curve: a vertex's z, across the copy's length, becomes the distance along the
// spline, and its x and y go out along the sample's right and up axes, times the points' size. A mesh entry first
// scales and turns its mesh and then moves it by its offset, so the offset is in the scaled units of the result.
// The result goes into the MeshRenderer of the extruder's object (added when missing) and into its mesh colliders.
// It rebuilds on Rebuild() and, while its spline's update mode is kEveryFrame, at the end of any frame after the spline
// changed. Its channels and their meshes are described, so templates carry them; a copy builds its own mesh. Main
// thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/math/math.h"
#include "platform/reflect/type.h"
#include "platform/render/mesh.h"
#include "platform/scene/scene_object.h"

namespace platform {

class Spline;

class SplineMesh : public Behaviour {
  HRX_OBJECT(SplineMesh, Behaviour, "platform::SplineMesh")

 public:
  static void Describe(Type<SplineMesh>& type);

  struct MeshEntry {
    HRX_DESCRIBED(MeshEntry, "platform::SplineMesh.MeshEntry")

   public:
    static void Describe(Type<MeshEntry>& type);
    Handle<Mesh> mesh;
    Vector3 offset{0, 0, 0};
    Vector3 rotation{0, 0, 0};  // Euler degrees
    Vector3 scale{1, 1, 1};
  };

  class Channel {
    HRX_DESCRIBED(Channel, "platform::SplineMesh.Channel")

   public:
    static void Describe(Type<Channel>& type);
    // With autoCount the copies are as many as fit the spline's length at the meshes' own length (at least one);
    // else `count` copies are stretched to fill it.
    bool autoCount = true;
    int count = 1;

    int MeshCount() const { return static_cast<int>(meshes_.size()); }
    // Raises IndexError for an entry the channel lacks.
    MeshEntry& GetMesh(int index);
    MeshEntry& AddMesh(Mesh& mesh);
    void RemoveMesh(int index);

   private:
    std::vector<MeshEntry> meshes_;
  };

  // The spline it follows; null means the spline on its own object.
  Handle<Spline> spline;

  int ChannelCount() const { return static_cast<int>(channels_.size()); }
  // The first channel is made on first use; raises IndexError for another that is missing.
  Channel& GetChannel(int index);
  Channel& AddChannel();
  void RemoveChannel(int index);

  // Builds the mesh now from the spline and channels as they stand.
  void Rebuild();
  // The built mesh; null before the first build.
  Mesh* Output() const { return output_.Get(); }

 private:
  Spline* Followed() const;
  void OnCreate() override;
  void OnLateFrame() override;
  void OnDestroy() override;

  std::vector<Channel> channels_;
  Handle<Mesh> output_;
  std::uint64_t builtVersion_ = 0;
  bool built_ = false;
};

}  // namespace platform
