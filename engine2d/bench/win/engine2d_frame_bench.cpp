// Frames of 200 layers (a tiled image, a nine-grid box and a line of Chinese text each) at
// 1024x768: process CPU time per frame of the root's redraw plus the presentation, against a bare
// loop on the same window and device (plain: clear and present; layered: clear plus the same
// read-back and UpdateLayeredWindow), alternated in one run, for each mode.
//   engine2d_frame_bench [--smoke] [--frames N] [--mode plain|layered]
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine2d/DrawPlan.h"
#include "engine2d/win/Engine.h"
#include "tests/support/BenchResult.h"

namespace {

using namespace rk::e2d;

// Adds the kernel and user time of the whole process, so work on its other threads counts and time
// spent waiting does not. FILETIME counts 100 ns units: 5,000,000 of them make 0.5 s.
double CpuSeconds() {
  FILETIME c, e, k, u;
  GetProcessTimes(GetCurrentProcess(), &c, &e, &k, &u);
  auto v = [](FILETIME f) { return (static_cast<ULONGLONG>(f.dwHighDateTime) << 32 | f.dwLowDateTime) / 1e7; };
  return v(k) + v(u);
}

// One layer's load for the benchmark. At the 90 x 100 size used below, the box spans y 40 to 100
// and its centre is {10, 50, 80, 90}, which leaves 10-pixel borders that match the cells of a 30 x
// 30 image cut 3 by 3.
class Tile : public Layer {
 public:
  Tile(Layer* parent, const Rect& r, const ImageView* image, const ImageView* box, const void* font)
      : Layer(parent, r), image_(image), box_(box), font_(font) {}
  void OnDraw(ICanvas& c) override {
    // The 60 x 40 area takes six copies of the 20 x 20 test image.
    DrawImageTiled(c, image_, {0, 0, 60, 40}, nullptr, 255);
    if (box_) {
      BoxDef def;
      for (std::uint32_t i = 0; i < 9; ++i) def.parts[i] = {box_, i};
      def.box = {0, 40, Width(), Height()};
      def.centre = {10, 50, Width() - 10, Height() - 10};
      DrawImageBox(c, def, 255);
    }
    c.DrawGbkText(font_, "中文文字测试", -1, {4, 44, Width(), Height()}, 0, 0xFFFFFFFF);
  }

