#include "client/SealPicker.h"

#include <gtest/gtest.h>

#include "client/tests/MemoryFiles.h"

namespace rk {
namespace {

TEST(SealPicker, PagesByTypePressesAndHints) {
  testing::MemoryFiles files;
  files.files["P\\Seal\\seal.ini"] =
      "[Count]\r\nCount=7\r\n[1]\r\nID=1\r\nType=1\r\nName=优\r\nValue=900\r\nTime=60\r\n[2]\r\nID=2\r\nType=1\r\n"
      "[3]\r\nID=3\r\nType=3\r\n[4]\r\nID=4\r\nType=4\r\n[5]\r\nID=5\r\nType=5\r\n[6]\r\nID=6\r\nType=0\r\n"
      "[7]\r\nID=7\r\nType=6\r\n";
  TSealTable table;
  table.Load(files, "P\\", nullptr);
  TSealPickerModel m;
  m.Fill(table);
  EXPECT_EQ(m.Page(0).size(), 2u);
  EXPECT_EQ(m.Page(1).size(), 0u);
  EXPECT_EQ(m.Page(2).size(), 1u);
  EXPECT_EQ(m.Page(3).size() + m.Page(4).size(), 2u);  // types 0 and 6 have no page
  m.SetTarget(42, std::string(30, 'a') + "张");
  EXPECT_EQ(m.TargetName(), std::string(30, 'a'));
  auto s = m.Press(0, 1, true);
  ASSERT_TRUE(s);
  EXPECT_EQ(s->sealId, 2);  // the seal ID, not its key
  EXPECT_EQ(s->userId, 42);
  EXPECT_FALSE(m.Press(0, 1, false));  // right button, or Shift with the left
  EXPECT_FALSE(m.Press(0, -1, true));  // between items
  EXPECT_FALSE(m.Press(1, 0, true));
  EXPECT_EQ(SealHint(*m.Page(0)[0]), "优(全区),价格:900金币,时效: 60分钟");
}

}  // namespace
}  // namespace rk
