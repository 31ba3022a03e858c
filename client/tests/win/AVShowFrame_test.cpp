// The video frame under Wine with our AV control: a frame publishing the own stream, one viewing it
// and one viewing the native peer show the pattern (read back through the pattern reader), the
// name and the badge; CloseVideo returns to the idle picture; captures land numbered in the capture
// folder; the menu, the hover bar, the floating close button and a frame freed while streaming.
#include "shared/win/WinUtils.h"  // winsock2.h before windows.h

#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <functional>
#include <string>
#include <vector>

#include "avcontrol/BmpFile.h"
#include "avcontrol/TestPattern.h"
#include "client/PriMicMngClass.h"
#include "client/win/AVShowFrame.h"
#include "client/win/ResDll.h"
#include "shared/AvEngineInf.h"
#include "shared/TextCodec.h"
#include "tests/support/PrintedPixels.h"
#include "tests/support/FreePort.h"
#include "tests/support/ServerPort.h"
#include "ui/win/Application.h"
#include "ui/win/Form.h"
#include "ui/win/Snapshot.h"

namespace rk {
namespace {

std::string ExeFolder() {
  wchar_t path[MAX_PATH];
  const DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring p(path, n);
  return ui::Narrow(p.substr(0, p.find_last_of(L"\\/") + 1));
}

bool Exists(const std::string& path) { return GetFileAttributesW(ui::Wide(path).c_str()) != INVALID_FILE_ATTRIBUTES; }

void WriteAll(const std::string& path, const std::string& bytes) {
  HANDLE h = CreateFileW(ui::Wide(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE) << path;
  DWORD n = 0;
  ::WriteFile(h, bytes.data(), DWORD(bytes.size()), &n, nullptr);
  CloseHandle(h);
}

std::string ReadAll(const std::string& path) {
  HANDLE h = CreateFileW(ui::Wide(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) return {};
  std::string bytes(GetFileSize(h, nullptr), '\0');
  DWORD n = 0;
  ::ReadFile(h, bytes.data(), DWORD(bytes.size()), &n, nullptr);
  CloseHandle(h);
  bytes.resize(n);
  return bytes;
}

void RemoveTree(const std::wstring& dir) {
  WIN32_FIND_DATAW d;
  HANDLE h = FindFirstFileW((dir + L"\\*").c_str(), &d);
  if (h != INVALID_HANDLE_VALUE) {
    do {
      const std::wstring name = d.cFileName;
      if (name == L"." || name == L"..") continue;
      if (d.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) RemoveTree(dir + L"\\" + name);
      else DeleteFileW((dir + L"\\" + name).c_str());
    } while (FindNextFileW(h, &d));
    FindClose(h);
  }
  RemoveDirectoryW(dir.c_str());
}

void** TestPointer(IAvControlTest*& test) { return reinterpret_cast<void**>(&test); }

AvControlState StateOf(TframeAVShow& f) {
  AvControlState s = {};
  IAvControlTest* test = nullptr;
  if (f.avngn() && SUCCEEDED(f.avngn()->Control()->QueryInterface(IID_IAvControlTest, TestPointer(test)))) {
    test->GetState(&s);
    test->Release();
  }
  return s;
}

std::string JournalOf(TframeAVShow& f) {
  std::string out;
  IAvControlTest* test = nullptr;
  if (f.avngn() && SUCCEEDED(f.avngn()->Control()->QueryInterface(IID_IAvControlTest, TestPointer(test)))) {
    BSTR text = nullptr;
    if (SUCCEEDED(test->GetJournal(&text)) && text)
      out = Utf16ToGbk(std::u16string(reinterpret_cast<const char16_t*>(text), SysStringLen(text)));
    SysFreeString(text);
    test->Release();
  }
  return out;
}

// The method lines of a journal, results cut off, in order.
std::vector<std::string> MethodLines(const std::string& journal) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < journal.size()) {
    std::size_t end = journal.find('\n', start);
    if (end == std::string::npos) end = journal.size();
    std::string line = journal.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.rfind("event ", 0) != 0 && line.rfind("note ", 0) != 0 && line.rfind("Get", 0) != 0)
      lines.push_back(line.substr(0, line.find(" -> ")));
    start = end + 1;
  }
  return lines;
}

class AVShowFrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    folderW = std::wstring(temp) + L"rk_avframe_" + std::to_wstring(GetCurrentProcessId()) + L"_" +
              std::to_wstring(GetTickCount());
    CreateDirectoryW(folderW.c_str(), nullptr);
    CreateDirectoryW((folderW + L"\\Dat").c_str(), nullptr);
    folder = ui::Narrow(folderW) + "\\";
    room = new ui::Form;
    room->SetCaption("视频窗口");
    room->SetClientSize(1000, 860);
    room->Show();
  }
  void TearDown() override {
    ui::Form::Free(room);
    RemoveTree(folderW);
  }
  TframeAVShow* Frame(int x, int y, const std::string& login = "10003") {
    auto* f = new TframeAVShow(room, folder, login, &art);
    f->SetBounds(x, y, 242, 206);
    return f;
  }
  bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs = 8000) {
    const DWORD start = GetTickCount();
    while (!done()) {
      app.ProcessMessages();
      if (GetTickCount() - start > timeoutMs) return done();
      MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
    return true;
  }
  void PumpFor(DWORD ms) { PumpUntil([] { return false; }, ms); }
  bool Streaming(TframeAVShow& f) {
    return !f.imgFlash->visible() && !f.imgVideoBack->visible() && StateOf(f).framesPainted >= 3;
  }

  ui::Application app;
  TResDLL art{ExeFolder() + "ArtPack.dll"};
  std::wstring folderW;
  std::string folder;
  ui::Form* room = nullptr;
};

