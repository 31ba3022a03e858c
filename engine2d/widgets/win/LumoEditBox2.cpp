// The exported edit box and hot-key field over their portable models, drawn with the layer's
// primitives; the seams are the engine windows' clipboard, key state and input method.
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "engine2d/widgets/EditBoxModel.h"
#include "engine2d/widgets/HotKeyModel.h"
#include "engine2d/widgets/win/FontMeasurer.h"
#include "engine2d/widgets/win/Win32Keys.h"
#include "engine2d/widgets/win/WidgetSupport.h"
#include "engine2d/widgets/win/WinClipboard.h"
#include "engine2d/widgets/win/WinInputMethod.h"

// Puts a text-editing model inside an engine layer: mouse, key, focus and timer events are handed
// to the model, and OnDraw paints from what the model reports. Changes to the text, caret or size
// run through Edit, which calls the model, checks that the box still exists, brings the caret
// timer in line and redraws. The model answers by two routes: the notifier sends messages to the
// parent layer, and OnTxtChanged calls the owner. LumoHotKey reuses the whole box with a
// LumoHotKeyModel and its own key handling. Pictures that fail to load become null, and drawing
// skips them.
extern "C" char g_szBaseDirect[260];

namespace e2d = rk::e2d;
namespace ew = rk::e2d::win;

namespace {

std::string Texture(const char* file) { return std::string(g_szBaseDirect) + "\\TovraGameUIEngine\\Texture\\" + file; }

iLumoImage* Load(Lumo* engine, const std::string& path, UINT across, UINT down) {
  return engine ? engine->GetImage(path.c_str(), across, down) : nullptr;
}

// A loaded picture with a non-empty frame, else null (a failed load draws nothing).
iLumoImage* Usable(iLumoImage* image) {
  return image && image->GetFrameWidth() > 0 && image->GetFrameHeight() > 0 ? image : nullptr;
}

int FrameW(iLumoImage* image) { return image ? image->GetFrameWidth() : 0; }
int FrameH(iLumoImage* image) { return image ? image->GetFrameHeight() : 0; }

// Builds a nine-part box whose corners keep the size of one frame while the middle takes the rest.
// A 60x20 box with 8x6 frames gets the centre rectangle (8, 6, 52, 14). Without centre, part 4 has
// no image, so what was drawn inside the frame stays visible.
_tagImageBoxdef9 BoxOf(iLumoImage* image, int w, int h, bool centre) {
  _tagImageBoxdef9 box{};
  for (UINT i = 0; i < 9; ++i) box.parts[i] = {image, i};
  if (!centre) box.parts[4] = {nullptr, 4};
  box.box = CRect(0, 0, w, h);
  box.centre = CRect(FrameW(image), FrameH(image), w - FrameW(image), h - FrameH(image));
  return box;
}

HWND EngineWnd(Lumo* e) { return e ? e->GetWnd() : nullptr; }
HWND ParentWnd(Lumo* e) { return e ? e->GetParentWnd() : nullptr; }

}  // namespace

// The model with the box's own text-changed handler.
template <typename M>
class BoundEditModel : public M {
 public:
  template <typename... A>
  BoundEditModel(LumoEditBox2* owner, A&&... args) : M(std::forward<A>(args)...), owner_(owner) {}
  // Passes the model's text-changed call on to the box, so the box must outlive the model. It
  // does, since the model is owned by the box's impl.
  void OnTxtChanged() override { owner_->OnTxtChanged(); }

 private:
  LumoEditBox2* owner_;
};

class LumoEditBox2Impl {
 public:
  LumoEditBox2Impl(LumoEditBox2* owner, LumoFont* f)
      : font(f),
        measurer([f]() -> ID3DXFont* { return f ? f->GetD3DXFont() : nullptr; }),
        clipboard(ParentWnd(owner->GetMainPresent())),
        ime(EngineWnd(owner->GetMainPresent())),
        seams{measurer, &clipboard, &keys, &ime} {}

  // The parent is looked up at each notification rather than captured, and with no parent the
  // message is dropped. The lambda holds a raw owner pointer and must not be kept beyond the box.
  e2d::NotifyFn Notifier(LumoEditBox2* owner) {
    return [owner](std::uint32_t code, std::uintptr_t w, std::intptr_t l) {
      if (iLumoLayer* parent = owner->GetParentLayer()) {
        owner->SendMessageA(parent, code, static_cast<WPARAM>(w), static_cast<LPARAM>(l));
      }
    };
  }

