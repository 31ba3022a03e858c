/*
 * Pins down the bytes of the hall login exchange and how its replies are read. Requests are built
 * by the code under test and then checked as hex or field by field at fixed offsets. Replies go
 * the other way: LoginReplyBytes writes a packet, ParseLoginReply reads it, and OrderRoomServers
 * turns its entries into a list of servers to try. Numbers are little-endian, and a text field is
 * one length byte followed by its fixed width. Short or malformed input must be refused or
 * clamped, and several tests capture the log to check that it is reported.
 */
#include "client/HallProtocol.h"

#include <gtest/gtest.h>

#include "shared/Md5.h"
#include "shared/PacketIO.h"
#include "tests/support/LogCapture.h"

namespace {

using namespace rk::hall;

std::string Hex(std::string_view bytes) {
  static const char d[] = "0123456789ABCDEF";
  std::string out;
  // The byte must be unsigned: with a signed char, 0xC0 >> 4 would be negative and index before
  // the table.
  for (unsigned char b : bytes) {
    out += d[b >> 4];
    out += d[b & 15];
  }
  return out;
}

std::uint32_t U32(const std::string& m, std::size_t at) { return rk::PacketReader(m).U32(at); }
std::uint16_t U16(const std::string& m, std::size_t at) { return rk::PacketReader(m).U16(at); }
std::string Text(const std::string& m, std::size_t at, std::size_t width) {
  return rk::PacketReader(m).FixedText(at, width);
}

TEST(HallProtocol, AccountsAreNumbersOnlyWhenPlainDigitsWithin32Bits) {
  // 2147483647 is the last value taken as a number; one more becomes a name with id 0. The name is
  // the trimmed text either way, so "007" gives id 7 but keeps its zeros.
  struct Case {
    const char* text;
    bool byName;
    std::int32_t id;
    const char* name;
  } cases[] = {
      {"12345", false, 12345, "12345"},
      {" alice ", true, 0, "alice"},
      {"\t007\r\n", false, 7, "007"},
      {"2147483647", false, 2147483647, "2147483647"},
      {"2147483648", true, 0, "2147483648"},
      {"-5", true, 0, "-5"},
      {"+5", true, 0, "+5"},
      {"1 2", true, 0, "1 2"},
      {"１２", true, 0, "１２"},  // full-width digits are not ASCII
      {"", true, 0, ""},
  };
  for (const auto& c : cases) {
    const Account a = ParseAccount(c.text);
    EXPECT_EQ(a.byName, c.byName) << c.text;
    EXPECT_EQ(a.userId, c.id) << c.text;
    EXPECT_EQ(a.name, c.name) << c.text;
  }
}

TEST(HallProtocol, VersionCheckBytes) {
  std::uint32_t address = 0;
  ASSERT_TRUE(ParseDottedIpv4("192.168.1.2", address));
  // Port 7400 is 0x1CE8 and goes out as E81C, and 12345 is 0x3039 and goes out as 39300000. The
  // address keeps its dotted order, C0 A8 01 02.
  EXPECT_EQ(Hex(BuildVersionCheck(address, 7400, "12345")),
            "18200000" "19200000" "C0A80102" "E81C" "39300000");
  // Hex position 28 is byte 14, where the user id starts; an account given by name sends 0 there.
  EXPECT_EQ(Hex(BuildVersionCheck(address, 7400, " alice ")).substr(28), "00000000");
  // Just four parts from 0 to 255 are accepted, with no spaces around them.
  for (const char* bad : {"192.168.1", "192.168.1.256", "1.2.3.4.5", "a.b.c.d", "1..2.3", " 1.2.3.4", "1.2.3.4 ", ""})
    EXPECT_FALSE(ParseDottedIpv4(bad, address)) << bad;
}

TEST(HallProtocol, HallLoginBytes) {
  LoginRequest r;
  r.account = "12345";
  r.password = "secret";
  r.macText = "00-11-22-33-44-55";
  r.tick = 0xA1B2C3D4;
  const std::string m = BuildHallLogin(r);
  // The last text starts at 134 and takes 1 + 18 bytes, which ends the message at 153.
  ASSERT_EQ(m.size(), 153u);
  EXPECT_EQ(Hex(m.substr(0, 24)), "18200000" "25200000" + std::string(32, '0'));
  EXPECT_EQ(U16(m, 24), 0);
  EXPECT_EQ(U32(m, 26), 12345u);
  EXPECT_EQ(Hex(m.substr(30, 32)), std::string(64, '0'));  // no name for a numeric account
  EXPECT_EQ(U32(m, 62), 0xA1B2C3D4u);
  // The password is sent in two fields of width 33: its MD5 as hex at 66 and the text itself at
  // 100.
  EXPECT_EQ(Text(m, 66, 33), rk::Md5::HexOf("secret"));
  EXPECT_EQ(Text(m, 100, 33), "secret");
  EXPECT_EQ(Text(m, 134, 18), "00-11-22-33-44-55");

  r.account = " alice ";
  // For a named account the flag at 24 turns to 1, the id is 0 and the trimmed name fills the
  // field at 30.
  const std::string byName = BuildHallLogin(r);
  EXPECT_EQ(U16(byName, 24), 1);
  EXPECT_EQ(U32(byName, 26), 0u);
  EXPECT_EQ(Text(byName, 30, 31), "alice");
}

TEST(HallProtocol, HallLoginCutsKeepCharactersWhole) {
  LoginRequest r;
  r.account = std::string(30, 'a') + "中文";  // 34 bytes: 中 would straddle byte 31
  r.password = std::string(40, 'p');
  r.macText = std::string(25, 'm');
  const std::string m = BuildHallLogin(r);
  EXPECT_EQ(Text(m, 30, 31), std::string(30, 'a'));
  EXPECT_EQ(Text(m, 100, 33), std::string(33, 'p'));
  EXPECT_EQ(Text(m, 66, 33), rk::Md5::HexOf(std::string(40, 'p')));  // digest of the whole password
  // Overlong text is cut to its field, so the offsets and the total size stay the same.
  EXPECT_EQ(Text(m, 134, 18), std::string(18, 'm'));
  EXPECT_EQ(m.size(), 153u);
}

// Entry i starts at 228 + i * 21, one length byte and 20 characters, so entry 2 is at 270. Twenty
// entries end at 648; a caller must not pass more.
std::string LoginReplyBytes(std::uint16_t preferred, const std::vector<std::string>& entries,
                            std::string_view error = {}) {
  rk::PacketWriter w(kLoginReplySize);
  w.U32(0, kPacketMagic);
  w.U32(4, MSG_HALL_LOGIN_REPLY);
  w.I32(20, 777);
  w.FixedText(24, 151, error);
  w.FixedText(176, 31, "昵称");
  w.I16(208, 14);
  w.U32(212, 500);
  w.U32(216, 1000);
  w.U16(220, 3);
  w.U16(222, 1050);
  w.U16(224, 2);
  w.U16(226, preferred);
  for (std::size_t i = 0; i < entries.size(); ++i) w.FixedText(228 + i * 21, 20, entries[i]);
  return std::string(reinterpret_cast<const char*>(w.data()), w.size());
}

std::uint32_t Ip(const char* text) {
  std::uint32_t a = 0;
  // EXPECT is used since gtest's ASSERT macros can only stand in functions returning void.
  EXPECT_TRUE(ParseDottedIpv4(text, a));
  return a;
}

TEST(HallProtocol, LoginReplyFieldsAndRoomServerOrder) {
  // Four entries are usable. The others fail on a blank text, a port that is no number, 0 or above
  // 65535, a host that doesn't resolve, a missing port or a missing host. Spaces around host and
  // port are dropped, as the last entry shows.
  const std::string m = LoginReplyBytes(8000, {"10.0.0.1,9000", "10.0.0.2,8000", "", "  ", "hostc,8000",
                                               "10.0.0.4,80x", "10.0.0.5,0", "10.0.0.6,65536", "nohost,8000",
                                               "10.0.0.7", ",8000", " 10.0.0.8 , 7000 "});
  LoginReply reply;
  ASSERT_TRUE(ParseLoginReply(m, reply));
  EXPECT_FALSE(reply.refused);
  EXPECT_EQ(reply.userId, 777);
  EXPECT_EQ(reply.nick, "昵称");
  EXPECT_EQ(reply.face, 14);
  EXPECT_EQ(reply.points, 500u);
  EXPECT_EQ(reply.gold, 1000u);
  EXPECT_EQ(reply.role, 3);
  EXPECT_EQ(reply.vipLevel, 1050);
  EXPECT_EQ(reply.starCode, 2);
  // All twenty slots are returned, including the unused ones; sorting out the blanks is left to
  // OrderRoomServers.
  ASSERT_EQ(reply.entries.size(), 20u);

  rk::test::LogCapture log;
  // An address of 0 tells the caller that the name did not resolve.
  const Resolver resolve = [](const std::string& host) -> std::uint32_t { return host == "hostc" ? Ip("10.0.0.3") : 0; };
  // An entry on the preferred port 8000 goes to the front, any other to the back: .1, then .2 .1,
  // then .3 .2 .1, then .3 .2 .1 .8.
  const auto list = OrderRoomServers(reply.entries, reply.preferredPort, resolve);
  ASSERT_EQ(list.size(), 4u);
  EXPECT_EQ(list[0].address, Ip("10.0.0.3"));  // C, B, A: preferred ones in front, reversed
  EXPECT_EQ(list[1].address, Ip("10.0.0.2"));
  EXPECT_EQ(list[2].address, Ip("10.0.0.1"));
  EXPECT_EQ(list[2].port, 9000);
  EXPECT_EQ(list[3].address, Ip("10.0.0.8"));
  EXPECT_EQ(list[3].port, 7000);
  EXPECT_TRUE(log.Contains("10.0.0.4,80x"));
  EXPECT_TRUE(log.Contains("nohost,8000"));
}

TEST(HallProtocol, ShortRepliesAreIgnoredAndLogged) {
  rk::test::LogCapture log;
  // The type occupies bytes 4 to 7, so seven bytes are too few to hold it and the result is 0.
  EXPECT_EQ(MessageType(std::string(7, '\0')), 0u);
  VersionReply v;
  EXPECT_FALSE(ParseVersionReply(std::string(29, '\0'), v));
  LoginReply l;
  std::string reply = LoginReplyBytes(0, {});
  EXPECT_FALSE(ParseLoginReply(reply.substr(0, 647), l));
  EXPECT_EQ(log.Lines().size(), 3u);

  rk::PacketWriter w(30);
  w.U32(4, MSG_VERSION_REPLY);
  w.U32(18, 0x11223344);
  // The required version fills bytes 26 to 29, which is why the 29-byte reply above is short by
  // one.
  w.U32(26, 0x04000001);
  const std::string vm(reinterpret_cast<const char*>(w.data()), w.size());
  EXPECT_EQ(MessageType(vm), MSG_VERSION_REPLY);
  ASSERT_TRUE(ParseVersionReply(vm, v));
  EXPECT_EQ(v.replyValue, 0x11223344u);
  EXPECT_EQ(v.requiredVersion, 0x04000001u);
}

TEST(HallProtocol, OversizeLengthBytesAreClamped) {
  std::string m = LoginReplyBytes(0, {"10.0.0.1,9000"}, "refused");
  m[24] = static_cast<char>(0xFF);   // error text: 151 bytes at most
  m[176] = static_cast<char>(200);   // nick: 31 bytes at most
  m[228] = static_cast<char>(0xFF);  // first entry: 20 bytes at most
  LoginReply r;
  ASSERT_TRUE(ParseLoginReply(m, r));
  // A non-empty error text is what marks a reply as refused.
  EXPECT_TRUE(r.refused);
  EXPECT_EQ(r.error.size(), 151u);
  // The clamped length takes in the rest of the field after the seven written characters, so only
  // the start is compared.
  EXPECT_EQ(r.error.substr(0, 7), "refused");
  EXPECT_EQ(r.nick.size(), 31u);
  EXPECT_EQ(r.entries[0].size(), 20u);
}

TEST(HallProtocol, PackVersion) {
  struct Case {
    const char* text;
    std::uint32_t packed;
  } cases[] = {
      {"4.0.0.1", 0x04000001}, {"255.255.255.255", 0xFFFFFFFF}, {"0.0.0.0", 0}, {"1.2.3.004", 0x01020304},
      {"4.0.0", 0},            {"4.0.0.1.5", 0},                {"4.0.0.256", 0}, {"4.0.-1.1", 0},
      {"4. 0.0.1", 0},         {"a.b.c.d", 0},                  {"", 0},        {"4..0.1", 0},
  };
  for (const auto& c : cases) {
    rk::test::LogCapture log;
    EXPECT_EQ(PackVersion(c.text), c.packed) << c.text;
    const bool good = std::string(c.text) == "0.0.0.0" || c.packed != 0;
    if (good) {
      EXPECT_TRUE(log.Lines().empty()) << c.text;
    } else {
      // A failure logs two lines, first the text as given and then the message.
      EXPECT_EQ(log.Lines(), (std::vector<std::string>{c.text, "版本号得到错误"})) << c.text;
    }
  }
}

}  // namespace
