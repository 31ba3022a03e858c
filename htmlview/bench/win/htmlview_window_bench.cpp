// The real HTML view window under chat load: 100,000 chat lines appended as the chat pane does (150
// lines, then a clear and the last five again), each painted at once (UpdateWindow), against the
// floor of drawing the same visible text runs with bare ExtTextOutW on the same window. Also the
// process's private memory after 100,000 lines against after 10,000: it must stay flat.
// --lines N: N lines instead (memory compared with after N/10); --smoke: 200 lines, for CTest.
#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "htmlview/win/HtmlViewWindow.h"
#include "shared/TextCodec.h"
#include "tests/support/BenchResult.h"

namespace {

using rk::html::win::HtmlViewWindow;

// Seconds from the performance counter; only differences between two calls mean anything. The
// frequency does not change while the system runs, so it is read once.
double Now() {
  static LARGE_INTEGER frequency = [] {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return f;
  }();
  LARGE_INTEGER t;
  QueryPerformanceCounter(&t);
  return static_cast<double>(t.QuadPart) / static_cast<double>(frequency.QuadPart);
}

// Committed private memory in bytes, or 0 when the query fails; main treats a 0 at the end as a
// failed run.
double PrivateBytes() {
  PROCESS_MEMORY_COUNTERS m{};
  m.cb = sizeof m;
  if (!GetProcessMemoryInfo(GetCurrentProcess(), &m, sizeof m)) return 0;
  return static_cast<double>(m.PagefileUsage);
}

// A chat line as the engine writes it, with two emoticons from the test pictures (dir ends in '\').
std::string Line(int i, const std::string& dir) {
  const std::string id = std::to_string(1000 + i % 50);
  return "<a href=\"id:" + id + ":小明\" class=\"nickrgb\">小明(" + id +
         ")</a><FONT class=\"nickrgb\"> 对 </FONT><FONT class=\"nickrgb\">大家</FONT><FONT class=\"nickrgb\"> 说: "
         "</FONT><FONT STYLE=\"font: 10pt 宋体; color=#FF0000\">今天天气不错 hello world " + std::to_string(i) +
         "<img src=\"" + dir + "Emotions\\5.gif\"><img src=\"" + dir + "Emotions\\12.gif\"></FONT> (12:30:45)<BR>";
}

const char* kTemplate =
    "<HTML><HEAD><STYLE>body{margin:4px; font:9pt 宋体} .nickrgb{color:#0000FF} .red{color:red}</STYLE></HEAD>"
    "<BODY></BODY></HTML>";

// Copies of a box's text and advances, so drawing the floor does not depend on the layout's boxes.
// The advances are INT because ExtTextOutW takes them in that type.
struct Run {
  std::u16string text;
  std::vector<INT> advances;
  int x, y;
};

// The text runs the view shows now, in client coordinates.
std::vector<Run> VisibleRuns(HtmlViewWindow& view, int height) {
  std::vector<Run> runs;
  const int top = view.scrollY();
  for (const rk::html::Box* b : view.document().layout().texts()) {
    // Keeps boxes that overlap the visible band, even partly. With top 100 and height 300, a box
    // at 90 of height 10 ends at 100 and is skipped, while one at 399 is kept and drawn at 299.
    if (b->y + b->h <= top || b->y >= top + height || b->text.empty()) continue;
    runs.push_back({b->text, std::vector<INT>(b->advances.begin(), b->advances.end()), b->x, b->y - top});
  }
  return runs;
}

LRESULT CALLBACK FrameProc(HWND h, UINT m, WPARAM w, LPARAM l) { return DefWindowProcW(h, m, w, l); }

// Empties the message queue without waiting, so the windows stay responsive between lines.
void Pump() {
  MSG m;
  while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&m);
}

}  // namespace

