/*
 * Checks the frame bytes and the decoder against each other and against literal headers. Frame
 * builds input with AppendFrame, the tests feed it to a FrameDecoder whole or in pieces, and Drain
 * collects what Next yields. Covered are byte order, the inclusive size cap, independence from
 * read sizes, partial frames, and the broken state with its recovery through Reset.
 */
#include "socketlink/FrameCodec.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using rk::link::AppendFrame;
using rk::link::FrameDecoder;

std::string Frame(const std::string& body) {
  std::string out;
  EXPECT_TRUE(AppendFrame(out, body));
  return out;
}

std::vector<std::string> Drain(FrameDecoder& d) {
  std::vector<std::string> out;
  std::string m;
  while (d.Next(m)) out.push_back(m);
  return out;
}

TEST(FrameCodec, HeaderIsLittleEndianLength) {
  EXPECT_EQ(Frame(""), std::string("\0\0\0\0", 4));
  EXPECT_EQ(Frame("ab"), std::string("\x02\0\0\0ab", 6));
  // 0x010203 is 66051 bytes; its three low length bytes all differ, so a swapped order would show.
  std::string big(0x010203, 'x');
  EXPECT_EQ(Frame(big).substr(0, 4), std::string("\x03\x02\x01\0", 4));

  std::string out = "keep";
  EXPECT_FALSE(AppendFrame(out, std::string(rk::link::kMaxFrameSize + 1, 'x')));
  EXPECT_EQ(out, "keep");
  EXPECT_TRUE(AppendFrame(out, std::string(rk::link::kMaxFrameSize, 'x')));
}

TEST(FrameCodec, SameMessagesWhateverTheReadSizes) {
  const std::vector<std::string> messages = {"hello", "", std::string("\0\xFF\x80z", 4), std::string(70000, 'q'), ""};
  std::string stream;
  for (const auto& m : messages) stream += Frame(m);

  // Pieces of 1, 2 and 3 bytes cut inside the 4-byte header, and 4096 cuts the 70000-byte body
  // many times. The final empty message must come out with no byte following its header.
  for (size_t piece : {size_t{1}, size_t{2}, size_t{3}, size_t{5}, size_t{4096}, stream.size()}) {
    FrameDecoder d;
    std::vector<std::string> got;
    for (size_t at = 0; at < stream.size(); at += piece) {
      ASSERT_TRUE(d.Feed(std::string_view(stream).substr(at, piece)));
      for (auto& m : Drain(d)) got.push_back(m);
    }
    EXPECT_EQ(got, messages) << "piece " << piece;
    EXPECT_EQ(d.Partial(), 0u);
  }
}

TEST(FrameCodec, HoldsBackAPartialFrame) {
  FrameDecoder d;
  std::string f = Frame("abcdef");
  // Seven bytes are the 4-byte header and "abc"; Partial counts the header although the decoder no
  // longer stores it.
  ASSERT_TRUE(d.Feed(std::string_view(f).substr(0, 7)));
  EXPECT_EQ(d.Waiting(), 0u);
  EXPECT_EQ(d.Partial(), 7u);
  ASSERT_TRUE(d.Feed(std::string_view(f).substr(7)));
  EXPECT_EQ(Drain(d), std::vector<std::string>{"abcdef"});
}

TEST(FrameCodec, OversizeLengthBreaksTheStreamForGood) {
  struct Case {
    const char* name;
    std::string header;
  } cases[] = {
      {"cap + 1", std::string("\x01\x00\x10\x00", 4)},
      {"all ones", std::string("\xFF\xFF\xFF\xFF", 4)},
      {"high bit", std::string("\x00\x00\x00\x80", 4)},
  };
  // With the cap at 0x100000, the first header reads 0x100001, the smallest refused length. The
  // last reads 0x80000000, which would pass as negative in a signed 32-bit comparison.
  for (const auto& c : cases) {
    FrameDecoder d;
    std::string stream = Frame("before") + c.header + Frame("after");
    EXPECT_FALSE(d.Feed(stream)) << c.name;
    EXPECT_TRUE(d.Broken());
    EXPECT_EQ(Drain(d), std::vector<std::string>{"before"}) << c.name;  // what came first still counts
    EXPECT_FALSE(d.Feed(Frame("later")));
    EXPECT_EQ(d.Waiting(), 0u);
    d.Reset();
    EXPECT_TRUE(d.Feed(Frame("fresh")));
    EXPECT_EQ(Drain(d), std::vector<std::string>{"fresh"});
  }
  FrameDecoder small(3);
  EXPECT_TRUE(small.Feed(Frame("abc")));
  // Frame encodes under the default cap, so only the decoder's own cap of 3 refuses these four
  // bytes.
  EXPECT_FALSE(small.Feed(Frame("abcd")));
}

}  // namespace
