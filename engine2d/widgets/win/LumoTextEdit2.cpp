// The exported multi-line editor over its portable model: characters drawn one by one, the caret
// on layer timer 1, a vertical bar of two plain layers following the model's, the context menu a
// LumoMenu3, the clipboard of the engine's host window.
#include <memory>
#include <string>

#include "engine2d/widgets/TextEditModel.h"
#include "engine2d/widgets/win/ContextMenu3.h"
#include "engine2d/widgets/win/FontMeasurer.h"
#include "engine2d/widgets/win/WinClipboard.h"
#include "engine2d/widgets/win/WinSeams.h"

extern "C" char g_szBaseDirect[260];

namespace e2d = rk::e2d;
namespace ew = rk::e2d::win;
using Model = e2d::LumoTextEdit2Model;

namespace {

D3DXCOLOR FromArgb(DWORD c) {
  return D3DXCOLOR(((c >> 16) & 0xFF) / 255.0f, ((c >> 8) & 0xFF) / 255.0f, (c & 0xFF) / 255.0f,
                   ((c >> 24) & 0xFF) / 255.0f);
}

Lumo* EngineOf(LumoLayer* l) { return l ? l->GetMainPresent() : nullptr; }

}  // namespace

class LumoTextEdit2Impl {
 public:
  LumoTextEdit2Impl(LumoTextEdit2* owner, const CRect& rect)
      : font(EngineOf(owner) ? EngineOf(owner)->GetFont(12, 0, 0, 0, "宋体") : nullptr),
        measurer([f = font]() -> ID3DXFont* { return f ? f->GetD3DXFont() : nullptr; }),
        clipboard(EngineOf(owner) ? EngineOf(owner)->GetParentWnd() : nullptr),
        model(measurer, &clipboard, &keys, {rect.Width(), rect.Height()},
              [owner](std::uint32_t code, std::uintptr_t w, std::intptr_t l) {
                if (iLumoLayer* parent = owner->GetParentLayer()) {
                  owner->SendMessageA(parent, code, static_cast<WPARAM>(w), static_cast<LPARAM>(l));
                }
              }),
        track(owner, CRect(), D3DXCOLOR(0.80f, 0.82f, 0.86f, 1)),
        thumb(&track, CRect(), D3DXCOLOR(0.45f, 0.50f, 0.58f, 1)) {
    if (Lumo* e = EngineOf(owner)) {
      iLumoImage* i = e->GetImage((std::string(g_szBaseDirect) + "\\TovraGameUIEngine\\Texture\\ibeam.png").c_str(), 1, 1);
      ibeam = i && i->GetFrameWidth() > 0 && i->GetFrameHeight() > 0 ? i : nullptr;
    }
  }

  std::shared_ptr<char> alive = std::make_shared<char>();
  LumoFont* font;
  iLumoImage* ibeam = nullptr;
  bool timer = false;
  ew::FontMeasurer measurer;
  ew::WinClipboard clipboard;
  ew::WinKeyState keys;
  Model model;
  LumoLayer track, thumb;
  lumo::widgets::ContextMenu3 menu;
};

namespace {

// After a model operation: the caret timer, the bar's layers, a redraw.
void Sync(LumoTextEdit2* edit, LumoTextEdit2Impl& d) {
  if (d.model.timerRunning() != d.timer) {
    d.timer = d.model.timerRunning();
    if (d.timer) edit->SetTimer(Model::kCaretTimer, -1, Model::kCaretPeriod);
    else edit->KillTimer(Model::kCaretTimer);
  }
  e2d::ScrollWndModel& s = d.model.scroll();
  if (e2d::ScrollBarModel* bar = s.vbar()) {
    const e2d::Point at = s.VBarPos();
    d.track.SetRectNU(CRect(at.x, at.y, at.x + e2d::kScrollThick, at.y + static_cast<int>(bar->length())));
    const e2d::Rect t = bar->ThumbRect();
    d.thumb.SetRectNU(CRect(t.left, t.top, t.right, t.bottom));
  }
  edit->UpdateLayer(nullptr);
}

// Runs op on the model; the rest only when no handler destroyed the editor.
template <typename F>
void Edit(LumoTextEdit2* edit, LumoTextEdit2Impl* d, F&& op) {
  std::weak_ptr<char> alive = d->alive;
  op(d->model);
  if (!alive.expired()) Sync(edit, *d);
}

}  // namespace

