/*
 * Keeps frames in ten slots and sees that each one leaving is reported, closed and handed to its
 * posted release. Add, Remove and Clear all let frames go through Let, while Forget serves a frame
 * that is released from elsewhere.
 */
#include "client/PriMicMngClass.h"

#include <exception>

#include "shared/Debug.h"

namespace rk {

TPriMicMng::~TPriMicMng() {
  // An exception leaving a destructor would end the program. If slot 3 fails to close, Let has
  // still released it, and the loop below takes slots 4 to 9.
  try {
    Clear();
  } catch (const std::exception& e) {
    WriteLog(std::string("TPriMicMng destructor: ") + e.what());
  }
  // A failing close above left the later slots: they are released without closing.
  for (auto& slot : slots_)
    if (IPriMicFrame* f = slot) {
      slot = nullptr;
      f->PostRelease();
    }
}

int TPriMicMng::IndexOf(std::int32_t userId) const {
  for (int i = 0; i < kSlots; ++i)
    if (slots_[std::size_t(i)] && slots_[std::size_t(i)]->ShownUserId() == userId) return i;
  return -1;
}

IPriMicFrame* TPriMicMng::Find(std::int32_t userId) const { return Slot(IndexOf(userId)); }

void TPriMicMng::Let(int index) {
  IPriMicFrame* frame = slots_[std::size_t(index)];
  if (!frame) return;
  // Emptied before any call out, so a Forget during the release finds nothing and OnRelease is not
  // told twice. The guard below posts the release even when CloseVideo throws.
  slots_[std::size_t(index)] = nullptr;
  struct Release {
    IPriMicFrame* f;
    ~Release() { f->PostRelease(); }
  } release{frame};
  if (OnRelease) OnRelease(*frame);
  frame->CloseVideo();
}

int TPriMicMng::Add(std::int32_t userId, IPriMicFrame* frame) {
  if (!frame || IndexOf(userId) >= 0) return -1;
  for (int i = 0; i < kSlots; ++i)
    if (!slots_[std::size_t(i)]) {
      slots_[std::size_t(i)] = frame;
      return i;
    }
  Let(0);
  slots_[0] = frame;
  return 0;
}

void TPriMicMng::Remove(std::int32_t userId) {
  const int i = IndexOf(userId);
  if (i >= 0) Let(i);
}

void TPriMicMng::Rename(std::int32_t userId, const std::string& nick) {
  if (IPriMicFrame* f = Find(userId)) f->SetNickName(nick);
}

void TPriMicMng::Clear() {
  for (int i = 0; i < kSlots; ++i) Let(i);
}

void TPriMicMng::Forget(IPriMicFrame* frame) {
  for (auto& slot : slots_)
    if (frame && slot == frame) {
      slot = nullptr;
      if (OnRelease) OnRelease(*frame);
    }
}

}  // namespace rk