 private:
  const ImageView* image_;
  const ImageView* box_;
  const void* font_;
};

// Writes a small opaque gradient as a PNG, so that the engine loads its test images from files.
// The texture is released whether or not the save succeeds.
bool SaveSolid(IDirect3DDevice9* dev, const std::string& path, UINT w, UINT h) {
  IDirect3DTexture9* t = nullptr;
  if (FAILED(dev->CreateTexture(w, h, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &t, nullptr))) return false;
  D3DLOCKED_RECT lr{};
  t->LockRect(0, &lr, nullptr, 0);
  for (UINT y = 0; y < h; ++y) {
    // Rows are stepped by the locked pitch, which may be larger than w * 4.
    auto* row = reinterpret_cast<DWORD*>(static_cast<BYTE*>(lr.pBits) + y * lr.Pitch);
    // Red grows with x and green with y. Sides up to 32 keep each value within its byte: at 30 the
    // largest is 29 * 8 = 232.
    for (UINT x = 0; x < w; ++x) row[x] = 0xFF000000 | (x * 8) << 16 | (y * 8) << 8 | 0x80;
  }
  t->UnlockRect(0);
  const bool ok = SUCCEEDED(D3DXSaveTextureToFileA(path.c_str(), D3DXIFF_PNG, t, nullptr));
  t->Release();
  return ok;
}

// CPU seconds, summed over the rounds first and then divided down to one frame.
struct Figures {
  double ours = 0, anchor = 0;
};

// Measures one mode in its own window and engine. False means that the set-up failed or that the
// anchor used no measurable CPU time.
bool Run(bool layered, int frames, Figures& out) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = DefWindowProcA;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.lpszClassName = "RkFrameBench";
  RegisterClassA(&wc);
  HWND host = CreateWindowExA(0, "RkFrameBench", "bench", WS_POPUP | WS_VISIBLE, 0, 0, 1024, 768, nullptr, nullptr,
                              wc.hInstance, nullptr);
  bool ok = false;
  {
    // The inner block ends the engine's life before DestroyWindow takes away the host window it
    // was given.
    win::Engine e(wc.hInstance, host, RECT{0, 0, 1024, 768}, "bench", layered, EngineIntervals{1000, 1000});
    if (!e.HasDevice()) return false;
    char tmp[MAX_PATH];
    GetTempPathA(MAX_PATH, tmp);
    const std::string tile = std::string(tmp) + "rk_bench_tile.png", box = std::string(tmp) + "rk_bench_box.png";
    if (!SaveSolid(e.device(), tile, 20, 20) || !SaveSolid(e.device(), box, 30, 30)) return false;
    const ImageView* image = e.GetImage(tile, 1, 1);
    const ImageView* nine = e.GetImage(box, 3, 3);
    const void* font = e.Font(12, 0, "宋体");
    std::vector<std::unique_ptr<Tile>> layers;
    for (int i = 0; i < 200; ++i) {
      // Twenty columns 50 apart and ten rows 75 apart, so neighbouring tiles overlap. The last one
      // starts at (950, 675) and runs past the right and bottom edges.
      const int x = (i % 20) * 50, y = (i / 20) * 75;
      layers.push_back(std::make_unique<Tile>(e.root(), Rect{x, y, x + 90, y + 100}, image, nine, font));
    }
    IDirect3DDevice9* d = e.device();
    // Marks the root for redraw and calls the timer handler directly, since no message loop runs
    // here to deliver timers.
    auto frame = [&] {
      e.root()->UpdateLayer(nullptr);
      e.OnPresentTimer();
    };
    // The anchor clears the same device but draws no layers. The layered branch presents through
    // the engine, so both sides pay for the same read-back.
    auto bare = [&] {
      if (layered) {
        d->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0);
        e.Present();
      } else {
        d->BeginScene();
        d->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0);
        d->EndScene();
        d->Present(nullptr, nullptr, nullptr, nullptr);
      }
    };
    // One untimed call of each keeps first-use work out of the sums.
    frame();
    bare();
    // Short alternating rounds spread any drift of the machine over both sides. The default 120
    // frames become four rounds of 30 for each.
    const int rounds = 4;
    for (int r = 0; r < rounds; ++r) {
      double t0 = CpuSeconds();
      for (int i = 0; i < frames / rounds; ++i) frame();
      out.ours += CpuSeconds() - t0;
      t0 = CpuSeconds();
      for (int i = 0; i < frames / rounds; ++i) bare();
      out.anchor += CpuSeconds() - t0;
    }
    out.ours /= frames;
    out.anchor /= frames;
    // The anchor is the divisor of the reported ratio, so a zero reading counts as a failed
    // measurement.
    ok = out.anchor > 0;
    DeleteFileA(tile.c_str());
    DeleteFileA(box.c_str());
  }
  DestroyWindow(host);
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  int frames = 120;
  bool plain = true, layeredToo = true;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--smoke") == 0) frames = 4;
    // At least 4, so that each of the four rounds has a frame to draw. Text that is not a number
    // reads as 0 and also gives 4.
    if (std::strcmp(argv[i], "--frames") == 0 && i + 1 < argc) frames = std::max(4, std::atoi(argv[++i]));
    if (std::strcmp(argv[i], "--mode") == 0 && i + 1 < argc) {
      ++i;
      // Each name switches off the other mode, and an unknown word leaves both on.
      plain = std::strcmp(argv[i], "layered") != 0;
      layeredToo = std::strcmp(argv[i], "plain") != 0;
    }
  }
  int rc = 0;
  for (bool layered : {false, true}) {
    if (!(layered ? layeredToo : plain)) continue;
    Figures f;
    if (!Run(layered, frames, f)) {
      std::fprintf(stderr, "%s mode could not be measured\n", layered ? "layered" : "plain");
      // A failed mode sets the exit code, but the remaining mode is still measured.
      rc = 1;
      continue;
    }
    std::printf("%s\n", rk::bench::ResultLine(std::string("2D engine frame of 200 layers at 1024x768, ") +
                                                  (layered ? "layered" : "plain"),
                                              f.ours, f.anchor, layered ? "clear, read-back and layered update" : "clear and present",
                                              "s/frame", "<= 2")
                            .c_str());
  }
  return rc;
}
