// LumoProgressBar and LumoFakeProgressBar over the progress models.
#include "engine2d/widgets/ProgressModel.h"
#include "engine2d/widgets/win/WidgetSupport.h"

namespace e2d = rk::e2d;
using namespace lumo::widgets;

namespace {
// Alpha is 0, so the layer itself paints no colour and only the pictures show.
const D3DXCOLOR kClear(1, 1, 1, 0);

// The fallback is for a null path only; a given path that fails to load does not lead to it.
iLumoImage* Picture(iLumoLayer* layer, const char* path, const char* fallback) {
  return path ? Load(layer, path, 3, 1) : LoadTexture(layer, fallback, 3, 1);
}
}  // namespace

struct LumoProgressBar::Impl {
  e2d::LumoProgressBarModel model;
  iLumoImage* background = nullptr;
  iLumoImage* front = nullptr;
};

// Runs while the base layer is still being constructed, so it loads through the parent and must
// not use impl_. The height comes from the background picture, or is 0 without one.
CSize LumoProgressBar::CalcBarSize(iLumoLayer* parent, const char* backgroundPath, int width) {
  iLumoImage* bg = Picture(parent, backgroundPath, "progressBg.png");
  return CSize(width, bg ? bg->GetHeight() : 0);
}

LumoProgressBar::LumoProgressBar(iLumoLayer* parent, const CPoint& position, int width, const char* backgroundPath,
                                 const char* frontPath)
    : LumoLayer(parent, CRect(position, CalcBarSize(parent, backgroundPath, width)), kClear), impl_(new Impl) {
  impl_->background = Picture(this, backgroundPath, "progressBg.png");
  impl_->front = Picture(this, frontPath, "progressFront.png");
  UpdateLayer(nullptr);
}

LumoProgressBar::~LumoProgressBar() { delete impl_; }

// The fill is drawn after the background and so covers it. Each picture is split by its own frame
// width, and a missing one is skipped.
void LumoProgressBar::OnDraw() {
  const CRect r = LocalRect(this);
  const e2d::Size bar{r.Width(), r.Height()};
  if (impl_->background) {
    for (const e2d::FramePart& p : e2d::LumoProgressBarModel::Background(bar, FrameW(impl_->background)))
      DrawImage(impl_->background, static_cast<UINT>(p.frame), ToWin(p.rect), nullptr, 255);
  }
  if (impl_->front) {
    for (const e2d::FramePart& p : impl_->model.Fill(bar, FrameW(impl_->front)))
      DrawImage(impl_->front, static_cast<UINT>(p.frame), ToWin(p.rect), nullptr, 255);
  }
}

void LumoProgressBar::SetProgress(int p) {
  // The cast lets one comparison reject both ends: 100 is too large, and -1 becomes 4294967295. A
  // rejected value leaves the bar as it was instead of being clamped.
  if (static_cast<unsigned>(p) > 99) return;  // 99 is the fullest the bar shows
  impl_->model.SetProgress(p);
  UpdateLayer(nullptr);
}

int LumoProgressBar::GetProgress() { return impl_->model.GetProgress(); }

struct LumoFakeProgressBar::Impl {
  explicit Impl(int width) : model(width) {}
  e2d::LumoFakeProgressBarModel model;
  // The first index is the look, the second the part in the order left, middle, right.
  iLumoImage* looks[2][3] = {};
};

// The layer takes its width from BarWidth, which need not equal the requested one, while the model
// gets the requested width.
LumoFakeProgressBar::LumoFakeProgressBar(iLumoLayer* parent, const CPoint& position, int width)
    : LumoLayer(parent, CRect(position, CSize(e2d::LumoFakeProgressBarModel::BarWidth(width), 12)), kClear),
      impl_(new Impl(width)) {
  // The order within a row must match the order of the model's Parts, because OnDraw pairs them by
  // index.
  const char* names[2][3] = {{"fakeProgressBarLeft.png", "fakeProgressBarMid.png", "fakeProgressBarRight.png"},
                             {"fakeProgressBarLeft1.png", "fakeProgressBarMid1.png", "fakeProgressBarRight1.png"}};
  for (int look = 0; look < 2; ++look)
    for (int part = 0; part < 3; ++part) impl_->looks[look][part] = LoadTexture(this, names[look][part], 1, 1);
  SetTimer(e2d::LumoFakeProgressBarModel::kTimer, -1, e2d::LumoFakeProgressBarModel::kPeriod);
  UpdateLayer(nullptr);
}

LumoFakeProgressBar::~LumoFakeProgressBar() {
  // The timer stops before impl_ is deleted, since OnTimer works through it.
  KillTimer(e2d::LumoFakeProgressBarModel::kTimer);
  delete impl_;
}

void LumoFakeProgressBar::OnDraw() {
  iLumoImage* const* look = impl_->looks[impl_->model.firstLook() ? 0 : 1];
  const std::vector<e2d::Rect> parts = impl_->model.Parts();
  // The limit of 3 keeps the index inside a row of looks however many parts the model returns.
  for (std::size_t i = 0; i < parts.size() && i < 3; ++i) DrawImage(look[i], ToWin(parts[i]), nullptr, 255);
}

// Each tick of the bar's own timer advances the model and repaints; other timers go on to the base
// layer.
void LumoFakeProgressBar::OnTimer(UINT id, UINT count) {
  if (id == e2d::LumoFakeProgressBarModel::kTimer) {
    impl_->model.OnTimer(id);
    UpdateLayer(nullptr);
    return;
  }
  LumoLayer::OnTimer(id, count);
}

// Asks for no repaint itself; the next timer tick redraws the bar.
void LumoFakeProgressBar::SetProgress(int p) { impl_->model.SetProgress(p); }
int LumoFakeProgressBar::GetProgress() { return impl_->model.GetProgress(); }
