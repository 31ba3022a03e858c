// The fixture folder of ./dev run and the window tests (client/fixture/data) keeps what the room
// dialogs need to show every case: every gift group and type with group 9 left out of the panel,
// two simple gifts, names over six bytes of mixed ASCII and GBK, a world gift catalogue, and seals
// of types 1, 1, 3, 4, 5 with types 0 and 6 dropped by the picker, and a user's four fonts.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "client/FontSpec.h"
#include "client/GiftInfoManager.h"
#include "client/GiftPanelModel.h"
#include "client/SealPicker.h"
#include "client/SealTable.h"
#include "client/tests/MemoryFiles.h"
#include "shared/IniFile.h"

namespace rk {
namespace {

std::string FixtureFile(const std::string& relative) {
  std::string root = RK_SOURCE_ROOT;
  if (root.size() > 2 && root[1] == ':') root = root.substr(2);  // the win32 build's "Z:/..."
  std::ifstream in(std::filesystem::path(root) / "client/fixture/data" / relative, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

class FixtureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* f : {"GiftItem/gift.xml", "GiftItem/WorldGift.xml", "Seal/seal.ini", "Users/12345/Config.dat"}) {
      std::string path = std::string("C:\\F\\") + f;
      for (char& c : path)
        if (c == '/') c = '\\';
      files.files[path] = FixtureFile(f);
      ASSERT_FALSE(files.files[path].empty()) << f;
    }
  }
  testing::MemoryFiles files;
};

TEST_F(FixtureTest, GiftsCoverEveryGroupAndTypeAndTheEdgeCases) {
  TGiftInfoManager gifts;
  ASSERT_TRUE(gifts.LoadFromFile(files, "C:\\F\\GiftItem\\gift.xml"));
  const auto catalog = gifts.Gifts();
  std::set<int> groups, types;
  int simple = 0;
  for (const auto& g : catalog->gifts) {
    groups.insert(g.groupId);
    types.insert(g.type);
    simple += g.simple;
  }
  EXPECT_EQ(groups, (std::set<int>{1, 2, 3, 4, 5, 6, 9}));
  EXPECT_EQ(types, (std::set<int>{1, 2, 3, 4, 5, 6, 7, 8}));
  EXPECT_EQ(simple, 2);
  EXPECT_EQ(gifts.QuickGiftId(), 12);  // the first simple gift ("012")
  ASSERT_NE(catalog->Find("14"), nullptr);
  EXPECT_EQ(catalog->Find("14")->name, "ab玫瑰花");

  TGiftPanelModel panel;
  panel.SetGifts(*catalog);
  std::size_t listed = 0;
  std::set<std::string> captions;
  for (int t = 0; t < TGiftPanelModel::kTabs; ++t) {
    EXPECT_FALSE(panel.Tab(t).empty()) << t;
    listed += panel.Tab(t).size();
    for (const auto& item : panel.Tab(t)) captions.insert(item.caption);
  }
  EXPECT_EQ(listed, catalog->gifts.size() - 1);  // group 9 has no tab
  EXPECT_TRUE(captions.count("ab玫瑰"));
  EXPECT_TRUE(captions.count("a玫瑰"));

  TGiftInfoManager world;
  ASSERT_TRUE(world.LoadFromFile(files, "C:\\F\\GiftItem\\WorldGift.xml"));
  EXPECT_EQ(world.Gifts()->gifts.size(), 3u);
}

TEST_F(FixtureTest, SealsOfFiveTypesOnTheirPagesAndTwoDropped) {
  TSealTable seals;
  ASSERT_TRUE(seals.Load(files, "C:\\F\\", nullptr));
  ASSERT_EQ(seals.Seals().size(), 7u);
  ASSERT_NE(seals.Find(3005), nullptr);  // what the room server announces for seal 5
  EXPECT_EQ(seals.Find(3005)->value, 500);
  TSealPickerModel picker;
  picker.Fill(seals);
  const std::size_t perPage[] = {2, 0, 1, 1, 1};
  for (int p = 0; p < 5; ++p) EXPECT_EQ(picker.Page(p).size(), perPage[p]) << p;
}

TEST_F(FixtureTest, TheUsersFourFontsAreReadable) {
  IniFile ini;
  ini.Load(files, "C:\\F\\Users\\12345\\Config.dat");
  const ChatFont want[] = {{"黑体", 10, 16711680, true, false, false},
                           {"宋体", 12, 255, true, false, false},
                           {"宋体", 9, 32768, false, true, false},
                           {"宋体", 9, 128, false, false, true}};
  int i = 0;
  for (const char* key : {"Chat", "Laba", "RoomNotice", "SystemNotice"}) {
    ChatFont f;
    EXPECT_TRUE(ParseFontSpec(ini.ReadString("Font", key, ""), f)) << key;
    EXPECT_EQ(f, want[i++]) << key;
  }
  EXPECT_EQ(ini.ReadString("user", "isp", ""), "0");
}

}  // namespace
}  // namespace rk