int main(int argc, char** argv) {
  int total = 100000;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--smoke") == 0) total = 200;
    if (std::strcmp(argv[i], "--lines") == 0 && i + 1 < argc) total = std::max(20, std::atoi(argv[++i]));
  }
  const int checkpoint = total / 10;

  // The trailing slash matters: Line appends "Emotions\..." directly to this folder.
  std::string root = RK_SOURCE_ROOT "/htmlview/tests/win/pictures/";
  for (char& c : root)
    if (c == '/') c = '\\';
  const std::u16string folder = rk::GbkToUtf16(root);

  WNDCLASSW wc{};
  wc.lpfnWndProc = FrameProc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.lpszClassName = L"RkViewBench";
  RegisterClassW(&wc);
  // The frame must be visible, since a hidden window gets no paint messages and UpdateWindow would
  // have nothing to do.
  HWND frame = CreateWindowExW(0, wc.lpszClassName, L"view bench", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 20, 20, 540, 460,
                               nullptr, nullptr, wc.hInstance, nullptr);
  if (!frame) {
    std::fprintf(stderr, "bench-failed: htmlview_window_bench: no window\n");
    return 1;
  }
  RECT rc;
  GetClientRect(frame, &rc);
  HtmlViewWindow view(folder);
  HWND hwnd = view.Create(frame, 0, 0, rc.right, rc.bottom);
  if (!hwnd) {
    std::fprintf(stderr, "bench-failed: htmlview_window_bench: the view did not open\n");
    return 1;
  }
  view.LoadPage(kTemplate);
  Pump();
  // From here rc is the view's own client area, not the frame's; the floor fills it and the
  // visible runs are cut to its height.
  GetClientRect(hwnd, &rc);
  const int height = rc.bottom;

  std::vector<std::string> lines;
  // The lines are built before any timing starts, so string building is not charged to the view.
  for (int i = 0; i < 200; ++i) lines.push_back(Line(i, root));
  // A negative height asks for a character height of 12 pixels, which is the template's 9pt at 96
  // dpi.
  HFONT font = CreateFontW(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, GB2312_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                           DEFAULT_QUALITY, DEFAULT_PITCH, L"宋体");
  HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));

  double appendSeconds = 0, viewSeconds = 0, floorSeconds = 0, memoryAtCheckpoint = 0;
  long long runsDrawn = 0;
  int counter = 0;
  std::vector<int> kept;
  for (int i = 0; i < total; ++i) {
    const int n = i % 200;
    double t0 = Now();
    // The counter restarts at 0 although five lines are put back, so the body peaks at 155 lines.
    // The current line joins kept only afterwards and so is not appended twice.
    if (counter >= 150) {  // the chat pane's clear: the last five lines stay
      view.ClearBody();
      for (int k : kept) view.AppendFragment(lines[static_cast<size_t>(k)]);
      counter = 0;
    }
    ++counter;
    kept.push_back(n);
    if (kept.size() > 5) kept.erase(kept.begin());
    view.AppendFragment(lines[static_cast<size_t>(n)]);
    appendSeconds += Now() - t0;
    // Sends the paint message at once if anything is invalid, instead of leaving it to the queue.
    // Both sums start from the same t0, so viewSeconds includes the append time.
    UpdateWindow(hwnd);
    viewSeconds += Now() - t0;

    const std::vector<Run> runs = VisibleRuns(view, height);
    runsDrawn += static_cast<long long>(runs.size());
    // The clock restarts after the runs are collected, so the floor pays for drawing alone.
    t0 = Now();
    HDC dc = GetDC(hwnd);
    FillRect(dc, &rc, white);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(0, 0, 255));
    HGDIOBJ old = SelectObject(dc, font);
    for (const Run& r : runs)
      ExtTextOutW(dc, r.x, r.y, 0, nullptr, reinterpret_cast<LPCWSTR>(r.text.data()), static_cast<UINT>(r.text.size()),
                  r.advances.data());
    // The font must be out of the device context before it is deleted after the loop.
    SelectObject(dc, old);
    ReleaseDC(hwnd, dc);
    // GDI batches drawing calls per thread; without the flush part of the floor's work could fall
    // outside its timing.
    GdiFlush();
    floorSeconds += Now() - t0;

    Pump();
    if (i + 1 == checkpoint) memoryAtCheckpoint = PrivateBytes();
  }
  const double memoryAtEnd = PrivateBytes();
  // Counted before the bench deletes its own brush and font, so the figure includes them.
  const DWORD gdiObjects = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
  DeleteObject(white);
  DeleteObject(font);
  DestroyWindow(frame);

  std::printf("append %.3f s\n", appendSeconds);
  std::printf("%d lines: view %.3f s, ExtTextOutW floor %.3f s (%.1f runs a line), private memory %.1f MB after %d, "
              "%.1f MB after %d, %lu GDI objects\n",
              total, viewSeconds, floorSeconds, static_cast<double>(runsDrawn) / total, memoryAtCheckpoint / 1e6,
              checkpoint, memoryAtEnd / 1e6, total, static_cast<unsigned long>(gdiObjects));
  // Without a drawn run or a measured time the ratios below would mean nothing, so the run fails
  // instead of printing them.
  if (runsDrawn == 0 || viewSeconds <= 0 || floorSeconds <= 0 || memoryAtEnd <= 0) {
    std::fprintf(stderr, "bench-failed: htmlview_window_bench: nothing visible to compare\n");
    return 1;
  }
  const std::string name = "htmlview_window_bench " + std::to_string(total) + " lines";
  std::printf("%s\n", rk::bench::ResultLine(name + " appended and painted", viewSeconds / total, floorSeconds / total,
                                            "ExtTextOutW", "s/line", "<= 3")
                          .c_str());
  std::printf("%s\n", rk::bench::ResultLine(name + ", private memory", memoryAtEnd / 1e6, memoryAtCheckpoint / 1e6,
                                            "after " + std::to_string(checkpoint), "MB", "<= 1.1")
                          .c_str());
  return 0;
}