TEST_F(AVShowFrameTest, OpenFramesShowTheirStreamNameAndBadgeAndCloseToTheIdlePicture) {
  // A badge for VIP level 2010; none for rights 100 or 60.
  WriteAll(folder + "Dat\\2010.gif", ReadAll(RK_TEST_ANIMATION));
  TframeAVShow* own = Frame(1, 1);
  TframeAVShow* viewer = Frame(1, 209);
  TframeAVShow* peer = Frame(1, 417);
  EXPECT_TRUE(own->imgVideoBack->visible());
  EXPECT_FALSE(own->btnGift1->enabled());
  EXPECT_FALSE(own->btnZoomIn->visible());

  const std::uint16_t port = test::FreePort();
  own->OpenVideo(true, 10003, "我自己", 60, 2010, 1, u"127.0.0.1", port, 100, 1);
  EXPECT_TRUE(own->imgFlash->visible());  // waiting for the first picture
  EXPECT_FALSE(own->imgVideoBack->visible());
  viewer->OpenVideo(false, 10003, "我自己", 100, 2010, 1, u"127.0.0.1", port, 100, 0);
  const int peerPort = test::ServerPort("avpeer");
  ASSERT_GT(peerPort, 0) << "the avpeer fixture is missing";
  peer->OpenVideo(false, 20001, "远方的朋友", 60, 0, 1, u"127.0.0.1", std::uint16_t(peerPort), 100, 0);

  ASSERT_TRUE(PumpUntil([&] {
    return Streaming(*own) && Streaming(*viewer) && Streaming(*peer) && viewer->pnlSpectrum->visible() &&
           peer->pnlSpectrum->visible();
  }));
  for (TframeAVShow* f : {own, viewer, peer}) {
    EXPECT_TRUE(f->btnGift1->enabled() && f->btnGift2->enabled());
    EXPECT_TRUE(f->btnZoomIn->visible() && f->btnCaptureVideo->visible());
    EXPECT_FALSE(f->btnVideoSwitch->down());
  }
  // The calls on the controls, in order: in-place activation, both parameters, the stream, the sound.
  const std::string p = std::to_string(port);
  EXPECT_EQ(MethodLines(JournalOf(*own)),
            (std::vector<std::string>{"DoVerb -5", "SetParamA 2500", "SetParamB 2500",
                                      "OpenStream 127.0.0.1 " + p + " 100 1", "EnableAudio 0"}));
  EXPECT_EQ(MethodLines(JournalOf(*viewer)),
            (std::vector<std::string>{"DoVerb -5", "SetParamA 2500", "SetParamB 2500",
                                      "OpenStream 127.0.0.1 " + p + " 100 0", "EnableAudio 1"}));
  EXPECT_EQ(own->lblName->Text(), "我自己");
  EXPECT_EQ(peer->lblName->Text(), "远方的朋友");
  EXPECT_FALSE(own->imgGif->picture().empty());    // 2010.gif
  EXPECT_TRUE(viewer->imgGif->picture().empty());  // 100.gif is missing: the badge stays as it was
  // The own stream plays no sound: no spectrum; the others' strip sits in the picture's corner.
  EXPECT_TRUE(own->btnAudioSwitch->down());
  EXPECT_FALSE(viewer->btnAudioSwitch->down());
  EXPECT_FALSE(own->pnlSpectrum->visible());
  HWND control = viewer->avngn()->ControlWindow();
  EXPECT_EQ(GetParent(viewer->pnlSpectrum->hwnd()), control);
  RECT rc;
  GetClientRect(control, &rc);
  EXPECT_EQ(viewer->pnlSpectrum->bounds(), (ui::Rect{2, rc.bottom - 22, 70, 20}));
  PumpFor(300);
  ui::SnapshotWindow(*room, "av_frame");

  // The picture is the publisher's pattern, tagged with its port: the viewer of our own control and
  // the viewer of the native peer, read back at the pattern's size.
  for (auto [f, tag] : {std::pair{viewer, std::uint32_t(port)}, std::pair{peer, std::uint32_t(peerPort)}}) {
    f->SetBounds(250, 1, 320, 260);
    int w = 0, h = 0;
    std::vector<std::uint8_t> shown;
    std::uint32_t n = 0, seen = 0;
    ASSERT_TRUE(PumpUntil([&] {
      shown = test::PrintedClient(f->avngn()->ControlWindow(), w, h);
      return w == 320 && h == 240 && av::ReadPatternCode(shown.data(), w, h, n, seen);
    }));
    EXPECT_EQ(seen, tag);
    EXPECT_EQ(shown, av::MakePattern(seen, n));
    f->SetBounds(1, f == viewer ? 209 : 417, 242, 206);
  }

  // The zoom button opens the control's own enlarged view.
  const int zoomsBefore = int(MethodLines(JournalOf(*viewer)).size());
  viewer->btnZoomIn->Click();
  const auto viewerCalls = MethodLines(JournalOf(*viewer));
  ASSERT_EQ(int(viewerCalls.size()), zoomsBefore + 1);
  EXPECT_EQ(viewerCalls.back(), "ZoomVideo");
  // Switching the sound of the own stream on calls EnableAudio 1 and hides the strip.
  own->btnAudioSwitch->Click();
  EXPECT_FALSE(own->btnAudioSwitch->down());
  EXPECT_EQ(StateOf(*own).audioOn, 1);
  // Video off shows the idle picture over the stream.
  viewer->btnVideoSwitch->Click();
  EXPECT_TRUE(viewer->btnVideoSwitch->down());
  EXPECT_TRUE(viewer->imgVideoBack->visible());
  EXPECT_EQ(StateOf(*viewer).videoOn, 0);
  viewer->btnVideoSwitch->Click();
  EXPECT_FALSE(viewer->imgVideoBack->visible());

  peer->CloseVideo();
  EXPECT_TRUE(peer->imgVideoBack->visible());
  EXPECT_FALSE(peer->imgFlash->visible());
  EXPECT_FALSE(peer->pnlSpectrum->visible());
  EXPECT_FALSE(peer->btnGift1->enabled());
  EXPECT_FALSE(peer->btnZoomIn->visible());
  EXPECT_EQ(peer->lblName->Text(), "");
  EXPECT_EQ(StateOf(*peer).open, 0);
  own->CloseVideo();
  EXPECT_TRUE(own->imgGif->picture().empty());  // the badge is cleared
  const ULONG painted = StateOf(*peer).framesPainted;
  PumpFor(300);
  EXPECT_EQ(StateOf(*peer).framesPainted, painted);  // nothing more after CloseVideo
  EXPECT_TRUE(peer->imgVideoBack->visible());
  viewer->CloseVideo();  // its zoom view goes with the stream
  ui::SnapshotWindow(*room, "av_frame_closed");
}

