// The DirectShow camera adapter under Wine, which has no camera: an empty list (the empty category
// gives S_FALSE and no enumerator) and every later step refused without a crash. The system's own
// filters stand in for devices to show binding by position and a preview that cannot be built.
#include "shared/win/DirectShowCamera.h"

#include <gtest/gtest.h>
#include <dshow.h>

namespace rk::win {
namespace {

TEST(DirectShowCamera, NoCameraRefusesEveryStep) {
  DirectShowCamera cams;
  EXPECT_TRUE(cams.Enumerate().empty());
  EXPECT_EQ(cams.lastError(), "") << "an empty category is no failure";
  for (std::int32_t position : {-1, 0, 1}) EXPECT_FALSE(cams.Bind(position)) << position;
  EXPECT_FALSE(cams.RenderPreview(nullptr));
  EXPECT_FALSE(cams.Run());
  EXPECT_FALSE(cams.ShowPropertyPages(nullptr));
  cams.Stop();
  cams.Stop();
}

TEST(DirectShowCamera, BindsByPositionOfTheLastListAndAFilterWithoutPreviewPinRendersNothing) {
  DirectShowCamera filters(CLSID_LegacyAmFilterCategory);
  const std::vector<std::string> names = filters.Enumerate();
  ASSERT_FALSE(names.empty());
  EXPECT_FALSE(names.front().empty()) << "friendly names are read";
  EXPECT_FALSE(filters.Bind(std::int32_t(names.size())));
  EXPECT_FALSE(filters.Bind(-1));
  std::int32_t bindable = 0;  // some of Wine's filters need codecs that are not installed
  while (bindable < std::int32_t(names.size()) && !filters.Bind(bindable)) ++bindable;
  ASSERT_LT(bindable, std::int32_t(names.size()));
  EXPECT_FALSE(filters.RenderPreview(nullptr));
  EXPECT_NE(filters.lastError().find("without a window"), std::string::npos) << filters.lastError();
  HWND window = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 160, 120, HWND_MESSAGE, nullptr, nullptr, nullptr);
  ASSERT_NE(window, nullptr);
  EXPECT_FALSE(filters.RenderPreview(window));
  DestroyWindow(window);
  EXPECT_NE(filters.lastError().find("RenderStream"), std::string::npos) << filters.lastError();
  EXPECT_FALSE(filters.Run()) << "the failed graph is gone";
  filters.Stop();
  EXPECT_EQ(filters.Enumerate().size(), names.size()) << "listed again";
  EXPECT_TRUE(filters.Bind(bindable));
}

}  // namespace
}  // namespace rk::win
