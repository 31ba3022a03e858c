// The rolling tip bar over the chat panes: a panel whose HTML view shows a scrolling page; each tip
// replaces the page's body.
#pragma once
#include <windows.h>

#include <memory>
#include <string>

#include "htmlview/win/HtmlViewWindow.h"
#include "ui/win/Panel.h"

namespace rk {

class TRollingTipPanel : public ui::Panel {
 public:
  // programFolder (GBK or UTF-16 path with trailing backslash): where the tips' pictures may come from.
  TRollingTipPanel(ui::Control* parent, const std::wstring& programFolder);
  ~TRollingTipPanel() override;

  // The body's content (the engine's rolling tip page brings its own marquee).
  void SetTipHtml(const std::string& html);
  html::win::HtmlViewWindow& view() { return *view_; }

  // The page written at construction.
  static const char kBlankPage[];

 protected:
  LRESULT Handle(UINT msg, WPARAM wp, LPARAM lp, bool& handled) override;

 private:
  std::unique_ptr<html::win::HtmlViewWindow> view_;
};

}  // namespace rk
