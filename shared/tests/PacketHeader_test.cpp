/*
 * Writes message headers in each HeaderForm and reads them back at raw offsets, then parses a
 * standard one with ParseHeader. The same five session words go into each header; the form decides
 * which of them appear, where they stand and where the payload begins. Parsing accepts a header
 * that is cut short, as long as the magic and type are there.
 */
#include "shared/PacketHeader.h"

#include <gtest/gtest.h>

#include <array>

namespace {

using rk::HeaderForm;

// Words chosen so that every field is recognisable in the bytes.
const rk::SessionWords kWords{0x11111111u, 0x2222, 0x33333333u, 0x44444444, 0x55555555};

TEST(PacketHeader, EveryFormPlacesItsWordsAndZeroesTheRest) {
  struct Case {
    HeaderForm form;
    std::uint32_t at8, at12, at20, at24, at28;  // at12 is a u16; +14..+19 must always be zero
    std::size_t payload;
  };
  const Case cases[] = {
      {HeaderForm::Standard, 0x11111111u, 0x2222, 0x33333333u, 0x44444444u, 0, 28},
      {HeaderForm::Login, 0, 0, 0, 0x44444444u, 0, 28},
      {HeaderForm::OwnIdFirst, 0, 0, 0x44444444u, 0, 0, 24},
      {HeaderForm::OwnIdWord3, 0, 0, 0x44444444u, 0x33333333u, 0, 28},
      {HeaderForm::RoomInHeader, 0x11111111u, 0x2222, 0x44444444u, 0x55555555u, 0x33333333u, 32},
      {HeaderForm::RoomFirst, 0, 0, 0x55555555u, 0x44444444u, 0x33333333u, 32},
      {HeaderForm::Word3First, 0, 0, 0x33333333u, 0x44444444u, 0, 28},
  };
  for (const auto& c : cases) {
    std::array<std::uint8_t, 40> buf;
    // The fill shows up any byte that is not set. Words a form leaves out are expected as zero and
    // not 0xEE, and so is the word at +32, which lies at or past the start of the payload in all
    // the forms.
    buf.fill(0xEE);
    rk::PacketWriter w{std::span<std::uint8_t>(buf)};
    rk::WriteHeader(w, c.form, 0x2099, kWords);
    ASSERT_TRUE(w.ok());
    rk::PacketReader r(buf.data(), buf.size());
    const int form = static_cast<int>(c.form);
    EXPECT_EQ(r.U32(0), rk::PACKET_MAGIC) << form;
    EXPECT_EQ(r.U32(4), 0x2099u) << form;
    EXPECT_EQ(r.U32(8), c.at8) << form;
    // Read as 32 bits, little-endian, the 16-bit word is the low half, so 0x2222 also proves that
    // +14 and +15 are zero.
    EXPECT_EQ(r.U32(12), c.at12) << form;  // u16 word 2 and the zero u16 after it
    EXPECT_EQ(r.U32(16), 0u) << form;
    EXPECT_EQ(r.U32(20), c.at20) << form;
    EXPECT_EQ(r.U32(24), c.at24) << form;
    EXPECT_EQ(r.U32(28), c.at28) << form;
    EXPECT_EQ(r.U32(32), 0u) << form;
    EXPECT_EQ(rk::PayloadOffset(c.form), c.payload) << form;
  }
}

// The own id ends at +24 and the message at 26, so nothing may be written at the offsets where
// longer forms continue; one write past the end would clear ok().
TEST(PacketHeader, ShortRequestFormFitsItsMessage) {
  rk::PacketWriter w(26);  // the dice request: own id at +20, its kind at +24
  rk::WriteOwnIdFirstHeader(w, 0x208B, kWords);
  EXPECT_TRUE(w.ok());
}

// With 8 bytes the type is complete, the later fields read as 0, and present tells a missing field
// from one that is really zero. With 7 bytes the type is incomplete and there is no header at all.
TEST(PacketHeader, ParseReadsWhatIsPresent) {
  std::array<std::uint8_t, 28> full{};
  rk::PacketWriter w{std::span<std::uint8_t>(full)};
  rk::WriteStandardHeader(w, 0x2046, kWords);
  auto h = rk::ParseHeader(rk::PacketReader(full.data(), full.size()));
  ASSERT_TRUE(h);
  EXPECT_EQ(h->magic, rk::PACKET_MAGIC);
  EXPECT_EQ(h->type, 0x2046u);
  EXPECT_EQ(h->word1, 0x11111111u);
  EXPECT_EQ(h->word2, 0x2222);
  EXPECT_EQ(h->word3, 0x33333333u);
  EXPECT_EQ(h->ownId, 0x44444444u);
  EXPECT_EQ(h->present, 28u);

  auto shortOne = rk::ParseHeader(rk::PacketReader(full.data(), 8));  // an 8-byte message
  ASSERT_TRUE(shortOne);
  EXPECT_EQ(shortOne->type, 0x2046u);
  EXPECT_EQ(shortOne->word1, 0u);
  EXPECT_EQ(shortOne->present, 8u);
  EXPECT_FALSE(rk::ParseHeader(rk::PacketReader(full.data(), 7)));
}

}  // namespace
