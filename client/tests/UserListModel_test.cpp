/*
 * Drives the user list model through a recording view and checks sorting, tabs, search, counters
 * and pictures. The model turns role, VIP and star numbers into a weight, keeps its rows in
 * falling weight and tells the view about row changes by index. Tab and search together decide
 * which users have a row, while the captions keep counting users the current tab does not show.
 * The functions for weights, badges, hints and clicks are also tested by themselves.
 */
#include "client/UserListModel.h"

#include <gtest/gtest.h>

#include "shared/APIUtils.h"

namespace rk {
namespace {

TEST(UserList, WeightsBadgesAndOverlay) {
  // Weight, badge and overlay do not follow one another: role 30 has the overlay but only weight
  // 10, while role 25 has weight 175. With vip 2025 a star of 2016 swaps badge 115 for 107 and
  // leaves the weight at 150. 0x119 acts as its low byte 0x19, which is 25.
  struct Case { int role, vip, star, weight, badge; bool overlay; } cases[] = {
      {100, 0, 0, 280, 143, false}, {1, 1050, 0, 230, 75, false},  {1, 1030, 0, 210, 55, false},
      {1, 2012, 2018, 130, 107, false}, {1, 2015, 2016, 130, 107, false}, {1, 2025, 2016, 150, 107, false}, {1, 2025, 0, 150, 115, false},
      {1, 1010, 2016, 60, 59, false}, {50, 2500, 0, 170, 127, false}, {200, 2500, 0, 270, 147, false},
      {25, 0, 0, 175, 127, true},    {30, 0, 0, 10, -1, true},       {255, 1070, 0, 40, 139, false},
      {1, 0, 0, 10, -1, false},      {1, 100, 0, 10, 47, false},     {0x119, 0, 0, 175, 127, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(UserWeight(c.role, c.vip, c.star), c.weight) << c.role << " " << c.vip;
    EXPECT_EQ(BadgePicture(c.role, c.vip, c.star), c.badge) << c.role << " " << c.vip;
    EXPECT_EQ(UserOverlay(c.role, c.vip), c.overlay) << c.role << " " << c.vip;
  }
}

TEST(UserList, PicturesAndHighStatus) {
  TUserEntry e;
  e.vip = 1050;
  e.camera = true;
  BuildPictures(e);
  EXPECT_EQ(e.badge.current, -1);  // no badge in column 0
  EXPECT_EQ(e.micIcon.current, -1);  // camera hidden while off mic
  EXPECT_EQ(e.status.first, 75);
  EXPECT_EQ(e.status.last, 78);
  e = TUserEntry{};
  e.mic = 1;
  BuildPictures(e);
  EXPECT_EQ(e.micIcon.current, 42);
  e.mic = 0;
  e.camera = true;
  e.picture = 7;
  BuildPictures(e);
  EXPECT_EQ(e.micIcon.current, 41);
  EXPECT_EQ(e.status.current, 7);
  // The frames of the role win over picture 7, which showed before the role was set.
  e.role = 49;
  BuildPictures(e);
  EXPECT_EQ(e.status.first, 123);
  EXPECT_EQ(e.status.last, 126);
  TPictureAnimation a;
  a.Run(3, 5);
  std::vector<int> seen;
  for (int i = 0; i < 4; ++i, a.Step()) seen.push_back(a.current);
  EXPECT_EQ(seen, (std::vector<int>{3, 4, 5, 3}));
}

// Mirrors the rows the model shows.
class RowsView : public IUserListView {
 public:
  std::vector<std::int32_t> rows;
  std::string captions;
  int tab = 0, updates = 0;
  void InsertRow(std::size_t i, const TUserEntry& e) override { rows.insert(rows.begin() + static_cast<long>(i), e.id); }
  void DeleteRow(std::size_t i) override { rows.erase(rows.begin() + static_cast<long>(i)); }
  // The ID check catches a model whose row indexes have drifted from the view. ASSERT_LT leaves
  // this method before rows[i] could read past the end, but the calling test goes on.
  void UpdateRow(std::size_t i, const TUserEntry& e) override {
    ASSERT_LT(i, rows.size());
    EXPECT_EQ(rows[i], e.id);
    ++updates;
  }
  void ClearRows() override { rows.clear(); }
  void SetCaptions(const std::string& a, const std::string& m, const std::string& c) override {
    captions = a + " " + m + " " + c;
  }
  void SelectTab(int t) override { tab = t; }
};

struct Box : ISearchBox {
  std::string text;
  std::string Text() const override { return text; }
  bool Focused() const override { return true; }
};

UserFields User(std::int32_t id, const char* nick, std::uint16_t role = 1, std::uint16_t vip = 0,
                std::int16_t mic = 0) {
  UserFields f;
  f.id = id;
  f.nick = nick;
  f.role = role;
  f.vip = vip;
  f.mic = mic;
  return f;
}

class UserListTest : public ::testing::Test {
 protected:
  // view and box come before list because list is built from them: members are constructed in this
  // order and destroyed in reverse.
  RowsView view;
  Box box;
  TUserListModel list{view, &box};
};

TEST_F(UserListTest, SortedInsertionKeepsArrivalOrderForEqualWeights) {
  // The weights are 210, 10, 280, 230 and 10 in order of arrival, which sorts to 3, 4, 1, 2, 5;
  // user 2 stays ahead of 5 as the earlier of two equals.
  list.AddUser(User(1, "a", 1, 1030));
  list.AddUser(User(2, "b"));
  list.AddUser(User(3, "c", 100));
  list.AddUser(User(4, "d", 1, 1050));
  list.AddUser(User(5, "e"));
  list.AddUser(User(5, "again", 255));  // a known ID changes nothing
  EXPECT_EQ(view.rows, (std::vector<std::int32_t>{3, 4, 1, 2, 5}));
  // The new weight still lies between user 1's 210 and user 5's 10, so the row ends up where it
  // was.
  list.SetUserRole(2, 50);  // moves to its new place
  EXPECT_EQ(view.rows, (std::vector<std::int32_t>{3, 4, 1, 2, 5}));
  // Role 25 weighs 175, enough to pass user 2 but not user 1 with 210.
  list.SetUserRole(5, 25);
  EXPECT_EQ(view.rows, (std::vector<std::int32_t>{3, 4, 1, 5, 2}));
  EXPECT_EQ(view.captions, "全部/5 管理/3 麦序/0");
}

TEST_F(UserListTest, TabsCountersAndTheMicRule) {
  list.AddUser(User(1, "a"));
  list.AddUser(User(2, "b", 25));
  list.AddUser(User(3, "c", 1, 0, 1));
  // This negative ID is left out of the total, so five additions count as 4, and removing it later
  // does not lower the number.
  list.AddUser(User(-9, "guest"));
  list.AddUser(User(4, "d", 1, 0, 21));  // 21 is not a mic
  EXPECT_EQ(view.captions, "全部/4 管理/1 麦序/1");
  list.SetTab(kTabManagers);
  EXPECT_EQ(view.rows, (std::vector<std::int32_t>{2}));
  list.SetTab(kTabMic);
  EXPECT_EQ(view.rows, (std::vector<std::int32_t>{3}));
  list.SetUserMic(3, 0);  // leaves the mic: its row goes
  list.SetUserMic(1, 2);  // takes one: its row comes
  EXPECT_EQ(view.rows, (std::vector<std::int32_t>{1}));
  EXPECT_EQ(view.captions, "全部/4 管理/1 麦序/1");
  list.RemoveUser(1);
  list.RemoveUser(-9);
  EXPECT_EQ(view.captions, "全部/3 管理/1 麦序/0");
  list.RemoveUser(77);  // unknown: nothing
  list.ClearUsers();
  EXPECT_EQ(view.captions, "全部/0 管理/0 麦序/0");
  EXPECT_TRUE(list.UserList().empty());
}

TEST_F(UserListTest, SearchFiltersRowsAndClearingReturnsToTheFirstTab) {
  list.AddUser(User(1001, "张三"));
  list.AddUser(User(1002, "李四"));
  list.SetTab(kTabManagers);
  box.text = "zs";
  list.Search().EditChange();
  EXPECT_TRUE(view.rows.empty());  // a match, but not a manager
  list.SetTab(kTabAll);
  EXPECT_EQ(view.rows, (std::vector<std::int32_t>{1001}));
  list.AddUser(User(1003, "赵森"));   // matches: listed
  list.AddUser(User(1004, "王五"));   // does not
  EXPECT_EQ(view.rows, (std::vector<std::int32_t>{1001, 1003}));
  list.SetUserMic(1004, 1);           // the row rule holds for mic changes too
  EXPECT_EQ(view.rows.size(), 2u);
  // Emptying the box has to leave this tab as well; otherwise only user 1004, the one on a mic,
  // would have a row.
  list.SetTab(kTabMic);
  box.text = "";
  list.Search().EditChange();
  EXPECT_EQ(view.tab, kTabAll);
  EXPECT_EQ(list.Tab(), kTabAll);
  EXPECT_EQ(view.rows.size(), 4u);
}

TEST_F(UserListTest, EntriesAreCopiesAndNicksAreCutOnCharacters) {
  list.AddUser(User(1, "一二三四五六七八九十一二三四五六"));  // 32 bytes
  auto e = list.FindUserEntry(1);
  ASSERT_TRUE(e);
  EXPECT_EQ(e->nick, "一二三四五六七八九十一二三四五");
  list.ClearUsers();
  EXPECT_EQ(e->nick.size(), 30u);  // the copy outlives the list's entry
  EXPECT_FALSE(list.FindUserEntry(1));
  // 29 single bytes plus a two-byte character make 31. A cut at 30 would split that character, so
  // it goes as a whole and 29 bytes remain.
  list.AddUser(User(2, "abcdefghijklmnopqrstuvwxyz012\xB0\xA1"));
  EXPECT_EQ(list.FindUserEntry(2)->nick, "abcdefghijklmnopqrstuvwxyz012");
}

TEST_F(UserListTest, LocateClickAndAnimations) {
  list.ownId = 7;
  list.AddUser(User(7, "me"));
  list.AddUser(User(8, "you", 1, 1050));
  list.AddUser(User(9, "boss", 25));
  EXPECT_EQ(list.Locate(7).row, -1);
  EXPECT_FALSE(list.Locate(7).selectOnly);
  EXPECT_EQ(list.Locate(8).row, list.RowOf(8));
  list.SetTab(kTabManagers);
  // User 8 is known but has no row on this tab, so it can only be selected; the unknown 99 gives
  // neither.
  EXPECT_TRUE(list.Locate(8).selectOnly);
  EXPECT_FALSE(list.Locate(99).selectOnly);
  UserClick c = DecideUserClick(7, 7, true, true);
  EXPECT_FALSE(c.selectUser || c.selectToGift);
  c = DecideUserClick(9, 7, true, false);
  EXPECT_TRUE(c.selectUser && !c.selectToGift);
  list.SetTab(kTabAll);
  view.updates = 0;
  list.Tick();
  EXPECT_EQ(view.updates, 2);  // the two animated rows; the plain row is left alone
  EXPECT_EQ(list.FindUserEntry(8)->status.current, 76);
}

TEST(UserList, HintsAndColours) {
  TUserEntry e;
  e.id = 5;
  e.nick = "Nick";
  e.mic = 1;
  EXPECT_EQ(UserHint(e, 3), "Nick\r(5)");
  EXPECT_EQ(UserHint(e, 1), MicTypeName(1));
  e.vip = 1060;
  EXPECT_EQ(UserHint(e, 1), "");
  EXPECT_EQ(UserHint(e, 0), "");
  EXPECT_FALSE(UserHint(e, 2).empty());
  EXPECT_EQ(UserTextColor(e), 0u);
  e.role = 30;
  EXPECT_EQ(UserTextColor(e), 255u);
  // hidden outranks the colour that role 30 gives.
  e.hidden = true;
  EXPECT_EQ(UserTextColor(e), 3643906u);
}

}  // namespace
}  // namespace rk