TEST_F(AVShowFrameTest, CapturesAreNumberedBmpFilesOfThePictureInTheCaptureFolder) {
  TframeAVShow* own = Frame(1, 1, "小明");
  std::vector<std::string> reported;
  own->OnCaptureVideo = [&](const std::string& path) { reported.push_back(path); };
  // Idle: the control has no picture and writes nothing; no event.
  own->btnCaptureVideo->Click();
  EXPECT_TRUE(reported.empty());
  const std::string capture = folder + "Users\\小明\\capture\\";
  EXPECT_TRUE(Exists(capture));  // every missing level was made
  WriteAll(capture + "10003001.bmp", "old");
  WriteAll(capture + "10003002.bmp", "old");
  const std::uint16_t port = test::FreePort();
  own->OpenVideo(true, 10003, "小明", 60, 0, 1, u"127.0.0.1", port, 100, 1);
  ASSERT_TRUE(PumpUntil([&] { return Streaming(*own); }));
  own->btnCaptureVideo->Click();
  own->btnCaptureVideo->Click();
  ASSERT_EQ(reported, (std::vector<std::string>{capture + "10003003.bmp", capture + "10003004.bmp"}));
  for (const std::string& path : reported) {
    std::vector<std::uint8_t> pixels;
    int w = 0, h = 0;
    ASSERT_TRUE(av::DecodeBmp24(ReadAll(path), pixels, w, h)) << path;
    std::uint32_t n = 0, tag = 0;
    ASSERT_TRUE(av::ReadPatternCode(pixels.data(), w, h, n, tag));
    EXPECT_EQ(tag, port);
    EXPECT_EQ(pixels, av::MakePattern(tag, n));
  }
  EXPECT_EQ(ReadAll(capture + "10003001.bmp"), "old");
  // A login text that is no plain folder name gives no capture and no folder.
  TframeAVShow* odd = Frame(250, 1, "..\\x");
  odd->OpenVideo(false, 10003, "小明", 60, 0, 1, u"127.0.0.1", port, 100, 0);
  ASSERT_TRUE(PumpUntil([&] { return Streaming(*odd); }));
  std::vector<std::string> none;
  odd->OnCaptureVideo = [&](const std::string& path) { none.push_back(path); };
  odd->btnCaptureVideo->Click();
  EXPECT_TRUE(none.empty());
  EXPECT_FALSE(Exists(folder + "x"));
}