  // Life token of the box: it holds no data. Deleting the impl drops the one strong reference, so
  // a weak_ptr taken earlier expires and tells a running operation that the box is gone.
  std::shared_ptr<char> alive = std::make_shared<char>();
  LumoFont* font;
  D3DXCOLOR colour{0, 0, 0, 1};
  iLumoImage* icon = nullptr;
  int iconFrame = 0;
  unsigned extra = 0;
  iLumoImage* background = nullptr;
  iLumoImage* focusFrame = nullptr;
  iLumoImage* caret = nullptr;
  iLumoImage* cover = nullptr;
  // Whether the layer's caret timer is set at present; Edit compares it with the model's wish.
  bool timer = false;
  ew::FontMeasurer measurer;
  ew::WinClipboard clipboard;
  lumo::widgets::Win32KeyState keys;
  ew::WinInputMethod ime;
  // Points at the measurer, clipboard, keys and ime above. Members are built in declaration order
  // and destroyed in reverse, so those four must stay before seams, and the model that is given
  // seams must stay last.
  e2d::EditSeams seams;
  std::unique_ptr<e2d::LumoEditBox2Model> model;
};

namespace {

LumoFont* DefaultFont(Lumo* e) { return e ? e->GetFont(12, 0, 600, 0, "宋体") : nullptr; }

// Runs a model operation, then (unless a handler destroyed the box) follows the caret timer and
// redraws.
template <typename F>
void Edit(LumoEditBox2* box, LumoEditBox2Impl* impl, F&& op) {
  // Taken before the operation, because afterwards impl itself may already be deleted and could
  // not be asked.
  std::weak_ptr<char> alive = impl->alive;
  op(*impl->model);
  if (alive.expired()) return;
  // Acts on a change of state alone, so an edit while the caret is already blinking neither sets
  // the timer again nor kills it.
  if (impl->model->timerRunning() != impl->timer) {
    impl->timer = impl->model->timerRunning();
    if (impl->timer) box->SetTimer(e2d::LumoEditBox2Model::kCaretTimer, -1, e2d::LumoEditBox2Model::kCaretPeriod);
    else box->KillTimer(e2d::LumoEditBox2Model::kCaretTimer);
  }
  box->UpdateLayer(nullptr);
}

void LoadCommon(LumoEditBox2Impl* impl, Lumo* e, const char* background, const char* focusFrame) {
  // A missing or unusable caller's background falls back to the stock picture; the focus frame has
  // no such fallback and stays null.
  impl->background = Usable(background ? Load(e, background, 3, 3) : nullptr);
  if (!impl->background) impl->background = Usable(Load(e, Texture("editbox.png"), 3, 3));
  impl->focusFrame = focusFrame ? Usable(Load(e, focusFrame, 3, 3)) : nullptr;
  impl->caret = Usable(Load(e, Texture("ibeam.png"), 1, 1));
  impl->cover = Usable(Load(e, Texture("txtselcov.png"), 1, 1));
}

e2d::Size SizeOf(const CRect& r) { return {r.Width(), r.Height()}; }

}  // namespace

LumoEditBox2::LumoEditBox2(iLumoLayer* parent, const CRect& rect, unsigned short flags, LumoFont* font,
                           D3DXCOLOR textColour, const char* backgroundPath, const char* focusFramePath,
                           LumoImage* icon, int iconFrame, unsigned extra)
    : LumoLayer(parent, rect, D3DXCOLOR(1, 1, 1, 0)) {
  Lumo* e = GetMainPresent();
  // The impl comes first because its constructor sets up the seams, and the model made below needs
  // them.
  impl_ = new LumoEditBox2Impl(this, font ? font : DefaultFont(e));
  impl_->colour = textColour;
  impl_->icon = Usable(icon);
  impl_->iconFrame = iconFrame;
  impl_->extra = extra;
  LoadCommon(impl_, e, backgroundPath, focusFramePath);
  // The icon has been through Usable, so a missing one gives the model a width of 0. The handlers
  // use the model without a null check, so it must exist before the constructor returns.
  impl_->model = std::make_unique<BoundEditModel<e2d::LumoEditBox2Model>>(
      this, impl_->seams, SizeOf(rect), flags, FrameW(impl_->icon), impl_->Notifier(this));
}

