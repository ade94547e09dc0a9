/*
 * Exercises UIMgr on real scene objects: the two roots, lookup by name and path, showing, hiding
 * and removing children, fading, ellipsis text, pointer listeners and canvas rectangles. The
 * fixture initializes UIMgr after the base client setup, and the cases hang their screens under
 * UIRoot or UIRoot2 through the Child helper. Two small behaviours change the child list from
 * inside their enable and disable callbacks, which puts the walks over that list under stress.
 */
#include "framework/ui_roots/ui_mgr.h"

#include <gtest/gtest.h>

#include "platform/ui/canvas.h"
#include "platform/ui/text.h"
#include "support/client_test.h"

namespace HRX {
namespace {

class UIMgrTest : public hrx::test::ClientTest {
 protected:
  void SetUp() override {
    ClientTest::SetUp();
    UIMgr::Initialize();
  }
  platform::SceneObject& Child(const char* name, platform::SceneObject& parent) {
    return platform::SceneObject::CreateUi(name, &parent.Transform());
  }
};

TEST_F(UIMgrTest, RootsAreMadeOnceAndPersist) {
  platform::SceneObject* root = UIMgr::UIRoot();
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(UIMgr::UIRootName(), "UIRoot");
  EXPECT_EQ(UIMgr::UIRoot2()->Name(), "UIRoot2");
  EXPECT_TRUE(root->IsPersistent());
  // A second call must keep the existing roots: the pointer taken before it is compared with the
  // one returned after it.
  UIMgr::Initialize();
  EXPECT_EQ(UIMgr::UIRoot(), root);
}

TEST_F(UIMgrTest, FindsChildrenByNameAndPath) {
  auto& screen = Child("Bag", *UIMgr::UIRoot());
  auto& panel = Child("Panel", screen);
  auto& title = Child("Title", panel);
  auto& other = Child("Other", screen);
  auto& otherTitle = Child("Title", other);
  // The path starts below the root, so UIRoot is not part of it.
  EXPECT_EQ(UIMgr::GetHierarchyPath(&title), "Bag/Panel/Title");
  // Two descendants are called Title. Without a parent name the search goes below the direct
  // children and gives the one under Panel; naming the parent "Other" picks the second.
  EXPECT_EQ(UIMgr::GetChild(&screen, "Title"), &title);
  EXPECT_EQ(UIMgr::GetChild(&screen, "Title", "Other"), &otherTitle);
  EXPECT_EQ(UIMgr::GetChild(&screen, "Title", "Missing"), nullptr);
  EXPECT_EQ(UIMgr::GetChild(nullptr, "Title"), nullptr);
  EXPECT_EQ(UIMgr::GetChildByPath(&screen, "Panel/Title"), &title);
  // Unlike GetChild, a path is followed step by step from the given object, so a grandchild is not
  // found by its bare name.
  EXPECT_EQ(UIMgr::GetChildByPath(&screen, "Title"), nullptr);
  auto& text = title.AddComponent<platform::Text>();
  EXPECT_EQ(UIMgr::GetComponentByPath<platform::Text>(&screen, "Panel/Title"), &text);
  EXPECT_EQ(UIMgr::GetComponentByPath<platform::Text>(&screen, "Other"), nullptr);

  UIMgr::HideAllChilds(&screen);
  EXPECT_FALSE(panel.ActiveSelf());
  EXPECT_FALSE(other.ActiveSelf());
  UIMgr::ShowAllChilds(&screen);
  EXPECT_TRUE(panel.ActiveSelf());
  // The removal destroys the panel and would leave the reference dangling; the handle can still be
  // asked and turns false.
  platform::Handle<platform::SceneObject> panelHandle(panel);
  UIMgr::RemoveAllChilds(&screen);
  EXPECT_FALSE(panelHandle);
}

// A screen that opens siblings when it is shown, and one that closes a sibling when it is hidden: the walk over the
// children must survive the list growing and a child going under it.
class OpensSiblings : public platform::Behaviour {
 public:
  int toOpen = 0;

 protected:
  void OnEnable() override {
    platform::Transform* parent = Owner().Transform().Parent();
    // The count is used up here, so enabling the object again opens nothing more.
    for (; toOpen > 0; --toOpen) platform::SceneObject::CreateUi("Opened", parent);
  }
};

class ClosesSibling : public platform::Behaviour {
 public:
  platform::Handle<platform::SceneObject> sibling;

