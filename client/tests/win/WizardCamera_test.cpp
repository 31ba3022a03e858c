// The set-up wizard's cameras over the camera seam: names from the list, a bound camera previewed
// in the given window, -1 and failing steps leaving no preview, property pages only when bound.
#include "client/win/WizardCamera.h"

#include <gtest/gtest.h>

#include "tests/support/FakeCamera.h"

namespace rk {
namespace {

TEST(WizardCamera, BindsPreviewsAndLetsGo) {
  test::FakeCamera cams({"Cam A", "Cam B"});
  WizardCamera w(cams);
  EXPECT_EQ(w.Names(), (std::vector<std::string>{"Cam A", "Cam B"}));
  HWND window = reinterpret_cast<HWND>(0x1234);
  w.Bind(1);
  w.StartPreview(window);
  EXPECT_TRUE(cams.running);
  EXPECT_EQ(cams.previewWindow, window);
  w.ShowProperties(window);
  EXPECT_EQ(cams.pagesParent, window);
  w.Stop();
  EXPECT_FALSE(cams.running);

  cams.log.clear();
  w.Bind(-1);  // "无"
  w.StartPreview(window);
  w.ShowProperties(nullptr);
  EXPECT_FALSE(cams.running);
  EXPECT_EQ(cams.log, (std::vector<std::string>{"stop", "bind -1", "stop"})) << "no render, no pages";

  cams.failing.insert("run");
  w.Bind(0);
  w.StartPreview(window);
  EXPECT_FALSE(cams.running);
  EXPECT_EQ(cams.log.back(), "stop") << "a failed run leaves no graph";
}

}  // namespace
}  // namespace rk
