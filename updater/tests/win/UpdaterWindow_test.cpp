// The updater window under Wine: size and style, its pictures in the off-screen bitmap, the
// progress bar during a download, the buttons and the drag; screenshots go to the artifacts folder.
#include <windows.h>
#include <gdiplus.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "shared/Md5.h"
#include "updater/tests/UpdateFakes.h"
#include "updater/win/MiniPlaza.h"
#include "updater/win/WinUpdateFileSystem.h"
#include "updater/win/WindowHost.h"

namespace rk::updater {
namespace {

using test::FakeHttp;
using test::FakeResponse;
using test::RecordingView;
using test::TempFolder;

// The pixel arithmetic below uses these as row length and row count; the first test checks the
// real window to be 507 by 364.
constexpr int W = WindowHost::kWidth, H = WindowHost::kHeight;

struct Pixel {
  int r, g, b, a;
};
// Callers count y from the top, but the bitmap stores its bottom row first, so y is flipped: the
// top left corner (0, 0) is element 363 * 507 = 184041. Each element holds alpha in the top byte,
// then red, green and blue. There is no range check, so x and y must lie inside the window.
Pixel PixelAt(const WindowHost& host, int x, int y) {
  const std::uint32_t p = host.pixels()[(H - 1 - y) * W + x];
  return {int(p >> 16 & 255), int(p >> 8 & 255), int(p & 255), int(p >> 24)};
}

bool PngEncoder(CLSID& clsid) {
  UINT count = 0, size = 0;
  Gdiplus::GetImageEncodersSize(&count, &size);
  // GDI+ asks for one block of the given size, which is more than count structures: the strings
  // that MimeType points to lie in it too. The buffer must therefore outlive the loop. The class
  // id is copied out, so it stays valid after the return.
  std::string buffer(size, '\0');
  auto* codecs = reinterpret_cast<Gdiplus::ImageCodecInfo*>(buffer.data());
  Gdiplus::GetImageEncoders(count, size, codecs);
  for (UINT i = 0; i < count; ++i)
    if (std::wstring(codecs[i].MimeType) == L"image/png") return clsid = codecs[i].Clsid, true;
  return false;
}

std::wstring ArtifactPath(const wchar_t* name) {
  const char* dir = std::getenv("RK_ARTIFACTS");
  std::wstring path;
  // Each char is widened on its own, which is right for ASCII folder names only. With RK_ARTIFACTS
  // unset the current folder is used.
  for (const char* p = dir ? dir : "."; *p; ++p) path += static_cast<wchar_t>(*p);
  // The result is ignored because the folder usually exists already. Only the last level is
  // created, so its parent must exist.
  CreateDirectoryW(path.c_str(), nullptr);
  return path + L"\\" + name;
}

// The window's own picture and a grab of the screen around it.
void SaveScreenshots(const WindowHost& host, const wchar_t* stem) {
  CLSID png;
  ASSERT_TRUE(PngEncoder(png));
  // The rows are stored bottom-up, so the bitmap starts at the last row in memory, which is the
  // top of the picture, and steps back by W * 4 = 2028 bytes per row. It uses the host's pixels
  // without copying them, so the host must not be destroyed or redrawn while it is saved.
  Gdiplus::Bitmap own(W, H, -W * 4, PixelFormat32bppPARGB,
                      reinterpret_cast<BYTE*>(const_cast<std::uint32_t*>(host.pixels()) + (H - 1) * W));
  EXPECT_EQ(own.Save(ArtifactPath((std::wstring(stem) + L"-window.png").c_str()).c_str(), &png, nullptr), Gdiplus::Ok);

  RECT r;
  GetWindowRect(host.window(), &r);
  HDC screen = GetDC(nullptr);
  HDC mem = CreateCompatibleDC(screen);
  // The 40 extra pixels leave a margin of 20 on each side, matching the offsets in BitBlt, so the
  // picture shows how the window blends with what is behind it.
  HBITMAP shot = CreateCompatibleBitmap(screen, W + 40, H + 40);
  HGDIOBJ old = SelectObject(mem, shot);
  BitBlt(mem, 0, 0, W + 40, H + 40, screen, r.left - 20, r.top - 20, SRCCOPY);
  // GDI+ must not be given a bitmap that is still selected into a device context, so the old one
  // is put back first.
  SelectObject(mem, old);
  Gdiplus::Bitmap grab(shot, nullptr);
  EXPECT_EQ(grab.Save(ArtifactPath((std::wstring(stem) + L"-screen.png").c_str()).c_str(), &png, nullptr), Gdiplus::Ok);
  DeleteObject(shot);
  DeleteDC(mem);
  ReleaseDC(nullptr, screen);
}

// Runs the message loop until quit, a condition, or the deadline; true when quit was posted.
bool Pump(int ms, const std::function<bool()>& stop = {}, const std::function<void()>& each = {}) {
  // PeekMessage does not block, so the loop can also run its callbacks and watch the deadline.
  // Timer messages are delivered here too, so the update only moves on while a test pumps. After
  // each batch of messages "each" runs before "stop". Both a met condition and a timeout return
  // false, so callers check the state themselves afterwards.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (std::chrono::steady_clock::now() < deadline) {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) return true;
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
    if (each) each();
    if (stop && stop()) return false;
    Sleep(5);
  }
  return false;
}

bool QuitPosted() {
  MSG msg;
  // The message is taken out of the queue, so a second call returns false. Tests also call this
  // just to discard a quit: they share one thread, and a leftover would end the next test's Pump
  // at once.
  return PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE) != FALSE;
}

