// The exported text show over its portable model: segments drawn with the layer's primitives, a
// vertical bar of two plain layers following the model's, the context menu a LumoMenu3, the
// clipboard and save dialog of the engine's host window.
#include <memory>
#include <string>

#include "engine2d/widgets/TextShowModel.h"
#include "engine2d/widgets/win/ContextMenu3.h"
#include "engine2d/widgets/win/FontMeasurer.h"
#include "engine2d/widgets/win/SaveTextFile.h"
#include "engine2d/widgets/win/WinClipboard.h"

extern "C" char g_szBaseDirect[260];

namespace e2d = rk::e2d;
namespace ew = rk::e2d::win;

namespace {

iLumoImage* Sheet(Lumo* e) {
  if (!e) return nullptr;
  iLumoImage* s = e->GetImage((std::string(g_szBaseDirect) + "\\ClientShare\\Texture\\expressions.png").c_str(), 10, 6);
  return s && s->GetFrameWidth() > 0 && s->GetFrameHeight() > 0 ? s : nullptr;
}

}  // namespace

class LumoTextShowImpl {
 public:
  LumoTextShowImpl(LumoTextShow* owner, const CRect& rect)
      : font(owner->GetMainPresent() ? owner->GetMainPresent()->GetFont(12, 0, 0, 0, "宋体") : nullptr),
        sheet(Sheet(owner->GetMainPresent())),
        measurer([f = font]() -> ID3DXFont* { return f ? f->GetD3DXFont() : nullptr; }),
        clipboard(owner->GetMainPresent() ? owner->GetMainPresent()->GetParentWnd() : nullptr),
        save(owner->GetMainPresent() ? owner->GetMainPresent()->GetParentWnd() : nullptr),
        model(measurer, {rect.Width(), rect.Height()},
              sheet ? e2d::Size{sheet->GetFrameWidth(), sheet->GetFrameHeight()} : e2d::Size{}, &clipboard, &save),
        track(owner, CRect(), D3DXCOLOR(0.80f, 0.82f, 0.86f, 1)),
        thumb(&track, CRect(), D3DXCOLOR(0.45f, 0.50f, 0.58f, 1)) {}

  std::shared_ptr<char> alive = std::make_shared<char>();
  LumoFont* font;
  iLumoImage* sheet;
  ew::FontMeasurer measurer;
  ew::WinClipboard clipboard;
  ew::SaveTextFile save;
  e2d::LumoTextShowModel model;
  LumoLayer track, thumb;
  lumo::widgets::ContextMenu3 menu;
};

namespace {

// The bar's layers where the model's bar is; then a redraw.
void Sync(LumoTextShow* show, LumoTextShowImpl& d) {
  e2d::ScrollWndModel& s = d.model.scroll();
  if (e2d::ScrollBarModel* bar = s.vbar()) {
    const e2d::Point at = s.VBarPos();
    d.track.SetRectNU(CRect(at.x, at.y, at.x + e2d::kScrollThick, at.y + static_cast<int>(bar->length())));
    const e2d::Rect t = bar->ThumbRect();
    d.thumb.SetRectNU(CRect(t.left, t.top, t.right, t.bottom));
  }
  show->UpdateLayer(nullptr);
}

std::u16string_view Wide(const wchar_t* text) {
  if (!text) return {};
  return {reinterpret_cast<const char16_t*>(text), std::char_traits<wchar_t>::length(text)};
}

}  // namespace

LumoTextShow::LumoTextShow(iLumoLayer* parent, const CRect& rect, const D3DXCOLOR& background)
    : LumoLayer(parent, rect, background) {
  impl_ = new LumoTextShowImpl(this, rect);
  Sync(this, *impl_);
}

LumoTextShow::~LumoTextShow() { delete impl_; }

void LumoTextShow::AppandMixedText(const wchar_t* text, DWORD colour) {
  impl_->model.AppandMixedText(Wide(text), colour);
  Sync(this, *impl_);
}

void LumoTextShow::AppandMixedText(const char* text, DWORD colour) {
  if (!text) return;
  impl_->model.AppandMixedText(std::string_view(text), colour);
  Sync(this, *impl_);
}

void LumoTextShow::AppandText(const wchar_t* text, DWORD colour) {
  impl_->model.AppandText(Wide(text), colour);
  Sync(this, *impl_);
}

void LumoTextShow::AppandText(const char* text, DWORD colour) {
  if (!text) return;
  impl_->model.AppandText(std::string_view(text), colour);
  Sync(this, *impl_);
}

void LumoTextShow::Clear() {
  impl_->model.Clear();
  Sync(this, *impl_);
}

void LumoTextShow::OnDraw() {
  LumoLayer::OnDraw();
  LumoTextShowImpl& d = *impl_;
  d.model.Draw([&](const e2d::TextSegment& seg, const e2d::Rect& r) {
    const CRect at(r.left, r.top, r.right, r.bottom);
    if (seg.picture) {
      if (d.sheet) DrawImage(d.sheet, static_cast<UINT>(seg.frame), at, nullptr, 255);
    } else {
      RECT tr = at;
      DrawTextWide(d.font, reinterpret_cast<const wchar_t*>(seg.text.c_str()), static_cast<int>(seg.text.size()), &tr,
                   0, seg.colour);
    }
  });
}

void LumoTextShow::OnMessage(iLumoLayer* sender, UINT msg, WPARAM w, LPARAM l) {
  LumoLayer::OnMessage(sender, msg, w, l);
  if (msg != LUMO_MSG_MENUCHOSEN || !impl_->menu.Is(sender)) return;
  const int id = impl_->menu.ModelId(static_cast<int>(w));
  std::weak_ptr<char> alive = impl_->alive;
  impl_->model.OnMenuChoice(id);
  if (!alive.expired()) Sync(this, *impl_);
}

void LumoTextShow::OnRightClick(UINT, POINTS local) {
  LumoTextShowImpl& d = *impl_;
  CRect r;
  GetRect(r);
  d.model.OnRightClick({local.x, local.y}, r.Width());
  if (d.model.menu()) d.menu.Pop(this, *d.model.menu());
}

void LumoTextShow::OnWheel(UINT, short delta, POINTS) {
  impl_->model.OnWheel(delta);
  Sync(this, *impl_);
}
