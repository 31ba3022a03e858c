#include "engine/GiftManager.h"

#include <algorithm>
#include <limits>

namespace rk {

namespace {
std::int32_t SaturatingAdd(std::int32_t a, std::int32_t b) {
  const std::int64_t sum = static_cast<std::int64_t>(a) + b;
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(
      sum, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}
}  // namespace

TGiftManager::TGiftManager(IFileSystem* files, IProcessLauncher* launcher, std::string programDir)
    : files_(files), launcher_(launcher), programDir_(std::move(programDir)) {
  Clear();
}

void TGiftManager::AddGift(std::int32_t senderId, std::int32_t receiverId,
                           const std::string& giftName, std::int16_t kind, std::int32_t value,
                           std::int32_t count, std::int32_t startTotal, std::int32_t giftId) {
  auto same = std::find_if(pending_.begin(), pending_.end(), [&](const PendingGift& p) {
    return p.senderId == senderId && p.receiverId == receiverId && p.giftId == giftId;
  });
  if (same != pending_.end()) {
    same->remaining = SaturatingAdd(same->remaining, count);
  } else {
    pending_.push_back(PendingGift{senderId, receiverId, giftId, giftName, value, kind, count, count});
  }
  TotalFor(receiverId, giftId, giftName, startTotal);
}

TGiftManager::ReceiverGiftTotal& TGiftManager::TotalFor(std::int32_t receiverId,
                                                        std::int32_t giftId,
                                                        const std::string& giftName,
                                                        std::int32_t startTotal) {
  auto rec = std::find_if(totals_.begin(), totals_.end(),
                          [&](const ReceiverTotals& r) { return r.receiverId == receiverId; });
  if (rec == totals_.end()) {
    totals_.push_back(ReceiverTotals{receiverId, {}});
    rec = totals_.end() - 1;
  }
  auto gift = std::find_if(rec->gifts.begin(), rec->gifts.end(),
                           [&](const ReceiverGiftTotal& g) { return g.giftId == giftId; });
  if (gift != rec->gifts.end()) return *gift;
  rec->gifts.push_back(ReceiverGiftTotal{giftId, giftName, startTotal});
  return rec->gifts.back();
}

void TGiftManager::CopyToBatch(const PendingGift& entry, GiftBatch& batch) {
  batch.senderId = entry.senderId;
  batch.receiverId = entry.receiverId;
  batch.giftId = entry.giftId;
  batch.giftName = entry.giftName;
  batch.value = entry.value;
  batch.kind = entry.kind;
  batch.count = entry.count;
}

void TGiftManager::TakeBatch(GiftBatch& batch) {
  batch = GiftBatch{};
  if (pending_.empty()) return;
  if (cursor_ >= pending_.size()) cursor_ = 0;
  PendingGift& entry = pending_[cursor_];
  // A fresh total for a gift that has none starts at 0.
  ReceiverGiftTotal& total = TotalFor(entry.receiverId, entry.giftId, entry.giftName, 0);
  CopyToBatch(entry, batch);
  // A delivery announcing no pictures (count <= 0) shows one line without any and ends.
  const std::int32_t pictures = std::max<std::int32_t>(0, std::min(batchSize_, entry.remaining));
  batch.pictures = pictures;
  entry.remaining -= pictures;
  if (entry.remaining > 0) {
    ++cursor_;
  } else {
    pending_.erase(pending_.begin() + static_cast<std::ptrdiff_t>(cursor_));
  }
  total.total = SaturatingAdd(total.total, pictures);
  batch.total = total.total;
}

void TGiftManager::TakeUserGift(std::int32_t userId, GiftBatch& batch) {
  batch = GiftBatch{};
  auto it = std::find_if(pending_.begin(), pending_.end(), [&](const PendingGift& p) {
    return p.senderId == userId || p.receiverId == userId;
  });
  if (it == pending_.end()) return;
  CopyToBatch(*it, batch);
  batch.pictures = it->remaining;
  const auto index = static_cast<std::size_t>(it - pending_.begin());
  pending_.erase(it);
  if (index < cursor_) --cursor_;  // keep the round-robin on the entry it was about to serve
}

void TGiftManager::DropTotals(std::int32_t userId) {
  std::erase_if(totals_, [&](const ReceiverTotals& r) { return r.receiverId == userId; });
}

void TGiftManager::DrainUser(std::int32_t userId) {
  // Until none is left, whatever the gift ids: a delivery of gift 0 must not keep a stale entry.
  GiftBatch batch;
  for (std::size_t before = pending_.size() + 1; pending_.size() < before;) {
    before = pending_.size();
    TakeUserGift(userId, batch);
  }
  DropTotals(userId);
}

void TGiftManager::PlayFlashGift(std::int32_t giftId) {
  if (!files_ || !launcher_) return;
  const std::string player = programDir_ + "GiftItem\\FlashGift\\flash.exe";
  if (!files_->FileExists(player)) return;
  const std::string movie = programDir_ + "GiftItem\\" + std::to_string(giftId) + ".swf";
  if (!files_->FileExists(movie)) return;
  // Both paths quoted: a program folder with blanks still names one program and one movie.
  launcher_->Launch(player, "\"" + player + "\" \"" + movie + "\"");
}

void TGiftManager::Clear() {
  pending_.clear();
  totals_.clear();
  batchSize_ = 1;
  cursor_ = 0;
}

}  // namespace rk
