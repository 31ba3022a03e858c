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
    : files_(files), launcher_(launcher), programDir_(std::move(programDir)), cursor_(pending_.end()) {
  Clear();
}

void TGiftManager::AddGift(std::int32_t senderId, std::int32_t receiverId,
                           const std::string& giftName, std::int16_t kind, std::int32_t value,
                           std::int32_t count, std::int32_t startTotal, std::int32_t giftId) {
  const Key key{senderId, receiverId, giftId};
  auto same = index_.find(key);
  if (same != index_.end()) {
    same->second->remaining = SaturatingAdd(same->second->remaining, count);
  } else {
    if (pending_.size() >= kMaxPending) return;  // full: this delivery is not shown
    auto it = pending_.insert(pending_.end(), PendingGift{senderId, receiverId, giftId, giftName, value, kind,
                                                          count, count, startTotal, nextSeq_++});
    index_.emplace(key, it);
    byUser_[senderId].emplace(it->seq, it);
    byUser_[receiverId].emplace(it->seq, it);
  }
  TotalFor(receiverId, giftId, giftName, startTotal);
}

TGiftManager::ReceiverGiftTotal* TGiftManager::TotalFor(std::int32_t receiverId, std::int32_t giftId,
                                                        const std::string& giftName, std::int32_t startTotal) {
  auto rec = totals_.find(receiverId);
  if (rec != totals_.end()) {
    auto gift = rec->second.find(giftId);
    if (gift != rec->second.end()) return &gift->second;
  }
  if (totalCount_ >= kMaxTotals) return nullptr;
  if (rec == totals_.end()) rec = totals_.emplace(receiverId, std::map<std::int32_t, ReceiverGiftTotal>{}).first;
  ++totalCount_;
  return &rec->second.emplace(giftId, ReceiverGiftTotal{giftName, startTotal}).first->second;
}

TGiftManager::Pending::iterator TGiftManager::Erase(Pending::iterator it) {
  index_.erase(Key{it->senderId, it->receiverId, it->giftId});
  for (const std::int32_t user : {it->senderId, it->receiverId}) {
    auto entries = byUser_.find(user);
    if (entries == byUser_.end()) continue;
    entries->second.erase(it->seq);
    if (entries->second.empty()) byUser_.erase(entries);
  }
  const bool atCursor = it == cursor_;
  auto next = pending_.erase(it);
  // The next entry moves under the cursor; one before it leaves the cursor where it is.
  if (atCursor) cursor_ = next;
  return next;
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
  if (cursor_ == pending_.end()) cursor_ = pending_.begin();
  PendingGift& entry = *cursor_;
  // A fresh total for a gift that has none starts at 0; past the cap the line counts from the
  // delivered start without keeping it.
  ReceiverGiftTotal* kept = TotalFor(entry.receiverId, entry.giftId, entry.giftName, 0);
  ReceiverGiftTotal spare{entry.giftName, entry.startTotal};
  ReceiverGiftTotal& total = kept ? *kept : spare;
  CopyToBatch(entry, batch);
  // A delivery announcing no pictures (count <= 0) shows one line without any and ends.
  const std::int32_t pictures = std::max<std::int32_t>(0, std::min(batchSize_, entry.remaining));
  batch.pictures = pictures;
  entry.remaining -= pictures;
  if (!kept) entry.startTotal = SaturatingAdd(entry.startTotal, pictures);
  if (entry.remaining > 0) {
    ++cursor_;
  } else {
    Erase(cursor_);
  }
  total.total = SaturatingAdd(total.total, pictures);
  batch.total = total.total;
}

void TGiftManager::TakeUserGift(std::int32_t userId, GiftBatch& batch) {
  batch = GiftBatch{};
  auto entries = byUser_.find(userId);
  if (entries == byUser_.end()) return;
  const auto it = entries->second.begin()->second;  // the first in arrival order
  CopyToBatch(*it, batch);
  batch.pictures = it->remaining;
  Erase(it);
}

void TGiftManager::DropTotals(std::int32_t userId) {
  auto rec = totals_.find(userId);
  if (rec == totals_.end()) return;
  totalCount_ -= rec->second.size();
  totals_.erase(rec);
}

void TGiftManager::DrainUser(std::int32_t userId) {
  // Until none is left, whatever the gift ids: a delivery of gift 0 must not keep a stale entry.
  GiftBatch batch;
  while (byUser_.count(userId) != 0) TakeUserGift(userId, batch);
  DropTotals(userId);
}

void TGiftManager::PlayFlashGift(std::int32_t giftId) {
  if (!files_ || !launcher_) return;
  // One player at a time: every big gift would otherwise start another process.
  if (launcher_->LastStillRunning()) return;
  const std::string player = programDir_ + "GiftItem\\FlashGift\\flash.exe";
  if (!files_->FileExists(player)) return;
  const std::string movie = programDir_ + "GiftItem\\" + std::to_string(giftId) + ".swf";
  if (!files_->FileExists(movie)) return;
  // Both paths quoted: a program folder with blanks still names one program and one movie.
  launcher_->Launch(player, "\"" + player + "\" \"" + movie + "\"");
}

void TGiftManager::Clear() {
  pending_.clear();
  index_.clear();
  byUser_.clear();
  totals_.clear();
  totalCount_ = 0;
  batchSize_ = 1;
  cursor_ = pending_.end();
}

}  // namespace rk
