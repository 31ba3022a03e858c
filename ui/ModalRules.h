// Modal results and close actions of forms, apart from the windows.
#pragma once
#include <vector>

namespace rk::ui {

enum ModalResult : int { mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrRetry = 4, mrIgnore = 5, mrYes = 6, mrNo = 7 };

enum class CloseAction { None, Hide, Free, Minimise };

// What Close() does after OnCloseQuery allowed it and OnClose chose action. In a modal run every
// action but None ends the run, with Cancel when no result was set.
struct CloseOutcome {
  bool hide = false, release = false, minimise = false;
  int modalResult = mrNone;
};
CloseOutcome DecideClose(bool modal, int currentModalResult, CloseAction action);

// A modal loop ends once a result is set or the form is no longer visible.
inline bool ModalLoopEnds(int modalResult, bool visible) { return modalResult != mrNone || !visible; }
// The result ShowModal returns when the loop ended.
inline int ModalReturn(int modalResult) { return modalResult == mrNone ? mrCancel : modalResult; }

// Which top-level windows a modal run disables: the enabled, visible ones other than the form.
struct TopWindow {
  int id = 0;
  bool enabled = true, visible = true, isModalForm = false;
};
std::vector<int> WindowsToDisable(const std::vector<TopWindow>& windows);

}  // namespace rk::ui
