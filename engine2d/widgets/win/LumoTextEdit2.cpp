// The exported multi-line editor: a scroll window over its model's scrolling, characters drawn one
// by one, the caret on layer timer 1, the context menu a LumoMenu3, the clipboard of the engine's
// host window.
#include <functional>
#include <memory>
#include <string>

#include "engine2d/widgets/TextEditModel.h"
#include "engine2d/widgets/win/ContextMenu3.h"
#include "engine2d/widgets/win/FontMeasurer.h"
#include "engine2d/widgets/win/WinClipboard.h"
#include "engine2d/widgets/win/Win32Keys.h"

namespace e2d = rk::e2d;
namespace ew = rk::e2d::win;
using Model = e2d::LumoTextEdit2Model;

namespace {

// Splits a 0xAARRGGBB value into components from 0 to 1: 0x80FF0000 becomes red 1, green 0, blue 0
// and alpha 128/255, about 0.5.
D3DXCOLOR FromArgb(DWORD c) {
  return D3DXCOLOR(((c >> 16) & 0xFF) / 255.0f, ((c >> 8) & 0xFF) / 255.0f, (c & 0xFF) / 255.0f,
                   ((c >> 24) & 0xFF) / 255.0f);
}

Lumo* EngineOf(LumoLayer* l) { return l ? l->GetMainPresent() : nullptr; }

// An image with an empty frame is treated like a missing one. OnDraw then leaves the caret out.
iLumoImage* IBeam(Lumo* e) {
  if (!e) return nullptr;
  iLumoImage* i = e->GetImage((std::string(g_szBaseDirect) + "\\TovraGameUIEngine\\Texture\\ibeam.png").c_str(), 1, 1);
  return i && i->GetFrameWidth() > 0 && i->GetFrameHeight() > 0 ? i : nullptr;
}

}  // namespace

// Holds the model and the services it works with. The order of the members matters: the font comes
// before the measurer that captures it, and measurer, clipboard and keys come before the model
// that is given them. Destruction runs the other way, so the menu goes first and the model before
// its services.
class LumoTextEdit2Impl {
 public:
  // Without an engine, the font, caret image and host window are all null, and the measurer's
  // callback returns null as well.
  LumoTextEdit2Impl(Lumo* e, const CRect& rect)
      : font(e ? e->GetFont(12, 0, 0, 0, "宋体") : nullptr),
        ibeam(IBeam(e)),
        measurer([f = font]() -> ID3DXFont* { return f ? f->GetD3DXFont() : nullptr; }),
        clipboard(e ? e->GetParentWnd() : nullptr),
        model(measurer, &clipboard, &keys, {rect.Width(), rect.Height()},
              [this](std::uint32_t code, std::uintptr_t w, std::intptr_t l) {
                // The owner is not set until the editor's constructor body runs; a notification
                // before that is dropped.
                iLumoLayer* parent = owner ? owner->GetParentLayer() : nullptr;
                if (parent) owner->SendMessageA(parent, code, static_cast<WPARAM>(w), static_cast<LPARAM>(l));
              }) {}

  LumoTextEdit2* owner = nullptr;
  std::shared_ptr<char> alive = std::make_shared<char>();
  LumoFont* font;
  iLumoImage* ibeam;
  // Whether the layer timer is set at present. Follow compares it with the model's wish, and the
  // destructor uses it to decide on KillTimer.
  bool timer = false;
  ew::FontMeasurer measurer;
  ew::WinClipboard clipboard;
  lumo::widgets::Win32KeyState keys;
  Model model;
  lumo::widgets::ContextMenu3 menu;
};

namespace {

// Runs op on the model; the rest only when no handler destroyed the editor.
template <typename F>
void Edit(LumoTextEdit2Impl* d, F&& op, const std::function<void()>& follow) {
  // Taken before op, because d itself may be dangling afterwards. follow captures the editor and
  // so may run only while the token lives.
  std::weak_ptr<char> alive = d->alive;
  op(d->model);
  if (!alive.expired()) follow();
}

}  // namespace

// The implementation is created as an argument so that its scroll model exists before the
// LumoScrollWnd base, which needs it, is constructed.
LumoTextEdit2::LumoTextEdit2(LumoLayer* parent, const CRect& rect, DWORD background)
    : LumoTextEdit2(parent, rect, background, new LumoTextEdit2Impl(EngineOf(parent), rect)) {}

// The base is initialised before impl_, so its arguments must use the parameter and not the
// member.
LumoTextEdit2::LumoTextEdit2(LumoLayer* parent, const CRect& rect, DWORD background, LumoTextEdit2Impl* impl)
    : LumoScrollWnd(parent, rect, FromArgb(background), impl->model.scroll()), impl_(impl) {
  impl_->owner = this;
  UpdateLayer(nullptr);
}

// The timer is stopped first, since the flag that tells of it is deleted with impl_.
LumoTextEdit2::~LumoTextEdit2() {
  if (impl_->timer) KillTimer(Model::kCaretTimer);
  delete impl_;
}

// Ends the editing handlers: it matches the caret timer to the model, then the scroll bars, then
// redraws.
void LumoTextEdit2::Follow() {
  LumoTextEdit2Impl& d = *impl_;
  // The timer is touched on a change of state alone, so typing does not set it again with each
  // character.
  if (d.model.timerRunning() != d.timer) {
    d.timer = d.model.timerRunning();
    if (d.timer) SetTimer(Model::kCaretTimer, -1, Model::kCaretPeriod);
    else KillTimer(Model::kCaretTimer);
  }
  CPoint at;
  GetCurPos(at);
  SetCurPos(at);  // the bars follow the model; a moved position redraws through the handlers
  UpdateLayer(nullptr);
}

