/*
 * Shows an HTML note in a view that fills the panel and keeps an elapsed time in it up to date.
 * InitPage and SetNoteHtml both go through Load, which replaces the page and looks for an element
 * with the id "time" and a "since" attribute. If that gives a start time, the timer runs and
 * UpdateClock rewrites the element's text; otherwise the timer is off.
 */
#include "client/win/HTMLRoomNote.h"

#include "client/RoomNoteClock.h"
#include "shared/DelphiFormat.h"
#include "shared/win/Win32Platform.h"

namespace rk {

THTMLRoomNote::THTMLRoomNote(ui::Control* parent, const std::wstring& programFolder, IClock* clock)
    : ui::Panel(parent), clock_(clock) {
  Name = "HTMLRoomNote";
  // A clock passed in is only borrowed and must outlive the panel; without one the panel creates
  // and owns its own.
  if (!clock_) {
    ownClock_ = std::make_unique<win::Win32Clock>();
    clock_ = ownClock_.get();
  }
  view_ = std::make_unique<html::win::HtmlViewWindow>(std::u16string(programFolder.begin(), programFolder.end()));
  RECT rc{};
  GetClientRect(hwnd_, &rc);
  view_->Create(hwnd_, 0, 0, rc.right, rc.bottom);
  // The view never navigates; a click on a link of the note does nothing.
  view_->onLinkClick = [](const std::string&) {};
  timer_.OnTimer = [this] { UpdateClock(); };
}

THTMLRoomNote::~THTMLRoomNote() = default;

std::string THTMLRoomNote::InitialPage(const std::string& backgroundImage, const std::string& backgroundColor) {
  std::string style;
  // The background is either an image or a plain colour: with an image given, the colour is
  // ignored.
  if (backgroundImage.empty())
    style = Format("body{margin:2; font:10pt; color:000000; background-color:%s; border: 0; overflow-X: hidden; "
                   "overflow-Y: hidden};",
                   {backgroundColor});
  else
    style = Format("body{margin:0; font:11pt; color:000000; border: 0; overflow-X: hidden; overflow-Y: hidden; "
                   "background: url(\"%s\") repeat fixed center center};",
                   {backgroundImage});
  return "<HEAD><STYLE>" + style + "</STYLE></HEAD><BODY ></BODY>";
}

void THTMLRoomNote::InitPage(const std::string& backgroundImage, const std::string& backgroundColor) {
  Load(InitialPage(backgroundImage, backgroundColor));
}

void THTMLRoomNote::SetNoteHtml(const std::string& html) { Load(html); }

void THTMLRoomNote::Load(const std::string& html) {
  view_->LoadPage(html);
  // Forgets the previous note's start time, so a note without one stops the clock.
  since_.reset();
  if (html::Node* time = view_->document().FindFirstById("time")) {
    if (auto since = html::HtmlDocument::Attribute(*time, "since")) since_ = ParseLongDate(*since);
  }
  timer_.SetEnabled(since_.has_value());
  // Fills in the time at once instead of leaving the element as loaded until the first tick.
  if (since_) UpdateClock();
}

void THTMLRoomNote::UpdateClock() {
  if (!since_) return;
  html::HtmlDocument& doc = view_->document();
  // Looked up on each update rather than kept, because loading another page replaces the nodes.
  html::Node* time = doc.FindFirstById("time");
  if (!time) return;
  doc.SetInnerText(*time, ElapsedText(*since_, clock_->Now()));
  view_->Refresh();
}

// Marks right presses on the panel or any window inside it as handled, before the view gets them;
// other messages pass through.
void THTMLRoomNote::HandleMessage(const MSG& msg, bool& handled) {
  if (msg.message != WM_RBUTTONDOWN && msg.message != WM_RBUTTONDBLCLK) return;
  if (msg.hwnd == hwnd_ || IsChild(hwnd_, msg.hwnd)) handled = true;
}

LRESULT THTMLRoomNote::Handle(UINT msg, WPARAM wp, LPARAM lp, bool& handled) {
  // Sizes can arrive before the view exists, hence both checks; the new client width and height
  // are packed in lp.
  if (msg == WM_SIZE && view_ && view_->hwnd()) MoveWindow(view_->hwnd(), 0, 0, LOWORD(lp), HIWORD(lp), TRUE);
  return ui::Panel::Handle(msg, wp, lp, handled);
}

}  // namespace rk
