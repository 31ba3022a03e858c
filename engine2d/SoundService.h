// The sound service: a growing pool of players, each fed from a file or from resource bytes in
// blocks of 0x4000 bytes through a pushed stream, optionally looping; a silent switch mutes all.
// The player library is a seam (ISoundPlayer): it asks for data from its own thread, and promises
// that no request runs after Stop returns or once it stopped by itself.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace rk::e2d {

inline constexpr std::size_t kSoundBlockSize = 0x4000;
inline constexpr std::uint32_t kNeedDataMessage = 0x800000;

// Player format codes: 0 unknown, 1 MP3, 2 OGG Vorbis, 3 WAV.
enum PlayerFormat : int { kFmtUnknown = 0, kFmtMp3 = 1, kFmtOgg = 2, kFmtWav = 3 };
// Resource formats 0, 1, 2 are WAV, MP3, OGG (player codes 3, 1, 2); anything else -1.
int PlayerFormatOfResource(int soundFormat);

class IPlayerSink {
 public:
  virtual ~IPlayerSink() = default;
  // Called on the player's thread; returns 0.
  virtual int OnPlayerMessage(std::uint32_t msg) = 0;
};

class ISoundPlayer {
 public:
  virtual ~ISoundPlayer() = default;
  virtual int FileFormat(const std::string& path) = 0;
  // A buffered dynamic stream with a first block (null, 0 allowed); true on success.
  virtual bool OpenStream(const void* data, std::size_t size, int format) = 0;
  // (null, 0) ends the stream.
  virtual void Push(const void* data, std::size_t size) = 0;
  virtual bool Play() = 0;
  virtual void Stop() = 0;
  virtual void SetVolume(int left, int right) = 0;
  virtual bool IsPlaying() = 0;
  virtual void SetCallback(IPlayerSink* sink, std::uint32_t mask) = 0;
};

class ISoundPlayerFactory {
 public:
  virtual ~ISoundPlayerFactory() = default;
  virtual std::unique_ptr<ISoundPlayer> CreatePlayer() = 0;  // null on failure
};

class BlockContainer {
 public:
  virtual ~BlockContainer() = default;
  virtual void Rewind() = 0;
  // Null and size 0 when the data is exhausted.
  virtual const void* NextBlock(std::size_t& size) = 0;
};

class FileBlockContainer : public BlockContainer {
 public:
  FileBlockContainer(const std::string& path, std::size_t blockSize);
  ~FileBlockContainer() override;
  FileBlockContainer(const FileBlockContainer&) = delete;
  FileBlockContainer& operator=(const FileBlockContainer&) = delete;
  void Rewind() override;
  const void* NextBlock(std::size_t& size) override;

 private:
  std::FILE* file_;
  std::vector<std::uint8_t> buffer_;
};

// Bytes used in place (a locked resource).
class MemoryBlockContainer : public BlockContainer {
 public:
  MemoryBlockContainer(const void* data, std::size_t size, std::size_t blockSize)
      : data_(static_cast<const std::uint8_t*>(data)), size_(data ? size : 0), block_(blockSize) {}
  void Rewind() override { pos_ = 0; }
  const void* NextBlock(std::size_t& size) override;

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t block_;
  std::size_t pos_ = 0;
};

class SoundService {
 public:
  explicit SoundService(ISoundPlayerFactory& factory);
  ~SoundService();
  SoundService(const SoundService&) = delete;
  SoundService& operator=(const SoundService&) = delete;

  // The player index, or -1.
  int PlayFile(const std::string& path, bool loop);
  // Resource bytes (null when the resource was not found), with the resource's sound format.
  int PlayMemory(const void* data, std::size_t size, int soundFormat, bool loop);
  void StopAll();
  void StopOne(int index);
  void KeepAllSilent(bool silent);
  std::size_t PoolSize() const { return slots_.size(); }

 private:
  class Source;
  struct Slot {
    std::unique_ptr<ISoundPlayer> player;
    std::unique_ptr<Source> source;
  };
  std::size_t FindValidPlayer();
  bool EnsurePlayer(Slot& slot);
  int Start(std::size_t index, int format, std::unique_ptr<BlockContainer> blocks, bool loop, const std::string* path);

  ISoundPlayerFactory& factory_;
  std::vector<std::unique_ptr<Slot>> slots_;
  bool silent_ = false;
};

}  // namespace rk::e2d