TEST_F(AVShowFrameTest, TheMenuAndClicksRaiseTheRoomsEvents) {
  TframeAVShow* f = Frame(1, 1);
  std::vector<std::string> events;
  auto record = [&](const char* what) {
    return [&events, what](std::int32_t id, const std::string& nick) {
      events.push_back(std::string(what) + " " + std::to_string(id) + " " + nick);
    };
  };
  f->OnSelectUserToChat = record("chat");
  f->OnSelectUserToGift = record("gift");
  f->OnFindUserInUserList = record("find");
  f->OnCancelMic = record("cancel");
  f->OnGiveGift = [&](std::int32_t id) { events.push_back("give " + std::to_string(id)); };
  int giftX = 0, giftY = 0;
  f->OnSelectGift = [&](int x, int y) { giftX = x, giftY = y; };

  // Idle: the menu button does nothing (no menu comes up).
  f->btnVideoRecvMenu->Click();
  EXPECT_TRUE(events.empty());

  const std::uint16_t port = test::FreePort();
  TframeAVShow* publisher = Frame(250, 1);
  publisher->OpenVideo(true, 777, "阿强", 60, 0, 1, u"127.0.0.1", port, 100, 1);
  for (std::uint16_t kind : {1, 2}) {
    SCOPED_TRACE(kind);
    f->OpenVideo(false, 777, "阿强", 60, 0, kind, u"127.0.0.1", port, 100, 0);
    f->PreparePopMenu();
    std::vector<std::string> captions;
    for (const auto& item : f->popMenu.items) captions.push_back(item.caption);
    if (kind == 1) EXPECT_EQ(captions, (std::vector<std::string>{"选中聊天", "选中赠送", "取消主持", "-", "用户定位"}));
    else EXPECT_EQ(captions, (std::vector<std::string>{"选中聊天", "选中赠送", "-", "用户定位"}));
  }
  f->OpenVideo(false, 777, "阿强", 60, 0, 1, u"127.0.0.1", port, 100, 0);
  f->PreparePopMenu();
  for (auto& item : f->popMenu.items)
    if (item.OnClick) item.OnClick();
  EXPECT_EQ(events, (std::vector<std::string>{"chat 777 阿强", "gift 777 阿强", "cancel 777 阿强", "find 777 阿强"}));

  // The real menu, driven with the keyboard: the third item of a public frame is "取消主持".
  events.clear();
  ui::Timer keys(50);
  bool sawMenu = false;
  keys.OnTimer = [&] {
    HWND menu = FindWindowW(L"#32768", nullptr);
    if (sawMenu || !menu) return;
    sawMenu = true;
    for (WPARAM k : {VK_DOWN, VK_DOWN, VK_DOWN, VK_RETURN}) {
      PostMessageW(menu, WM_KEYDOWN, k, 0);
      PostMessageW(menu, WM_KEYUP, k, 0xC0000000);
    }
  };
  f->CursorPos = [] { return POINT{100, 100}; };
  f->btnVideoRecvMenu->Click();
  EXPECT_TRUE(sawMenu);
  EXPECT_EQ(events, (std::vector<std::string>{"cancel 777 阿强"}));

  events.clear();
  f->lblName->OnClick();
  EXPECT_EQ(events, (std::vector<std::string>{"chat 777 阿强", "gift 777 阿强", "find 777 阿强"}));
  events.clear();
  f->btnGift1->Click();
  EXPECT_EQ(events, (std::vector<std::string>{"give 777"}));
  f->btnGift2->Click();
  RECT r;
  GetWindowRect(f->btnGift2->hwnd(), &r);
  EXPECT_EQ(giftX, r.right);
  EXPECT_EQ(giftY, r.bottom);
  // A click on the picture reaches the frame through the control's OnClick.
  events.clear();
  ASSERT_TRUE(PumpUntil([&] { return Streaming(*f); }));
  // A handler that closes the frame from inside the click.
  f->OnSelectUserToChat = [&](std::int32_t id, const std::string& nick) {
    events.push_back("chat " + std::to_string(id));
    f->CloseVideo();
  };
  HWND control = f->avngn()->ControlWindow();
  PostMessageW(control, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(60, 60));
  PostMessageW(control, WM_LBUTTONUP, 0, MAKELPARAM(60, 60));
  ASSERT_TRUE(PumpUntil([&] { return events.size() >= 3; }, 3000));
  EXPECT_EQ(events, (std::vector<std::string>{"chat 777", "gift 777 阿强", "find 777 阿强"}));
  EXPECT_FALSE(f->model().IsOpen());
  EXPECT_TRUE(f->imgVideoBack->visible());
}