// Mouse messages carry client coordinates with x in the low word and y in the high word.
LPARAM At(int x, int y) { return MAKELPARAM(x, y); }

// This outlives the fixtures, so Open clears it before each test can report an error.
std::string g_launchError;
void RecordLaunchError(const std::string& text) { g_launchError = text; }

// A real window, timers and file system run against a fake HTTP client and a fake lobby. A test
// first sets what these answer, then calls Open, then pumps messages or sends mouse input by hand.
// Everything visible happens on the test's thread.
class UpdaterWindow : public testing::Test {
 protected:
  UpdaterWindow() {
    // Only the update host is given, so area and list name take their defaults. That is why the
    // addresses below contain 26 and updateV.zip.
    settings = ComposeUpdaterSettings(dir.path() + "/KytUpdater.exe", "C:\\elsewhere",
                                      {std::nullopt, std::nullopt, std::nullopt, std::string("up"), std::nullopt});
    dir.Write("Hall.exe", "lobby");
  }
  void Open() {
    // The window must exist before the control tree is put on it. The error handler is set before
    // Create, which arms the update poll, so that the first failed launch is already recorded.
    ASSERT_TRUE(host.Create(GetModuleHandleW(nullptr)));
    plaza = std::make_unique<MiniPlaza>(settings, http, files, lobby);
    g_launchError.clear();
    plaza->SetLaunchErrorHandler(RecordLaunchError);
    ASSERT_TRUE(plaza->Create(&host, {0, 0}));
  }
  ~UpdaterWindow() override {
    // The controls go first, while the window they were created on still exists. Whatever quit the
    // test left is then removed from the thread's queue.
    plaza.reset();
    host.Destroy();
    QuitPosted();
  }
  // The address must match the one composed from the settings exactly. "up" is the host given in
  // the constructor.
  void ServeList(const std::string& text) { http.Serve("http://up/update/26/update/updateV.zip", {200, text}); }
  void ServeFile(const std::string& name, FakeResponse r) {
    http.Serve("http://up/update/26/update/v/" + name + ".zip", std::move(r));
  }

  TempFolder dir;
  UpdaterSettings settings;
  FakeHttp http;
  WinUpdateFileSystem files;
  // The recorder plays the lobby starter here: "started" collects the starts, and lobbyStarts =
  // false makes a start fail, which keeps the window open.
  RecordingView lobby;
  WindowHost host;
  std::unique_ptr<MiniPlaza> plaza;
};

