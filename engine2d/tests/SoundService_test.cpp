/*
 * Drives the sound service with fake players that really run on threads. A play call takes an idle
 * player or makes a new one and returns its index in the pool; the fake then asks for data through
 * its sink, the service answers with Push, and the fake notes bytes and block sizes. Tests with a
 * finite stream or a small limit wait for the thread and compare the notes, while those with a
 * huge limit keep looping players busy until they are stopped.
 */
#include "engine2d/SoundService.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <thread>

namespace rk::e2d {
namespace {

// A player that asks for data from its own thread until the stream ends, the block limit is
// reached or Stop is called; Stop joins the thread, so no request follows it.
class FakePlayer : public ISoundPlayer {
 public:
  explicit FakePlayer(std::size_t limit) : limit_(limit) {}
  ~FakePlayer() override { Stop(); }

  int FileFormat(const std::string& path) override { return kFmtWav; }
  bool OpenStream(const void* data, std::size_t size, int format) override {
    std::lock_guard<std::mutex> lock(m_);
    format_ = format;
    bytes_.clear();
    blocks_.clear();
    // Null data opens a stream that has already ended, so Run leaves on its first check and no
    // block is noted.
    ended_ = !data;
    if (data) Append(data, size);
    return openOk;
  }
  void Push(const void* data, std::size_t size) override {
    std::lock_guard<std::mutex> lock(m_);
    if (!data) {
      ended_ = true;
      return;
    }
    Append(data, size);
  }
  bool Play() override {
    // Joins a thread left from an earlier run; assigning to a joinable std::thread would end the
    // program.
    Stop();
    // Set before the thread starts, because Run clears it on finishing. Set afterwards, it could
    // overwrite that and leave a finished player looking busy.
    playing_ = true;
    stop_ = false;
    thread_ = std::thread([this] { Run(); });
    return true;
  }
  void Stop() override {
    stop_ = true;
    // Must not be reached with m_ held, which Run needs to get to its check, nor from the player's
    // own thread, which cannot join itself.
    if (thread_.joinable()) thread_.join();
    playing_ = false;
  }
  void SetVolume(int l, int r) override { volume = l; }
  bool IsPlaying() override { return playing_; }
  void SetCallback(IPlayerSink* sink, std::uint32_t mask) override {
    std::lock_guard<std::mutex> lock(m_);
    sink_ = sink;
  }