TEST_F(AVShowFrameTest, TheToolBarShowsWhileTheCursorIsInsideTheFrame) {
  TframeAVShow* f = Frame(20, 20);
  RECT rc;
  GetClientRect(f->hwnd(), &rc);
  MapWindowPoints(f->hwnd(), nullptr, reinterpret_cast<POINT*>(&rc), 2);
  POINT cursor{rc.left + 50, rc.top + 50};
  f->CursorPos = [&] { return cursor; };
  f->Timer1Timer();
  EXPECT_FALSE(f->pnlVideoTop->visible());  // idle: no bar
  f->OpenVideo(false, 5, "看客", 60, 0, 1, u"127.0.0.1", test::FreePort(), 100, 0);
  EXPECT_TRUE(f->Timer1.enabled());
  ASSERT_TRUE(PumpUntil([&] { return f->pnlVideoTop->visible(); }, 1500));  // within a tick of 500 ms
  EXPECT_EQ(GetParent(f->pnlVideoTop->hwnd()), f->pnlVideoClient->hwnd());
  EXPECT_EQ(f->pnlVideoTop->bounds(), (ui::Rect{0, 0, 242, 24}));
  ui::SnapshotWindow(*room, "av_frame_hover");
  cursor = POINT{rc.left, rc.top + 50};  // on the border line
  ASSERT_TRUE(PumpUntil([&] { return !f->pnlVideoTop->visible(); }, 1500));
  cursor = POINT{rc.left + 50, rc.bottom - 1};
  f->Timer1Timer();
  EXPECT_TRUE(f->pnlVideoTop->visible());
  cursor = POINT{rc.right + 5, rc.top + 50};
  f->Timer1Timer();
  EXPECT_FALSE(f->pnlVideoTop->visible());
  // A first-picture message of an earlier open (nobody publishes here) leaves the waiting picture.
  f->OpenVideo(false, 6, "又一位", 60, 0, 1, u"127.0.0.1", test::FreePort(), 100, 0);
  for (WPARAM stale : {0, 1}) PostMessageW(f->hwnd(), WM_AVSHOW_VIDEOOUT, stale, 0);
  PumpFor(100);
  EXPECT_TRUE(f->imgFlash->visible());
  EXPECT_FALSE(f->imgVideoBack->visible());
  f->CloseVideo();
  EXPECT_FALSE(f->Timer1.enabled());
}