TEST_F(UpdaterWindow, OpensWithItsPicturesAndTheBarMovesDuringADownload) {
  const std::string big(300000, 'b');
  // The list promises the same 300000 bytes that are served, so the file passes its check once the
  // body is released.
  ServeList(Md5::HexOf(big) + "|big.bin|300000\n");
  // The body stops a third of the way until the test has seen the bar part-filled.
  ServeFile("big.bin", {200, big, std::string::npos, false, 0, 100000});
  Open();

  RECT r;
  GetWindowRect(host.window(), &r);
  EXPECT_EQ(r.right - r.left, 507);
  EXPECT_EQ(r.bottom - r.top, 364);
  EXPECT_TRUE(GetWindowLongW(host.window(), GWL_EXSTYLE) & WS_EX_LAYERED);
  EXPECT_TRUE(GetWindowLongW(host.window(), GWL_STYLE) & WS_POPUP);
  EXPECT_TRUE(IsWindowVisible(host.window()));

  // Pictures: transparent outside the rounded corner, the header's blue, the first slide's sun,
  // the close button in place; the slide show waits 5000 ms before it moves.
  EXPECT_EQ(PixelAt(host, 0, 0).a, 0);
  // This point lies in the header, away from the transparent corner, so full alpha is expected.
  const Pixel header = PixelAt(host, 250, 20);
  EXPECT_EQ(header.a, 255);
  EXPECT_GT(header.b, header.r);
  // The slide area begins at (65, 100) in the window, so the sums read as a position inside the
  // slide: here (330, 60).
  const Pixel sun = PixelAt(host, 65 + 330, 100 + 60);
  EXPECT_GT(sun.r, 200);
  EXPECT_LT(sun.b, 160);
  EXPECT_EQ(plaza->slides().count(), 2u);
  EXPECT_TRUE(plaza->closeButton().visible());
  EXPECT_FALSE(plaza->startButton().visible());
  EXPECT_TRUE(plaza->progressBar().visible());
  // Timers: the slide show's first pause and the update poll.
  bool pause = false, poll = false;
  // The flags are collected over the whole table, so the order of its entries does not matter.
  for (const auto& t : host.timers().Entries()) {
    pause |= t.control == &plaza->slides() && t.key == ImageSwitcher2::kPauseKey && t.remaining == 1 && t.elapse == 5000;
    poll |= t.control == plaza.get() && t.key == MiniPlaza::kPollKey && t.remaining == -1 && t.elapse == 400;
  }
  EXPECT_TRUE(pause);
  EXPECT_TRUE(poll);

  std::set<std::uint32_t> positions;
  bool textSeen = false, shot = false, fresh = false;
  // The callback runs between messages on the window's own thread, so bar and bitmap cannot change
  // while it looks at them. It acts once, the first time the bar stands between empty and full.
  const bool quit = Pump(120000, {}, [&] {
    const std::uint32_t p = plaza->progressBar().position();
    positions.insert(p);
    if (!shot && p > 0 && p < ProgressBar::kMaximum) {
      int dark = 0;
      for (int y = 330; y < 346; ++y)
        for (int x = 22; x < 300; ++x) dark += PixelAt(host, x, y).r < 0x80;
      // Dark pixels are counted in a strip of 278 by 16 under the bar. More than 20 of them mean
      // that text was drawn, whatever it says.
      textSeen = dark > 20;
      // The status text shown is what a full repaint of the current state draws: the download's,
      // not one left from the list. (Rows are bottom-up: y 329 to 363 are the first 35 rows.)
      const std::vector<std::uint32_t> shown(host.pixels(), host.pixels() + W * 35);
      // The copy above has to come first, because Render writes into the same pixels. A difference
      // would mean that the last status change was not repainted.
      host.Render(nullptr);
      fresh = std::equal(shown.begin(), shown.end(), host.pixels());
      SaveScreenshots(host, L"updater");
      shot = true;
      // The download is held at 100000 bytes until this call; without it the update would never
      // finish and Pump would run into its deadline.
      http.Release();
    }
  });
  positions.insert(plaza->progressBar().position());  // the full bar comes with the quit
  EXPECT_TRUE(quit) << "the lobby start ends the message loop";
  EXPECT_TRUE(shot) << "the bar never stood between empty and full";
  EXPECT_TRUE(textSeen) << "no status text under the bar";
  EXPECT_TRUE(fresh) << "the window showed an old status text";
  EXPECT_EQ(plaza->progressBar().position(), ProgressBar::kMaximum);
  // The part-filled and the full bar account for two positions; a third, such as the empty bar,
  // shows that it moved through the download.
  EXPECT_GE(positions.size(), 3u);
  EXPECT_EQ(dir.Read("big.bin"), big);
  ASSERT_EQ(lobby.started.size(), 1u);
  EXPECT_EQ(plaza->procedure().Job()->Read().status, "更新全部完成！");
}

