/*
 * Holds the window-closing and modal rules as plain decisions; the caller gets flags and ids and
 * carries them out itself.
 */
#include "ui/ModalRules.h"

namespace rk::ui {

CloseOutcome DecideClose(bool modal, int currentModalResult, CloseAction action) {
  CloseOutcome o;
  o.modalResult = currentModalResult;
  if (action == CloseAction::None) return o;
  if (modal) {
    // A modal form that closes must end with a result, so an unset one becomes mrCancel; one
    // already set is kept.
    if (o.modalResult == mrNone) o.modalResult = mrCancel;
    o.hide = true;
    o.release = action == CloseAction::Free;
    return o;
  }
  switch (action) {
    case CloseAction::Hide: o.hide = true; break;
    case CloseAction::Free: o.hide = o.release = true; break;
    case CloseAction::Minimise: o.minimise = true; break;
    case CloseAction::None: break;
  }
  return o;
}

std::vector<int> WindowsToDisable(const std::vector<TopWindow>& windows) {
  std::vector<int> out;
  for (const auto& w : windows)
    if (!w.isModalForm && w.enabled && w.visible) out.push_back(w.id);
  return out;
}

}  // namespace rk::ui
