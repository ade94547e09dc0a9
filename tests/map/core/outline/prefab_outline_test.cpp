/*
 * Builds outlines on scene objects and compares their points, bounds and flags for the two kinds,
 * navigation and placement. An outline is given through SetOutlineData, derived from renderers by
 * ResetOutline or CreateFrom, or filled in by Init where a kind has none. Points lie flat at
 * height 0 in the object's own space unless the world form is asked for, and bounds are rectangles
 * over x and z stored beside them. The last two tests follow outlines through prefab templates and
 * model templates, which read them from data or collect them from an object tree.
 */
#include <gtest/gtest.h>

#include "map/core/map_resource_mgr.h"
#include "map/core/model/model_template.h"
#include "map/core/model/object_components.h"
#include "map/core/outline/prefab_outline.h"
#include "map/core/utils.h"
#include "platform/assets/asset.h"
#include "platform/assets/template.h"
#include "platform/render/mesh.h"
#include "platform/render/renderers.h"
#include "support/client_test.h"
#include "template_resources.h"

namespace {

using HRX::Map::OutlineData;
using HRX::Map::PrefabOutline;
using HRX::Map::PrefabOutlineType;
using HRX::Map::Utils;
using platform::SceneObject;
using platform::Vector3;
using Points = std::vector<Vector3>;

constexpr PrefabOutlineType kNav = PrefabOutlineType::NavMeshObstacle;
constexpr PrefabOutlineType kPlacement = PrefabOutlineType::ObjectPlacementObstacle;

// For results that pass through rotation or scale and carry rounding; the other tests compare
// exactly. The text names the failing step.
void ExpectNear(const Vector3& actual, const Vector3& expected, const char* what = "") {
  EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
  EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
  EXPECT_NEAR(actual.z, expected.z, 1e-4f) << what;
}

// Bounds are a stored field, not worked out on reading, so they have to be calculated once the
// points are in place.
std::unique_ptr<OutlineData> Outline(Points points) {
  auto data = std::make_unique<OutlineData>();
  data->outline = std::move(points);
  data->CalculateBounds();
  return data;
}

class PrefabOutlineTest : public hrx::test::ClientTest {
 protected:
  PrefabOutline& OutlineOn(SceneObject& object) { return object.AddComponent<PrefabOutline>(); }
};

TEST_F(PrefabOutlineTest, AnObjectWithoutGeometryGetsTwoClockwiseFiveMetreSquares) {
  auto& object = SceneObject::Create("nothing");
  // A place away from the origin shows that the default square is local: its corners stay at 2.5
  // either side of zero.
  object.Transform().SetPosition({40, 2, 40});
  auto& outline = OutlineOn(object);
  outline.currentOutlineType = kPlacement;
  // Init fills both kinds and sets the current kind back to navigation, although placement was
  // chosen before.
  outline.Init();

  EXPECT_EQ(outline.currentOutlineType, kNav);
  const Points square{{-2.5f, 0, -2.5f}, {2.5f, 0, -2.5f}, {2.5f, 0, 2.5f}, {-2.5f, 0, 2.5f}};
  for (PrefabOutlineType kind : {kNav, kPlacement}) {
    EXPECT_EQ(outline.GetOutlineVertices(kind), square);
    EXPECT_TRUE(Utils::IsPolygonCW(outline.GetOutlineVertices(kind)));
    // The rectangle holds the lowest x, the lowest z, the width and the depth. From -2.5 to 2.5 is
    // 5 on each axis.
    EXPECT_EQ(outline.GetOutlineBounds(kind), (platform::Rect{-2.5f, -2.5f, 5, 5}));
    EXPECT_TRUE(outline.IsSimplePolygon(kind));
  }
  // The two kinds are separate outlines.
  outline.SetSimplePolygon(kPlacement, false);
  EXPECT_TRUE(outline.IsSimplePolygon(kNav));
  EXPECT_FALSE(outline.IsSimplePolygon(kPlacement));
  EXPECT_TRUE(outline.IsExtendable());
  outline.Expand(kNav, 3);
  EXPECT_EQ(outline.GetOutlineVertices(kNav), square);
}

TEST_F(PrefabOutlineTest, InitKeepsAGivenOutlineAndAMissingOneCannotBeRead) {
  auto& outline = OutlineOn(SceneObject::Create("given"));
  // Reading a kind that has no data throws instead of returning an empty list, so callers need
  // Init or SetOutlineData first.
  EXPECT_THROW(outline.GetOutlineVertices(kNav), platform::MissingObject);
  EXPECT_THROW(outline.GetWorldSpaceOutlineVertices(kPlacement), platform::MissingObject);
  const Points given{{0, 0, 0}, {0, 0, 1}, {1, 0, 0}};
  outline.SetOutlineData(Outline(given), kPlacement);
  // Only the missing kind is filled: placement keeps its three points, navigation gets the default
  // square with four.
  outline.Init();
  EXPECT_EQ(outline.GetOutlineVertices(kPlacement), given);
  EXPECT_EQ(outline.GetOutlineVertices(kNav).size(), 4u);
}

TEST_F(PrefabOutlineTest, OutlinesComeFromTheHullAndAreKeptClockwise) {
  auto& house = SceneObject::Create("house");
  house.AddComponent<platform::MeshRenderer>().mesh = &platform::Mesh::Cube();
  house.Transform().SetPosition({10, 3, 20});
  auto& outline = OutlineOn(house);

  // The flag asks for world places: a unit cube at x 10, z 20 covers 9.5 to 10.5 and 19.5 to 20.5,
  // and its height of 3 is dropped. With false, as further down, the same cube spans -0.5 to 0.5
  // around its own origin.
  outline.ResetOutline(house, kNav, true);
  EXPECT_EQ(outline.GetOutlineVertices(kNav),
            (Points{{9.5f, 0, 19.5f}, {10.5f, 0, 19.5f}, {10.5f, 0, 20.5f}, {9.5f, 0, 20.5f}}));
  EXPECT_EQ(outline.GetOutlineBounds(kNav), (platform::Rect{9.5f, 19.5f, 1, 1}));
  outline.ResetOutline(house, kPlacement, false);
  EXPECT_EQ(outline.GetOutlineBounds(kPlacement), (platform::Rect{-0.5f, -0.5f, 1, 1}));
  EXPECT_TRUE(Utils::IsPolygonCW(outline.GetOutlineVertices(kPlacement)));

  // A wall seen edge-on has a two-point hull, which the clockwise test does not pass: it is turned round.
  auto& wall = SceneObject::Create("wall");
  auto& mesh = platform::Mesh::Create("wall");
  // Without their heights the four vertices fall on two places, (3, 1) and (1, 5) in x and z.
  mesh.SetVertices({{3, 0, 1}, {1, 4, 5}, {3, 4, 1}, {1, 0, 5}});
  wall.AddComponent<platform::MeshRenderer>().mesh = &mesh;
  outline.ResetOutline(wall, kPlacement, true);
  EXPECT_EQ(outline.GetOutlineVertices(kPlacement), (Points{{3, 0, 1}, {1, 0, 5}}));

  // Renderers with nothing to draw give no hull points: the bounds, measured with the object at the origin, give a
  // rectangle in its own space.
  auto& gate = SceneObject::Create("gate");
  gate.Transform().SetPosition({50, 0, 50});
  gate.Transform().SetRotation(platform::Euler(0, 30, 0));
  gate.AddComponent<platform::MeshRenderer>();
  auto& post = SceneObject::Create("post", &gate.Transform());
  // The bounds reach from the gate's origin to this child at x 3, z 2, which gives the 3 by 2
  // rectangle below. The gate's turn of 30 degrees and its place at 50 do not show in it.
  post.Transform().SetLocalPosition({3, 1, 2});
  post.AddComponent<platform::MeshRenderer>();
  outline.ResetOutline(gate, kNav, true);
  EXPECT_EQ(outline.GetOutlineVertices(kNav), (Points{{0, 0, 0}, {3, 0, 0}, {3, 0, 2}, {0, 0, 2}}));
  EXPECT_EQ(gate.Transform().Position(), Vector3(50, 0, 50));  // put back

  // Several objects together give one hull for both kinds.
  wall.Transform().SetPosition({20, 0, 0});
  // World places are used: the moved wall reaches from (23, 1) to (21, 5) and the house from 9.5
  // to 10.5 and 19.5 to 20.5. Together that is x 9.5 to 23, width 13.5, and z 1 to 20.5, depth
  // 19.5.
  outline.CreateFrom({&house, &wall});
  for (PrefabOutlineType kind : {kNav, kPlacement}) {
    EXPECT_EQ(outline.GetOutlineBounds(kind), (platform::Rect{9.5f, 1, 13.5f, 19.5f}));
    EXPECT_TRUE(Utils::IsPolygonCW(outline.GetOutlineVertices(kind)));
  }
}

TEST_F(PrefabOutlineTest, WorldAndLocalPlacesUseOnlyPositionYawAndScale) {
  auto& parent = SceneObject::Create("parent");
  // The scale sits on the parent, so the conversion has to use the accumulated scale rather than
  // the object's own, which stays 1.
  parent.Transform().SetLocalScale({2, 2, 2});
  auto& object = SceneObject::Create("tower", &parent.Transform());
  object.Transform().SetPosition({5, 7, -3});
  auto& outline = OutlineOn(object);

  struct Case {
    Vector3 euler;  // pitch and roll must make no difference
    Vector3 local;
    Vector3 world;
  };
  // Worked for the first case: the local point (1, 0, 0) doubles to 2, a yaw of 90 turns x towards
  // negative z, and the object at (5, -3) makes it (5, 0, -5). The second case adds pitch, roll
  // and a height of 4 and must give the same.
  const Case cases[] = {
      {{0, 90, 0}, {1, 0, 0}, {5, 0, -5}},  {{30, 90, 20}, {1, 4, 0}, {5, 0, -5}}, {{0, 0, 0}, {1, 0, 2}, {7, 0, 1}},
      {{0, -90, 0}, {0, 0, 1}, {3, 0, -3}}, {{0, 180, 45}, {1, 0, 1}, {3, 0, -5}},
  };
  for (const Case& c : cases) {
    object.Transform().SetRotation(platform::Euler(c.euler));
    const Vector3 world = outline.TransformToWorldPosition(c.local);
    ExpectNear(world, c.world, "to world");
    // The object's height of 7 never enters the result, so the distance is taken from (5, 0, -3),
    // and it is twice the flat local length.
    EXPECT_NEAR(glm::length(world - Vector3(5, 0, -3)), 2 * glm::length(Vector3(c.local.x, 0, c.local.z)), 1e-4f);
    // The way back loses the local height, which the first conversion already dropped.
    ExpectNear(outline.TransformToLocalPosition(world), {c.local.x, 0, c.local.z}, "back");
  }

  object.Transform().SetRotation(platform::Euler(0, 90, 0));
  outline.SetOutlineData(Outline({{0, 0, 0}, {1, 0, 0}, {1, 0, -1}}), kNav);
  const Points world = outline.GetWorldSpaceOutlineVertices(kNav);
  ASSERT_EQ(world.size(), 3u);
  ExpectNear(world[0], {5, 0, -3});
  ExpectNear(world[1], {5, 0, -5});
  // The local z of -1 doubles to -2 and the yaw turns it onto x, so 5 becomes 3.
  ExpectNear(world[2], {3, 0, -5});
  EXPECT_EQ(outline.GetOutlineVertices(kNav)[1], Vector3(1, 0, 0));  // the outline itself stays local
  EXPECT_EQ(outline.gameObject(), &object);
}

TEST_F(PrefabOutlineTest, TheRangeCheckAllowsAThousandthOfAMetre) {
  auto& outline = OutlineOn(SceneObject::Create("edge"));
  struct Case {
    float x;
    bool valid;
  };
  // A border at 90 accepts up to 90.001, so 90.0005 passes and 90.002 fails, with the same margin
  // on the negative side.
  const Case cases[] = {{90, true}, {90.0005f, true}, {90.002f, false}, {-90.0005f, true}, {-90.002f, false}};
  for (const Case& c : cases) {
    // Null data removes the kind again, which also clears what the previous round left in it.
    outline.SetOutlineData(nullptr, kNav);
    outline.SetOutlineData(Outline({{0, 0, 0}, {c.x, 0, 0}, {0, 0, 10}}), kPlacement);
    // Starting from false shows that the call itself reports a missing kind as valid.
    bool nav = false;
    bool placement = false;
    outline.IsInValidRange(-90, 90, -90, 90, nav, placement);
    EXPECT_TRUE(nav) << c.x;  // no outline of that kind
    EXPECT_EQ(placement, c.valid) << c.x;

    // The same limits along z, and this time for the navigation kind.
    outline.SetOutlineData(Outline({{0, 0, 0}, {0, 0, c.x}, {10, 0, 0}}), kNav);
    outline.IsInValidRange(-90, 90, -90, 90, nav, placement);
    EXPECT_EQ(nav, c.valid) << "z " << c.x;
  }
}

TEST_F(PrefabOutlineTest, ClampingMovesPointsIntoTheRangeOfTheTopmostAncestor) {
  auto& root = SceneObject::Create("city");
  // The ancestor stands at x 100, so a clamp that measured in world space would give other numbers
  // than one measured in the ancestor's space.
  root.Transform().SetPosition({100, 0, 0});
  auto& object = SceneObject::Create("wall", &root.Transform());
  object.Transform().SetLocalPosition({10, 0, 0});
  auto& outline = OutlineOn(object);
  const Points points{{100, 0, 0}, {0, 0, 0}, {0, 0, -120}};
  outline.SetOutlineData(Outline(points), kNav);

  // The range counts only with hasRange set; until then the call changes no point.
  outline.ClampToBorder();  // no range
  EXPECT_EQ(outline.GetOutlineVertices(kNav), points);

  outline.hasRange = true;
  // The first point lies at 10 + 100 = 110 in the ancestor's space, is cut to 90 and goes back to
  // the object's space as 80. The third goes from z -120 to -90, while the middle one is inside
  // and stays.
  outline.ClampToBorder();
  const Points& clamped = outline.GetOutlineVertices(kNav);
  ASSERT_EQ(clamped.size(), 3u);
  ExpectNear(clamped[0], {80, 0, 0});  // x 110 in the city's space
  ExpectNear(clamped[1], {0, 0, 0});
  ExpectNear(clamped[2], {0, 0, -90});
  // Clamping also renews the stored bounds: x now runs from 0 to 80, and the lowest z is -90.
  EXPECT_NEAR(outline.GetOutlineBounds(kNav).width, 80, 1e-4f);
  EXPECT_NEAR(outline.GetOutlineBounds(kNav).y, -90, 1e-4f);
  // A kind without an outline is passed over.
  EXPECT_EQ(outline.outlineData(kPlacement), nullptr);
}

TEST_F(PrefabOutlineTest, BoundsAndCopiesOfTheComponent) {
  OutlineData data;
  data.bounds = {1, 2, 3, 4};
  data.CalculateBounds();  // no points: unchanged
  EXPECT_EQ(data.bounds, (platform::Rect{1, 2, 3, 4}));
  data.outline = {{4, 9, -1}, {-2, 0, 3}, {1, -5, 7}};
  data.CalculateBounds();
  // x runs from -2 to 4 and z from -1 to 7, so the size is 6 by 8. The heights 9 and -5 play no
  // part.
  EXPECT_EQ(data.bounds, (platform::Rect{-2, -1, 6, 8}));
  EXPECT_TRUE(data.isConvex);

  auto& source = SceneObject::Create("template");
  auto& outline = OutlineOn(source);
  outline.radius = 4;
  outline.minX = -30;
  outline.set_offset({1, 2, 3});
  outline.Init();
  auto& tag = source.AddComponent<HRX::Map::ObjectTag>();
  tag.objectTag = "harbour";
  // Cloning carries plain fields, the offset and the outline data over to the new component.
  auto& copy = SceneObject::Clone(source);
  auto& copied = *copy.GetComponent<PrefabOutline>();
  EXPECT_EQ(copied.radius, 4);
  EXPECT_EQ(copied.minX, -30);
  EXPECT_EQ(copied.offset(), Vector3(1, 2, 3));
  EXPECT_EQ(copied.GetOutlineVertices(kNav), outline.GetOutlineVertices(kNav));
  // The points are owned through a pointer, so a clone that shared it would empty the source here
  // as well.
  copied.GetOutlineVertices(kNav).clear();  // a copy of its own
  EXPECT_EQ(outline.GetOutlineVertices(kNav).size(), 4u);
  EXPECT_EQ(copy.GetComponent<HRX::Map::ObjectTag>()->objectTag, "harbour");
  EXPECT_EQ(HRX::Map::ObjectLoadingControl().maxVisibleQuality, 32767);
}

// Templates carry their outlines as data: one point list per kind, in kind order, an empty list for none.
TEST_F(PrefabOutlineTest, TemplatesCarryTheirOutlines) {
  auto Points3 = [](const Points& points) {
    platform::ValueList list;
    for (const Vector3& p : points) list.emplace_back(p);
    return platform::Value(std::move(list));
  };
  const Points gate{{0, 0, 0}, {0, 0, 4}, {2, 0, 4}, {2, 0, 0}};
  platform::TemplateComponent component{"HRX::Map::PrefabOutline", {}};
  // As the packer writes it: a list of lists of points.
  auto PointList = [](const Points& points) {
    platform::TemplateValue list{.kind = platform::TemplateValue::Kind::kList};
    for (const Vector3& p : points) list.list.push_back({.plain = p});
    return list;
  };
  platform::TemplateValue outlines{.kind = platform::TemplateValue::Kind::kList};
  // Position in this list selects the kind: the empty first list means no navigation outline, the
  // second is the placement outline.
  outlines.list = {PointList({}), PointList(gate)};
  component.fields.push_back({"mOutlineData", outlines});
  component.fields.push_back({"hasRange", {.plain = true}});
  platform::TemplateNode root;
  root.name = "Gate";
  root.components.push_back(component);
  auto& source = platform::AssetStore::Make<platform::Template>("Map/gate.prefab");
  source.SetNodes({root});

  auto& outline = *source.Instantiate().GetComponent<PrefabOutline>();
  EXPECT_EQ(outline.outlineData(kNav), nullptr);
  EXPECT_EQ(outline.GetOutlineVertices(kPlacement), gate);  // as given: not turned round
  // The data holds points only, so the bounds must have been calculated while the field was being
  // set.
  EXPECT_EQ(outline.GetOutlineBounds(kPlacement), (platform::Rect{0, 0, 2, 4}));
  EXPECT_TRUE(outline.hasRange);
  // Reading the property gives the same form back, with an empty list standing for the kind
  // without an outline.
  EXPECT_EQ(outline.OutlinePoints(), (std::vector<Points>{{}, gate}));

  const platform::FieldInfo* field = platform::TypeOf<PrefabOutline>().FindField("mOutlineData");
  ASSERT_NE(field, nullptr);
  // There are two kinds, so a third list has nowhere to go and is refused with an exception.
  EXPECT_THROW(field->set(&outline, platform::Value(platform::ValueList{Points3(gate), Points3(gate), Points3(gate)})),
               platform::FormatError);
  // A shorter list is accepted, and the kind beyond its end loses the outline it had: placement
  // held the gate until here.
  field->set(&outline, platform::Value(platform::ValueList{Points3(gate)}));
  EXPECT_EQ(outline.GetOutlineVertices(kNav), gate);
  EXPECT_EQ(outline.outlineData(kPlacement), nullptr);
}

// Model templates hand the obstacle gatherers the outlines of their object: every outline on it or below it, made
// where the template lacks one, from the level-0 variant of a template with levels.
TEST_F(PrefabOutlineTest, ModelTemplatesGiveTheOutlinesOfTheirObject) {
  hrx::test::TemplateResources resources;
  // The installed resources are a local of this test, so the pointer has to be cleared at the end,
  // before they go out of scope.
  HRX::Map::MapModuleResourceMgr::SetResourceManagerImpl(&resources);
  auto Template = [](const std::string& path) {
    return std::make_shared<HRX::Map::ModelTemplate>(0, path, platform::Rect{}, false,
                                                     HRX::Map::ModelTemplate::Children{},
                                                     HRX::Map::ModelTemplate::ChildTransforms{}, nullptr, false);
  };

  auto& fort = SceneObject::Create("fort");
  auto& keep = SceneObject::Create("keep", &fort.Transform());
  keep.AddComponent<platform::MeshRenderer>().mesh = &platform::Mesh::Cube();
  keep.Transform().SetLocalPosition({2, 0, 0});
  // The component sits on the parent without any data, while the cube is on a child 2 along x. Its
  // generated outline therefore runs from x 1.5 to 2.5.
  PrefabOutline& keepOutline = OutlineOn(fort);  // made from the geometry below it
  auto& gate = SceneObject::Create("gate", &fort.Transform());
  PrefabOutline& gateOutline = OutlineOn(gate);
  const Points given{{0, 0, 0}, {0, 0, 1}, {1, 0, 0}};
  gateOutline.SetOutlineData(Outline(given), kNav);
  gateOutline.SetOutlineData(Outline(given), kPlacement);
  // Just the level-0 name leads to an object. Both level files are present, and the template keeps
  // the common stem as its path, so finding the object needs the level put back on.
  resources.prefabs["Map/fort_lod0.mdl"] = &fort;
  resources.Put("Map/fort_lod0.mdl", "");
  resources.Put("Map/fort_lod1.mdl", "");

  const auto fortTemplate = Template("Map/fort_lod0.mdl");
  ASSERT_EQ(fortTemplate->prefabPath(), "Map/fort_lod");  // the stem is no object
  const std::vector<PrefabOutline*> outlines = fortTemplate->GetPrefabOutlines();
  // The outline on the object itself comes before the one on its child.
  ASSERT_EQ(outlines, (std::vector<PrefabOutline*>{&keepOutline, &gateOutline}));
  EXPECT_EQ(keepOutline.GetWorldSpaceOutlineVertices(kNav),
            (Points{{1.5f, 0, -0.5f}, {2.5f, 0, -0.5f}, {2.5f, 0, 0.5f}, {1.5f, 0, 0.5f}}));
  EXPECT_EQ(keepOutline.GetOutlineVertices(kPlacement).size(), 4u);
  EXPECT_EQ(gateOutline.GetOutlineVertices(kNav), given);  // given outlines are kept
  // Asking again returns the same components in the same order, with nothing added twice.
  EXPECT_EQ(fortTemplate->GetPrefabOutlines(), outlines);

  // An object without outlines, or none at all, gives none.
  resources.prefabs["Map/hut.mdl"] = &SceneObject::Create("hut");
  EXPECT_TRUE(Template("Map/hut.mdl")->GetPrefabOutlines().empty());
  EXPECT_TRUE(Template("Map/missing.mdl")->GetPrefabOutlines().empty());
  HRX::Map::MapModuleResourceMgr::SetResourceManagerImpl(nullptr);
}

}  // namespace