TEST_F(UpdaterWindow, CloseDuringADownloadStopsTheWorkerAndKeepsTheInstalledFile) {
  dir.Write("slow.bin", "installed");
  const std::string body(500000, 's');
  ServeList(Md5::HexOf(body) + "|slow.bin|500000\n");
  ServeFile("slow.bin", {200, body, std::string::npos, false, 0, 250000});  // held until stopped
  Open();
  // A position above 0 in the Files phase means that part of the file has arrived, so the close
  // hits a download under way. Pump returns false whether this came true or time ran out, hence
  // the assertion that follows.
  Pump(60000, [&] { return plaza->procedure().Phase() == UpdatePhase::Files && plaza->progressBar().position() > 0; });
  ASSERT_EQ(plaza->procedure().Phase(), UpdatePhase::Files);
  HWND w = host.window();
  SendMessageW(w, WM_MOUSEMOVE, 0, At(490, 18));
  SendMessageW(w, WM_LBUTTONDOWN, MK_LBUTTON, At(490, 18));
  // The clock starts before the release, which triggers the close, and is read after
  // plaza.reset(), so a wait for the worker in either step counts.
  const auto t0 = std::chrono::steady_clock::now();
  SendMessageW(w, WM_LBUTTONUP, 0, At(490, 18));
  EXPECT_TRUE(QuitPosted());
  plaza.reset();
  // Unstopped, the held body would go on only after two minutes, and then replace the file.
  EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(60)) << "the worker was not stopped";
  EXPECT_EQ(dir.Read("slow.bin"), "installed");
  // The data received so far must not stay beside the installed file.
  EXPECT_FALSE(dir.Exists("slow.bin.kytpart"));
  EXPECT_TRUE(lobby.started.empty());
}

TEST_F(UpdaterWindow, SlidesMoveInStepsOf68AndTheNarrowSlideShowsTheBackgroundBesideIt) {
  // With every request refused and the lobby failing to start, nothing quits or downloads, and the
  // test can look at the slides alone.
  http.SetRefuseAll(true);
  lobby.lobbyStarts = false;
  Open();
  ImageSwitcher2& slides = plaza->slides();
  // Looks the timer up afresh each time, since the switcher sets and removes timers as it moves.
  // Null means that it has no such timer now.
  auto armed = [&](int key) -> const TimerTable::Entry* {
    for (const auto& t : host.timers().Entries())
      if (t.control == &slides && t.key == key) return &t;
    return nullptr;
  };
  const Pixel panel = PixelAt(host, 65 + 400, 100 + 120);  // the first slide, near its right edge
  // The timer calls are made by hand and no messages are pumped, so the test need not wait out the
  // 5000 ms and the number of steps is exact.
  slides.OnTimer(ImageSwitcher2::kPauseKey, 1);  // the pause ended
  ASSERT_NE(armed(ImageSwitcher2::kStepKey), nullptr);
  EXPECT_EQ(armed(ImageSwitcher2::kStepKey)->elapse, 120u);
  for (int step = 1; step <= 6; ++step) {
    slides.OnTimer(ImageSwitcher2::kStepKey, static_cast<unsigned>(step));
    // The offset grows by 68 with each step and reaches 408 after the sixth, where the movement
    // ends.
    EXPECT_EQ(slides.offset(), 68u * step);
  }
  EXPECT_EQ(armed(ImageSwitcher2::kStepKey), nullptr) << "the slide rests";
  ASSERT_NE(armed(ImageSwitcher2::kPauseKey), nullptr);
  EXPECT_EQ(armed(ImageSwitcher2::kPauseKey)->elapse, 5000u);
  // The second slide (346 wide) rests at x = 0; right of it the window's own background shows.
  const Pixel beside = PixelAt(host, 65 + 400, 100 + 120);
  // Column 400 lies right of the 346 wide second slide, so nothing of it may show here. The colour
  // must be light and differ from the one the first slide had at the same point.
  EXPECT_GT(beside.r, 0xE0);
  EXPECT_GT(beside.g, 0xE0);
  EXPECT_TRUE(beside.r != panel.r || beside.g != panel.g || beside.b != panel.b);
  const Pixel second = PixelAt(host, 65 + 20, 100 + 20);  // the second slide's red gradient
  EXPECT_GT(second.r, 0xE0);
  EXPECT_LT(second.g, 0xB0);
}

