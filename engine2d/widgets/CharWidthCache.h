// A measurer that remembers the size of every single character it measured (the widgets measure
// characters one at a time); longer texts go to the measurer underneath. One cache per font.
#pragma once
#include <unordered_map>

#include "engine2d/widgets/Seams.h"

namespace rk::e2d {

class CharWidthCache : public ITextMeasurer {
 public:
  explicit CharWidthCache(ITextMeasurer& inner) : inner_(inner) {}
  Size Measure(std::u16string_view text) override {
    if (text.size() != 1) return inner_.Measure(text);
    auto [it, fresh] = cache_.try_emplace(text[0]);
    if (fresh) it->second = inner_.Measure(text);
    return it->second;
  }
  std::size_t size() const { return cache_.size(); }
  // Forgets every size (the font changed).
  void Clear() { cache_.clear(); }
  // The remembered size of one character, or null.
  const Size* Find(char16_t c) const {
    auto it = cache_.find(c);
    return it == cache_.end() ? nullptr : &it->second;
  }

 private:
  ITextMeasurer& inner_;
  std::unordered_map<char16_t, Size> cache_;
};

}  // namespace rk::e2d