  std::vector<std::size_t> Blocks() {
    std::lock_guard<std::mutex> lock(m_);
    return blocks_;
  }
  std::vector<std::uint8_t> Bytes() {
    std::lock_guard<std::mutex> lock(m_);
    return bytes_;
  }
  // Polls for about 5 seconds, then joins, so the notes are complete on return. The stream must
  // end by itself or reach the limit, or the join would block.
  void WaitIdle() {
    for (int i = 0; i < 5000 && playing_; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (thread_.joinable()) thread_.join();
  }
  int format() const { return format_; }
  std::atomic<int> volume{-1};
  bool openOk = true;
  std::atomic<int> requestsAfterStop{0};

 private:
  void Append(const void* data, std::size_t size) {
    const auto* p = static_cast<const std::uint8_t*>(data);
    bytes_.insert(bytes_.end(), p, p + size);
    blocks_.push_back(size);
  }
  void Run() {
    for (;;) {
      IPlayerSink* sink;
      {
        // Released before the sink is called: the answer comes back as Push, which locks the same
        // non-recursive mutex and would deadlock.
        std::lock_guard<std::mutex> lock(m_);
        // The opening block counts towards the limit, so a limit of 5 means one block from
        // OpenStream and four from Push.
        if (stop_ || ended_ || blocks_.size() >= limit_) break;
        sink = sink_;
      }
      if (!sink) break;
      sink->OnPlayerMessage(0x1);  // other messages are ignored
      sink->OnPlayerMessage(kNeedDataMessage);
    }
    playing_ = false;
  }
  std::mutex m_;
  std::thread thread_;
  std::atomic<bool> playing_{false}, stop_{false};
  bool ended_ = false;
  IPlayerSink* sink_ = nullptr;
  std::size_t limit_;
  std::vector<std::uint8_t> bytes_;
  std::vector<std::size_t> blocks_;
  int format_ = -1;
};

struct Factory : ISoundPlayerFactory {
  // Plain pointers to players owned by the service; they dangle once it is destroyed.
  std::vector<FakePlayer*> made;
  std::size_t limit = 1000;
  bool fail = false;
  std::unique_ptr<ISoundPlayer> CreatePlayer() override {
    if (fail) return nullptr;
    // The limit is copied here, so a test must set it before the play call that makes the player.
    auto p = std::make_unique<FakePlayer>(limit);
    made.push_back(p.get());
    return p;
  }
};

std::vector<std::uint8_t> Pattern(std::size_t n) {
  std::vector<std::uint8_t> v(n);
  for (std::size_t i = 0; i < n; ++i) v[i] = static_cast<std::uint8_t>(i * 7 + 1);
  return v;
}

TEST(SoundService, BlockSizesOfResourceData) {
  // A block holds at most 0x4000 bytes. An exact multiple such as 0x8000 gives two full blocks and
  // no empty third.
  struct Case { std::size_t size; std::vector<std::size_t> blocks; } cases[] = {
      {0, {}}, {1, {1}}, {0x4000, {0x4000}}, {0x4001, {0x4000, 1}}, {0x8000, {0x4000, 0x4000}}};
  for (const Case& c : cases) {
    Factory f;
    SoundService s(f);
    const auto data = Pattern(c.size);
    EXPECT_EQ(s.PlayMemory(c.size ? data.data() : nullptr, c.size, 0, false), 0) << c.size;
    f.made[0]->WaitIdle();
    EXPECT_EQ(f.made[0]->Blocks(), c.blocks) << c.size;
    EXPECT_EQ(f.made[0]->Bytes(), data);
    EXPECT_EQ(f.made[0]->format(), kFmtWav);
  }
}

TEST(SoundService, LoopsRestartAtTheFirstByte) {
  Factory f;
  f.limit = 5;
  SoundService s(f);
  const auto data = Pattern(0x4001);
  ASSERT_EQ(s.PlayMemory(data.data(), data.size(), 1, true), 0);
  f.made[0]->WaitIdle();
  EXPECT_THAT(f.made[0]->Blocks(), ::testing::ElementsAre(0x4000, 1, 0x4000, 1, 0x4000));
  EXPECT_EQ(f.made[0]->format(), kFmtMp3);
  const auto bytes = f.made[0]->Bytes();
  EXPECT_TRUE(std::equal(data.begin(), data.end(), bytes.begin() + data.size()));

  // A looped file restarts too.
  const auto path = (std::filesystem::temp_directory_path() / "rk_sound_loop.bin").string();
  std::FILE* fp = std::fopen(path.c_str(), "wb");
  ASSERT_TRUE(fp);
  std::fwrite(data.data(), 1, 3, fp);
  std::fclose(fp);
  ASSERT_EQ(s.PlayFile(path, true), 0);  // the first player has finished: reused
  f.made[0]->WaitIdle();
  EXPECT_THAT(f.made[0]->Blocks(), ::testing::ElementsAre(3, 3, 3, 3, 3));
  ASSERT_EQ(s.PlayMemory(data.data(), 1, 0, false), 0);  // the next source closes the file
  std::error_code ec;
  // On Windows a file that is still open usually cannot be removed, so success here shows that it
  // was closed.
  EXPECT_TRUE(std::filesystem::remove(path, ec)) << ec.message();
}

TEST(SoundService, PoolGrowsOnlyWhenEveryPlayerIsBusy) {
  Factory f;
  f.limit = 1u << 30;  // plays until stopped
  const auto data = Pattern(10);  // outlives the players that read it
  SoundService s(f);
  EXPECT_EQ(s.PlayMemory(data.data(), 10, 0, true), 0);
  EXPECT_EQ(s.PlayMemory(data.data(), 10, 0, true), 1);
  EXPECT_EQ(s.PlayMemory(data.data(), 10, 0, true), 2);
  s.StopOne(0);
  EXPECT_EQ(s.PlayMemory(data.data(), 10, 0, true), 0);
  EXPECT_EQ(s.PoolSize(), 3u);
  s.StopOne(-1);
  s.StopOne(3);
  // -1 does not mean all players, and 3 lies just past the pool; neither call stops player 1.
  EXPECT_TRUE(f.made[1]->IsPlaying());
  EXPECT_EQ(s.PlayMemory(data.data(), 10, 3, false), -1);  // format 3 is refused before a player is taken
  EXPECT_EQ(s.PoolSize(), 3u);
  s.StopAll();
  for (FakePlayer* p : f.made) EXPECT_FALSE(p->IsPlaying());
}

TEST(SoundService, FailuresGiveMinusOne) {
  Factory f;
  f.fail = true;
  SoundService s(f);
  EXPECT_EQ(s.PlayMemory("abc", 3, 0, false), -1);
  f.fail = false;
  EXPECT_EQ(s.PlayMemory("abc", 3, 0, false), 0);  // the slot stayed in the pool
  f.made[0]->WaitIdle();
  f.made[0]->openOk = false;
  EXPECT_EQ(s.PlayMemory(nullptr, 0, 0, false), -1);
  EXPECT_EQ(s.PlayFile("/nonexistent/file.wav", false), -1);
}

TEST(SoundService, SilenceAppliesToPlayersMadeLater) {
  Factory f;
  f.limit = 1u << 30;
  const auto data = Pattern(10);
  SoundService s(f);
  s.KeepAllSilent(true);
  ASSERT_EQ(s.PlayMemory(data.data(), 10, 0, true), 0);
  ASSERT_EQ(s.PlayMemory(data.data(), 10, 0, true), 1);
  // The fake's volume starts at -1, so 0 proves that the service set it on a player made after the
  // silence began.
  EXPECT_EQ(f.made[0]->volume, 0);
  EXPECT_EQ(f.made[1]->volume, 0);
  s.KeepAllSilent(false);
  EXPECT_EQ(f.made[0]->volume, 100);
  EXPECT_EQ(f.made[1]->volume, 100);
}

TEST(SoundService, CallbacksDuringStopAndSilence) {
  Factory f;
  f.limit = 1u << 30;
  const auto data = Pattern(0x4001);
  {
    SoundService s(f);
    for (int i = 0; i < 3; ++i) ASSERT_EQ(s.PlayMemory(data.data(), data.size(), 2, true), i);
    // Switches the volume while three threads ask for data. The last round, i = 199, is odd, so
    // silence ends up off.
    for (int i = 0; i < 200; ++i) s.KeepAllSilent(i % 2 == 0);
    s.StopOne(1);
    const auto after = f.made[1]->Blocks().size();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(f.made[1]->Blocks().size(), after);  // nothing after Stop returned
    ASSERT_EQ(s.PlayMemory(data.data(), data.size(), 2, true), 1);  // a new source on a live pool
    s.StopAll();
  }  // destruction with players that were asked for data all along
  // The check is that stopping and destroying busy players returns at all.
  SUCCEED();
}

}  // namespace
}  // namespace rk::e2d
