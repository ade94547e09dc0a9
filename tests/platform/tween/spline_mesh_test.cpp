// Linear and curved splines with their sampling modes, closing rules and world-space points, and the extruder that
// lays a mesh along them, on the stepped clock.
#include "platform/tween/spline_mesh.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/physics/collider.h"
#include "platform/render/material.h"
#include "platform/render/renderers.h"
#include "platform/scene/scene_object.h"
#include "platform/tween/spline.h"
#include "platform/tween/tween.h"
#include "support/client_test.h"

namespace platform {
namespace {

class SplineMeshTest : public hrx::test::ClientTest {
 protected:
  // An L of two straight legs, 4 along +z and then 3 along +x.
  Spline& Corner(SplineType type) {
    auto& spline = SceneObject::Create("wall").AddComponent<Spline>();
    spline.SetSplineType(type);
    spline.SetControlPoints({{0, 0, 0}, {0, 0, 4}, {3, 0, 4}});
    return spline;
  }
};

TEST_F(SplineMeshTest, ALinearSplineRunsStraightBetweenItsPointsAndClosesOnlyWithThree) {
  Spline& spline = Corner(SplineType::kLinear);
  EXPECT_NEAR(spline.Length(), 7, 1e-4f);
  EXPECT_NEAR(glm::length(spline.LocalPositionAt(2) - Vector3{0, 0, 2}), 0, 1e-4f);
  // Distance 5.5 is past the first leg's 4, which leaves 1.5 along the second: x = 1.5 at z = 4.
  EXPECT_NEAR(glm::length(spline.LocalPositionAt(5.5f) - Vector3{1.5f, 0, 4}), 0, 1e-4f);
  // The default samples of a linear spline are its corners; right is up × forward.
  ASSERT_EQ(spline.Samples().size(), 3u);
  // Up (0, 1, 0) × forward (0, 0, 1) gives (1, 0, 0); the opposite order would give -1.
  EXPECT_NEAR(spline.Samples()[0].right.x, 1, 1e-5f);
  spline.Close();
  EXPECT_TRUE(spline.Closed());
  EXPECT_NEAR(spline.Length(), 12, 1e-4f);  // back from (3, 0, 4) to the start: 5 more
  // Opened first, so that Closed() being false below shows Close() declining two points and not a
  // state left from before.
  spline.Open();
  spline.SetControlPoints({{0, 0, 0}, {1, 0, 0}});
  spline.Close();
  EXPECT_FALSE(spline.Closed());
}

TEST_F(SplineMeshTest, SamplingModesSpaceTheSamplesAsNamed) {
  Spline& spline = Corner(SplineType::kCatmullRom);
  spline.SetSampleMode(SplineSampleMode::kUniform);
  const auto& uniform = spline.Samples();
  ASSERT_EQ(uniform.size(), 21u);  // two segments of 10, and the end
  // The spacing is even in distance along the curve, not in the curve's parameter: 21 samples
  // bound 20 gaps, each a twentieth of the length.
  for (std::size_t i = 1; i < uniform.size(); ++i) {
    EXPECT_NEAR(uniform[i].distance - uniform[i - 1].distance, spline.Length() / 20, 1e-4f);
  }
  spline.SetSampleMode(SplineSampleMode::kDefault);
  const std::size_t plain = spline.Samples().size();
  spline.SetSampleMode(SplineSampleMode::kOptimized);
  EXPECT_LT(spline.Samples().size(), plain);  // the straight run at the start needs few samples
  // Leaving samples out must not shorten the path, so both ends have to survive: the first at 0,
  // the last at the full length.
  EXPECT_EQ(spline.Samples().front().distance, 0);
  EXPECT_NEAR(spline.Samples().back().distance, spline.Length(), 1e-4f);
}

TEST_F(SplineMeshTest, WorldPointsGoInAndOutThroughTheOwner) {
  Spline& spline = Corner(SplineType::kLinear);
  // The owner is placed before the points are set, because world points are converted through its
  // pose. Moving it afterwards would carry the points along and the read-back would differ.
  spline.Transform().SetPosition({10, 0, 0});
  spline.Transform().SetRotation(Euler(0, 90, 0));
  spline.SetPoints({{{10, 0, 0}, {0, 1, 0}, 1}, {{10, 0, 5}, {0, 1, 0}, 2}}, SplineSpace::kWorld);
  const std::vector<SplinePoint> world = spline.GetPoints(SplineSpace::kWorld);
  ASSERT_EQ(world.size(), 2u);
  EXPECT_NEAR(glm::length(world[1].position - Vector3{10, 0, 5}), 0, 1e-4f);
  // Taking off the position leaves (0, 0, 5), and undoing the 90 degree turn about y brings that
  // to (-5, 0, 0).
  EXPECT_NEAR(glm::length(spline.GetPoints()[1].position - Vector3{-5, 0, 0}), 0, 1e-4f);  // local: turned back
  // The path is 5 long, so 2.5 is half-way and the size is midway between 1 and 2.
  EXPECT_NEAR(spline.SampleAt(2.5f).size, 1.5f, 1e-4f);
}

TEST_F(SplineMeshTest, TheExtruderBendsCopiesAlongTheSplineIntoRendererAndCollider) {
  Spline& spline = Corner(SplineType::kLinear);
  // The test adds the collider itself but no renderer; the check on MeshRenderer below relies on
  // one being present once the mesh is built.
  auto& collider = spline.Owner().AddComponent<MeshCollider>();
  auto& extruder = spline.Owner().AddComponent<SplineMesh>();
  SplineMesh::MeshEntry& entry = extruder.GetChannel(0).AddMesh(Mesh::Cube());
  // Here x is the thickness, y the height and z the length along the path. Length 1 on a path of 7
  // gives seven copies, and the offset of 0.2, half the height, puts the underside at y = 0.
  entry.scale = {0.2f, 0.4f, 1};
  entry.offset = {0, 0.2f, 0};
  extruder.Rebuild();
  Mesh* out = extruder.Output();
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(out->Vertices().size(), 7 * Mesh::Cube().Vertices().size());  // seven copies one unit long
  EXPECT_EQ(spline.Owner().GetComponent<MeshRenderer>()->mesh.Get(), out);
  EXPECT_EQ(collider.sharedMesh.Get(), out);
  const Bounds b = out->GetBounds();
  // The first leg: 0.2 thick about x = 0, lifted to stand on the ground, 0.4 high.
  EXPECT_NEAR(b.Min().y, 0, 1e-4f);
  EXPECT_NEAR(b.Max().y, 0.4f, 1e-4f);
  EXPECT_NEAR(b.Min().x, -0.1f, 1e-4f);
  // The last copy ends flush with the path's end at x = 3.
  EXPECT_NEAR(b.Max().x, 3, 1e-4f);
  EXPECT_NEAR(b.Max().z, 4.1f, 1e-4f);  // the second leg's copies stand 0.1 either side of z = 4
  // Every vertex of the first copy lies on the first leg.
  for (std::size_t i = 0; i < Mesh::Cube().Vertices().size(); ++i) {
    // The sides stand at x = -0.1 and x = 0.1; squaring accepts either, as both give 0.01. The
    // loop relies on the first copy's vertices coming first in the output.
    EXPECT_NEAR(out->Vertices()[i].x * out->Vertices()[i].x, 0.01f, 1e-4f);
    EXPECT_LE(out->Vertices()[i].z, 1 + 1e-4f);
  }
}

TEST_F(SplineMeshTest, TheExtruderFollowsChangesOnlyInTheEveryFrameMode) {
  Spline& spline = Corner(SplineType::kLinear);
  auto& extruder = spline.Owner().AddComponent<SplineMesh>();
  extruder.GetChannel(0).AddMesh(Mesh::Cube());
  // No Rebuild() here: the step alone has to produce the first mesh.
  StepFrame();
  ASSERT_NE(extruder.Output(), nullptr);
  const std::size_t before = extruder.Output()->Vertices().size();
  // The mode is switched off before the path changes, otherwise the next step could take the new
  // path up and the count would not stay as it was.
  spline.SetUpdateMode(SplineUpdateMode::kNone);
  spline.SetControlPoints({{0, 0, 0}, {0, 0, 2}});
  StepFrame();
  EXPECT_EQ(extruder.Output()->Vertices().size(), before);
  spline.SetUpdateMode(SplineUpdateMode::kEveryFrame);
  // The path was not touched again, so this step has to pick up the change made while updates were
  // off: length 2, hence two copies.
  StepFrame();
  EXPECT_EQ(extruder.Output()->Vertices().size(), 2 * Mesh::Cube().Vertices().size());
  // A fixed count stretches that many copies over the length.
  extruder.GetChannel(0).autoCount = false;
  extruder.GetChannel(0).count = 5;
  // Channel settings are applied by an explicit rebuild. Five copies over a length of 2 take 0.4
  // each.
  extruder.Rebuild();
  EXPECT_EQ(extruder.Output()->Vertices().size(), 5 * Mesh::Cube().Vertices().size());
  // Channel 0 was usable without being created, but asking for the next one throws instead of
  // adding it.
  EXPECT_THROW(extruder.GetChannel(1), IndexError);
}

TEST_F(SplineMeshTest, ACopyCarriesThePathItsSettingsAndTheExtrudersChannels) {
  Spline& spline = Corner(SplineType::kLinear);
  // The middle point has its own normal and size, so a copy that kept only positions would fail
  // the comparison of points below.
  spline.SetPoints({{{0, 0, 0}, {0, 1, 0}, 1}, {{0, 0, 4}, {1, 0, 0}, 2}, {{3, 0, 4}, {0, 1, 0}, 1}});
  spline.Close();
  spline.SetSampleMode(SplineSampleMode::kUniform);
  spline.SetUpdateMode(SplineUpdateMode::kNone);
  auto& extruder = spline.Owner().AddComponent<SplineMesh>();
  extruder.GetChannel(0).AddMesh(Mesh::Cube()).scale = {0.2f, 0.2f, 0.5f};
  // Built before cloning, so that the original already has an output which the copy must not
  // share.
  extruder.Rebuild();
  SceneObject& copy = SceneObject::Clone(spline.Owner());
  auto* copied = copy.GetComponent<Spline>();
  ASSERT_NE(copied, nullptr);
  EXPECT_EQ(copied->GetPoints(), spline.GetPoints());
  EXPECT_TRUE(copied->Closed());
  EXPECT_EQ(copied->GetSplineType(), SplineType::kLinear);
  EXPECT_EQ(copied->SampleMode(), SplineSampleMode::kUniform);
  EXPECT_EQ(copied->UpdateMode(), SplineUpdateMode::kNone);
  EXPECT_NEAR(copied->Length(), 12, 1e-4f);
  auto* copiedExtruder = copy.GetComponent<SplineMesh>();
  ASSERT_NE(copiedExtruder, nullptr);
  ASSERT_EQ(copiedExtruder->GetChannel(0).MeshCount(), 1);
  EXPECT_EQ(copiedExtruder->GetChannel(0).GetMesh(0).scale.z, 0.5f);
  // The copy builds from its own spline and channels; equal vertex counts then show that path and
  // settings both came across.
  copiedExtruder->Rebuild();
  ASSERT_NE(copiedExtruder->Output(), nullptr);
  EXPECT_NE(copiedExtruder->Output(), extruder.Output());
  EXPECT_EQ(copiedExtruder->Output()->Vertices().size(), extruder.Output()->Vertices().size());
}

TEST_F(SplineMeshTest, AColourTweenEasesAMaterialPropertyAndEndsWithTheMaterial) {
  Shader* lit = Shader::Find("Lit/Diffuse");
  ASSERT_NE(lit, nullptr);
  Material& material = Material::Create(*lit);
  // A known start makes the half-way values certain: red (0 + 1) / 2 = 0.5, green 0.25, and alpha
  // falling from 1 to 0.5.
  material.SetColor("_EmissionColor", {0, 0, 0, 1});
  Tween tween = Tweens::MaterialColor(material, "_EmissionColor", {1, 0.5f, 0, 0}, 1);
  // Linear easing makes half the time mean half the change; another curve could give other values
  // at this point.
  tween.SetEase(Ease::kLinear);
  StepFrames(25);  // half a second
  const Color half = material.GetColor("_EmissionColor");
  EXPECT_NEAR(half.r, 0.5f, 0.03f);
  EXPECT_NEAR(half.g, 0.25f, 0.02f);
  EXPECT_NEAR(half.a, 0.5f, 0.03f);
  EXPECT_EQ(material.GetColor("_Color").r, Color::White().r);  // other properties untouched
  // Released with the tween only about half done, so its end after the next step comes from the
  // material going away and not from time running out.
  AssetStore::Release(&material);
  StepFrame();
  EXPECT_FALSE(tween.IsActive());
}

}  // namespace
}  // namespace platform