LumoEditBox2::LumoEditBox2(HotKeyTag, iLumoLayer* parent, const CRect& rect)
    : LumoLayer(parent, rect, D3DXCOLOR(1, 1, 1, 0)) {
  Lumo* e = GetMainPresent();
  impl_ = new LumoEditBox2Impl(this, DefaultFont(e));
  // D3DXCOLOR takes components from 0 to 1, hence the division: 143 / 255 is about 0.56.
  impl_->colour = D3DXCOLOR(143 / 255.0f, 94 / 255.0f, 53 / 255.0f, 1);
  LoadCommon(impl_, e, nullptr, nullptr);
  // Built as a hot-key model, which HotKeyOf relies on when it casts the base pointer down.
  impl_->model = std::make_unique<BoundEditModel<e2d::LumoHotKeyModel>>(this, impl_->seams, SizeOf(rect),
                                                                          impl_->Notifier(this));
}

LumoEditBox2::~LumoEditBox2() {
  if (impl_->timer) KillTimer(e2d::LumoEditBox2Model::kCaretTimer);
  // A password box destroyed while focused gives the input method back.
  if (impl_->model->focused()) impl_->model->OnLostFocus();
  // Expires the life token, so an Edit still on the call stack returns without touching the box.
  delete impl_;
}

const char* LumoEditBox2::GetTypeName() { return "EditBox2"; }

int LumoEditBox2::GetText(CString& text) {
  std::string gbk;
  impl_->model->GetText(gbk);
  // The length is passed explicitly, so the copy does not depend on a terminating zero.
  text = CString(gbk.data(), static_cast<int>(gbk.size()));
  return 1;
}

int LumoEditBox2::SetText(CString text) {
  bool done = false;
  // There is no read-only check here, unlike in the input handlers, so the program can ask for new
  // text in a box the user cannot edit. The result goes into a local, which remains valid even if
  // a handler destroys the box.
  Edit(this, impl_, [&](e2d::LumoEditBox2Model& m) {
    done = m.SetText(std::string_view(text.GetString(), static_cast<std::size_t>(text.GetLength())));
  });
  return done ? 1 : 0;
}

void LumoEditBox2::OnTxtChanged() {}

void LumoEditBox2::InsertChar(wchar_t ch) {
  if (impl_->model->readOnly()) return;
  Edit(this, impl_, [&](e2d::LumoEditBox2Model& m) { m.InsertChar(static_cast<char16_t>(ch)); });
}

void LumoEditBox2::MoveCursorToFirst() {
  if (impl_->model->readOnly()) return;
  Edit(this, impl_, [](e2d::LumoEditBox2Model& m) { m.MoveCursorToFirst(); });
}

void LumoEditBox2::SetReadOnly(bool readOnly) { impl_->model->SetReadOnly(readOnly); }

void LumoEditBox2::SetTextColor(const D3DXCOLOR& c) {
  const D3DXCOLOR& o = impl_->colour;
  if (c.r == o.r && c.g == o.g && c.b == o.b && c.a == o.a) return;
  impl_->colour = c;
  UpdateLayer(nullptr);
}

// A null path or a failed load keeps the present background and skips the redraw.
void LumoEditBox2::SetBoxBgImg(const char* path) {
  iLumoImage* image = path ? Usable(Load(GetMainPresent(), path, 3, 3)) : nullptr;
  if (!image) return;
  impl_->background = image;
  UpdateLayer(nullptr);
}

// Null removes the frame, while a path that fails to load leaves the old one in place.
void LumoEditBox2::SetInFocusFrameImg(const char* path) {
  if (!path) {
    impl_->focusFrame = nullptr;
  } else if (iLumoImage* image = Usable(Load(GetMainPresent(), path, 3, 3))) {
    impl_->focusFrame = image;
  }
  UpdateLayer(nullptr);
}

LumoFont* LumoEditBox2::GetFont() { return impl_->font; }

