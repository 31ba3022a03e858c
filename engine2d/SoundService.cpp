/*
 * Plays sounds through a pool of reusable players, whose slot indexes are the handles callers get.
 * A play call picks an idle slot, and Start gives it a new Source, which supplies the first block
 * directly and later ones when the player's thread asks. The order in Start and the destructor
 * matters: the callback is detached before the Source it points to is freed. Slots are not removed
 * before the service ends, so indexes stay in range, but a later sound may reuse one.
 */
#include "engine2d/SoundService.h"

#include <algorithm>

namespace rk::e2d {

int PlayerFormatOfResource(int soundFormat) {
  switch (soundFormat) {
    case 0: return kFmtWav;
    case 1: return kFmtMp3;
    case 2: return kFmtOgg;
    default: return -1;
  }
}

FileBlockContainer::FileBlockContainer(const std::string& path, std::size_t blockSize)
    : file_(std::fopen(path.c_str(), "rb")), buffer_(blockSize) {}

FileBlockContainer::~FileBlockContainer() {
  if (file_) std::fclose(file_);
}

void FileBlockContainer::Rewind() {
  if (!file_) return;
  // fseek alone clears the end-of-file mark but not a read error.
  std::clearerr(file_);
  std::fseek(file_, 0, SEEK_SET);
}

const void* FileBlockContainer::NextBlock(std::size_t& size) {
  // A file that could not be opened reads as an empty one. The block returned is overwritten by
  // the next call.
  size = file_ && !buffer_.empty() ? std::fread(buffer_.data(), 1, buffer_.size(), file_) : 0;
  return size ? buffer_.data() : nullptr;
}

const void* MemoryBlockContainer::NextBlock(std::size_t& size) {
  // The last block may be short: 0x9000 bytes in blocks of 0x4000 come as 0x4000, 0x4000 and
  // 0x1000.
  size = pos_ < size_ ? std::min(block_, size_ - pos_) : 0;
  if (size == 0) return nullptr;
  const void* p = data_ + pos_;
  pos_ += size;
  return p;
}

// What one player plays: its blocks and the loop flag. Its callback runs on the player's thread
// and touches only this source and its player.
class SoundService::Source : public IPlayerSink {
 public:
  Source(ISoundPlayer& player, std::unique_ptr<BlockContainer> blocks, bool loop)
      : player_(player), blocks_(std::move(blocks)), loop_(loop) {}

  const void* First(std::size_t& size) { return Next(size); }

  int OnPlayerMessage(std::uint32_t msg) override {
    if (msg != kNeedDataMessage) return 0;
    std::size_t size = 0;
    const void* data = Next(size);
    // At the end of the data this pushes null and 0, which ends the stream.
    player_.Push(data, data ? size : 0);
    return 0;
  }

 private:
  const void* Next(std::size_t& size) {
    size = 0;
    if (!blocks_) return nullptr;
    const void* data = blocks_->NextBlock(size);
    // Rewinds once per request, so looping over an empty source ends instead of spinning.
    if (!data && loop_) {
      blocks_->Rewind();
      data = blocks_->NextBlock(size);
    }
    if (!data) size = 0;
    return data;
  }

  ISoundPlayer& player_;
  std::unique_ptr<BlockContainer> blocks_;
  bool loop_;
};

SoundService::SoundService(ISoundPlayerFactory& factory) : factory_(factory) {}

SoundService::~SoundService() {
  StopAll();
  for (auto& slot : slots_) {
    if (slot->player && slot->player->IsPlaying()) slot->player->Stop();
    if (slot->player) slot->player->SetCallback(nullptr, 0);
    // The player goes before its source; the default member order would free the source first.
    slot->player.reset();
    slot->source.reset();
  }
  slots_.clear();
}

bool SoundService::EnsurePlayer(Slot& slot) {
  if (slot.player) return true;
  slot.player = factory_.CreatePlayer();
  if (!slot.player) return false;
  // Players made while the service is silent start muted.
  if (silent_) slot.player->SetVolume(0, 0);
  return true;
}

std::size_t SoundService::FindValidPlayer() {
  for (std::size_t i = 0; i < slots_.size(); ++i) {
    // A slot whose player could not be created counts as free, so a later play tries to create it
    // again.
    if (!slots_[i]->player || !slots_[i]->player->IsPlaying()) return i;
  }
  slots_.push_back(std::make_unique<Slot>());
  if (silent_) EnsurePlayer(*slots_.back());
  return slots_.size() - 1;
}

int SoundService::Start(std::size_t index, int format, std::unique_ptr<BlockContainer> blocks, bool loop,
                        const std::string* path) {
  Slot& slot = *slots_[index];
  if (!EnsurePlayer(slot)) return -1;
  if (slot.player->IsPlaying()) return -1;
  slot.player->SetCallback(nullptr, 0);
  slot.source.reset();
  if (path) {
    format = slot.player->FileFormat(*path);
    blocks = std::make_unique<FileBlockContainer>(*path, kSoundBlockSize);
  }
  slot.source = std::make_unique<Source>(*slot.player, std::move(blocks), loop);
  std::size_t size = 0;
  // Read on the caller's thread before the callback is attached, so the player's thread cannot be
  // reading the same blocks.
  const void* first = slot.source->First(size);
  const bool opened = slot.player->OpenStream(first, size, format);
  slot.player->SetCallback(slot.source.get(), kNeedDataMessage);
  if (!opened) return -1;
  return slot.player->Play() ? static_cast<int>(index) : -1;
}

int SoundService::PlayFile(const std::string& path, bool loop) {
  return Start(FindValidPlayer(), kFmtUnknown, nullptr, loop, &path);
}

int SoundService::PlayMemory(const void* data, std::size_t size, int soundFormat, bool loop) {
  const int format = PlayerFormatOfResource(soundFormat);
  // An unknown format is refused before a slot is taken or added to the pool.
  if (format < 0) return -1;
  return Start(FindValidPlayer(), format, std::make_unique<MemoryBlockContainer>(data, size, kSoundBlockSize), loop,
               nullptr);
}

void SoundService::StopAll() {
  for (auto& slot : slots_) {
    if (slot->player && slot->player->IsPlaying()) slot->player->Stop();
  }
}

void SoundService::StopOne(int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= slots_.size()) return;
  Slot& slot = *slots_[static_cast<std::size_t>(index)];
  if (slot.player && slot.player->IsPlaying()) slot.player->Stop();
}

void SoundService::KeepAllSilent(bool silent) {
  if (silent == silent_) return;
  silent_ = silent;
  for (auto& slot : slots_) {
    // Slots still without a player get another try here; if that fails, they are passed over.
    if (!EnsurePlayer(*slot)) continue;
    const int v = silent ? 0 : 100;
    slot->player->SetVolume(v, v);
  }
}

}  // namespace rk::e2d