 protected:
  void OnDisable() override {
    // Destroying at once, not at the end of the frame, takes the sibling out while the walk is
    // still running. The handle gives null once it has gone, so a second disable does nothing.
    if (platform::SceneObject* object = sibling.Get()) platform::SceneObject::DestroyImmediate(object);
  }
};

TEST_F(UIMgrTest, ShowingAndHidingSurviveChildrenThatChangeTheList) {
  auto& screen = Child("Screen", *UIMgr::UIRoot());
  auto& opener = Child("Opener", screen);
  auto& closer = Child("Closer", screen);
  auto& victim = Child("Victim", screen);
  // The object is inactive before the component is added, so OnEnable does not run before toOpen
  // is set; it first runs in ShowAllChilds.
  opener.SetActive(false);
  opener.AddComponent<OpensSiblings>().toOpen = 64;
  closer.AddComponent<ClosesSibling>().sibling = platform::Handle<platform::SceneObject>(victim);
  platform::Handle<platform::SceneObject> victimHandle(victim);

  UIMgr::ShowAllChilds(&screen);
  EXPECT_TRUE(opener.ActiveSelf());
  EXPECT_EQ(screen.Transform().ChildCount(), 3 + 64);

  UIMgr::HideAllChilds(&screen);
  EXPECT_FALSE(victimHandle);
  EXPECT_FALSE(opener.ActiveSelf());
  EXPECT_FALSE(closer.ActiveSelf());
}

TEST_F(UIMgrTest, HidingFadesTheFirstRootsScreensOnly) {
  auto& bag = Child("Bag", *UIMgr::UIRoot());
  auto& top = Child("Top", *UIMgr::UIRoot2());
  UIMgr::HideUIRoot();
  // Hiding twice is undone by the single ShowUIRoot below, so hides are not counted.
  UIMgr::HideUIRoot();
  ASSERT_NE(bag.GetComponent<platform::CanvasGroup>(), nullptr);
  EXPECT_EQ(bag.GetComponent<platform::CanvasGroup>()->alpha, 0);
  EXPECT_EQ(top.GetComponent<platform::CanvasGroup>(), nullptr);
  // This screen arrives while the root is hidden and is given no CanvasGroup here, yet the last
  // check reads one from it, so it must have gained one by then.
  auto& late = Child("Late", *UIMgr::UIRoot());
  UIMgr::ShowUIRoot();
  EXPECT_FALSE(UIMgr::_isHideRoot());
  EXPECT_EQ(bag.GetComponent<platform::CanvasGroup>()->alpha, 1);
  EXPECT_EQ(late.GetComponent<platform::CanvasGroup>()->alpha, 1);
}

TEST_F(UIMgrTest, EllipsisKeepsWhatShows) {
  auto& label = Child("Label", *UIMgr::UIRoot()).AddComponent<platform::Text>();
  auto& rect = static_cast<platform::UiRect&>(label.Transform());
  rect.SetSizeDelta({1000, 40});
  label.horizontalOverflow = platform::HorizontalWrap::kWrap;
  label.verticalOverflow = platform::VerticalWrap::kTruncate;
  UIMgr::SetTextWithEllipsis(&label, "Short", "...");
  EXPECT_EQ(label.text, "Short");

  const std::string value = "ABCDEFGHIJKLMNOPQRST";
  // The lambda narrows the label before its settings are read, and the label stays that narrow for
  // the SetTextWithEllipsis call, so both work with the same width.
  const int visible = platform::LayoutText(value, [&] {
                        rect.SetSizeDelta({0.1f, 40});
                        return label.Settings();
                      }()).visibleCharacterCount;
  UIMgr::SetTextWithEllipsis(&label, value, "...");
  // The visible count depends on the text layout, so both outcomes are accepted. With 5 visible
  // characters the label reads "ABCD...": one fewer than fits, then the suffix. With 1 or fewer,
  // or with all 20, the value stays whole.
  if (visible > 1 && visible < 20) {
    EXPECT_EQ(label.text, value.substr(0, static_cast<std::size_t>(visible - 1)) + "...");
  } else {
    EXPECT_EQ(label.text, value);
  }
}

TEST_F(UIMgrTest, ListenersAndMaskLayerGoThroughTheToolkit) {
  auto& plain = Child("Plain", *UIMgr::UIRoot());
  int clicks = 0;
  UIMgr::AddListener(&plain, "onDown", [&](platform::SceneObject*, platform::PointerEventData&) { ++clicks; });
  EXPECT_EQ(plain.GetComponent<EventTriggerListener>(), nullptr);  // none is added

  auto& button = Child("Button", *UIMgr::UIRoot());
  auto& listener = button.AddComponent<EventTriggerListener>();
  UIMgr::AddListener(&button, "onDown", [&](platform::SceneObject*, platform::PointerEventData&) { ++clicks; });
  platform::PointerEventData data;
  listener.OnPointerDown(data);
  EXPECT_EQ(clicks, 1);
  // Closing drops the handler but leaves the component, so the second press arrives and the count
  // stays at 1.
  UIMgr::CloseListener(&button, "onDown");
  listener.OnPointerDown(data);
  EXPECT_EQ(clicks, 1);

  UIMgr::AddHRXUIMasK(nullptr, true, true);  // no actor: nothing
}

TEST_F(UIMgrTest, RectInCanvasIsCentredOnTheElement) {
  EXPECT_EQ(UIMgr::GetUIRectInCanvas(UIMgr::UIRoot(), &UIMgr::UIRoot()->Transform()).width, 0);
  platform::Canvas& canvas = platform::CreateCanvas("Canvas");
  auto& element = platform::SceneObject::CreateUi("Element", &canvas.Transform());
  auto& rect = static_cast<platform::UiRect&>(element.Transform());
  rect.SetSizeDelta({40, 20});
  StepFrame();  // the overlay canvas is placed over the screen
  element.Transform().SetPosition(canvas.Transform().Position() + platform::Vector3(100, 50, 0));
  const platform::Rect r = UIMgr::GetUIRectInCanvas(&canvas.Owner(), &element.Transform());
  // The element's centre lies at (100, 50) from the canvas, so its corner is 100 - 40 / 2 = 80 and
  // 50 - 20 / 2 = 40.
  EXPECT_FLOAT_EQ(r.x, 80);
  EXPECT_FLOAT_EQ(r.y, 40);
  EXPECT_FLOAT_EQ(r.width, 40);
  EXPECT_FLOAT_EQ(r.height, 20);
}

}  // namespace
}  // namespace HRX
