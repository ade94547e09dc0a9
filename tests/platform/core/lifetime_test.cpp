// The liveness token: made when first asked for, shared by every reference to the object, false once it expires.
#include "platform/core/lifetime.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

namespace platform {
namespace {

// End expires the token while the object stays in scope, so the tests can tell expiry from
// destruction.
struct Owner : Lifetime {
  void End() { Expire(); }
};

TEST(LifetimeTest, TokensTakenBeforeOrAfterExpiryTellWhetherTheObjectLives) {
  Owner owner;
  EXPECT_TRUE(owner.IsAlive());
  const std::weak_ptr<const void> first = owner.LifeToken();
  const std::weak_ptr<const void> second = owner.LifeToken();
  EXPECT_FALSE(first.expired());
  // Weak pointers have no ==; when neither orders before the other, both share one control block.
  EXPECT_FALSE(first.owner_before(second) || second.owner_before(first));  // one token
  owner.End();
  EXPECT_FALSE(owner.IsAlive());
  EXPECT_TRUE(first.expired());
  EXPECT_TRUE(second.expired());
  EXPECT_TRUE(owner.LifeToken().expired());
  owner.End();  // twice is harmless

  // No token was asked for before End, so the first one handed out must already be expired.
  Owner never;
  never.End();
  EXPECT_TRUE(never.LifeToken().expired());
}

TEST(LifetimeTest, DestructionExpiresAndCopiesHaveTheirOwnToken) {
  std::weak_ptr<const void> token;
  std::weak_ptr<const void> copyToken;
  {
    auto owner = std::make_unique<Owner>();
    token = owner->LifeToken();
    // Copied once the owner has a token: if the copy shared it, the reset below would not expire
    // it.
    Owner copy(*owner);
    copyToken = copy.LifeToken();
    owner.reset();
    EXPECT_TRUE(token.expired());
    EXPECT_FALSE(copyToken.expired());
  }
  EXPECT_TRUE(copyToken.expired());
}

TEST(LifetimeTest, ThreadsAskingAtOnceShareOneToken) {
  // The first request can race only once per object, so each round takes a new Owner.
  for (int round = 0; round < 50; ++round) {
    Owner owner;
    // Sized up front, since each thread writes through a reference to its own element.
    std::vector<std::weak_ptr<const void>> tokens(4);
    std::vector<std::thread> threads;
    for (auto& t : tokens) threads.emplace_back([&owner, &t] { t = owner.LifeToken(); });
    for (auto& thread : threads) thread.join();
    for (const auto& t : tokens) EXPECT_FALSE(t.owner_before(tokens[0]) || tokens[0].owner_before(t));
    owner.End();
    for (const auto& t : tokens) EXPECT_TRUE(t.expired());
  }
}

}  // namespace
}  // namespace platform
