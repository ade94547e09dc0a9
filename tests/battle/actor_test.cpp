#include "battle/actors/actor.h"

#include <gtest/gtest.h>

#include "framework/ui_roots/ui_mgr.h"
#include "support/client_test.h"
#include "toolkit/touch/hrx_ui_mask_layer.h"

namespace HRX::Act {

// Gives the tests an actor with a node, which loading makes.
struct ActorAccess {
  static void SetNode(Actor& actor, platform::SceneObject& node) { actor.m_ActorNode = &node; }
};

namespace {

using ActorTest = hrx::test::ClientTest;

class Marker : public platform::Component {
  HRX_OBJECT(Marker, platform::Component, "test::Marker")
};

TEST_F(ActorTest, ActorAddsAComponentToItsNodeOnce) {
  Actor actor("101-archer");
  EXPECT_EQ(actor.AddComponent<Marker>(), nullptr);  // no node yet
  auto& node = platform::SceneObject::Create("101-archer");
  ActorAccess::SetNode(actor, node);
  Marker* first = actor.AddComponent<Marker>();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(actor.AddComponent<Marker>(), first);
  EXPECT_EQ(node.GetComponents<Marker>().size(), 1u);
  platform::SceneObject::Destroy(&node);
  EXPECT_EQ(actor.AddComponent<Marker>(), nullptr);
}

// The framework's UI manager reaches the actor's node through the look-up that this library installs.
TEST_F(ActorTest, TheUiManagerPutsItsMaskLayerOnTheActorsNode) {
  Actor actor("101-archer");
  UIMgr::AddHRXUIMasK(&actor, true, true);  // no node yet: nothing
  auto& node = platform::SceneObject::Create("101-archer");
  EXPECT_EQ(node.GetComponent<UI::HRXUIMaskLayer>(), nullptr);

  ActorAccess::SetNode(actor, node);
  UIMgr::AddHRXUIMasK(&actor, true, false);
  auto* layer = node.GetComponent<UI::HRXUIMaskLayer>();
  ASSERT_NE(layer, nullptr);
  EXPECT_TRUE(layer->BlockDrag);
  EXPECT_FALSE(layer->BlockClick());

  UIMgr::AddHRXUIMasK(&actor, false, true);  // the same layer takes the new flags
  EXPECT_EQ(node.GetComponents<UI::HRXUIMaskLayer>().size(), 1u);
  EXPECT_FALSE(layer->BlockDrag);
  EXPECT_TRUE(layer->BlockClick());

  platform::SceneObject::Destroy(&node);
  UIMgr::AddHRXUIMasK(&actor, true, true);  // the node is gone: nothing
  EXPECT_FALSE(layer->BlockDrag);
}

}  // namespace
}  // namespace HRX::Act