// Floating private frames: the close button, releases through the manager, frames freed while
// they stream, and a control that cannot be made.
TEST_F(AVShowFrameTest, FloatingFramesCloseAndAreFreedOnceEvenWhileStreaming) {
  TPriMicMng mng(242, 206);
  const std::uint16_t port = test::FreePort();
  TframeAVShow* own = Frame(1, 1);
  own->OpenVideo(true, 1, "主播", 60, 0, 1, u"127.0.0.1", port, 100, 1);
  std::vector<std::int32_t> released;
  auto floating = [&](std::int32_t id) {
    TframeAVShow* f = Frame(0, 0);
    f->Name = "f" + std::to_string(id);
    f->MakeFloating();
    f->OnRelease = [&](TframeAVShow& me) {
      released.push_back(me.ShownUserId());
      mng.Forget(&me);
    };
    const int slot = mng.Add(id, f);
    EXPECT_GE(slot, 0);
    f->OpenVideo(false, id, "私麦" + std::to_string(id), 60, 0, 2, u"127.0.0.1", port, 100, 0);
    f->SetBounds(mng.SlotLeft(slot), mng.SlotTop(slot), 242, 206);
    return f;
  };
  TframeAVShow* a = floating(11);
  TframeAVShow* b = floating(12);
  TframeAVShow* c = floating(13);
  EXPECT_TRUE(a->btnCloseVideo->visible());
  EXPECT_FALSE(own->btnCloseVideo->visible());
  EXPECT_EQ(b->bounds(), (ui::Rect{490, 105, 242, 206}));
  ASSERT_TRUE(PumpUntil([&] { return Streaming(*a) && Streaming(*b) && Streaming(*c); }));
  // The hover bar of a floating frame carries its close button at the right end.
  RECT ar;
  GetWindowRect(a->hwnd(), &ar);
  a->CursorPos = [&] { return POINT{ar.left + 40, ar.top + 40}; };
  a->Timer1Timer();
  ASSERT_TRUE(a->pnlVideoTop->visible());
  EXPECT_EQ(a->btnCloseVideo->bounds(), (ui::Rect{242 - 20, 4, 16, 16}));
  ui::SnapshotWindow(*room, "av_frame_floating");
  HWND ah = a->hwnd(), bh = b->hwnd(), ch = c->hwnd();

  // The owner removes the window from its close event: freed once, after the click.
  a->OnCloseVideo = [&](std::int32_t id) { mng.Remove(id); };
  a->btnCloseVideo->Click();
  EXPECT_TRUE(IsWindow(ah));  // not inside its own handler
  ASSERT_TRUE(PumpUntil([&] { return !IsWindow(ah); }, 3000));
  // An owner that leaves the frame open: it closes and releases itself.
  std::int32_t closedId = 0;
  b->OnCloseVideo = [&](std::int32_t id) { closedId = id; };
  b->btnCloseVideo->Click();
  EXPECT_EQ(closedId, 12);
  EXPECT_FALSE(b->model().IsOpen());
  ASSERT_TRUE(PumpUntil([&] { return !IsWindow(bh); }, 3000));
  EXPECT_EQ(mng.Find(12), nullptr);
  // Removed while its stream runs, from the control's own event path.
  mng.Remove(13);
  ASSERT_TRUE(PumpUntil([&] { return !IsWindow(ch); }, 3000));
  EXPECT_EQ(released.size(), 3u);
  PumpFor(200);
  EXPECT_GE(StateOf(*own).framesSent, 1u);  // the publisher lives on

  // A frame deleted directly while it streams takes its control with it.
  TframeAVShow* d = floating(14);
  ASSERT_TRUE(PumpUntil([&] { return Streaming(*d); }));
  HWND control = d->avngn()->ControlWindow();
  mng.Forget(d);
  room->DeleteControl(d);
  EXPECT_FALSE(IsWindow(control));
  PumpFor(200);

  // Without the control, the frame cannot be made.
  auto refusing = [](IClassFactory** f) -> HRESULT {
    *f = nullptr;
    return REGDB_E_CLASSNOTREG;
  };
  EXPECT_THROW(new TframeAVShow(room, folder, "10003", &art, refusing), AvError);
  // A failing control method reaches the frame's caller.
  IAvControlTest* test = nullptr;
  ASSERT_EQ(own->avngn()->Control()->QueryInterface(IID_IAvControlTest, reinterpret_cast<void**>(&test)), S_OK);
  BSTR name = SysAllocString(L"OpenStream");
  test->FailNext(name, E_ACCESSDENIED, 1);
  SysFreeString(name);
  test->Release();
  EXPECT_THROW(own->OpenVideo(true, 1, "主播", 60, 0, 1, u"127.0.0.1", port, 100, 1), AvError);
}

}  // namespace
}  // namespace rk

