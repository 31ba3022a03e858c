// The floating video windows of the private mics in a room window: at most ten, in a grid of three
// columns right of the public video column. The manager holds frames behind a handle and frees them
// only through the frame's posted release, after emptying their slot, so nothing is freed twice and
// no frame goes while one of its own handlers runs.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <string>

namespace rk {

class IPriMicFrame {
 public:
  virtual ~IPriMicFrame() = default;
  virtual std::int32_t ShownUserId() const = 0;
  virtual void CloseVideo() = 0;  // may throw AvError
  virtual void SetNickName(const std::string& nick) = 0;
  // Frees the frame later, outside its handlers; the release calls TPriMicMng::Forget first.
  virtual void PostRelease() noexcept = 0;
};

class TPriMicMng {
 public:
  static constexpr int kSlots = 10;

  // frameWidth x frameHeight: the size of the room's first public frame.
  TPriMicMng(int frameWidth, int frameHeight) : width_(frameWidth), height_(frameHeight) {}
  ~TPriMicMng();
  TPriMicMng(const TPriMicMng&) = delete;
  TPriMicMng& operator=(const TPriMicMng&) = delete;

  // Told whenever a frame leaves the manager (before it is closed and released).
  std::function<void(IPriMicFrame&)> OnRelease;

  // The slot index, or -1 (nothing stored) when a frame already shows userId. With every slot in
  // use, slot 0's frame is closed and released first and the new one takes its place.
  int Add(std::int32_t userId, IPriMicFrame* frame);
  void Remove(std::int32_t userId);
  void Rename(std::int32_t userId, const std::string& nick);
  void Clear();
  IPriMicFrame* Find(std::int32_t userId) const;
  IPriMicFrame* Slot(int index) const { return index >= 0 && index < kSlots ? slots_[std::size_t(index)] : nullptr; }
  // The frame's own release: the slot that still holds it is emptied, without closing it.
  void Forget(IPriMicFrame* frame);

  int SlotLeft(int index) const { return (index % 3) * width_ + 248; }
  int SlotTop(int index) const { return (index / 3) * height_ + 105; }

 private:
  int IndexOf(std::int32_t userId) const;
  void Let(int index);  // empties the slot, then closes and releases its frame

  std::array<IPriMicFrame*, kSlots> slots_{};
  int width_, height_;
};

}  // namespace rk
