/*
 * Loads seal records from an INI file kept in memory and checks the defaults, limits and picture
 * indexes they end up with. Load registers the list bitmaps through one callback; SealPictureIndex
 * registers a PNG through another when a key is first asked for. The fixture's callbacks note each
 * path and return its position, so the tests see both the index and how often a picture was
 * loaded.
 */
#include "client/SealTable.h"

#include <gtest/gtest.h>

#include "client/tests/MemoryFiles.h"

namespace rk {
namespace {

class SealTableTest : public ::testing::Test {
 protected:
  testing::MemoryFiles files;
  std::vector<std::string> bitmaps, pngs;
  TSealTable::AddPicture addBmp = [this](const std::string& p) {
    bitmaps.push_back(p);
    return static_cast<int>(bitmaps.size()) - 1;
  };
  TSealTable::AddPicture addPng = [this](const std::string& p) {
    pngs.push_back(p);
    return static_cast<int>(pngs.size()) - 1;
  };
};

TEST_F(SealTableTest, DefaultsPicturesAndOneLoadPerProgram) {
  files.files["C:\\R\\Seal\\seal.ini"] =
      "[Count]\r\nCount=3\r\n[1]\r\nID=5\r\nType=2\r\nName=金牌\r\nValue=900\r\nTime=60\r\n[3]\r\nID=1234\r\nType=3\r\n";
  files.files["C:\\R\\Seal\\005.bmp"] = "x";
  files.files["C:\\R\\Seal\\1234.bmp"] = "x";
  files.files["C:\\R\\Seal\\1234.png"] = "x";
  TSealTable t;
  ASSERT_TRUE(t.Load(files, "C:\\R\\", addBmp));
  ASSERT_EQ(t.Seals().size(), 3u);
  const TSealRecord& empty = t.Seals()[1];  // the second section lacks every key
  EXPECT_EQ(empty.id, 101);
  EXPECT_EQ(empty.type, 1);
  EXPECT_EQ(empty.name, "");
  EXPECT_EQ(empty.value, 500);
  EXPECT_EQ(empty.time, 50);
  EXPECT_EQ(empty.key, 1101);
  EXPECT_EQ(empty.listPicture, -1);  // 101.bmp is missing: this seal only has no picture
  EXPECT_EQ(t.Seals()[0].listPicture, 0);
  EXPECT_EQ(t.Seals()[2].listPicture, 1);  // not shifted by the missing one
  EXPECT_EQ(bitmaps, (std::vector<std::string>{"C:\\R\\Seal\\005.bmp", "C:\\R\\Seal\\1234.bmp"}));
  EXPECT_FALSE(t.Load(files, "C:\\R\\", addBmp));  // a second room window reads nothing again
  // A key is type * 1000 + ID: seal 5 of type 2 has key 2005, seal 1234 of type 3 has key 4234.
  // The PNG of 4234 gets index 0 although its bitmap has 1, since each callback numbers its own
  // list.
  EXPECT_EQ(t.SealPictureIndex(2005, files, addPng), -1);  // 005.png is missing
  EXPECT_EQ(t.SealPictureIndex(4234, files, addPng), 0);
  EXPECT_EQ(t.SealPictureIndex(4234, files, addPng), 0);  // loaded once
  EXPECT_EQ(pngs.size(), 1u);
  EXPECT_EQ(t.SealPictureIndex(-1, files, addPng), -1);
  EXPECT_EQ(t.SealPictureIndex(9999, files, addPng), -1);
}

TEST_F(SealTableTest, MissingFileCappedCountKeysThatDoNotFitAndLongNames) {
  TSealTable t;
  EXPECT_FALSE(t.Load(files, "C:\\R\\", addBmp));
  EXPECT_TRUE(t.Empty());  // the next room window tries again
  // Type 5 with this ID would need key 5 * 1000 + 2147483000 = 2147488000, above the 32-bit
  // maximum of 2147483647, so the seal is skipped. With the count capped at kMaxSeals, one seal
  // fewer remains.
  files.files["C:\\R\\Seal\\seal.ini"] = "[Count]\r\nCount=2147483647\r\n[1]\r\nID=2147483000\r\nType=5\r\n"
                                         "[2]\r\nName=一二三四五六七八九十一\r\n";
  ASSERT_TRUE(t.Load(files, "C:\\R\\", addBmp));
  EXPECT_EQ(t.Seals().size(), static_cast<std::size_t>(TSealTable::kMaxSeals) - 1);  // seal 1 left out
  EXPECT_EQ(t.Seals()[0].name, "一二三四五六七八九十");
  EXPECT_EQ(SealPicturePath("C:\\R\\", 7, ".bmp"), "C:\\R\\Seal\\007.bmp");
}

}  // namespace
}  // namespace rk
