// Widget resources for tests: images made on request with a fixed frame size per file, a font
// token, and text that measures 7 px per byte.
#pragma once
#include <map>
#include <memory>
#include <set>
#include <string>

#include "engine2d/WidgetResources.h"

namespace rk::e2d::test {

struct FakeResources : IWidgetResources {
  std::map<std::string, std::unique_ptr<ImageView>> images;
  std::set<std::string> missing;
  int fontToken = 0;
  int pxPerByte = 7;
  const ImageView* TextureImage(std::string_view file, std::uint32_t across, std::uint32_t down) override {
    const std::string key(file);
    if (missing.count(key)) return nullptr;
    auto& img = images[key + "/" + std::to_string(across) + "x" + std::to_string(down)];
    if (!img) img = std::make_unique<ImageView>(ImageView{&fontToken, FrameGrid(30 * across, 10 * down, across, down)});
    return img.get();
  }
  const void* Font(int, std::uint32_t, std::string_view) override { return &fontToken; }
  Size MeasureText(const void*, std::string_view text) override {
    return {static_cast<std::int32_t>(text.size()) * pxPerByte, 12};
  }
};

}  // namespace rk::e2d::test
