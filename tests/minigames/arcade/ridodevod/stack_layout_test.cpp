// The ring-tower stack's layout: three rings with their spacing, turn, colours, disc and pole, and the size wave.
#include <gtest/gtest.h>

#include "minigames/arcade/ridodevod/stack_layout.h"
#include "platform/core/random.h"
#include "platform/core/run_local.h"

namespace mq::RidoDevod {
namespace {

using platform::Color;

// The layout functions are static and need no scene, so this fixture does without the client and
// just closes the run.
class StackLayoutTest : public ::testing::Test {
 protected:
  // Runs after a failed expectation too, so a broken test still ends its run.
  void TearDown() override { platform::EndRun(); }
};

TEST_F(StackLayoutTest, ThreeRingsSpreadTheirColoursAndEndOnTheDiscAndPole) {
  // The alphas differ as well, so the blend is checked on that channel too.
  const Color c1{1, 0, 0, 1}, c2{0, 0, 1, 0};
  struct Ring {
    float y, turn;
    Color color;
  };
  // A ring lies 0.28 below the one before and turns 2 further. Its blend is i / (3 - 1), so the
  // middle ring sits at 0.5 between the two colours.
  const Ring rings[] = {{0, 0, c1}, {-0.28f, 2, {0.5f, 0, 0.5f, 0.5f}}, {-0.56f, 4, c2}};
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(StackLayout::RingPosition(i).y, rings[i].y, 1e-6f) << i;
    EXPECT_EQ(StackLayout::RingPosition(i).x, 0) << i;
    EXPECT_FLOAT_EQ(StackLayout::RingTurn(i), rings[i].turn) << i;
    const Color c = StackLayout::RingColor(i, 3, c1, c2);
    EXPECT_FLOAT_EQ(c.r, rings[i].color.r) << i;
    EXPECT_FLOAT_EQ(c.b, rings[i].color.b) << i;
    EXPECT_FLOAT_EQ(c.a, rings[i].color.a) << i;
  }
  // The disc takes the place a fourth ring would have: -0.56 - 0.28 = -0.84.
  EXPECT_NEAR(StackLayout::FinishPosition(StackLayout::RingPosition(2)).y, -0.84f, 1e-6f);
  EXPECT_NEAR(StackLayout::PoleScale(3).y, 0.98f, 1e-6f);
  EXPECT_NEAR(StackLayout::PolePosition(3).y, -0.14f, 1e-6f);
  // An all-zero colour still comes out at 0.6, so the disc's colour is lifted and not merely
  // multiplied.
  const Color disc = StackLayout::FinishColor({0, 0, 0, 0});
  EXPECT_FLOAT_EQ(disc.r, 0.6f);
  EXPECT_FLOAT_EQ(disc.a, 0.6f);
  // One ring takes its first colour rather than dividing by zero.
  EXPECT_FLOAT_EQ(StackLayout::RingColor(0, 1, c1, c2).r, 1);
}

TEST_F(StackLayoutTest, TheSizeWaveRepeatsPerLevelStaysInBoundsAndLeavesTheSequenceAlone) {
  auto& shared = platform::Random::Shared();
  shared.Seed(99);
  // A second generator with the same seed shows what the shared one should give next if nothing
  // has drawn from it.
  platform::Random reference(99);
  bool varies = false;
  for (int i = 0; i < 45; ++i) {
    const float s = StackLayout::GetScale(i, 45, 1);
    EXPECT_GE(s, 0.9f);
    EXPECT_LE(s, 1.1f);
    // The same ring, count and level must give the identical float, hence exact equality.
    EXPECT_EQ(s, StackLayout::GetScale(i, 45, 1));
    varies |= s != StackLayout::GetScale(0, 45, 1);
  }
  EXPECT_TRUE(varies);
  // The level number feeds the wave, so the same ring differs between levels 1 and 2.
  EXPECT_NE(StackLayout::GetScale(7, 45, 1), StackLayout::GetScale(7, 45, 2));
  // Equal only if the 45 rounds of GetScale left the shared generator where it was after seeding.
  EXPECT_EQ(shared.NextU64(), reference.NextU64());
}

}  // namespace
}  // namespace mq::RidoDevod
