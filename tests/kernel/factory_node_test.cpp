/*
 * Tests the kernel's small building blocks: the factory registry, the id counter, the reentrant
 * mutex, file name splitting, random numbers and the node tree. The registry tests check the
 * recorded log as well as the results, because several refusals show up only there. The node tests
 * pin down ownership: a parent holds its children through shared pointers, while a child refers
 * back to its parent with a plain pointer that has to be cleared in time.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "kernel/creator.h"
#include "kernel/node.h"
#include "kernel/utilities.h"
#include "kernel_fixture.h"
#include "platform/core/error.h"

namespace {

using GameEngine::AllocatedObject;
using GameEngine::Creator;
using GameEngine::IFactory;
using GameEngine::Node;

// A factory whose type is chosen by the test, since the registry files factories under `getType`.
// Only the overload taking a numeric id makes an object; the one taking a name returns null.
class NamedFactory : public IFactory {
 public:
  explicit NamedFactory(std::string type) : mType(std::move(type)) {}
  std::string getType() const override { return mType; }
  std::shared_ptr<AllocatedObject> createInstance(std::uint64_t, const std::any&) override {
    return std::make_shared<AllocatedObject>();
  }
  std::shared_ptr<AllocatedObject> createInstance(const std::string&, const std::any&) override { return nullptr; }
  void destroyInstance(const std::shared_ptr<AllocatedObject>& obj) override { obj->destroy(); }

 private:
  std::string mType;
};

using CreatorTest = hrx::test::KernelTest;

TEST_F(CreatorTest, SecondFactoryOfATypeIsReportedAndReplacesTheFirst) {
  Creator creator;
  auto first = std::make_shared<NamedFactory>("Item");
  auto second = std::make_shared<NamedFactory>("Item");
  creator.addFactory(first);
  creator.addFactory(second);
  // The clash is logged as an error line, yet the second factory still takes the place of the
  // first, so the registration line appears twice.
  EXPECT_EQ(log.Count("A factory of type 'Item' already exists."), 1);
  EXPECT_EQ(log.Count("Factory for type 'Item' registered."), 2);
  EXPECT_EQ(creator.getFactory("Item"), second.get());
  // Removing by the first factory removes whatever is registered under its name.
  creator.removeFactory(*first);
  EXPECT_FALSE(creator.hasFactory("Item"));
}

TEST_F(CreatorTest, ReplaceAndLookUpReportWhatIsWrong) {
  Creator creator;
  auto player = std::make_shared<NamedFactory>("Player");
  creator.addFactory(player);
  // The line count is kept to show that replacing an unknown type does nothing and logs nothing.
  const std::size_t before = log.lines.size();

  creator.replaceFactory("Npc", std::make_shared<NamedFactory>("Npc"));
  EXPECT_FALSE(creator.hasFactory("Npc"));
  EXPECT_EQ(log.lines.size(), before);

  // The key says `Player` but the factory reports `Item`, so the replacement is refused and the
  // old factory stays.
  creator.replaceFactory("Player", std::make_shared<NamedFactory>("Item"));
  EXPECT_EQ(log.Count("New factory of type 'Item' is not match to old."), 1);
  EXPECT_EQ(creator.getFactory("Player"), player.get());

  auto replacement = std::make_shared<NamedFactory>("Player");
  creator.replaceFactory("Player", replacement);
  EXPECT_EQ(creator.getFactory("Player"), replacement.get());

  EXPECT_EQ(creator.getFactory("Level"), nullptr);
  EXPECT_EQ(log.Count("Can not find factory with type=Level"), 1);
  EXPECT_EQ(log.lines.back().level, GameEngine::LML_CRITICAL);
}

TEST(IdTest, CountsUpFromItsStart) {
  GameEngine::Id ids(100);
  EXPECT_EQ(ids.generateNewId(), 100u);
  // The argument does not shift the sequence: the result is 101, not 107.
  EXPECT_EQ(ids.generateNewId(7), 101u);
  EXPECT_EQ(ids.generateNewId(), 102u);
}

// Follows the lock depth: the first lock makes it 1, `lockIt` 2, `unlock` 1 again, and the final
// unlock 0. The other thread can enter only at 0.
TEST(MutexTest, IsReentrantAndHoldsOtherThreadsOff) {
  int guarded = 0;
  GameEngine::Mutex mutex(&guarded);
  GameEngine::ThreadDefines::FLARE_LOCK_MUTEX(mutex);
  mutex.lockIt();
  // Atomic, because this thread reads it while the other may be writing it.
  std::atomic<bool> entered{false};
  std::thread other([&] {
    GameEngine::ThreadDefines::FLARE_LOCK_MUTEX(mutex);
    entered = true;
    GameEngine::ThreadDefines::FLARE_UNLOCK_MUTEX(mutex);
  });
  mutex.unlock();
  // Gives the other thread time to reach the lock. If it starts late, the check below still
  // passes, so timing cannot make the test fail.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_FALSE(entered);  // still held once
  GameEngine::ThreadDefines::FLARE_UNLOCK_MUTEX(mutex);
  other.join();
  EXPECT_TRUE(entered);
}

TEST(StringUtilTest, SplitsAtTheLastDot) {
  struct Case {
    const char* full;
    const char* base;
    const char* ext;
  };
  // The last dot decides: `a.b.txt` gives `a.b` and `txt`. A leading dot leaves the base empty,
  // and a missing or trailing dot leaves the extension empty.
  for (const Case& c : {Case{"item.xml", "item", "xml"}, Case{"a.b.txt", "a.b", "txt"}, Case{"readme", "readme", ""},
                        Case{".cfg", "", "cfg"}, Case{"trailing.", "trailing", ""}}) {
    // Both outputs start with old text, to show that they are overwritten even when the result is
    // empty.
    std::string base = "stale";
    std::string ext = "stale";
    GameEngine::StringUtil::splitBaseFilename(c.full, base, ext);
    EXPECT_EQ(base, c.base) << c.full;
    EXPECT_EQ(ext, c.ext) << c.full;
  }
}

using UtilityTest = hrx::test::ClientTest;

TEST_F(UtilityTest, RandStaysInItsHalfOpenRange) {
  // Equal bounds give back the bound, although the range is empty; only reversed bounds throw.
  EXPECT_EQ(GameEngine::Utility::rand(5, 5), 5);
  bool sawLow = false;
  bool sawHigh = false;
  for (int i = 0; i < 200; ++i) {
    EXPECT_EQ(GameEngine::Utility::rand(0, 1), 0);
    const int value = GameEngine::Utility::rand(-2, 2);
    EXPECT_GE(value, -2);
    EXPECT_LT(value, 2);
    sawLow |= value == -2;
    sawHigh |= value == 1;
  }
  // With four equally likely values, the chance that 200 draws miss one given value is about 1 in
  // 10^25.
  EXPECT_TRUE(sawLow && sawHigh);
  EXPECT_THROW(GameEngine::Utility::rand(3, 2), platform::IndexError);
}

// A plain node kind, as the badge and scene nodes are.
class TestNode : public Node {
 public:
  explicit TestNode(std::string name = {}) { setName(std::move(name)); }
  std::shared_ptr<Node> createChildImpl() override { return std::make_shared<TestNode>(); }
  std::shared_ptr<Node> createChildImpl(const std::string& name) override { return std::make_shared<TestNode>(name); }
};

using NodeTest = hrx::test::KernelTest;

TEST_F(NodeTest, WorldPositionLooksOneLevelUp) {
  auto root = std::make_shared<TestNode>("root");
  root->setPosition(5, 0, 0);
  auto middle = root->createChild("middle");
  middle->setPosition(2, 0, 0);
  auto leaf = middle->createChild("leaf");
  leaf->setPosition(platform::Vector3(1, 0, 0));
  // The leaf's 1 plus its parent's 2 gives 3. Adding the root's 5 as well would give 8.
  EXPECT_EQ(leaf->getWorldPosition(), platform::Vector3(3, 0, 0));
  EXPECT_EQ(root->getWorldPosition(), platform::Vector3(5, 0, 0));
  EXPECT_EQ(leaf->getParent(), middle.get());
}

TEST_F(NodeTest, OrientationIsKeptNormalised) {
  TestNode node;
  node.setOrientation(platform::MakeQuaternion(0, 0, 0, 2));
  EXPECT_EQ(node.getOrientation(), platform::MakeQuaternion(0, 0, 0, 1));
  // The length is 5, from 3 and 4, so the parts become 0.6 and 0.8.
  node.setOrientation(platform::MakeQuaternion(0, 3, 0, 4));
  EXPECT_EQ(node.getOrientation(), platform::MakeQuaternion(0, 0.6f, 0, 0.8f));
  // A quaternion of length zero cannot be scaled to length one, so the identity is stored.
  node.setOrientation(platform::MakeQuaternion(0, 0, 0, 0));
  EXPECT_EQ(node.getOrientation(), platform::IdentityQuaternion());
}

TEST_F(NodeTest, ChildrenAreKeyedByTheirNameWhenAdded) {
  auto parent = std::make_shared<TestNode>("parent");
  auto child = parent->createChild("a");
  auto sibling = parent->createChild("b");
  // Renaming does not move the entry: the parent still holds this child under `a`, while `b` leads
  // to the sibling. `removeChild` returns the child even when it removes nothing, so the return
  // value does not prove a removal.
  child->setName("b");
  // Found only under its current name, and only when that entry is this child: the sibling stays.
  EXPECT_EQ(parent->removeChild(child.get()), child);
  EXPECT_EQ(parent->getChildren().size(), 2u);
  EXPECT_EQ(sibling->getParent(), parent.get());
  EXPECT_EQ(child->getParent(), parent.get());

  child->setName("a");
  EXPECT_EQ(parent->removeChild(child.get()), child);
  EXPECT_EQ(parent->getChildren().size(), 1u);
  EXPECT_EQ(child->getParent(), nullptr);
}

TEST_F(NodeTest, AddingRefusesATakenNameAndMovesAParentedChild) {
  auto first = std::make_shared<TestNode>("first");
  auto second = std::make_shared<TestNode>("second");
  auto child = first->createChild("x");
  second->createChild("x");
  // The name is checked before the child is detached, so a refused add leaves it with its old
  // parent.
  EXPECT_THROW(second->addChild(child), platform::DuplicateKey);
  EXPECT_EQ(child->getParent(), first.get());

  // The entry in the first parent was made under `x`, and the move must clear it even though the
  // child is now called `y`.
  child->setName("y");
  second->addChild(child);
  EXPECT_EQ(log.Count("Node 'y' already was a child of 'first'."), 1);
  EXPECT_EQ(child->getParent(), second.get());
  EXPECT_TRUE(first->getChildren().empty());
  EXPECT_EQ(second->getChildren().size(), 2u);
}

TEST_F(NodeTest, DestroyLeavesTheTreeWithoutDestroyingChildren) {
  auto root = std::make_shared<TestNode>("root");
  // A weak pointer, so that the test itself does not keep the node alive.
  std::weak_ptr<Node> middle = root->createChild("middle");
  auto leaf = middle.lock()->createChild("leaf");
  // The temporary from `lock` holds the node until `destroy` has returned, even though its parent
  // lets go of it during the call.
  middle.lock()->destroy();
  EXPECT_TRUE(middle.expired());  // the root held it; nothing else does
  EXPECT_TRUE(root->getChildren().empty());
  EXPECT_EQ(leaf->getParent(), nullptr);
  EXPECT_FALSE(leaf->isDestroy());

  auto other = root->createChild("other");
  // The child outlives its parent here, so the parent's end must clear the child's pointer, which
  // would otherwise dangle.
  root.reset();
  EXPECT_EQ(other->getParent(), nullptr);
}

}  // namespace