// Paints from back to front: background, text, selection, caret, icon, left margin, focus frame.
// Text that scrolls left of its start is covered by the later icon and margin, so this order
// matters.
void LumoEditBox2::OnDraw() {
  LumoEditBox2Impl& d = *impl_;
  const e2d::LumoEditBox2Model& m = *d.model;
  CRect r;
  GetRect(r);
  const int W = r.Width(), H = r.Height();
  const int margin = e2d::LumoEditBox2Model::kMargin, vmargin = e2d::LumoEditBox2Model::kVMargin;
  const int lh = m.lineHeight();
  const int y = m.TextTop();
  if (d.background) DrawImageBox(BoxOf(d.background, W, H, true), 255);
  const std::u16string& shown = m.shown();
  // Relies on wchar_t being 16 bits wide, as it is on Windows, to read the UTF-16 string without a
  // copy.
  const auto* text = reinterpret_cast<const wchar_t*>(shown.c_str());
  const D3DXCOLOR& c = d.colour;
  if (!shown.empty()) {
    // The bottom edge leaves room for at least one full line in a low box: with H - vmargin at 14,
    // y at 3 and a line height of 15, it is 18.
    RECT tr = CRect(m.origin(), y, W - margin, std::max(H - vmargin, y + lh));
    DrawTextWide(d.font, text, static_cast<int>(shown.size()), &tr, 0, e2d::ColorToArgb(c.r, c.g, c.b, c.a));
  }
  if (m.caret() != m.anchor()) {
    // The caret may lie on either side of the anchor. Caret 2 and anchor 5 give lo 2 and hi 5, so
    // three characters from index 2 are drawn again in the inverse colour over the cover.
    const int lo = std::min(m.caret(), m.anchor()), hi = std::max(m.caret(), m.anchor());
    const int x0 = m.origin() + m.WidthBefore(lo), x1 = m.origin() + m.WidthBefore(hi);
    const CRect sel(x0, y, x1, y + lh);
    if (d.cover) DrawImage(d.cover, sel, nullptr, 255);
    RECT tr = sel;
    DrawTextWide(d.font, text + lo, hi - lo, &tr, 0, e2d::LumoEditBox2Model::InverseColour(c.r, c.g, c.b, c.a));
  }
  // The caret needs the model's blink phase, this layer holding the focus, and a loaded picture.
  if (m.caretShown() && IsFocusLayer() && d.caret) DrawImage(d.caret, 0, POINT{m.CaretX(), y}, nullptr, 255);
  if (d.icon) {
    const int iy = (m.flags() & (e2d::kEditVCentre | e2d::kEditBottom)) ? m.LineTop(FrameH(d.icon)) : y;
    DrawImage(d.icon, static_cast<UINT>(d.iconFrame), CRect(margin, iy, margin + FrameW(d.icon), iy + FrameH(d.icon)),
              nullptr, 255);
  }
  if (d.background) {
    // Repaints the left margin from the background's left column (frames 0, 3 and 6). If that
    // column is narrower than the margin, the middle column (1, 4 and 7) fills the gap: with a
    // frame 3 wide and a margin of 5, it covers x from 3 to 5.
    const int fw = std::min(FrameW(d.background), margin), fh = FrameH(d.background);
    DrawImage(d.background, 0, CRect(0, 0, fw, fh), nullptr, 255);
    DrawImage(d.background, 3, CRect(0, fh, fw, H - fh), nullptr, 255);
    DrawImage(d.background, 6, CRect(0, H - fh, fw, H), nullptr, 255);
    if (fw < margin) {
      DrawImage(d.background, 1, CRect(fw, 0, margin, fh), nullptr, 255);
      DrawImage(d.background, 4, CRect(fw, fh, margin, H - fh), nullptr, 255);
      DrawImage(d.background, 7, CRect(fw, H - fh, margin, H), nullptr, 255);
    }
  }
  if (m.focused() && d.focusFrame) DrawImageBox(BoxOf(d.focusFrame, W, H, false), 255);
}

// Has no read-only check, so a box made read-only while focused can still give up its focus and
// timer.
void LumoEditBox2::OnLostFocus(iLumoLayer*) {
  Edit(this, impl_, [](e2d::LumoEditBox2Model& m) { m.OnLostFocus(); });
}

void LumoEditBox2::OnFocus() {
  if (impl_->model->readOnly()) return;
  Edit(this, impl_, [](e2d::LumoEditBox2Model& m) { m.OnFocus(); });
}

void LumoEditBox2::OnLMouseDblClick(UINT, POINTS) {
  if (impl_->model->readOnly()) return;
  Edit(this, impl_, [](e2d::LumoEditBox2Model& m) { m.OnLMouseDblClick(); });
}

void LumoEditBox2::OnMouseMove(UINT, POINTS) {
  if (!impl_->model->readOnly()) SetCursor(LoadCursor(nullptr, IDC_IBEAM));
}

void LumoEditBox2::OnLMouseDown(UINT, POINTS local) {
  if (impl_->model->readOnly()) return;
  Edit(this, impl_, [&](e2d::LumoEditBox2Model& m) { m.OnLMouseDown({local.x, local.y}); });
}

