/*
 * Draws the level bars over a copy of what the parent shows, keeping the bar and background
 * bitmaps between draws. New levels are drawn at once by DrawNow, which reuses the kept background
 * unless FreshBackground is set or there is none yet; a repaint through Paint takes the background
 * afresh each time. Both end in Compose, which copies the background and then cuts the bars from
 * the skin picture. The bar picture is loaded once in the constructor, and without it only the
 * background appears.
 */
#include "client/win/SpectrumPanel.h"

#include <cstring>

#include "client/win/SkinElement.h"
#include "ui/win/Panel.h"
#include "ui/win/Picture.h"

namespace rk {
namespace {

// A 32-bit top-down section holding the pixels.
HBITMAP Section(int w, int h, const std::uint32_t* pixels) {
  BITMAPINFO bi = {};
  bi.bmiHeader.biSize = sizeof bi.bmiHeader;
  bi.bmiHeader.biWidth = w;
  bi.bmiHeader.biHeight = -h;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HBITMAP bmp = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  // At 32 bits a row is exactly w * 4 bytes without padding, so the picture is one block: 10 x 40
  // pixels take 1600 bytes.
  if (bmp && bits && pixels) std::memcpy(bits, pixels, std::size_t(w) * std::size_t(h) * 4);
  return bmp;
}

}  // namespace

TSpectrumPanel::TSpectrumPanel(ui::Control* parent) : Control(parent) {
  CreateOwn(WS_VISIBLE);
  SetBounds(0, 0, 70, 40);
  ui::Picture bar;
  if (LoadSkinElement(bar, "panel") && bar.width() > 0 && bar.height() > 0) {
    const auto& px = bar.Pixels();
    // Section copies width x height pixels without knowing how many there are, so the count is
    // checked here.
    if (px.size() >= std::size_t(bar.width()) * std::size_t(bar.height())) {
      bar_ = Section(bar.width(), bar.height(), px.data());
      if (bar_) {
        barW_ = bar.width();
        barH_ = bar.height();
      }
    }
  }
}

TSpectrumPanel::~TSpectrumPanel() {
  if (bar_) DeleteObject(bar_);
  if (background_) DeleteObject(background_);
}

void TSpectrumPanel::SetSpectrum(const std::int16_t* data, std::uint16_t length) {
  levels_.SetSpectrum(data, length);
  DrawNow();
}

void TSpectrumPanel::DrawNow() {
  RECT rc;
  GetClientRect(hwnd_, &rc);
  if (rc.right <= 0 || rc.bottom <= 0) return;
  HDC dc = GetDC(hwnd_);
  if (!dc) return;
  if (FreshBackground || !background_) TakeBackground(dc, rc.right, rc.bottom);
  // Composed off screen and copied in one step, so that the bare background does not flicker
  // between the bars' updates.
  HDC mem = CreateCompatibleDC(dc);
  HBITMAP work = CreateCompatibleBitmap(dc, rc.right, rc.bottom);
  HGDIOBJ old = SelectObject(mem, work);
  Compose(mem, rc.right, rc.bottom);
  BitBlt(dc, 0, 0, rc.right, rc.bottom, mem, 0, 0, SRCCOPY);
  SelectObject(mem, old);
  DeleteObject(work);
  DeleteDC(mem);
  ReleaseDC(hwnd_, dc);
}

void TSpectrumPanel::TakeBackground(HDC like, int w, int h) {
  // The bitmap is replaced only when the size changes, since with FreshBackground this runs for
  // each new spectrum.
  if (background_ && (backW_ != w || backH_ != h)) {
    DeleteObject(background_);
    background_ = nullptr;
  }
  if (!background_) {
    background_ = CreateCompatibleBitmap(like, w, h);
    backW_ = w;
    backH_ = h;
  }
  if (!background_) return;
  HDC mem = CreateCompatibleDC(like);
  HGDIOBJ old = SelectObject(mem, background_);
  RECT all = {0, 0, w, h};
  HWND parent = GetParent(hwnd_);
  ui::Control* owner = parent ? Control::FromHwnd(parent) : nullptr;
  // The fill gives a defined colour to whatever the parent leaves unpainted or does not cover;
  // black when the parent is not one of the ui controls.
  HBRUSH fill = CreateSolidBrush(owner ? owner->color() : RGB(0, 0, 0));
  FillRect(mem, &all, fill);
  DeleteObject(fill);
  if (parent) {
    // The parent's erase and paint, moved to the panel's place and clipped to the parent's client.
    RECT me, client;
    GetWindowRect(hwnd_, &me);
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&me), 2);
    GetClientRect(parent, &client);
    const int saved = SaveDC(mem);
    // The clip is set before the origin moves, so it is in the bitmap's own coordinates. A panel
    // at (10, 200) in a 320 x 240 parent gives a clip from (-10, -200) to (310, 40).
    IntersectClipRect(mem, client.left - me.left, client.top - me.top, client.right - me.left,
                      client.bottom - me.top);
    // For that panel the origin becomes (-10, -200), which puts the parent's point (10, 200) on
    // the bitmap's first pixel.
    SetViewportOrgEx(mem, -me.left, -me.top, nullptr);
    // A ui parent's colour is already filled in above; another window has to erase for itself.
    if (!owner) SendMessageW(parent, WM_ERASEBKGND, reinterpret_cast<WPARAM>(mem), 0);
    SendMessageW(parent, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(mem), PRF_CLIENT);
    RestoreDC(mem, saved);
  }
  SelectObject(mem, old);
  DeleteDC(mem);
}

void TSpectrumPanel::Compose(HDC dc, int w, int h) {
  RECT all = {0, 0, w, h};
  if (background_) {
    HDC back = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(back, background_);
    BitBlt(dc, 0, 0, w, h, back, 0, 0, SRCCOPY);
    SelectObject(back, old);
    DeleteDC(back);
  } else {
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  }
  if (!bar_) return;
  HDC src = CreateCompatibleDC(dc);
  HGDIOBJ old = SelectObject(src, bar_);
  for (int i = 0; i < TSpectrumLevels::kBarCount; ++i) {
    const BarRect b = levels_.Bar(i, barW_, barH_, h);
    // An empty bar has no rows to copy.
    if (b.bottom <= b.top) continue;
    BitBlt(dc, b.left, b.top, b.right - b.left, b.bottom - b.top, src, 0, b.sourceTop, SRCCOPY);
  }
  SelectObject(src, old);
  DeleteDC(src);
}

void TSpectrumPanel::Paint(HDC dc, const RECT& rc) {
  if (rc.right <= 0 || rc.bottom <= 0) return;
  TakeBackground(dc, rc.right, rc.bottom);
  Compose(dc, rc.right, rc.bottom);
}

LRESULT TSpectrumPanel::Handle(UINT msg, WPARAM wp, LPARAM lp, bool& handled) {
  switch (msg) {
    case WM_ENABLE:
    case kSkinBackgroundChanged:
      Invalidate();
      break;
    case WM_MOVE:
      Invalidate();
      // A Panel parent repaints too, so that the place the strip has left does not keep its old
      // bars.
      if (auto* panel = dynamic_cast<ui::Panel*>(parent())) panel->Invalidate();
      break;
    default:
      break;
  }
  return Control::Handle(msg, wp, lp, handled);
}

}  // namespace rk
