/*
 * Checks the stream encoder and StreamDecoder against each other in memory, with no socket.
 * Session encodes one message of each kind, the bytes are fed in pieces of several sizes, and a
 * Recorder keeps what the decoder reports. Raw builds by hand the messages that break the rules,
 * and after one of those the decoder has to stay broken. A decoder carries unfinished input from
 * one Feed to the next, so each run starts with a fresh decoder and Recorder.
 */
#include <gtest/gtest.h>

#include "avcontrol/StreamCodec.h"
#include "avcontrol/TestPattern.h"

namespace rk::av {
namespace {

// Logs calls as text in arrival order, so one vector comparison checks order, count and arguments.
// Pixels and samples are copied, which lets the tests compare them after Feed has returned; a
// later message overwrites them.
struct Recorder : IStreamSink {
  std::vector<std::string> seen;
  std::vector<std::uint8_t> lastPicture;
  std::vector<std::int16_t> lastSamples;
  void OnHello(std::uint8_t v) override { seen.push_back("hello " + std::to_string(v)); }
  void OnVideo(std::uint32_t n, int w, int h, const std::uint8_t* p) override {
    seen.push_back("video " + std::to_string(n) + " " + std::to_string(w) + "x" + std::to_string(h));
    // Four bytes per pixel; widening w first makes the whole product std::size_t.
    lastPicture.assign(p, p + std::size_t(w) * h * 4);
  }
  void OnAudio(std::uint32_t b, const std::int16_t* s, std::size_t c) override {
    seen.push_back("audio " + std::to_string(b) + " " + std::to_string(c));
    lastSamples.assign(s, s + c);
  }
};

std::vector<std::uint8_t> Session() {
  std::vector<std::uint8_t> bytes;
  EncodeHello(bytes);
  const auto pic = MakePattern(6000, 4);
  EXPECT_TRUE(EncodeVideo(4, kPictureWidth, kPictureHeight, pic.data(), bytes));
  // Both ends of the 16-bit range and zero show up a lost sign or swapped bytes.
  const std::int16_t samples[3] = {-32768, 0, 32767};
  EXPECT_TRUE(EncodeAudio(9, samples, 3, bytes));
  return bytes;
}

TEST(StreamCodec, RoundTripsWholeAndInEveryChunking) {
  const auto bytes = Session();
  // Size 1 cuts every field, 4 ends the first piece after the length prefix, and 13 is a whole
  // video header: 4 length, 1 kind, 4 number, 2 width, 2 height.
  for (std::size_t chunk : {bytes.size(), std::size_t(1), std::size_t(3), std::size_t(4), std::size_t(13), std::size_t(4096)}) {
    StreamDecoder d;
    Recorder r;
    for (std::size_t at = 0; at < bytes.size(); at += chunk)
      ASSERT_TRUE(d.Feed(bytes.data() + at, std::min(chunk, bytes.size() - at), r)) << d.Error();
    ASSERT_EQ(r.seen, (std::vector<std::string>{"hello 1", "video 4 320x240", "audio 9 3"})) << chunk;
    EXPECT_EQ(r.lastPicture, MakePattern(6000, 4));
    EXPECT_EQ(r.lastSamples, (std::vector<std::int16_t>{-32768, 0, 32767}));
  }
}

TEST(StreamCodec, EncoderRefusesWhatTheLimitsForbid) {
  std::vector<std::uint8_t> out, px(641 * 4);
  EXPECT_FALSE(EncodeVideo(0, 641, 1, px.data(), out));
  EXPECT_FALSE(EncodeVideo(0, 0, 1, px.data(), out));
  // 640 x 480 x 4 is 1,228,800 bytes against a limit of 1,048,576, so the body size alone refuses
  // a picture whose sides are allowed.
  std::vector<std::uint8_t> big(640 * 480 * 4);
  EXPECT_FALSE(EncodeVideo(0, 640, 480, big.data(), out)) << "over 1 MiB";
  std::vector<std::int16_t> s(8001);
  EXPECT_FALSE(EncodeAudio(0, s.data(), 8001, out));
  EXPECT_FALSE(EncodeAudio(0, s.data(), 0, out));
  // A refused call appends nothing, so a caller can go on using the same buffer.
  EXPECT_TRUE(out.empty());
  EXPECT_TRUE(EncodeAudio(0, s.data(), 8000, out));
}

// The length is passed apart from the body so that it can lie. It goes out low byte first and
// counts the kind and body but not itself: Raw(6, 1, {'R', 'K', 'A', 'V', 1}) starts 6, 0, 0, 0,
// 1.
std::vector<std::uint8_t> Raw(std::uint32_t length, std::uint8_t kind, std::vector<std::uint8_t> body) {
  body.insert(body.begin(), {std::uint8_t(length), std::uint8_t(length >> 8), std::uint8_t(length >> 16),
                             std::uint8_t(length >> 24), kind});
  return body;
}

TEST(StreamCodec, AHostilePeerBreaksTheStreamAtTheFirstWrongByte) {
  std::vector<std::uint8_t> hello;
  EncodeHello(hello);
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
    bool withHello;
  };
  // Sizes are low byte first: 0x81, 2 is a width of 641, and 0x41, 0x1F is 8001 samples. Several
  // cases stop after the header, so the decoder must refuse on the header and not wait for a body.
  const std::vector<Case> cases = {
      {"zero length", {0, 0, 0, 0}, false},
      {"endless body", {0xFF, 0xFF, 0xFF, 0x7F, 2}, true},
      {"just over 1 MiB", Raw((1u << 20) + 1, 2, {}), true},
      {"video before hello", Raw(9 + 4, 2, {0, 0, 0, 0, 1, 0, 1, 0, 1, 2, 3, 4}), false},
      {"second hello", hello, true},
      {"wrong magic", Raw(6, 1, {'R', 'K', 'A', 'X', 1}), false},
      {"version 2", Raw(6, 1, {'R', 'K', 'A', 'V', 2}), false},
      {"unknown kind", Raw(1, 7, {}), true},
      {"picture too wide", Raw(9, 2, {0, 0, 0, 0, 0x81, 2, 1, 0}), true},
      {"picture of zero height", Raw(9, 2, {0, 0, 0, 0, 1, 0, 0, 0}), true},
      {"video body of the wrong size", Raw(9 + 3, 2, {0, 0, 0, 0, 1, 0, 1, 0, 1, 2, 3}), true},
      {"audio of 8001 samples", Raw(7, 3, {0, 0, 0, 0, 0x41, 0x1F}), true},
      {"audio body too short", Raw(7 + 2, 3, {0, 0, 0, 0, 2, 0, 1, 1}), true},
      {"audio header cut", Raw(3, 3, {0, 0}), true},
  };
  for (const auto& c : cases) {
    std::vector<std::uint8_t> bytes = c.withHello ? hello : std::vector<std::uint8_t>{};
    bytes.insert(bytes.end(), c.bytes.begin(), c.bytes.end());
    for (std::size_t chunk : {bytes.size(), std::size_t(1)}) {
      StreamDecoder d;
      Recorder r;
      bool ok = true;
      for (std::size_t at = 0; at < bytes.size() && ok; at += chunk)
        ok = d.Feed(bytes.data() + at, std::min(chunk, bytes.size() - at), r);
      EXPECT_FALSE(ok) << c.name << " chunk " << chunk;
      EXPECT_TRUE(d.Broken()) << c.name;
      EXPECT_FALSE(d.Error().empty());
      std::vector<std::uint8_t> more;
      EncodeHello(more);
      // Even a well-formed hello is refused now, since message boundaries are lost after a fault.
      EXPECT_FALSE(d.Feed(more.data(), more.size(), r)) << "a broken stream takes nothing";
      // Only the leading valid hello may have been reported; the faulty message must not reach the
      // sink.
      EXPECT_LE(r.seen.size(), 1u) << c.name;
    }
  }
}

}  // namespace
}  // namespace rk::av