void LumoEditBox2::OnChar(WPARAM w, LPARAM l) {
  if (impl_->model->readOnly()) return;
  Edit(this, impl_, [&](e2d::LumoEditBox2Model& m) {
    m.OnChar(static_cast<std::uint32_t>(w), static_cast<std::uint32_t>(l));
  });
}

void LumoEditBox2::OnKeyDown(WPARAM w, LPARAM l) {
  if (impl_->model->readOnly()) return;
  int direction = 0;
  // Edit does not report whether the box survived, so a second watch is needed before any member
  // is used for the Tab move.
  std::weak_ptr<char> alive = impl_->alive;
  Edit(this, impl_, [&](e2d::LumoEditBox2Model& m) {
    direction = m.OnKeyDown(static_cast<int>(w), static_cast<std::uint32_t>(l));
  });
  if (alive.expired() || direction == 0) return;
  // Tab: the next visible sibling of the same type, by sub-layer index.
  iLumoLayer* parent = GetParentLayer();
  Lumo* e = GetMainPresent();
  if (!parent || !e) return;
  // Held as a local vector, so the indices gathered below still fit when the target is looked up.
  const std::vector<iLumoLayer*> subs = parent->GetSUbLayer();
  const char* type = GetTypeName();
  std::vector<int> candidates;
  int self = -1;
  for (int i = 0; i < static_cast<int>(subs.size()); ++i) {
    if (subs[i] == this) self = i;
    // The box itself is listed even if it is hidden, so its own index is among the candidates.
    // With subs of edit, button, this box, the candidates are 0 and 2 and self is 2.
    if (subs[i] == this || (std::strcmp(subs[i]->GetTypeName(), type) == 0 && subs[i]->GetVisible() == 1)) {
      candidates.push_back(i);
    }
  }
  const int target = e2d::LumoEditBox2Model::TabTarget(candidates, self, direction);
  // The target is an index into subs, not into candidates; a negative one leaves the focus where
  // it is.
  if (target >= 0) e->SetFocusLayer(subs[static_cast<std::size_t>(target)]);
}

void LumoEditBox2::OnTimer(UINT id, UINT) {
  if (id != e2d::LumoEditBox2Model::kCaretTimer) return;
  Edit(this, impl_, [&](e2d::LumoEditBox2Model& m) { m.OnTimer(id); });
}

void LumoEditBox2::OnSizeChanged(int dw, int dh) {
  Edit(this, impl_, [&](e2d::LumoEditBox2Model& m) { m.OnSizeChanged(dw, dh); });
}

// LumoHotKey

namespace {
// Valid only for an impl made by the HotKeyTag constructor, the one that stores a LumoHotKeyModel.
e2d::LumoHotKeyModel& HotKeyOf(LumoEditBox2Impl* impl) { return static_cast<e2d::LumoHotKeyModel&>(*impl->model); }
}  // namespace

LumoHotKey::LumoHotKey(Lumo*, const CRect& rect, LumoLayer* parent) : LumoEditBox2(HotKeyTag{}, parent, rect) {}
LumoHotKey::~LumoHotKey() = default;

void LumoHotKey::UpdateLayer(const CRect* area) { LumoEditBox2::UpdateLayer(area); }
void LumoHotKey::SetVisible(int visible, int redraw) { LumoEditBox2::SetVisible(visible, redraw); }
// Characters are dropped, since this field takes its value from key presses and SetHotKey, not
// typed text.
void LumoHotKey::OnChar(WPARAM, LPARAM) {}

// Ignores the direction the model returns, so Tab does not move the focus from here as it does in
// the edit box.
void LumoHotKey::OnKeyDown(WPARAM w, LPARAM l) {
  Edit(this, impl(), [&](e2d::LumoEditBox2Model& m) {
    m.OnKeyDown(static_cast<int>(w), static_cast<std::uint32_t>(l));
  });
}

void LumoHotKey::OnKeyUP(WPARAM w, LPARAM l) { OnKeyDown(w, l); }

WORD LumoHotKey::GetHotKey() { return HotKeyOf(impl()).GetHotKey(); }

void LumoHotKey::SetHotKey(WORD value) {
  // The lambda leaves its argument unused because SetHotKey needs the derived type; HotKeyOf
  // yields the same model object.
  Edit(this, impl(), [&](e2d::LumoEditBox2Model&) { HotKeyOf(impl()).SetHotKey(value); });
}
