/*
 * Passes the login form's requests on to the hall and runs the update form modally.
 */
#include "client/win/HallLoginHost.h"

#include "client/win/HallForm.h"

namespace rk {

void THallLoginHost::ConnectHallServer() { hall_.ConnectHallServer(1); }

bool THallLoginHost::ShowUpdateForm(ui::Form& loginForm) {
  auto* form = new TfrmDownload(&loginForm, update_);
  return form->ShowModal() == ui::mrOk;
}

}  // namespace rk