TEST_F(UpdaterWindow, CloseButtonClosesOnlyWhenReleasedOnIt) {
  http.SetRefuseAll(true);
  lobby.lobbyStarts = false;
  Open();
  // The refused list leads straight to the lobby start, which fails and reports its error. The
  // test waits for that so the update's end cannot mix with the clicks below.
  Pump(60000, [&] { return !g_launchError.empty(); });
  EXPECT_EQ(g_launchError, "无法启动" + settings.lobbyPath);
  // Drops any quit posted so far; from here on only the close button can account for one.
  QuitPosted();

  HWND w = host.window();
  SendMessageW(w, WM_MOUSEMOVE, 0, At(490, 18));
  EXPECT_EQ(plaza->closeButton().state(), DUI::Button::kHover);
  SendMessageW(w, WM_LBUTTONDOWN, MK_LBUTTON, At(490, 18));
  EXPECT_EQ(plaza->closeButton().state(), DUI::Button::kDown);
  // The pointer leaves with the button still held, so the button no longer looks pressed.
  // Releasing there must not count as a click.
  SendMessageW(w, WM_MOUSEMOVE, MK_LBUTTON, At(300, 60));
  EXPECT_EQ(plaza->closeButton().state(), DUI::Button::kNormal);
  // Moving while the close button is captured drags the button, not the window.
  MSG msg;
  EXPECT_FALSE(PeekMessageW(&msg, w, WM_NCLBUTTONDOWN, WM_NCLBUTTONDOWN, PM_REMOVE));
  SendMessageW(w, WM_LBUTTONUP, 0, At(300, 60));
  EXPECT_FALSE(QuitPosted());

  // The same press released on the button does close, which also shows that the abandoned press
  // left no state behind.
  SendMessageW(w, WM_MOUSEMOVE, 0, At(490, 18));
  SendMessageW(w, WM_LBUTTONDOWN, MK_LBUTTON, At(490, 18));
  SendMessageW(w, WM_LBUTTONUP, 0, At(490, 18));
  EXPECT_TRUE(QuitPosted());
}

TEST_F(UpdaterWindow, PressingTheBackgroundAndMovingDragsTheWindow) {
  http.SetRefuseAll(true);
  lobby.lobbyStarts = false;
  Open();
  HWND w = host.window();
  SendMessageW(w, WM_LBUTTONDOWN, MK_LBUTTON, At(200, 60));
  // The press hits no button, so the root control captures the mouse, and the next move can become
  // a window drag.
  EXPECT_EQ(host.captured(), plaza.get());
  SendMessageW(w, WM_MOUSEMOVE, MK_LBUTTON, At(210, 70));
  MSG msg;
  // The drag is handed to Windows as a posted press on the title bar. The test removes the message
  // instead of dispatching it, because the system's move loop would otherwise start and wait for
  // real mouse input.
  ASSERT_TRUE(PeekMessageW(&msg, w, WM_NCLBUTTONDOWN, WM_NCLBUTTONDOWN, PM_REMOVE));
  EXPECT_EQ(msg.wParam, static_cast<WPARAM>(HTCAPTION));
  SendMessageW(w, WM_LBUTTONUP, 0, At(210, 70));
}