namespace rk {
namespace {

// Records the system commands a frame sends itself, and swallows them (no move loop in tests).
LRESULT CALLBACK RecordCommand(HWND h, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR data) {
  if (msg == WM_SYSCOMMAND) {
    reinterpret_cast<std::vector<WPARAM>*>(data)->push_back(wp);
    return 0;
  }
  return DefSubclassProc(h, msg, wp, lp);
}

TEST_F(AVShowFrameTest, AFloatingFrameIsDraggedByItsNameBandAndPicture) {
  const std::uint16_t port = test::FreePort();
  TframeAVShow* pub = Frame(1, 1);
  pub->OpenVideo(true, 1, "主播", 60, 0, 1, u"127.0.0.1", port, 100, 1);
  TframeAVShow* floating = Frame(300, 100);
  floating->MakeFloating();
  floating->OpenVideo(false, 1, "主播", 60, 0, 2, u"127.0.0.1", port, 100, 0);
  ASSERT_TRUE(PumpUntil([&] { return Streaming(*floating) && Streaming(*pub); }));
  std::vector<WPARAM> pubCommands, commands;
  SetWindowSubclass(pub->hwnd(), RecordCommand, 1, reinterpret_cast<DWORD_PTR>(&pubCommands));
  SetWindowSubclass(floating->hwnd(), RecordCommand, 1, reinterpret_cast<DWORD_PTR>(&commands));
  auto press = [&](HWND w, int x, int y) {
    SendMessageW(w, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    SendMessageW(w, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
  };
  press(floating->lblName->hwnd(), 10, 5);         // inside the name band: drag
  press(floating->pnlVideoBottom->hwnd(), 0, 5);   // on the edge: nothing moves
  press(floating->pnlVideoBottom->hwnd(), 5, 10);  // drag
  EXPECT_EQ(commands, (std::vector<WPARAM>{kDragCommand, kDragCommand}));
  // The picture's button-down comes through the control's event.
  commands.clear();
  PostMessageW(floating->avngn()->ControlWindow(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(50, 50));
  PostMessageW(floating->avngn()->ControlWindow(), WM_LBUTTONUP, 0, MAKELPARAM(50, 50));
  ASSERT_TRUE(PumpUntil([&] { return !commands.empty(); }, 3000));
  EXPECT_EQ(commands, (std::vector<WPARAM>{kDragCommand}));
  // A public frame never drags.
  press(pub->lblName->hwnd(), 10, 5);
  PostMessageW(pub->avngn()->ControlWindow(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(50, 50));
  PostMessageW(pub->avngn()->ControlWindow(), WM_LBUTTONUP, 0, MAKELPARAM(50, 50));
  PumpFor(300);
  EXPECT_TRUE(pubCommands.empty());
  RemoveWindowSubclass(pub->hwnd(), RecordCommand, 1);
  RemoveWindowSubclass(floating->hwnd(), RecordCommand, 1);
}

}  // namespace
}  // namespace rk
