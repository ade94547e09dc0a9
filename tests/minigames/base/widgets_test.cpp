#include "minigames/base/widgets.h"

#include <gtest/gtest.h>

#include "log_capture.h"
#include "platform/core/numbers.h"
#include "platform/scene/frame_loop.h"
#include "support/client_test.h"

namespace {

using mq::MiniGameBase::ObjEx;
using mq::MiniGameBase::ScrollRectItem;

class WidgetsTest : public hrx::test::ClientTest {};

TEST_F(WidgetsTest, ScrollRectItemFindsByNameAndByIndexFromOne) {
  auto& object = platform::SceneObject::Create("Row");
  auto& a = platform::SceneObject::Create("A");
  auto& b = platform::SceneObject::Create("B");
  auto& item = object.AddComponent<ScrollRectItem>();
  EXPECT_EQ(item.Length(), 0);
  item.names = {"first", "second", "first"};
  item.refObjects = {&a, &b, &b};
  EXPECT_EQ(item.Get("first"), &a);
  EXPECT_EQ(item.Get("second"), &b);
  EXPECT_EQ(item.Get("none"), nullptr);
  EXPECT_EQ(item.Get(1), &a);
  EXPECT_EQ(item.Get(0), nullptr);
  EXPECT_EQ(item.Get(4), nullptr);
  EXPECT_EQ(item.Length(), 3);
  std::string delivered;
  item.InvokeFunc = [&](const std::string& name, ScrollRectItem& from) { delivered = name + "@" + from.Owner().Name(); };
  item.Deliver("Pick");
  EXPECT_EQ(delivered, "Pick@Row");
}

TEST_F(WidgetsTest, PrintJoinsTheValuesByTabsAfterTheTime) {
  hrx::test::LogCapture log;
  StepFrames(5, 0.5);
  const std::vector<platform::Value> values{platform::Value(1), platform::Value(), platform::Value("a")};
  ObjEx::Print(&values);
  ObjEx::Print(nullptr);
  const auto lines = log.Messages();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], platform::FormatDouble(platform::Time::SinceStart()) + ":1\tnull\ta");
}

}  // namespace
