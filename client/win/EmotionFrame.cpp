/*
 * Turns pictures into small still thumbnails, draws those of all pages into one bitmap and paints
 * the current page by copying a slice of it. AddFace collects entries and thumbnails, and
 * LayoutGrid then hands the entries to grid_ and builds the sheet. The Sheet window forwards paint
 * and mouse messages to the frame, while grid_ keeps the page, the hovered cell and the previewed
 * face. Moves update that state, and a click or a repaint reads it.
 */
#include "shared/win/WinUtils.h"  // winsock2.h before windows.h

#include "client/win/EmotionFrame.h"

#include <algorithm>
#include "ui/win/Picture.h"

namespace rk {

namespace {
constexpr int kCell = TEmotionGrid::kCell, kCols = TEmotionGrid::kCols, kRows = TEmotionGrid::kRows;
constexpr int kThumb = TEmotionGrid::kThumb;
constexpr int kPreview = 72;

// Premultiplied 0xAARRGGBB over white, as 0x00RRGGBB.
std::uint32_t OverWhite(std::uint32_t a, std::uint32_t r, std::uint32_t g, std::uint32_t b) {
  // Premultiplied colour needs just the uncovered share of white added: alpha 128 with red 128 and
  // green 0 gives red 128 + 127 = 255 and green 127. The caps stop a channel larger than its alpha
  // from spilling into its neighbour.
  const std::uint32_t rest = 255 - a;
  return (std::min<std::uint32_t>(255, r + rest) << 16) | (std::min<std::uint32_t>(255, g + rest) << 8) |
         std::min<std::uint32_t>(255, b + rest);
}

// The top-left square of the first frame (side min(width, height)) averaged down to 24 x 24 on
// white; pixels of the top-left pixel's colour count as transparent.
std::vector<std::uint32_t> MakeThumb(const ui::Picture& pic) {
  const auto& px = pic.Pixels(0);
  const int w = pic.width(), h = pic.height(), side = std::min(w, h);
  // An empty result means no usable picture, which AddFace turns into a blank cell. The test also
  // guards the read of px[0] below.
  if (side <= 0 || px.size() < static_cast<size_t>(w) * static_cast<size_t>(h)) return {};
  const std::uint32_t key = px[0];
  std::vector<std::uint32_t> out(static_cast<size_t>(kThumb) * kThumb);
  for (int ty = 0; ty < kThumb; ++ty) {
    // Each thumbnail row averages a band of source rows. With side 48, row 5 covers source rows 10
    // and 11; with side 10 it would cover 2 up to 2, so the maximum widens it to row 2 alone.
    // Every band thus has at least one pixel, and n is not zero in the divisions below.
    const int y0 = ty * side / kThumb, y1 = std::max(y0 + 1, (ty + 1) * side / kThumb);
    for (int tx = 0; tx < kThumb; ++tx) {
      const int x0 = tx * side / kThumb, x1 = std::max(x0 + 1, (tx + 1) * side / kThumb);
      std::uint64_t a = 0, r = 0, g = 0, b = 0, n = 0;
      for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x, ++n) {
          std::uint32_t p = px[static_cast<size_t>(y) * w + x];
          // The skipped pixel still counts in n, so edges fade towards white. Two key pixels and
          // two opaque red ones average to alpha 127 and red 127, which over white becomes
          // 0xFF8080.
          if (p == key) continue;  // transparent: adds nothing
          a += p >> 24;
          r += (p >> 16) & 0xFF;
          g += (p >> 8) & 0xFF;
          b += p & 0xFF;
        }
      out[static_cast<size_t>(ty) * kThumb + tx] =
          OverWhite(static_cast<std::uint32_t>(a / n), static_cast<std::uint32_t>(r / n),
                    static_cast<std::uint32_t>(g / n), static_cast<std::uint32_t>(b / n));
    }
  }
  return out;
}
}  // namespace

// The grid's window (the paint box): paints and takes the mouse.
class TframeEmotion::Sheet : public ui::Control {
 public:
  Sheet(ui::Control* parent, TframeEmotion& frame) : ui::Control(parent), frame_(frame) { CreateOwn(WS_VISIBLE); }

 protected:
  LRESULT Handle(UINT msg, WPARAM wp, LPARAM lp, bool& handled) override {
    switch (msg) {
      case WM_MOUSEMOVE: {
        // TrackMouseEvent reports one leave and then expires, so it is armed again on the first
        // move after each WM_MOUSELEAVE.
        if (!tracking_) {
          TRACKMOUSEEVENT t{sizeof t, TME_LEAVE, hwnd_, 0};
          tracking_ = TrackMouseEvent(&t) != FALSE;
        }
        // The casts to short keep the sign, as client coordinates can be negative.
        frame_.GridMouseMove(static_cast<short>(LOWORD(lp)), static_cast<short>(HIWORD(lp)));
        break;
      }
      case WM_MOUSELEAVE:
        tracking_ = false;
        frame_.GridMouseLeave();
        break;
      // No position is passed on: the grid settles the choice from the state that earlier moves
      // left in it.
      case WM_LBUTTONUP: frame_.GridClick(); break;
      default: break;
    }
    return ui::Control::Handle(msg, wp, lp, handled);
  }
  void Paint(HDC dc, const RECT&) override { frame_.PaintGrid(dc); }

