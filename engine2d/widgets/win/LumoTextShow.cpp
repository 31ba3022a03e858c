// The exported text show: a scroll window over its model's scrolling, segments and emoticons drawn
// with the layer's primitives, the context menu a LumoMenu3, the clipboard and save dialog of the
// engine's host window.
#include <memory>
#include <string>

#include "engine2d/widgets/TextShowModel.h"
#include "engine2d/widgets/win/ContextMenu3.h"
#include "engine2d/widgets/win/FontMeasurer.h"
#include "engine2d/widgets/win/SaveTextFile.h"
#include "engine2d/widgets/win/WinClipboard.h"

namespace e2d = rk::e2d;
namespace ew = rk::e2d::win;

namespace {

// The sheet is cut into 10 by 6 frames, picked by the segment's frame number in OnDraw. An image
// with empty frames counts as missing.
iLumoImage* Sheet(Lumo* e) {
  if (!e) return nullptr;
  iLumoImage* s = e->GetImage((std::string(g_szBaseDirect) + "\\ClientShare\\Texture\\expressions.png").c_str(), 10, 6);
  return s && s->GetFrameWidth() > 0 && s->GetFrameHeight() > 0 ? s : nullptr;
}

LumoFont* FontOf(Lumo* e) { return e ? e->GetFont(12, 0, 0, 0, "宋体") : nullptr; }
HWND OwnerOf(Lumo* e) { return e ? e->GetParentWnd() : nullptr; }

}  // namespace

// Holds the model with its font, pictures and services. As members are built in order of
// declaration, font and sheet must come before the measurer and the model that use them. Without a
// sheet the model gets an empty picture size.
class LumoTextShowImpl {
 public:
  LumoTextShowImpl(Lumo* e, const CRect& rect)
      : font(FontOf(e)),
        sheet(Sheet(e)),
        measurer([f = font]() -> ID3DXFont* { return f ? f->GetD3DXFont() : nullptr; }),
        clipboard(OwnerOf(e)),
        save(OwnerOf(e)),
        model(measurer, {rect.Width(), rect.Height()},
              sheet ? e2d::Size{sheet->GetFrameWidth(), sheet->GetFrameHeight()} : e2d::Size{}, &clipboard, &save) {}

  std::shared_ptr<char> alive = std::make_shared<char>();
  LumoFont* font;
  iLumoImage* sheet;
  ew::FontMeasurer measurer;
  ew::WinClipboard clipboard;
  ew::SaveTextFile save;
  e2d::LumoTextShowModel model;
  lumo::widgets::ContextMenu3 menu;
};

namespace {

// Null becomes an empty view, so the wide overloads below need no test of their own.
std::u16string_view Wide(const wchar_t* text) {
  if (!text) return {};
  return {reinterpret_cast<const char16_t*>(text), std::char_traits<wchar_t>::length(text)};
}

}  // namespace

// Creates the implementation first, as the base constructor already needs the model's scrolling.
LumoTextShow::LumoTextShow(iLumoLayer* parent, const CRect& rect, const D3DXCOLOR& background)
    : LumoTextShow(parent, rect, background, new LumoTextShowImpl(parent ? parent->GetMainPresent() : nullptr, rect)) {}

LumoTextShow::LumoTextShow(iLumoLayer* parent, const CRect& rect, const D3DXCOLOR& background, LumoTextShowImpl* impl)
    : LumoScrollWnd(parent, rect, background, impl->model.scroll()), impl_(impl) {}

// The menu goes before the scroll window's bars and the model they show.
LumoTextShow::~LumoTextShow() { delete impl_; }

// Runs after each change to the model. Setting the position to its present value changes nothing
// by itself but updates the bars.
void LumoTextShow::Follow() {
  CPoint at;
  GetCurPos(at);
  SetCurPos(at);  // the bars follow the model; a moved position redraws through the handlers
  UpdateLayer(nullptr);
}

void LumoTextShow::AppandMixedText(const wchar_t* text, DWORD colour) {
  impl_->model.AppandMixedText(Wide(text), colour);
  Follow();
}

// Null has to be stopped here, because a string_view cannot be built from a null pointer.
void LumoTextShow::AppandMixedText(const char* text, DWORD colour) {
  if (!text) return;
  impl_->model.AppandMixedText(std::string_view(text), colour);
  Follow();
}

void LumoTextShow::AppandText(const wchar_t* text, DWORD colour) {
  impl_->model.AppandText(Wide(text), colour);
  Follow();
}

void LumoTextShow::AppandText(const char* text, DWORD colour) {
  if (!text) return;
  impl_->model.AppandText(std::string_view(text), colour);
  Follow();
}

void LumoTextShow::Clear() {
  impl_->model.Clear();
  Follow();
}

void LumoTextShow::OnHScrollPosChanged() { UpdateLayer(nullptr); }
void LumoTextShow::OnVScrollPosChanged() { UpdateLayer(nullptr); }
void LumoTextShow::OnDrawWidthChanged() { UpdateLayer(nullptr); }
// When the window reports a new height, the view jumps to the end, where appended text appears.
void LumoTextShow::OnDrawHeightChanged() { MoveScrollToEnd(ScrollVert); }

// The base layer comes first and the frame last, with the model handing out the segments and their
// rectangles in between.
void LumoTextShow::OnDraw() {
  LumoLayer::OnDraw();
  LumoTextShowImpl& d = *impl_;
  d.model.Draw([&](const e2d::TextSegment& seg, const e2d::Rect& r) {
    const CRect at(r.left, r.top, r.right, r.bottom);
    // A segment is either a picture or a run of text in one colour. Without the sheet a picture
    // leaves its place blank.
    if (seg.picture) {
      if (d.sheet) DrawImage(d.sheet, static_cast<UINT>(seg.frame), at, nullptr, 255);
    } else {
      RECT tr = at;
      DrawTextWide(d.font, reinterpret_cast<const wchar_t*>(seg.text.c_str()), static_cast<int>(seg.text.size()), &tr,
                   0, seg.colour);
    }
  });
  LumoScrollWnd::OnDraw();
}

// Base handlers may destroy the show, so the token is copied beforehand and checked before impl_
// is used.
void LumoTextShow::OnMessage(iLumoLayer* sender, UINT msg, WPARAM w, LPARAM l) {
  std::weak_ptr<char> alive = impl_->alive;
  LumoScrollWnd::OnMessage(sender, msg, w, l);
  if (alive.expired() || msg != LUMO_MSG_MENUCHOSEN || !impl_->menu.Is(sender)) return;
  impl_->model.OnMenuChoice(impl_->menu.ModelId(static_cast<int>(w)));
  // The menu action can end with the show gone as well, hence the second check.
  if (!alive.expired()) Follow();
}

// The model also needs the show's width; the position in the rectangle is not used. The menu opens
// if the model has one after the click.
void LumoTextShow::OnRightClick(UINT, POINTS local) {
  CRect r;
  GetRect(r);
  impl_->model.OnRightClick({local.x, local.y}, r.Width());
  if (impl_->model.menu()) impl_->menu.Pop(this, *impl_->model.menu());
}