LumoTextEdit2::LumoTextEdit2(LumoLayer* parent, const CRect& rect, DWORD background)
    : LumoLayer(parent, rect, FromArgb(background)) {
  impl_ = new LumoTextEdit2Impl(this, rect);
  Sync(this, *impl_);
}

LumoTextEdit2::~LumoTextEdit2() {
  if (impl_->timer) KillTimer(Model::kCaretTimer);
  delete impl_;
}

void LumoTextEdit2::SetTextColor(DWORD argb) { impl_->model.SetTextColor(argb); }

void LumoTextEdit2::GetText(CString& text) {
  std::string gbk;
  bool had = !impl_->model.chars().empty();
  impl_->model.GetText(gbk);
  if (had) text = CString(gbk.data(), static_cast<int>(gbk.size()));
}

void LumoTextEdit2::InsertText(const wchar_t* text) {
  if (!text) return;
  const std::u16string_view wide(reinterpret_cast<const char16_t*>(text), std::char_traits<wchar_t>::length(text));
  Edit(this, impl_, [&](Model& m) { m.InsertText(wide); });
}

void LumoTextEdit2::Clear() {
  Edit(this, impl_, [](Model& m) { m.Clear(); });
}

void LumoTextEdit2::OnDraw() {
  LumoLayer::OnDraw();
  LumoTextEdit2Impl& d = *impl_;
  const D3DCOLOR ink = d.model.TextArgb(), inverse = d.model.SelectedArgb();
  d.model.Draw([&](char16_t c, const e2d::Rect& r, bool selected) {
    RECT tr = CRect(r.left, r.top, r.right, r.bottom);
    const wchar_t w = static_cast<wchar_t>(c);
    DrawTextWide(d.font, &w, 1, &tr, 0, selected ? inverse : ink);
  });
  if (d.ibeam) {
    if (auto caret = d.model.CaretRect(d.ibeam->GetFrameWidth())) {
      DrawImage(d.ibeam, CRect(caret->left, caret->top, caret->right, caret->bottom), nullptr, 255);
    }
  }
}

void LumoTextEdit2::OnMessage(iLumoLayer* sender, UINT msg, WPARAM w, LPARAM l) {
  LumoLayer::OnMessage(sender, msg, w, l);
  if (msg != LUMO_MSG_MENUCHOSEN || !impl_->menu.Is(sender)) return;
  const int id = impl_->menu.ModelId(static_cast<int>(w));
  std::weak_ptr<char> alive = impl_->alive;
  impl_->model.OnMenuChoice(id);
  if (!alive.expired()) Sync(this, *impl_);
}

void LumoTextEdit2::OnLostFocus(iLumoLayer*) {
  Edit(this, impl_, [](Model& m) { m.OnLostFocus(); });
}

void LumoTextEdit2::OnFocus() {
  Edit(this, impl_, [](Model& m) { m.OnFocus(); });
}

void LumoTextEdit2::OnRightClick(UINT, POINTS local) {
  LumoTextEdit2Impl& d = *impl_;
  d.model.OnRightClick({local.x, local.y});
  if (d.model.menu()) d.menu.Pop(this, *d.model.menu());
}

void LumoTextEdit2::OnLMouseDown(UINT, POINTS local) {
  Edit(this, impl_, [&](Model& m) { m.OnLMouseDown({local.x, local.y}); });
}

void LumoTextEdit2::OnChar(WPARAM w, LPARAM l) {
  Edit(this, impl_, [&](Model& m) { m.OnChar(static_cast<std::uint32_t>(w), static_cast<std::uint32_t>(l)); });
}

void LumoTextEdit2::OnKeyDown(WPARAM w, LPARAM l) {
  Edit(this, impl_, [&](Model& m) { m.OnKeyDown(static_cast<int>(w), static_cast<std::uint32_t>(l)); });
}

void LumoTextEdit2::OnTouchMov(UINT, SIZE delta) {
  Edit(this, impl_, [&](Model& m) { m.OnTouchMov({delta.cx, delta.cy}); });
}

void LumoTextEdit2::OnTimer(UINT id, UINT) {
  if (id != Model::kCaretTimer) return;
  Edit(this, impl_, [&](Model& m) { m.OnTimer(id); });
}

void LumoTextEdit2::OnWheel(UINT, short delta, POINTS) {
  Edit(this, impl_, [&](Model& m) { m.OnWheel(delta); });
}