 private:
  TframeEmotion& frame_;
  bool tracking_ = false;
};

TframeEmotion::TframeEmotion(ui::Control* parent, IFileSystem& files, std::string folder)
    : ui::Panel(parent), files_(files), folder_(std::move(folder)) {
  SetColor(RGB(255, 255, 255));
  pbImgs = new Sheet(this, *this);
  pbImgs->SetBounds(0, 2, kGridWidth, kGridHeight);
  const int y = 2 + kGridHeight + 3;
  lblPages = new ui::Label(this);
  lblPages->SetBounds(250, y + 4, 40, 16);
  lblPages->SetText("1/1");
  btnPrior = new ui::Button(this, "上页");
  btnPrior->SetBounds(294, y, 50, 22);
  btnPrior->OnClick = [this] {
    grid_.Prior();
    UpdatePages();
  };
  btnNext = new ui::Button(this, "下页");
  btnNext->SetBounds(346, y, 50, 22);
  btnNext->OnClick = [this] {
    grid_.Next();
    UpdatePages();
  };
  btnClose = new ui::Button(this, "关闭");
  btnClose->SetBounds(398, y, 50, 22);
  pnlPreview = new ui::Panel(this);
  pnlPreview->SetColor(kFrameColor);
  pnlPreview->SetBounds(kGridWidth - kPreview, 2, kPreview, kPreview);
  imgPreview = new ui::Image(pnlPreview);
  imgPreview->SetColor(RGB(255, 255, 255));
  imgPreview->SetBounds(1, 1, kPreview - 2, kPreview - 2);
  pnlPreview->SetVisible(false);
  UpdatePages();
}

TframeEmotion::~TframeEmotion() { ReleaseSheet(); }

void TframeEmotion::ReleaseSheet() {
  // The pixel memory belongs to the bitmap and goes with it, so sheetBits_ must be cleared
  // together with the handle.
  if (sheet_) DeleteObject(sheet_);
  sheet_ = nullptr;
  sheetBits_ = nullptr;
  sheetWidth_ = sheetHeight_ = 0;
}

void TframeEmotion::AddFace(const EmotionEntry& entry) {
  EmotionEntry e = entry;
  std::vector<std::uint32_t> thumb;
  std::string bytes;
  if (e.hasPicture && files_.ReadFile(folder_ + e.picture, bytes)) {
    ui::Picture pic;
    if (pic.LoadFromBytes(bytes)) thumb = MakeThumb(pic);
  }
  // From here on the flag says whether a thumbnail was really made, whatever the catalogue
  // claimed. Both vectors grow together, blank faces included, so index i means the same face in
  // each.
  e.hasPicture = !thumb.empty();
  entries_.push_back(std::move(e));
  thumbs_.push_back(std::move(thumb));
}

void TframeEmotion::LayoutGrid() {
  grid_.SetEntries(entries_);
  HidePreview();
  ReleaseSheet();
  const TEmotionGrid::Point size = grid_.SheetSize();
  if (size.x > 0 && size.y > 0) {
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = size.x;
    // A negative height stores the rows from the top down, so pixel (x, y) is at y * width + x. At
    // 32 bits a pixel the rows need no padding.
    bi.bmiHeader.biHeight = -size.y;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    sheet_ = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (sheet_ && bits) {
      sheetBits_ = static_cast<std::uint32_t*>(bits);
      sheetWidth_ = size.x;
      sheetHeight_ = size.y;
      // White is what blank cells and the space around thumbnails keep, matching the background
      // the thumbnails were blended on.
      std::fill(sheetBits_, sheetBits_ + static_cast<size_t>(size.x) * size.y, 0xFFFFFFu);
      for (size_t i = 0; i < thumbs_.size(); ++i) {
        if (thumbs_[i].empty()) continue;
        const TEmotionGrid::Point at = TEmotionGrid::ThumbPosition(static_cast<int>(i));
        for (int y = 0; y < kThumb; ++y)
          std::copy_n(&thumbs_[i][static_cast<size_t>(y) * kThumb], kThumb,
                      sheetBits_ + static_cast<size_t>(at.y + y) * sheetWidth_ + at.x);
      }
      GdiFlush();
    } else {
      // Without a bitmap the frame still works: PaintGrid skips the copy and draws just the lines
      // and the hover frame.
      ReleaseSheet();
    }
  }
  UpdatePages();
}

std::uint32_t TframeEmotion::SheetPixel(int x, int y) const {
  // Points outside the sheet, or a sheet not yet drawn, read as white.
  if (!sheetBits_ || x < 0 || y < 0 || x >= sheetWidth_ || y >= sheetHeight_) return 0xFFFFFF;
  return sheetBits_[static_cast<size_t>(y) * sheetWidth_ + x] & 0xFFFFFF;
}

