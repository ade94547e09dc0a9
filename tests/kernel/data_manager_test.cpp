/*
 * Exercises the data table registry: `load` makes an empty table under a numeric index, the caller
 * fills it, and lookups answer from it until `unload` or `clear`. A loader must be registered for
 * a file's extension before `load` or `save` accepts that file. The loader stub only reports an
 * extension, so the tests cover the registry's bookkeeping and no file parsing. The last test
 * covers the records themselves and how composite ids are computed.
 */
#include "kernel/data_manager.h"

#include <gtest/gtest.h>

#include "kernel_fixture.h"
#include "platform/core/error.h"

namespace {

using GameEngine::Data;
using GameEngine::DataManager;

class ExtLoader : public GameEngine::DataLoader {
 public:
  explicit ExtLoader(std::string ext) : mExt(std::move(ext)) {}
  std::string getFileExt() const override { return mExt; }

 private:
  std::string mExt;
};

class DataManagerTest : public hrx::test::KernelTest {
 protected:
  // The base set-up has to run first; the manager pointer is fetched afresh for each test.
  void SetUp() override {
    KernelTest::SetUp();
    data = DataManager::getSingletonPtr();
  }
  DataManager* data = nullptr;
};

TEST_F(DataManagerTest, KnowsTheTableNamesButNotTheBadgeTables) {
  int named = 0;
  // Probes 600 indexes, 1000 to 1599, and counts those with a name. Giving another table in this
  // range a name changes the expected 34.
  for (std::uint32_t id = 1000; id < 1600; ++id) named += data->getDataName(id) ? 1 : 0;
  EXPECT_EQ(named, 34);
  EXPECT_EQ(*data->getDataName(DataManager::ID_KEYWORD), "KeyWord");
  EXPECT_EQ(data->getDataName(DataManager::ID_RedPoint), nullptr);
}

TEST_F(DataManagerTest, LoadRegistersAnEmptyTableOnceForAKnownExtension) {
  data->_registerScriptLoader(std::make_shared<ExtLoader>("xml"));
  auto items = data->load(DataManager::ID_ITEM, "item.xml");
  ASSERT_NE(items, nullptr);
  EXPECT_TRUE(items->empty());
  // This index is not loaded yet, so the null comes from the extension and not from a duplicate. A
  // name without a dot fails in the same way.
  EXPECT_EQ(data->load(DataManager::ID_ItemLevel, "item.json"), nullptr);
  EXPECT_EQ(data->load(DataManager::ID_ItemLevel, "item"), nullptr);
  EXPECT_EQ(log.Count("already exists"), 0);

  struct Again {
    std::uint32_t index;
    const char* name;
  };
  ASSERT_NE(data->load(DataManager::ID_NPC, "npc.xml"), nullptr);
  ASSERT_NE(data->load(DataManager::ID_RedPoint, "badges.xml"), nullptr);
  // The index is the key, so a second load is refused even though the file name differs. The
  // message uses the table's name, or the number when it has none, as with 1500.
  for (const Again& again : {Again{DataManager::ID_ITEM, "Item"}, Again{DataManager::ID_NPC, "NPC"},
                             Again{DataManager::ID_RedPoint, "1500"}}) {
    EXPECT_EQ(data->load(again.index, "x.xml"), nullptr);
    EXPECT_EQ(log.Count(std::string("Data of index '") + again.name + "' already exists."), 1) << again.name;
    EXPECT_EQ(log.lines.back().level, GameEngine::LML_CRITICAL);
  }
}

TEST_F(DataManagerTest, SaveAnswersWhetherALoaderReadsTheExtension) {
  data->_registerScriptLoader(std::make_shared<ExtLoader>("xml"));
  EXPECT_TRUE(data->save(DataManager::ID_ITEM, "item.xml", {}));
  EXPECT_FALSE(data->save(DataManager::ID_ITEM, "item.csv", {}));
  EXPECT_FALSE(data->save(DataManager::ID_ITEM, "item", {}));
}

TEST_F(DataManagerTest, LoadersAreOnePerExtension) {
  auto first = std::make_shared<ExtLoader>("xml");
  data->_registerScriptLoader(first);
  EXPECT_THROW(data->_registerScriptLoader(std::make_shared<ExtLoader>("xml")), platform::DuplicateKey);
  EXPECT_EQ(&data->getLoader("xml"), first.get());
  EXPECT_THROW(data->getLoader("json"), platform::MissingKey);
  // A different loader object is passed, so the match is by extension and not by identity.
  data->_unregisterScriptLoader(ExtLoader("xml"));
  EXPECT_THROW(data->getLoader("xml"), platform::MissingKey);
}

TEST_F(DataManagerTest, LookUpsAnswerFromRegisteredTablesUntilUnloadOrClear) {
  auto loader = std::make_shared<ExtLoader>("xml");
  data->_registerScriptLoader(loader);
  EXPECT_EQ(data->getData(DataManager::ID_ITEM, 5), nullptr);
  EXPECT_EQ(data->getDataList(DataManager::ID_ITEM), nullptr);
  auto items = data->load(DataManager::ID_ITEM, "item.xml");
  // The returned table is the registered one, not a copy, so a record put in here is visible to
  // `getData`.
  auto record = std::make_shared<Data>(5);
  (*items)[5] = record;
  EXPECT_EQ(data->getData(DataManager::ID_ITEM, 5), record);
  EXPECT_EQ(data->getData(DataManager::ID_ITEM, 6), nullptr);
  EXPECT_EQ(data->getDataList(DataManager::ID_ITEM), items);

  data->unload(DataManager::ID_ITEM);
  // Unloading an index that was not loaded is accepted.
  data->unload(DataManager::ID_ItemUp);
  EXPECT_EQ(data->getDataList(DataManager::ID_ITEM), nullptr);
  // `unload` drops the table but leaves its records undestroyed, whereas `clear` below destroys
  // both records and loaders.
  EXPECT_FALSE(record->isDestroy());

  auto npcs = data->load(DataManager::ID_NPC, "npc.xml");
  auto npc = std::make_shared<Data>(9);
  (*npcs)[9] = npc;
  data->clear();
  EXPECT_TRUE(npc->isDestroy());
  EXPECT_TRUE(loader->isDestroy());
  EXPECT_EQ(data->getDataList(DataManager::ID_NPC), nullptr);
  EXPECT_THROW(data->getLoader("xml"), platform::MissingKey);
}

TEST_F(DataManagerTest, RecordsAndTheirIds) {
  Data record(42);
  record.setData(std::string("payload"));
  // `free` resets the id to 0 but keeps the payload, which can be read only as the type it was
  // stored with.
  record.free();
  EXPECT_EQ(record.getId(), 0u);
  ASSERT_NE(record.getData<std::string>(), nullptr);
  EXPECT_EQ(*record.getData<std::string>(), "payload");
  EXPECT_EQ(record.getData<int>(), nullptr);

  // The last part is added to the rest times 1000: 7 * 1000 + 15 = 7015.
  EXPECT_EQ(Data::calculateID(7, 15), 7015u);
  EXPECT_EQ(Data::calculateID(7, 3, 2, 1), 732001u);
  EXPECT_EQ(Data::calculateID(4294967u, 295), 4294967295u);
  EXPECT_EQ(Data::calculateID(4294967u, 296), 0u);  // wraps at 2^32
}

}  // namespace