TEST_F(UpdaterWindow, AMoveAfterTheSystemTookTheMouseOrWithTheRightButtonStartsNoWindowMove) {
  http.SetRefuseAll(true);
  lobby.lobbyStarts = false;
  Open();
  HWND w = host.window();
  MSG msg;
  SendMessageW(w, WM_LBUTTONDOWN, MK_LBUTTON, At(200, 60));
  SendMessageW(w, WM_MOUSEMOVE, MK_LBUTTON, At(210, 70));
  ASSERT_TRUE(PeekMessageW(&msg, w, WM_NCLBUTTONDOWN, WM_NCLBUTTONDOWN, PM_REMOVE));
  // The system's move loop takes the mouse and its release: no button-up reaches the window.
  SendMessageW(w, WM_MOUSEMOVE, 0, At(220, 80));
  // The move just sent carries no button flag, which is the window's only sign that the earlier
  // press is over. It must drop its capture then, as the next check shows.
  EXPECT_FALSE(PeekMessageW(&msg, w, WM_NCLBUTTONDOWN, WM_NCLBUTTONDOWN, PM_REMOVE)) << "hovering moved the window";
  EXPECT_EQ(host.captured(), nullptr);

  // The system moves the window while the left button is held: a right-button drag moves nothing.
  SendMessageW(w, WM_RBUTTONDOWN, MK_RBUTTON, At(200, 60));
  SendMessageW(w, WM_MOUSEMOVE, MK_RBUTTON, At(210, 70));
  // The right button was pressed on the same background and moved just as far, so only the choice
  // of button differs from a drag that works.
  EXPECT_FALSE(PeekMessageW(&msg, w, WM_NCLBUTTONDOWN, WM_NCLBUTTONDOWN, PM_REMOVE));
  SendMessageW(w, WM_RBUTTONUP, 0, At(210, 70));
  EXPECT_EQ(host.captured(), nullptr);
}

TEST_F(UpdaterWindow, StartButtonAppearsAfterAFailedFileAndRunsTheUpdateAgain) {
  ServeList(Md5::HexOf("new") + "|a.dll|3\n");
  // The list loads but the file's request gets status 500, so the run ends at the file and offers
  // the start button instead of starting the lobby.
  ServeFile("a.dll", {500, ""});
  Open();
  Pump(60000, [&] { return plaza->startButton().visible(); });
  ASSERT_TRUE(plaza->startButton().visible());
  const std::string status = plaza->procedure().Job()->Read().status;
  EXPECT_NE(status.find("失败:无法连接到该文件"), std::string::npos) << status;

  // The new answer replaces the failing one before the click, since the second run asks for the
  // same address again.
  ServeFile("a.dll", {200, "new"});
  HWND w = host.window();
  SendMessageW(w, WM_MOUSEMOVE, 0, At(420, 340));
  SendMessageW(w, WM_LBUTTONDOWN, MK_LBUTTON, At(420, 340));
  SendMessageW(w, WM_LBUTTONUP, 0, At(420, 340));
  // Checked before any message is pumped: the click itself hides the button, so a second click
  // cannot start another run.
  EXPECT_FALSE(plaza->startButton().visible());
  // Without a stop condition only a quit makes Pump return true, so this waits for the second run
  // to reach the lobby start.
  EXPECT_TRUE(Pump(60000));
  EXPECT_EQ(dir.Read("a.dll"), "new");
  // One start in all: the failed first run must not have launched the lobby.
  EXPECT_EQ(lobby.started.size(), 1u);
}

}  // namespace
}  // namespace rk::updater