void TframeEmotion::UpdatePages() {
  lblPages->SetText(grid_.PageLabel());
  btnPrior->SetEnabled(grid_.CanPrior());
  btnNext->SetEnabled(grid_.CanNext());
  pbImgs->Invalidate();
}

void TframeEmotion::PaintGrid(HDC dc) {
  if (sheet_) {
    HDC mem = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(mem, sheet_);
    // The pages lie side by side in the sheet, so page 2 starts 2 * kCols * kCell pixels in. The
    // extra column copied at the right is covered by the closing grid line drawn afterwards.
    BitBlt(dc, 0, 0, kCols * kCell + 1, sheetHeight_, mem, grid_.Page() * kCols * kCell, 0, SRCCOPY);
    SelectObject(mem, old);
    DeleteDC(mem);
  }
  HPEN pen = CreatePen(PS_SOLID, 1, kGridColor);
  HGDIOBJ oldPen = SelectObject(dc, pen);
  for (int k = 0; k <= kCols; ++k) {
    MoveToEx(dc, k * kCell, 0, nullptr);
    LineTo(dc, k * kCell, kRows * kCell);
  }
  for (int k = 0; k <= kRows; ++k) {
    MoveToEx(dc, 0, k * kCell, nullptr);
    LineTo(dc, kCols * kCell, k * kCell);
  }
  SelectObject(dc, oldPen);
  DeleteObject(pen);
  const int hovered = grid_.Hovered();
  if (hovered >= 0) {
    // The hovered index runs across all pages. With 90 faces a page and 15 columns, index 107 is
    // 17 on its page, hence column 2, row 1.
    const int column = (hovered % TEmotionGrid::kPerPage) % kCols, row = (hovered % TEmotionGrid::kPerPage) / kCols;
    HBRUSH frame = CreateSolidBrush(kFrameColor);
    // FrameRect leaves out the right and bottom edge of its rectangle; the added 1 puts the frame
    // on the grid lines at both sides of the cell.
    RECT r{column * kCell, row * kCell, column * kCell + kCell + 1, row * kCell + kCell + 1};
    FrameRect(dc, &r, frame);
    DeleteObject(frame);
  }
}

void TframeEmotion::GridMouseMove(int x, int y) {
  // A move that changes nothing for the grid ends here, which spares a repaint and another read of
  // the picture file.
  if (!grid_.MouseMove(x, y)) return;
  pbImgs->Invalidate();
  const TEmotionGrid::Preview p = grid_.UpdatePreview();
  if (!p.show) {
    HidePreview();
    return;
  }
  const ui::Rect grid = pbImgs->bounds();
  RECT own{};
  GetClientRect(hwnd_, &own);
  // The grid's right edge, or the frame's when the frame is narrower.
  const int right = own.right > 0 ? std::min<int>(grid.x + grid.w, own.right) : grid.x + grid.w;
  // The panel lies over one end of the grid, at the side the grid asks for; any other value leaves
  // it where it was.
  if (p.side == TEmotionGrid::Preview::RightEdge)
    pnlPreview->SetBounds(right - kPreview, grid.y, kPreview, kPreview);
  else if (p.side == TEmotionGrid::Preview::LeftEdge)
    pnlPreview->SetBounds(grid.x, grid.y, kPreview, kPreview);
  const EmotionEntry& e = grid_.Entries()[static_cast<size_t>(grid_.Previewed())];
  if (p.load) {
    std::string bytes;
    if (files_.ReadFile(folder_ + e.picture, bytes)) imgPreview->LoadPicture(bytes);
  } else if (!e.hasPicture) {
    // A blank face clears the image, or the picture of the face previewed before would still show.
    imgPreview->LoadPicture({});
  }
  pnlPreview->SetVisible(true);
  // The panel and the grid window are overlapping siblings, so the panel is raised to be seen,
  // without taking the activation.
  SetWindowPos(pnlPreview->hwnd(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  if (e.name.empty()) {
    if (hint_) hint_->Hide();
  } else {
    if (!hint_) hint_ = std::make_unique<ui::HintWindow>();
    POINT c{};
    GetCursorPos(&c);
    // Placed one cursor height lower so that the pointer does not cover the name.
    hint_->ShowAt(c.x, c.y + win::CursorHeight(), e.name);
  }
}

void TframeEmotion::GridClick() {
  // Empty when there is no face to choose, and then the picker stays open.
  std::optional<EmotionEntry> e = grid_.Click();
  if (!e) return;
  lastPicture_ = e->picture;
  if (OnSelect) {
    auto handler = OnSelect;  // the picker closes from it
    handler(e->picture, e->type);
  }
}

void TframeEmotion::GridMouseLeave() {
  // Only the hint goes; the preview panel stays until the next move or HidePreview decides.
  if (hint_) hint_->Hide();
}

void TframeEmotion::HidePreview() {
  pnlPreview->SetVisible(false);
  if (hint_) hint_->Hide();
}

}  // namespace rk
