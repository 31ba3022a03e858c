/*
 * Checks a user table keyed by id: records are copied in, a found record's address holds while
 * others are added and removed, castle roles are turned back, and references are counted. The
 * fixture makes a new table for each test and holds one reference to it, which TearDown gives up.
 * Records start from zeroed bytes, so fields a test leaves out have known values.
 */
#include "engine/UserManager.h"

#include <gtest/gtest.h>

namespace {

rk::UserRecord User(std::int32_t id, const char* nick, std::uint16_t role = 1, std::uint16_t vip = 100) {
  auto u = rk::ZeroRecord<rk::UserRecord>();
  u.userId = id;
  u.nick.Set(nick);
  u.role = role;
  u.vip = vip;
  u.sealId = -1;
  return u;
}

class UserManagerTest : public ::testing::Test {
 protected:
  // A new table starts with no references; this one keeps it alive until TearDown.
  void SetUp() override { users->AddRef(); }
  void TearDown() override { users->Release(); }
  rk::IUserManager* users = new rk::TUserManager();
};

TEST_F(UserManagerTest, AddingAnIdAgainOverwritesInPlace) {
  auto first = User(1234, "first"), second = User(1234, "second", 30);
  users->Add(&first);
  rk::UserRecord* before = users->Find(1234);
  ASSERT_NE(before, nullptr);
  users->Add(&second);
  EXPECT_EQ(users->Count(), 1);
  EXPECT_EQ(users->Find(1234), before);
  EXPECT_EQ(before->nick.Get(), "second");
  EXPECT_EQ(before->role.get(), 30);
  first.nick.Set("changed");  // the table holds its own copy
  EXPECT_EQ(users->Find(1234)->nick.Get(), "second");
}

TEST_F(UserManagerTest, AddressesStayValidWhileOthersComeAndGo) {
  auto kept = User(-5, "kept");
  users->Add(&kept);
  rk::UserRecord* address = users->Find(-5);
  for (int i = 0; i < 2000; ++i) {
    auto u = User(i + 1, "u");
    users->Add(&u);
    if (i % 3 == 0) users->Remove(i + 1);
  }
  EXPECT_EQ(users->Find(-5), address);
  EXPECT_EQ(address->nick.Get(), "kept");
  // i = 0, 3, ..., 1998 makes 667 removals, so 1333 of the 2000 remain beside the kept record.
  EXPECT_EQ(users->Count(), 1 + 2000 - 667);
  users->Remove(-5);
  users->Remove(-5);  // absent: nothing
  EXPECT_EQ(users->Find(-5), nullptr);
  EXPECT_EQ(users->Clear(), 0);
  EXPECT_EQ(users->Count(), 0);
  users->Add(nullptr);
  EXPECT_EQ(users->Count(), 0);
}

TEST_F(UserManagerTest, RolesAndCastleReversion) {
  // Where the role is 100 or 200 the expected one equals vip / 100: 1065 gives 10. 0x0164 has the
  // low byte 100 but stays, so the whole 16-bit role is compared.
  struct Case {
    std::uint16_t role, vip, after;
  } cases[] = {{100, 1065, 10}, {100, 100, 1}, {200, 2030, 20}, {50, 1065, 50}, {0x0164, 1065, 0x0164}};
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    auto u = User(static_cast<std::int32_t>(i), "u", cases[i].role, cases[i].vip);
    users->Add(&u);
  }
  users->RevertCastleRoles();
  for (std::size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(users->Find(static_cast<std::int32_t>(i))->role.get(), cases[i].after) << i;

  // The role field holds 16 bits, so the upper part of the argument is lost.
  users->SetRole(0, 0x12345);
  EXPECT_EQ(users->Find(0)->role.get(), 0x2345);
  users->SetRole(999, 30);  // absent: nothing changes
  EXPECT_EQ(users->Count(), static_cast<std::int32_t>(std::size(cases)));
  EXPECT_EQ(users->Find(999), nullptr);
}

TEST_F(UserManagerTest, QueryInterfaceAndReferenceCount) {
  void* p = nullptr;
  EXPECT_EQ(users->QueryInterface(rk::IID_IUserManager, &p), S_OK);
  EXPECT_EQ(p, users);
  // The query added a second reference; releasing it leaves the fixture's.
  EXPECT_EQ(users->Release(), 1u);
  const GUID other = {9, 9, 9, {9, 9, 9, 9, 9, 9, 9, 9}};
  EXPECT_EQ(users->QueryInterface(other, &p), E_NOINTERFACE);
  EXPECT_EQ(p, nullptr);
}

}  // namespace
