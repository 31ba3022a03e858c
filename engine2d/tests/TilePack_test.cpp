/*
 * Builds packs in memory and checks how they are parsed and looked up. A pack is "TVPK", a
 * version, an entry count and a table whose entries hold a 16-bit name length, the name, a 64-bit
 * offset and a 64-bit size. One test goes through Build and Parse, one hands Parse broken tables
 * and compares the reason given, and one stacks packs in a vault and locks files by path.
 */
#include "engine2d/TilePack.h"

#include <gtest/gtest.h>

namespace rk::e2d {
namespace {

std::string U32(std::uint32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); }
std::string U64(std::uint64_t v) { return std::string(reinterpret_cast<const char*>(&v), 8); }

TEST(TilePack, BuildsAndReadsBack) {
  const std::string pack = TilePack::Build({{"TovraGameUIEngine\\Texture\\btOk.png", "okbytes"}, {"图/Big.PNG", "x"}});
  auto p = TilePack::Parse(pack);
  ASSERT_TRUE(p);
  ASSERT_EQ(p->entries().size(), 2u);
  const PackEntry e = p->entries().at("tovragameuiengine\\texture\\btok.png");
  // Offsets count from the first byte of the pack, not from the end of the table.
  EXPECT_EQ(pack.substr(static_cast<std::size_t>(e.offset), static_cast<std::size_t>(e.size)), "okbytes");
  EXPECT_TRUE(p->entries().count("图\\big.png"));
}

TEST(TilePack, RefusesBadPacks) {
  const std::string head = "TVPK" + U32(1);
  // The length is passed apart from the name so that a case can state a wrong one.
  auto entry = [](std::uint16_t len, const std::string& name, std::uint64_t off, std::uint64_t size) {
    return std::string(reinterpret_cast<const char*>(&len), 2) + name + U64(off) + U64(size);
  };
  // An entry with a 1-byte name takes 19 bytes, so head, count and entry end at 31, and offset 31
  // with size 1 lies outside. In the two rows after that one, offset plus size wraps to 0x10 and
  // to 0 in 64 bits, so a plain sum would look valid.
  struct Case { std::string bytes; const char* why; } cases[] = {
      {"", "not a pack (magic)"},
      {"TVPX" + U32(1) + U32(0), "not a pack (magic)"},
      {"TVPK" + U32(2) + U32(0), "unknown pack version"},
      {head + U32(0xFFFFFFFF), "entry count beyond the file"},
      {head + U32(1) + entry(0, "", 0, 0) + "xx", "bad name length"},
      {head + U32(1) + entry(2000, std::string(2000, 'a'), 0, 0), "bad name length"},
      {head + U32(1) + entry(1, "a", 0, 0).substr(0, 10), "entry count beyond the file"},
      {head + U32(1) + entry(9, "a", 0, 0), "table cut short"},
      {head + U32(1) + entry(1, "a", 31, 1), "data outside the file"},
      {head + U32(1) + entry(1, "a", 0xFFFFFFFFFFFFFFF0ull, 0x20), "data outside the file"},
      {head + U32(1) + entry(1, "a", 1, 0xFFFFFFFFFFFFFFFFull), "data outside the file"},
      {head + U32(2) + entry(1, "a", 0, 1) + "zzzzzzzzzzzzzzzzzzzzzzzz", "bad name length"},
  };
  for (const Case& c : cases) {
    std::string why;
    EXPECT_FALSE(TilePack::Parse(c.bytes, &why));
    EXPECT_EQ(why, c.why) << why;
  }
  EXPECT_TRUE(TilePack::Parse(head + U32(1) + entry(1, "a", 31, 0)));  // an empty file at the end
}

TEST(TileVault, LooksUpBelowTheBaseFolderLaterPacksWin) {
  TileVaultCore v("C:\\Games\\Hall");
  ASSERT_TRUE(v.AddPack(TilePack::Build({{"Texture\\a.png", "old"}, {"Texture\\b.png", "bee"}})));
  std::string why;
  EXPECT_FALSE(v.AddPack("garbage", &why));
  ASSERT_TRUE(v.AddPack(TilePack::Build({{"texture/A.PNG", "new"}})));
  const std::uint8_t* data = nullptr;
  std::size_t size = 0;
  // The base folder is matched whatever the case and the kind of slash, and the rest is looked up
  // in the packs.
  const int h = v.Lock("c:\\games\\hall/TEXTURE\\a.png", data, size);
  ASSERT_GE(h, 0);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(data), size), "new");
  const int h2 = v.Lock("Texture\\b.png", data, size);  // a name outside the base as it is
  ASSERT_GE(h2, 0);
  EXPECT_NE(h, h2);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(data), size), "bee");
  EXPECT_EQ(v.Lock("C:\\Games\\Hall\\Texture\\missing.png", data, size), -1);
  EXPECT_EQ(v.Lock("C:\\Games\\Hall", data, size), -1);
  // The two failed lookups took no handle.
  EXPECT_EQ(v.Locked(), 2u);
  EXPECT_TRUE(v.Unlock(h));
  EXPECT_FALSE(v.Unlock(h));
  EXPECT_FALSE(v.Unlock(-1));
  EXPECT_FALSE(v.Unlock(99));
  EXPECT_EQ(v.Lock("Texture\\b.png", data, size), h);  // a freed handle is reused
  EXPECT_EQ(NormalizePackName("A/\x81\x41/B"), "a\\\x81\x41\\b");  // trail byte 'A' kept
}

}  // namespace
}  // namespace rk::e2d
