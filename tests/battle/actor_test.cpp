#include "battle/actors/actor.h"

#include <gtest/gtest.h>

#include "support/client_test.h"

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

}  // namespace
}  // namespace HRX::Act