void LumoTextEdit2::SetTextColor(DWORD argb) { impl_->model.SetTextColor(argb); }

// With an empty document the caller's string is left as it was. The length is passed along with
// the data, so the copy does not depend on a terminator.
void LumoTextEdit2::GetText(CString& text) {
  if (impl_->model.chars().empty()) return;
  std::string gbk;
  impl_->model.GetText(gbk);
  text = CString(gbk.data(), static_cast<int>(gbk.size()));
}

// wchar_t has 16 bits on Windows, which lets the text be viewed as UTF-16 without a copy. Null is
// ignored.
void LumoTextEdit2::InsertText(const wchar_t* text) {
  if (!text) return;
  const std::u16string_view wide(reinterpret_cast<const char16_t*>(text), std::char_traits<wchar_t>::length(text));
  Edit(impl_, [&](Model& m) { m.InsertText(wide); }, [this] { Follow(); });
}

void LumoTextEdit2::Clear() {
  Edit(impl_, [](Model& m) { m.Clear(); }, [this] { Follow(); });
}

void LumoTextEdit2::OnHScrollPosChanged() { UpdateLayer(nullptr); }
void LumoTextEdit2::OnVScrollPosChanged() { UpdateLayer(nullptr); }
void LumoTextEdit2::OnDrawWidthChanged() { UpdateLayer(nullptr); }
// A changed height scrolls to the bottom, which keeps the end of the text in view.
void LumoTextEdit2::OnDrawHeightChanged() { MoveScrollToEnd(ScrollVert); }

// Text first, then the caret, and the scroll window's frame last so that nothing covers it.
void LumoTextEdit2::OnDraw() {
  LumoLayer::OnDraw();
  LumoTextEdit2Impl& d = *impl_;
  const D3DCOLOR ink = d.model.TextArgb(), inverse = d.model.SelectedArgb();
  d.model.Draw([&](char16_t c, const e2d::Rect& r, bool selected) {
    RECT tr = CRect(r.left, r.top, r.right, r.bottom);
    const wchar_t w = static_cast<wchar_t>(c);
    // Characters are drawn singly because a selected one takes the inverse colour and its
    // neighbour may not.
    DrawTextWide(d.font, &w, 1, &tr, 0, selected ? inverse : ink);
  });
  if (d.ibeam) {
    // The model returns no rectangle when no caret is to be shown.
    if (auto caret = d.model.CaretRect(d.ibeam->GetFrameWidth())) {
      DrawImage(d.ibeam, CRect(caret->left, caret->top, caret->right, caret->bottom), nullptr, 255);
    }
  }
  LumoScrollWnd::OnDraw();
}

// The base call can run handlers that destroy the editor. The token is therefore copied first and
// tested before impl_ is read again.
void LumoTextEdit2::OnMessage(iLumoLayer* sender, UINT msg, WPARAM w, LPARAM l) {
  std::weak_ptr<char> alive = impl_->alive;
  LumoScrollWnd::OnMessage(sender, msg, w, l);
  if (alive.expired() || msg != LUMO_MSG_MENUCHOSEN || !impl_->menu.Is(sender)) return;
  const int id = impl_->menu.ModelId(static_cast<int>(w));
  Edit(impl_, [&](Model& m) { m.OnMenuChoice(id); }, [this] { Follow(); });
}

void LumoTextEdit2::OnLostFocus(iLumoLayer*) {
  Edit(impl_, [](Model& m) { m.OnLostFocus(); }, [this] { Follow(); });
}

void LumoTextEdit2::OnFocus() {
  Edit(impl_, [](Model& m) { m.OnFocus(); }, [this] { Follow(); });
}

// The model decides whether there is a menu for this click; without one nothing pops up.
void LumoTextEdit2::OnRightClick(UINT, POINTS local) {
  impl_->model.OnRightClick({local.x, local.y});
  if (impl_->model.menu()) impl_->menu.Pop(this, *impl_->model.menu());
}

void LumoTextEdit2::OnLMouseDown(UINT, POINTS local) {
  Edit(impl_, [&](Model& m) { m.OnLMouseDown({local.x, local.y}); }, [this] { Follow(); });
}

void LumoTextEdit2::OnChar(WPARAM w, LPARAM l) {
  Edit(impl_, [&](Model& m) { m.OnChar(static_cast<std::uint32_t>(w), static_cast<std::uint32_t>(l)); },
       [this] { Follow(); });
}

void LumoTextEdit2::OnKeyDown(WPARAM w, LPARAM l) {
  Edit(impl_, [&](Model& m) { m.OnKeyDown(static_cast<int>(w), static_cast<std::uint32_t>(l)); },
       [this] { Follow(); });
}

void LumoTextEdit2::OnTouchMov(UINT, SIZE delta) {
  Edit(impl_, [&](Model& m) { m.OnTouchMov({delta.cx, delta.cy}); }, [this] { Follow(); });
}

// Other timers of the layer are ignored. The redraw in Follow makes the tick visible, and Follow
// also stops the timer if the model no longer wants it.
void LumoTextEdit2::OnTimer(UINT id, UINT) {
  if (id != Model::kCaretTimer) return;
  Edit(impl_, [&](Model& m) { m.OnTimer(id); }, [this] { Follow(); });
}
