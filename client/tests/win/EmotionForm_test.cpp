// The emoticon picker under Wine: tabs from the catalogue, thumbnails on the sheet (a missing picture
// a blank cell), pages, the hover preview and its side, the name hint, a click handing the face to the
// receiver, placement near the screen's edge and closing on deactivation.
#include "shared/win/WinUtils.h"  // winsock2.h before windows.h

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "client/tests/MemoryFiles.h"
#include "client/win/EmotionForm.h"
#include "ui/win/Application.h"
#include "ui/win/Snapshot.h"

namespace rk {
namespace {

std::string ReadPicture(const char* name) {
  std::string dir = RK_TEST_PICTURES;
  if (dir.size() > 2 && dir[1] == ':') dir = dir.substr(2);
  std::replace(dir.begin(), dir.end(), '/', '\\');
  std::ifstream in("Z:" + dir + "Emotions\\" + name, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Counts the reads of each file.
struct CountingFiles : testing::MemoryFiles {
  std::map<std::string, int> reads;
  bool ReadFile(const std::string& path, std::string& bytes) override {
    ++reads[path];
    return MemoryFiles::ReadFile(path, bytes);
  }
};

const std::string kFolder = "C:\\Prog\\emotions\\";

class EmotionPickerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string smile = ReadPicture("5.gif"), other = ReadPicture("12.gif");
    ASSERT_FALSE(smile.empty());
    // Tab 1 ("默认"): 91 faces, the 7th without its file; tab 2: three faces; one face naming no tab.
    std::string xml = "<root><FaceTab><nType>1</nType><TabName>默认</TabName></FaceTab>"
                      "<FaceTab><nType>2</nType><TabName>动物</TabName></FaceTab>";
    for (int i = 1; i <= 91; ++i) {
      std::string pic = std::to_string(i) + ".gif";
      xml += "<FC><FP>" + pic + "</FP><nType>1</nType><FN>表情" + std::to_string(i) + "</FN></FC>";
      if (i != 7) files.files[kFolder + pic] = i % 2 ? smile : other;
    }
    for (int i = 101; i <= 103; ++i) {
      std::string pic = std::to_string(i) + ".gif";
      xml += "<FC><FP>" + pic + "</FP><nType>2</nType><FN></FN></FC>";
      files.files[kFolder + pic] = other;
    }
    xml += "<FC><FP>900.gif</FP><nType>9</nType><FN>x</FN></FC></root>";
    files.files[kFolder + "900.gif"] = smile;
    files.files[kFolder + "faceconfig.xml"] = xml;
    owner = new ui::Form;
    owner->SetBounds(600, 600, 300, 200);
    owner->Show();
    picker = new TfrmEmotion(nullptr, catalogue, files, kFolder);
    picker->SetReceiver(this, [this](const std::string& p, const std::string& t) { chosen.push_back(p + "/" + t); });
  }
  void TearDown() override {
    ui::Form::Free(picker);
    ui::Form::Free(owner);
  }
  // A mouse move over a cell of a frame's grid (the real cursor stays where it is: other test
  // programs share the display).
  void Hover(TframeEmotion& f, int column, int row, int dx = 15, int dy = 15) {
    SendMessageW(f.pbImgs->hwnd(), WM_MOUSEMOVE, 0, MAKELPARAM(column * 30 + dx, row * 30 + dy));
  }
  void Click(TframeEmotion& f) { SendMessageW(f.pbImgs->hwnd(), WM_LBUTTONUP, 0, MAKELPARAM(5, 5)); }
  template <class F>
  bool PumpUntil(F done) {
    DWORD end = GetTickCount() + 5000;
    while (!done()) {
      if (static_cast<int>(end - GetTickCount()) <= 0) return false;
      app.ProcessMessages();
      Sleep(2);
    }
    return true;
  }

  ui::Application app;
  CountingFiles files;
  TEmotionManager catalogue;
  ui::Form* owner = nullptr;
  TfrmEmotion* picker = nullptr;
  std::vector<std::string> chosen;
};

TEST_F(EmotionPickerTest, TabsPagesAndThumbnailsFollowTheCatalogue) {
  ASSERT_TRUE(picker->loaded());
  ASSERT_EQ(picker->frames.size(), 2u);
  EXPECT_EQ(picker->pgTab->pageCount(), 2);
  EXPECT_EQ(picker->frames[0]->Name, "FframeEmotion0");
  TframeEmotion& f = *picker->frames[0];
  EXPECT_EQ(f.grid().Entries().size(), 91u);
  EXPECT_EQ(picker->frames[1]->grid().Entries().size(), 3u);  // the face of group 9 is left out
  EXPECT_EQ(f.lblPages->Text(), "1/2");
  EXPECT_FALSE(f.btnPrior->enabled());
  EXPECT_TRUE(f.btnNext->enabled());
  // Face 1 has a thumbnail in the middle of its cell; face 7's cell is blank; cell edges stay white.
  auto inked = [&](int index) {
    int n = 0;
    for (int y = 0; y < 30; ++y)
      for (int x = 0; x < 30; ++x) {
        const TEmotionGrid::Point at = TEmotionGrid::ThumbPosition(index);
        if (f.SheetPixel(at.x - 3 + x, at.y - 3 + y) != 0xFFFFFF) ++n;
      }
    return n;
  };
  EXPECT_GT(inked(0), 100);
  EXPECT_GT(inked(90), 100);  // the 91st, first cell of page 2
  EXPECT_EQ(inked(6), 0);
  EXPECT_EQ(f.SheetPixel(1, 1), 0xFFFFFFu);  // the GIF's corner colour is transparent

  f.btnNext->Click();
  EXPECT_EQ(f.lblPages->Text(), "2/2");
  EXPECT_TRUE(f.btnPrior->enabled());
  EXPECT_FALSE(f.btnNext->enabled());
  f.btnNext->Click();
  EXPECT_EQ(f.grid().Page(), 1);
  f.btnPrior->Click();
  EXPECT_EQ(f.lblPages->Text(), "1/2");
}

TEST_F(EmotionPickerTest, HoverShowsThePreviewOnTheFarSideAndTheNameAndAClickChooses) {
  // Other test programs on the display may take activation; closing on deactivation is the next
  // test's.
  picker->OnActivate = nullptr;
  picker->ShowAt({100, 100});
  app.ProcessMessages();
  TframeEmotion& f = *picker->frames[0];
  const ui::Rect grid = f.pbImgs->bounds();
  Hover(f, 0, 0);
  EXPECT_EQ(f.grid().Hovered(), 0);
  EXPECT_TRUE(IsWindowVisible(f.pnlPreview->hwnd()));
  RECT fr;
  GetClientRect(f.hwnd(), &fr);
  EXPECT_EQ(f.pnlPreview->bounds().x, std::min<int>(grid.x + grid.w, fr.right) - 72);
  EXPECT_GE(f.pnlPreview->bounds().x, grid.x + grid.w - 80);
  EXPECT_TRUE(f.hintShown());
  EXPECT_FALSE(f.imgPreview->picture().empty());
  EXPECT_EQ(files.reads[kFolder + "1.gif"], 2);  // the thumbnail, then the preview
  // Within the cell: nothing is read again.
  Hover(f, 0, 0, 20, 22);
  EXPECT_EQ(files.reads[kFolder + "1.gif"], 2);
  EXPECT_TRUE(ui::SnapshotWindow(*picker, "emotion"));

  Hover(f, 14, 2);
  EXPECT_EQ(f.grid().Hovered(), 44);
  EXPECT_EQ(f.pnlPreview->bounds().x, grid.x);
  // The middle columns leave it where it was.
  Hover(f, 7, 1);
  EXPECT_EQ(f.pnlPreview->bounds().x, grid.x);

  // The missing picture's cell: no choice.
  Hover(f, 6, 0);
  Click(f);
  EXPECT_TRUE(chosen.empty());
  EXPECT_TRUE(IsWindowVisible(picker->hwnd()));

  Hover(f, 1, 0);
  Click(f);
  EXPECT_EQ(chosen, std::vector<std::string>{"2.gif/1"});
  EXPECT_EQ(f.LastPicture(), "2.gif");
  EXPECT_FALSE(IsWindowVisible(picker->hwnd()));
  EXPECT_FALSE(f.hintShown());

  // Page 2 past the last face: empty cells do nothing.
  picker->ShowAt({100, 100});
  f.btnNext->Click();
  Hover(f, 0, 0);
  EXPECT_EQ(f.grid().Hovered(), 90);
  Hover(f, 5, 0);
  EXPECT_FALSE(IsWindowVisible(f.pnlPreview->hwnd()));
  Click(f);
  EXPECT_EQ(chosen.size(), 1u);
  // ShowAt returns every tab to its first page.
  picker->ShowAt({100, 100});
  EXPECT_EQ(f.grid().Page(), 0);
  picker->Hide();
}

TEST_F(EmotionPickerTest, OpensUpAndLeftNearTheCornerAndClosesWhenAnotherWindowIsActivated) {
  const int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
  picker->ShowAt({sw - 10, sh - 10});
  RECT rc;
  GetWindowRect(picker->hwnd(), &rc);
  EXPECT_EQ(rc.left, sw - 10 - TfrmEmotion::kWidth);
  EXPECT_EQ(rc.top, sh - 10 - TfrmEmotion::kHeight);
  EXPECT_EQ(rc.right - rc.left, TfrmEmotion::kWidth);
  EXPECT_TRUE(GetWindowLongW(picker->hwnd(), GWL_EXSTYLE) & WS_EX_TOOLWINDOW);
  EXPECT_TRUE(GetWindowLongW(picker->hwnd(), GWL_EXSTYLE) & WS_EX_TOPMOST);
  ASSERT_TRUE(PumpUntil([&] { return GetForegroundWindow() == picker->hwnd() || GetActiveWindow() == picker->hwnd(); }));
  owner->Show();  // takes activation: a click elsewhere
  ASSERT_TRUE(PumpUntil([&] { return !IsWindowVisible(picker->hwnd()); }));
  EXPECT_TRUE(chosen.empty());

  // A receiver that went away is not called; another owner's clear leaves it.
  picker->ClearReceiver(owner);
  picker->ShowAt({100, 100});
  TframeEmotion& f = *picker->frames[1];
  picker->pgTab->SetActivePage(1);
  Hover(f, 0, 0);
  Click(f);
  EXPECT_EQ(chosen, std::vector<std::string>{"101.gif/2"});
  picker->ClearReceiver(this);
  picker->ShowAt({100, 100});
  Hover(f, 1, 0);
  Click(f);
  EXPECT_EQ(chosen.size(), 1u);
  EXPECT_FALSE(IsWindowVisible(picker->hwnd()));
}

TEST(EmotionPickerEmpty, NoCatalogueGivesNoTabs) {
  ui::Application app;
  testing::MemoryFiles none;
  TEmotionManager catalogue;
  auto* picker = new TfrmEmotion(nullptr, catalogue, none, kFolder);
  EXPECT_TRUE(picker->loaded());
  EXPECT_TRUE(picker->frames.empty());
  picker->ShowAt({50, 50});
  EXPECT_TRUE(IsWindowVisible(picker->hwnd()));
  ui::Form::Free(picker);
}

}  // namespace
}  // namespace rk
