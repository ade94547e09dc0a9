// The grid editor played with taps: an empty grid of the typed sizes, placing and erasing on the background, one
// placement per press without Continue, the camera following the width, and the grid file saved and opened again.
#include "minigames/puzzle/vezozired/map_creator.h"

#include <gtest/gtest.h>

#include "grid_fixture.h"
#include "platform/input/input.h"
#include "platform/physics/collider_2d.h"
#include "platform/render/camera.h"
#include "platform/render/display.h"
#include "platform/ui/input_field.h"
#include "platform/ui/text.h"
#include "support/client_test.h"

namespace {

using mq::VezOzired::MapCreator;

class MapCreatorTest : public hrx::test::ClientTest {
 protected:
  void SetUp() override {
    ClientTest::SetUp();
    platform::Screen::SetSize(400, 400);
    auto& eye = platform::SceneObject::Create("Camera");
    eye.Transform().SetPosition({0, 0, -10});
    camera = &eye.AddComponent<platform::Camera>();
    camera->orthographic = true;
    camera->orthographicSize = 5;
    auto& background = platform::SceneObject::Create("Background");
    background.AddComponent<platform::BoxCollider2D>();
    width = &platform::SceneObject::CreateUi("Width").AddComponent<platform::InputField>();
    height = &platform::SceneObject::CreateUi("Height").AddComponent<platform::InputField>();
    title = &platform::SceneObject::CreateUi("Title").AddComponent<platform::Text>();
    auto& holder = platform::SceneObject::Create("Editor");
    holder.SetActive(false);
    editor = &holder.AddComponent<MapCreator>();
    editor->NodeFactory = &hrx::test::MakeGridFactory();
    editor->Background = background.GetComponent<platform::BoxCollider2D>();
    editor->GameCamera = camera;
    editor->WidthField = width;
    editor->HeightField = height;
    editor->titleText = title;
    holder.SetActive(true);
  }
  void Tap(platform::Vector2 world, int heldFrames = 0) {
    const platform::Vector3 screen = camera->WorldToScreenPoint({world.x, world.y, 0});
    platform::TouchScript::Down(0, {screen.x, screen.y});
    StepFrame();
    for (int i = 0; i < heldFrames; ++i) StepFrame();
    platform::TouchScript::Up(0);
    StepFrame();
  }
  hrx::test::GridElement* At(int column, int row) {
    return dynamic_cast<hrx::test::GridElement*>(editor->grids[row][column].Get());
  }

  platform::Camera* camera = nullptr;
  platform::InputField* width = nullptr;
  platform::InputField* height = nullptr;
  platform::Text* title = nullptr;
  MapCreator* editor = nullptr;
};

TEST_F(MapCreatorTest, PlaceEraseSaveAndOpen) {
  width->SetText("3");
  height->SetText("2");
  editor->ResetMap();
  ASSERT_EQ(mq::VezOzired::GridWidth(editor->grids), 3);
  ASSERT_EQ(mq::VezOzired::GridHeight(editor->grids), 2);
  EXPECT_EQ(editor->Background->Transform().LocalScale(), platform::Vector3(3, 2, 1));
  StepFrame();
  EXPECT_EQ(camera->orthographicSize, 5);  // never below the smallest half-height

  editor->SetSelectIndex(2);  // a gear
  Tap({-1, -0.5f});
  ASSERT_NE(At(0, 0), nullptr);
  EXPECT_EQ(At(0, 0)->ID(), 1);
  EXPECT_EQ(At(0, 0)->Owner().Name(), "0-0");
  editor->SetSelectIndex(1);  // a board over the gear replaces it
  Tap({-1, -0.5f});
  EXPECT_EQ(At(0, 0)->ID(), 0);
  Tap({1, 0.5f});
  ASSERT_NE(At(2, 1), nullptr);
  Tap({4, 0});                // off the background: nothing
  editor->SetSelectIndex(0);  // the eraser
  Tap({1, 0.5f});
  EXPECT_FALSE(editor->grids[1][2]);

  editor->SaveMap();
  editor->ResetMap();
  EXPECT_FALSE(editor->grids[0][0]);
  width->SetText("");
  editor->LoadMap();
  ASSERT_NE(At(0, 0), nullptr);
  EXPECT_EQ(At(0, 0)->ID(), 0);
  EXPECT_EQ(width->Text(), "3");
  EXPECT_EQ(height->Text(), "2");
  EXPECT_EQ(title->text, "Title");

  width->SetText("8");
  StepFrame();
  EXPECT_EQ(camera->orthographicSize, 8);
}

TEST_F(MapCreatorTest, AHeldPressPlacesOnceWithoutContinueAndEveryFrameWithIt) {
  width->SetText("2");
  height->SetText("1");
  editor->ResetMap();
  editor->SetSelectIndex(1);
  // The element in the cell after each frame of a press held for three frames.
  const auto holdAndWatch = [&] {
    std::vector<platform::ObjectId> seen;
    const platform::Vector3 screen = camera->WorldToScreenPoint({-0.5f, 0, 0});
    platform::TouchScript::Down(0, {screen.x, screen.y});
    for (int i = 0; i < 3; ++i) {
      StepFrame();
      seen.push_back(editor->grids[0][0].Id());
    }
    platform::TouchScript::Up(0);
    StepFrame();
    return seen;
  };
  const auto once = holdAndWatch();
  EXPECT_TRUE(once[0]);
  EXPECT_EQ(once[1], once[0]);
  EXPECT_EQ(once[2], once[0]);
  editor->Continue = true;
  const auto held = holdAndWatch();
  // Each frame placed a board anew, over the one before (which went back to its pool).
  EXPECT_NE(held[0], once[0]);
  EXPECT_NE(held[1], held[0]);
  EXPECT_NE(held[2], held[1]);
}

}  // namespace
