// A picture from bytes (BMP, JPG, PNG, GIF) through GDI+; a bad picture is blank. GIFs keep their
// frames and delays so that a visible control can animate them.
#pragma once
#include <windows.h>

#include <memory>
#include <string>
#include <vector>

namespace rk::ui {

class Picture {
 public:
  Picture();
  ~Picture();
  Picture(const Picture&) = delete;
  Picture& operator=(const Picture&) = delete;

  bool LoadFromBytes(const std::string& bytes);
  bool LoadFromFile(const std::wstring& path);
  void Clear();
  bool empty() const { return frames_.empty(); }
  int width() const { return width_; }
  int height() const { return height_; }
  size_t frameCount() const { return frames_.size(); }
  unsigned delayMs(size_t frame) const { return frame < delays_.size() ? delays_[frame] : 100; }
  // Draws a frame scaled into the rectangle with its alpha.
  void Draw(HDC dc, int x, int y, int w, int h, size_t frame = 0) const;
  // 32-bit premultiplied top-down pixels of a frame (empty when none).
  const std::vector<std::uint32_t>& Pixels(size_t frame = 0) const;

 private:
  bool Decode(void* stream);
  int width_ = 0, height_ = 0;
  std::vector<std::vector<std::uint32_t>> frames_;
  std::vector<unsigned> delays_;
};

}  // namespace rk::ui
