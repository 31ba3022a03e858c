/*
 * Checks rk::Md5 against published digests, both through the one-shot HexOf and through Update and
 * Finish. The incremental tests vary where the input is split, since the digest may depend only on
 * the bytes and not on how they were handed over.
 */
#include "shared/Md5.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Vector {
  const char* input;
  const char* hex;
};

// The RFC 1321 test suite.
const Vector kRfc1321[] = {
    {"", "d41d8cd98f00b204e9800998ecf8427e"},
    {"a", "0cc175b9c0f1b6a831c399e269772661"},
    {"abc", "900150983cd24fb0d6963f7d28e17f72"},
    {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
    {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
    {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
    {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
     "57edf4a22be3c955ac49da2e2107b67a"},
};

TEST(Md5, MatchesTheRfc1321Suite) {
  for (const auto& v : kRfc1321) EXPECT_EQ(rk::Md5::HexOf(v.input), v.hex) << '"' << v.input << '"';
}

TEST(Md5, SplitUpdatesGiveTheSameDigestAtEveryCut) {
  // Lengths around the padding edges (55, 56, 63, 64, 65) and across several blocks.
  std::string data;
  // The step 7 is odd, so the values repeat only after 256 bytes and a byte taken from the wrong
  // place changes the digest.
  for (int i = 0; i < 300; ++i) data += static_cast<char>(i * 7 + 3);
  // Padding needs one byte plus an 8-byte length: 55 + 9 = 64 fills one block exactly, while 56 +
  // 9 = 65 needs a second.
  for (std::size_t len : {55u, 56u, 63u, 64u, 65u, 127u, 128u, 300u}) {
    const std::string whole = rk::Md5::HexOf(std::string_view(data).substr(0, len));
    // Cuts at 0 and len make one of the updates empty, which must change nothing.
    for (std::size_t cut = 0; cut <= len; cut += 1) {
      rk::Md5 md5;
      md5.Update(data.data(), cut);
      md5.Update(data.data() + cut, len - cut);
      ASSERT_EQ(rk::Md5::ToHex(md5.Finish()), whole) << "length " << len << " cut " << cut;
    }
  }
}

TEST(Md5, FinishKeepsTheRunningState) {
  rk::Md5 md5;
  md5.Update("message ");
  EXPECT_EQ(rk::Md5::ToHex(md5.Finish()), rk::Md5::HexOf("message "));
  EXPECT_EQ(rk::Md5::ToHex(md5.Finish()), rk::Md5::HexOf("message "));  // twice: same answer
  md5.Update("digest");
  EXPECT_EQ(rk::Md5::ToHex(md5.Finish()), "f96b697d7cb7938d525a2f31aaf161d0");
}

TEST(Md5, MillionAs) {
  rk::Md5 md5;
  const std::string block(1000, 'a');
  // 1000 is 15 * 64 + 40, so updates begin at varying offsets within a block.
  for (int i = 0; i < 1000; ++i) md5.Update(block);
  EXPECT_EQ(rk::Md5::ToHex(md5.Finish()), "7707d6ae4e027c70eea2a935c2296f21");
}

}  // namespace
