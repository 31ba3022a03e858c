/*
 * Exercises PacketWriter and PacketReader, mostly by writing a field and reading it back, with raw
 * byte checks where a round trip would hide a shared mistake. Offsets are given by the caller, and
 * neither class keeps a position. An access outside the buffer has no effect except to clear ok(),
 * and reads then return zero or empty text, so callers can do several accesses and check once.
 */
#include "shared/PacketIO.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <string>
#include <vector>

namespace {

using rk::PacketReader;
using rk::PacketWriter;

std::vector<std::uint8_t> Bytes(std::initializer_list<int> b) {
  std::vector<std::uint8_t> v;
  for (int x : b) v.push_back(static_cast<std::uint8_t>(x));
  return v;
}

TEST(PacketReader, ReadsLittleEndianIntegersAndDoubles) {
  PacketWriter w(24);
  w.U8(0, 0xAB);
  w.U16(1, 0xBEEF);
  w.I16(3, -2);
  w.U32(5, 0x01020304);
  w.I32(9, -123456);
  w.F64(13, 36526.25);
  ASSERT_TRUE(w.ok());
  // Reading back would also succeed if both sides used the wrong byte order, so the stored bytes
  // are checked directly.
  EXPECT_EQ(w.data()[1], 0xEF);  // low byte first
  EXPECT_EQ(w.data()[5], 0x04);
  PacketReader r(w.data(), w.size());
  EXPECT_EQ(r.U8(0), 0xAB);
  EXPECT_EQ(r.U16(1), 0xBEEF);
  EXPECT_EQ(r.I16(3), -2);
  EXPECT_EQ(r.U32(5), 0x01020304u);
  EXPECT_EQ(r.I32(9), -123456);
  EXPECT_EQ(r.F64(13), 36526.25);
  EXPECT_TRUE(r.ok());
}

// Each row asks for more than the 3 bytes present. FixedText(0, 31) needs its length byte and the
// full width, 32 in all. With SIZE_MAX, offset plus 1 wraps to 0, so a check written as that sum
// would pass.
TEST(PacketReader, OutOfRangeReadsFailWithoutTouchingMemory) {
  const auto bytes = Bytes({1, 2, 3});
  struct Case { const char* what; std::function<bool(PacketReader&)> read; };
  const Case cases[] = {
      {"u32 past end", [](PacketReader& r) { return r.U32(0) == 0; }},
      {"u16 at last byte", [](PacketReader& r) { return r.U16(2) == 0; }},
      {"u8 at size", [](PacketReader& r) { return r.U8(3) == 0; }},
      {"huge offset", [](PacketReader& r) { return r.U8(SIZE_MAX) == 0; }},
      {"double", [](PacketReader& r) { return r.F64(0) == 0.0; }},
      {"fixed text field longer than message", [](PacketReader& r) { return r.FixedText(0, 31).empty(); }},
      {"zero-terminated array past end", [](PacketReader& r) { return r.ZeroTerminated(1, 3).empty(); }},
  };
  for (const auto& c : cases) {
    // A fresh reader for each row, so that a failure recorded by an earlier one cannot satisfy the
    // check.
    PacketReader r(bytes.data(), bytes.size());
    EXPECT_TRUE(c.read(r)) << c.what;
    EXPECT_FALSE(r.ok()) << c.what;
  }
  PacketReader empty(nullptr, 10);  // a null buffer reads as empty whatever the size says
  EXPECT_EQ(empty.size(), 0u);
  EXPECT_EQ(empty.U8(0), 0);
}

TEST(PacketReader, FixedTextKeepsAtMostWidthBytesAndAFullFieldWhole) {
  struct Case { std::vector<std::uint8_t> field; std::size_t width; std::string want; };
  const Case cases[] = {
      {Bytes({3, 'a', 'b', 'c', 'x'}), 4, "abc"},
      {Bytes({4, 'a', 'b', 'c', 'd'}), 4, "abcd"},          // full field kept whole
      {Bytes({200, 'a', 'b', 'c', 'd'}), 4, "abcd"},        // length above width: read up to width
      {Bytes({0, 'a', 'b', 'c', 'd'}), 4, ""},
  };
  for (const auto& c : cases) {
    PacketReader r(c.field.data(), c.field.size());
    EXPECT_EQ(r.FixedText(0, c.width), c.want);
    EXPECT_TRUE(r.ok());
  }
}

// Unlike FixedText, the field may be shorter than its width; only the characters announced must be
// there. The announced length is capped at width first: 9 with width 2 reads "hi", while 3 with
// width 255 needs 4 bytes and finds 3.
TEST(PacketReader, TextToEndNeedsOnlyLengthBytePlusItsCharacters) {
  struct Case { std::vector<std::uint8_t> msg; std::size_t width; bool ok; std::string want; };
  const Case cases[] = {
      {Bytes({2, 'h', 'i'}), 255, true, "hi"},
      {Bytes({3, 'h', 'i'}), 255, false, ""},              // announced more than present
      {Bytes({9, 'h', 'i'}), 2, true, "hi"},               // capped at width
      {Bytes({0}), 255, true, ""},
      {{}, 255, false, ""},
  };
  for (const auto& c : cases) {
    PacketReader r(c.msg.data(), c.msg.size());
    EXPECT_EQ(r.TextToEnd(0, c.width), c.want);
    EXPECT_EQ(r.ok(), c.ok);
  }
}

// For n = 0xFFFFFFFF a 32-bit sum 8 + 4 + n would wrap to 11, which is less than the 20 bytes
// present, and the check would wrongly pass.
TEST(PacketReader, LongTextCountIsCheckedWithoutWrapping) {
  struct Case { std::uint32_t n; std::size_t extra; bool ok; };
  const Case cases[] = {
      {0, 0, true}, {5, 5, true}, {5, 4, false}, {0xFFFFFFF0u, 16, false}, {0xFFFFFFFFu, 8, false},
  };
  for (const auto& c : cases) {
    std::vector<std::uint8_t> msg(8 + 4 + c.extra, 'x');
    PacketWriter w{std::span<std::uint8_t>(msg.data() + 8, 4)};
    w.U32(0, c.n);
    PacketReader r(msg.data(), msg.size());
    const std::string text = r.LongText(8);
    EXPECT_EQ(r.ok(), c.ok) << c.n;
    EXPECT_EQ(text.size(), c.ok ? c.n : 0u) << c.n;
  }
}

// The second read finds no zero in its four bytes and returns them all, without looking beyond the
// field.
TEST(PacketReader, ZeroTerminatedStopsAtFirstZeroOrWidth) {
  const auto bytes = Bytes({'a', 'b', 0, 'c', 'd', 'e', 'f'});
  PacketReader r(bytes.data(), bytes.size());
  EXPECT_EQ(r.ZeroTerminated(0, 7), "ab");
  EXPECT_EQ(r.ZeroTerminated(3, 4), "cdef");
  EXPECT_TRUE(r.ok());
}

TEST(PacketWriter, FixedTextCutsToWidthAndZeroesTheFieldOverOldBytes) {
  struct Case { std::string text; std::size_t len; };
  const Case cases[] = {
      {std::string(31, 'n'), 31},   // exact fit
      {std::string(32, 'n'), 31},   // cut to the first 31 bytes
      {"ab", 2},
      {"", 0},
  };
  for (const auto& c : cases) {
    std::array<std::uint8_t, 40> buf;
    buf.fill(0xCC);  // previous contents must not survive
    PacketWriter w{std::span<std::uint8_t>(buf)};
    w.FixedText(4, 31, c.text);
    ASSERT_TRUE(w.ok());
    // The expected array is zero outside the field too. FixedText(4, 31) covers only bytes 4 to
    // 35, yet 0xCC must also be gone from 0 to 3 and 36 to 39, so a caller's buffer cannot be used
    // to keep older content.
    std::array<std::uint8_t, 40> want{};
    want[4] = static_cast<std::uint8_t>(c.len);
    std::copy_n(c.text.begin(), c.len, want.begin() + 5);
    EXPECT_EQ(buf, want) << c.text;
  }
}

// The 31-byte limit falls inside the last character, so the GBK variant stores 30 bytes and leaves
// the last one zero, while the plain variant stores 31 and ends on half a character. A lone lead
// byte at the very end of the text is kept, as nothing is being split there.
TEST(PacketWriter, GbkSafeCutNeverSplitsADoubleByteCharacter) {
  const std::string nick = std::string(30, 'a') + "中";  // 32 bytes, the last character straddles 31
  PacketWriter w(32);
  w.FixedTextGbk(0, 31, nick);
  EXPECT_EQ(w.data()[0], 30);
  EXPECT_EQ(w.data()[31], 0);
  PacketWriter plain(32);
  plain.FixedText(0, 31, nick);  // the wire rule: first 31 bytes
  EXPECT_EQ(plain.data()[0], 31);

  struct Case { std::string in; std::size_t max; std::string want; };
  const Case cases[] = {
      {"中文", 4, "中文"}, {"中文", 3, "中"}, {"a中", 2, "a"}, {"ab", 0, ""}, {"a\x81", 2, "a\x81"},
  };
  for (const auto& c : cases) {
    PacketWriter field(1 + c.max);
    field.FixedTextGbk(0, c.max, c.in);
    PacketReader r(field.data(), field.size());
    EXPECT_EQ(r.FixedText(0, c.max), c.want) << c.max;
  }
}

TEST(PacketWriter, LongTextAndOutOfRangeWrites) {
  PacketWriter w(11);
  w.LongText(4, "hi");
  EXPECT_TRUE(w.ok());
  PacketReader r(w.data(), w.size());
  EXPECT_EQ(r.LongText(4), "hi");
  EXPECT_EQ(r.U8(10), 0);  // untouched tail stays zero

  // Writes are all or nothing: the count alone would fit at 4, but as the text does not, neither
  // is stored. The U32 at 8 would end at 12 and leaves bytes 8 and 9 zero too.
  PacketWriter small(10);
  small.LongText(4, "abc");  // 4 + 3 > 6 bytes left
  small.U32(8, 1);
  EXPECT_FALSE(small.ok());
  for (std::size_t i = 0; i < small.size(); ++i) EXPECT_EQ(small.data()[i], 0) << i;
}

// One byte of the width is reserved for the zero, so 6 leaves room for 5. "ab" plus two
// double-byte characters is 6 bytes, and cutting at 5 would split the last one, so 4 remain. The
// next text has exactly 5 and fits.
TEST(PacketWriter, ZeroTerminatedAlwaysLeavesATerminator) {
  PacketWriter w(6);
  w.ZeroTerminated(0, 6, "abcdefgh");
  PacketReader r(w.data(), w.size());
  EXPECT_EQ(r.ZeroTerminated(0, 6), "abcde");
  EXPECT_EQ(w.data()[5], 0);

  PacketWriter gbk(6);
  gbk.ZeroTerminated(0, 6, "ab中文");  // 5 bytes fit; the last character would need 6
  EXPECT_EQ(PacketReader(gbk.data(), gbk.size()).ZeroTerminated(0, 6), "ab中");
  gbk.ZeroTerminated(0, 6, "a中文");
  EXPECT_EQ(PacketReader(gbk.data(), gbk.size()).ZeroTerminated(0, 6), "a中文");
}

}  // namespace
