// The room note beside the chat area: a panel whose HTML view shows the engine's note page. Links
// are inert, the note has no context menu, and the page's elapsed-time counter (element "time",
// capture date in its "since" attribute) is rewritten here once a second, as the view runs no script.
#pragma once
#include <windows.h>

#include <memory>
#include <optional>
#include <string>

#include "htmlview/win/HtmlViewWindow.h"
#include "shared/Platform.h"
#include "ui/win/Panel.h"
#include "ui/win/Timer.h"

namespace rk {

class THTMLRoomNote : public ui::Panel {
 public:
  static constexpr std::uint32_t kClockIntervalMs = 1000;

  // programFolder (with trailing backslash): where the note's pictures may come from. clock: the
  // counter's time (null: the system's local time).
  THTMLRoomNote(ui::Control* parent, const std::wstring& programFolder, IClock* clock = nullptr);
  ~THTMLRoomNote() override;

  // The empty note with a background picture (a full path; empty: none) or else a colour.
  void InitPage(const std::string& backgroundImage, const std::string& backgroundColor);
  // The whole page (the engine's room note page).
  void SetNoteHtml(const std::string& html);
  // Right-button down and double click aimed at the note or a window inside it are taken.
  void HandleMessage(const MSG& msg, bool& handled);

  // The page InitPage loads.
  static std::string InitialPage(const std::string& backgroundImage, const std::string& backgroundColor);
  // Rewrites the counter now (the timer's tick).
  void UpdateClock();
  bool clockRunning() const { return since_.has_value(); }
  html::win::HtmlViewWindow& view() { return *view_; }

 protected:
  LRESULT Handle(UINT msg, WPARAM wp, LPARAM lp, bool& handled) override;

 private:
  void Load(const std::string& html);

  std::unique_ptr<IClock> ownClock_;
  IClock* clock_;
  std::unique_ptr<html::win::HtmlViewWindow> view_;
  ui::Timer timer_{kClockIntervalMs, false};
  std::optional<LocalTime> since_;
};

}  // namespace rk
