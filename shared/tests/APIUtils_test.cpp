#include "shared/APIUtils.h"

#include <gtest/gtest.h>

namespace {

TEST(APIUtils, EscapeHtmlLineEscapesAnglesAndKeepsTheFirstLine) {
  struct Case {
    std::string in, out;
  } cases[] = {
      {"a<b>c\r\nd", "a&lt;b&gt;c"},
      {"a<b>c", "a&lt;b&gt;c"},
      {"x\ny\rz", "x\ny\rz"},  // lone LF and CR stay
      {"\r\nrest", ""},
      {"&\"'", "&\"'"},        // "&" and quotes are left alone
  };
  for (const auto& c : cases) EXPECT_EQ(rk::EscapeHtmlLine(c.in), c.out) << c.in;
  EXPECT_EQ(rk::EscapeHtmlAttr("a\"<b>\r\nc"), "a&quot;&lt;b&gt;");
}

TEST(APIUtils, EscapingLeavesNoByteThatCouldTakeTheNextOne) {
  struct Case {
    std::string in, line, attr;
  } cases[] = {
      {"Ann\xD6", "Ann?", "Ann?"},                      // a lone lead byte at the end of a field
      {"\xD6<b", "?&lt;b", "?&lt;b"},                   // before a character that is escaped
      {"\xD6\"x", "?\"x", "?&quot;x"},
      {"\x80\xFF" "a", "??a", "??a"},                  // bytes that start no character
      {"\xD6\xD0\xCE\xC4", "\xD6\xD0\xCE\xC4", "\xD6\xD0\xCE\xC4"},  // whole characters stay
      {"\x87\x5C" "x", "\x87\x5C" "x", "\x87\x5C" "x"},      // 0x5C is a trail byte here
  };
  for (const auto& c : cases) {
    EXPECT_EQ(rk::EscapeHtmlLine(c.in), c.line) << c.in;
    EXPECT_EQ(rk::EscapeHtmlAttr(c.in), c.attr) << c.in;
  }
}

TEST(APIUtils, MaskIpAndIpToStr) {
  EXPECT_EQ(rk::MaskIp("192.168.0.7"), "192.168.0.***");
  EXPECT_EQ(rk::MaskIp("10.1.2.3"), "10.1.2.***");
  EXPECT_EQ(rk::MaskIp(""), "***");
  EXPECT_EQ(rk::MaskIp("host"), "***");
  // 127.0.0.1 as it lies in a packet: the first octet in the lowest byte.
  EXPECT_EQ(rk::IpToStr(0x0100007Fu), "127.0.0.1");
  EXPECT_EQ(rk::IpToStr(0xFFFFFFFFu), "255.255.255.255");
}

TEST(APIUtils, EllipsizeCutsOnCharacterBoundaries) {
  struct Case {
    std::string in;
    int max;
    std::string out;
  } cases[] = {
      {"abc", 10, "abc"},
      {"abcdefghij", 10, "abcdefg..."},         // exactly max bytes is shortened too
      {"abcdef中ij", 10, "abcdef中..."},        // lead byte at max - 4 stays whole: one byte longer
      {"abcdefg中x", 10, "abcdefg..."},
      {"abcdef", 2, "..."},
      {"", 0, "..."},
  };
  for (const auto& c : cases) EXPECT_EQ(rk::Ellipsize(c.in, c.max), c.out) << c.in << " " << c.max;
}

TEST(APIUtils, NamesAndTitles) {
  struct Case {
    int role, vip, star;
    std::string title;
  } cases[] = {
      {49, 1010, 2016, "副室主(鲜花之星)"},
      {1, 0, 0, "注册用户"},
      {0, 0, 2017, "香水之星"},
      {0, 1030, 0, "状元"},
      {255, 0, 0, "客服"},
      {0x0132, 0, 0, "室主"},   // roles compare their low byte
      {100, 1070, 0, "城主"},
      {0, 0, 0, ""},
      {30, 1050, 2023, "将军(飞机之星)"},
  };
  for (const auto& c : cases) EXPECT_EQ(rk::UserTitle(c.role, c.vip, c.star), c.title) << c.role << "/" << c.vip;

  EXPECT_EQ(rk::MicTypeName(1), "公麦");
  EXPECT_EQ(rk::MicTypeName(4), "私麦(需确认可连接麦)");
  for (int t : {0, 5, -1}) EXPECT_EQ(rk::MicTypeName(t), "不在麦") << t;
  EXPECT_EQ(rk::UserTypeName(70), "客服");
  EXPECT_EQ(rk::UserTypeName(2), "");
  EXPECT_EQ(rk::VipLevelName(2500), "代理");
  EXPECT_EQ(rk::StarTitle(2024), "");

  for (auto [role, vip, high] : {std::tuple{0, 1050, true}, {0, 1065, true}, {100, 0, true}, {200, 0, true},
                                 {50, 1040, false}, {0, 2030, false}})
    EXPECT_EQ(rk::IsHighVip(role, vip), high) << role << "/" << vip;
}

TEST(APIUtils, BrandAndPlatformNamesLeaveOtherTypesAlone) {
  std::string brand = "own", pic = "own";
  rk::BrandName(3, brand);
  rk::PlatformName(0, pic);
  EXPECT_EQ(brand, "own");
  EXPECT_EQ(pic, "own");
  rk::BrandName(2, brand);
  rk::PlatformName(2, pic);
  EXPECT_EQ(brand, "Vemora");
  EXPECT_EQ(pic, "Platform2");
  rk::PlatformName(1, pic);
  EXPECT_EQ(pic, "Platform1");
}

TEST(APIUtils, FixedFieldTextKeepsAFullFieldWholeAndStaysInBounds) {
  std::string full(1, static_cast<char>(31));
  full += std::string(31, 'n');
  EXPECT_EQ(rk::FixedFieldText(full, 31), std::string(31, 'n'));
  EXPECT_EQ(full[0], 31);  // the field is not changed

  std::string over = full;
  over[0] = static_cast<char>(200);  // a length byte above the width is the width
  EXPECT_EQ(rk::FixedFieldText(over, 31).size(), 31u);
  EXPECT_EQ(rk::FixedFieldText(std::string("\x05" "ab", 3), 31), "");  // shorter than its length byte says
  EXPECT_EQ(rk::FixedFieldText(std::string("\x02" "ab", 3), 31), "ab");  // a short field that holds its text
  EXPECT_EQ(rk::FixedFieldText(std::string("\x04" "ab\0c", 5), 31), "ab");
  EXPECT_EQ(rk::FixedFieldText("", 31), "");
  EXPECT_EQ(rk::FixedFieldText(std::string("\x00" "abc", 4), 31), "");
}

TEST(APIUtils, PickMacAddressSkipsVirtualAndEmptyAdapters) {
  using A = std::array<std::uint8_t, 6>;
  EXPECT_EQ(rk::PickMacAddress({A{0x00, 0x50, 0x56, 1, 2, 3}, A{0x10, 0x00, 0x50, 0x56, 9, 9}}), "");
  EXPECT_EQ(rk::PickMacAddress({A{0, 0, 0, 0, 0, 0}, A{0x00, 0x53, 0x45, 0, 0, 1}, A{0xAB, 0x0C, 1, 2, 3, 0xFE}}),
            "AB-0C-01-02-03-FE");
  EXPECT_EQ(rk::PickMacAddress({}), "");
}

}  // namespace

