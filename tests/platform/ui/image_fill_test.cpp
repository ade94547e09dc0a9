// A filled image shows the part of its picture that its fill amount asks for, cut from the chosen edge, with the
// texture cut alike; nothing at zero and the whole picture at one or more.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/scene/scene_object.h"
#include "platform/ui/filled_image.h"
#include "support/client_test.h"

namespace platform {
namespace {

class ImageFillTest : public hrx::test::ClientTest {
 protected:
  FilledImage& Filled(FillMethod method, int origin) {
    auto& root = SceneObject::CreateUi("root");
    static_cast<UiRect&>(root.Transform()).SetSizeDelta({400, 400});
    auto& object = SceneObject::CreateUi("bar", &root.Transform());
    static_cast<UiRect&>(object.Transform()).SetSizeDelta({200, 20});
    auto& image = object.AddComponent<FilledImage>();
    image.fillMethod = method;
    image.fillOrigin = origin;
    return image;
  }
  // The x or y extent of the drawn quad and of its texture coordinates.
  static std::pair<Vector2, Vector2> Extent(const FilledImage& image, bool vertical) {
    VertexHelper mesh;
    image.PopulateMesh(mesh);
    if (mesh.Vertices().empty()) return {{0, 0}, {0, 0}};
    Vector2 at{1e9f, -1e9f};
    Vector2 uv{1e9f, -1e9f};
    for (const UiVertex& v : mesh.Vertices()) {
      const float p = vertical ? v.position.y : v.position.x;
      const float t = vertical ? v.uv.y : v.uv.x;
      at = {std::min(at.x, p), std::max(at.y, p)};
      uv = {std::min(uv.x, t), std::max(uv.y, t)};
    }
    return {at, uv};
  }
};

TEST_F(ImageFillTest, TheFillAmountCutsThePictureFromItsOrigin) {
  FilledImage& bar = Filled(FillMethod::kHorizontal, 0);
  struct Case {
    float amount;
    Vector2 at, uv;
  };
  for (const Case& c : {Case{1, {-100, 100}, {0, 1}}, Case{0.25f, {-100, -50}, {0, 0.25f}},
                        Case{2, {-100, 100}, {0, 1}}}) {
    bar.fillAmount = c.amount;
    const auto [at, uv] = Extent(bar, false);
    EXPECT_NEAR(at.x, c.at.x, 1e-4f) << c.amount;
    EXPECT_NEAR(at.y, c.at.y, 1e-4f) << c.amount;
    EXPECT_NEAR(uv.x, c.uv.x, 1e-4f) << c.amount;
    EXPECT_NEAR(uv.y, c.uv.y, 1e-4f) << c.amount;
  }
  bar.fillAmount = 0;
  VertexHelper none;
  bar.PopulateMesh(none);
  EXPECT_TRUE(none.Vertices().empty());

  FilledImage& fromTop = Filled(FillMethod::kVertical, 1);
  fromTop.fillAmount = 0.5f;
  const auto [at, uv] = Extent(fromTop, true);
  EXPECT_NEAR(at.x, 0, 1e-4f);
  EXPECT_NEAR(at.y, 10, 1e-4f);
  EXPECT_NEAR(uv.x, 0.5f, 1e-4f);
}

}  // namespace
}  // namespace platform