namespace {

TEST(APIUtils, OnlyWebAddressesAreOpened) {
  for (const char* ok : {"http://127.0.0.1:8080/pay.html?uid=1", "HTTPS://x/"}) EXPECT_TRUE(rk::IsOpenableUrl(ok)) << ok;
  for (const char* bad : {"", "http://", "file:///C:/Windows/notepad.exe", "C:\\Windows\\notepad.exe",
                          "javascript:alert(1)", "id:1:me", "http://x/\"a", "http://x/\r\n"})
    EXPECT_FALSE(rk::IsOpenableUrl(bad)) << bad;
}

// A 4x8 monochrome cursor mask (bottom-up, one 4-byte row per line): XOR half first, AND half last.
std::string Mask(const std::vector<unsigned char>& andRows, const std::vector<unsigned char>& xorRows) {
  std::string bits;
  for (unsigned char r : xorRows) bits += std::string(1, static_cast<char>(r)) + std::string(3, '\0');
  for (unsigned char r : andRows) bits += std::string(1, static_cast<char>(r)) + std::string(3, '\xFF');
  return bits;
}

TEST(APIUtils, CursorHeightFromMask) {
  // AND rows bottom to top: two transparent rows at the bottom, then visible pixels.
  std::string m = Mask({0xFF, 0xFF, 0x0F, 0x00}, {0, 0, 0, 0});
  // First opaque byte is at offset 8 of the 16-byte block: 7 bytes follow it -> 1 row, minus hot spot 0.
  EXPECT_EQ(rk::CursorHeightFromMask(m, 4, 8, 1, 0, 32), 1);
  EXPECT_EQ(rk::CursorHeightFromMask(m, 4, 8, 1, 1, 32), 0);
  // A fully transparent AND mask: the XOR half decides.
  std::string x = Mask({0xFF, 0xFF, 0xFF, 0xFF}, {0x00, 0x80, 0x00, 0x00});
  EXPECT_EQ(rk::CursorHeightFromMask(x, 4, 8, 1, 0, 32), 2);
  EXPECT_EQ(rk::CursorHeightFromMask(m, 4, 8, 4, 0, 32), 32);      // not a 1-bit mask
  EXPECT_EQ(rk::CursorHeightFromMask("ab", 4, 8, 1, 0, 32), 32);   // too short
  EXPECT_EQ(rk::CursorHeightFromMask(m, 0, 8, 1, 0, 32), 32);
}

}  // namespace
