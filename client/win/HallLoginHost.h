// What the login form asks of the hall: the hall login, and the update form when the hall server
// wants another version (the downloaded program starts only once its signature verifies).
#pragma once
#include "client/win/DownloadForm.h"
#include "client/win/LoginForm.h"

namespace rk {

class TfrmHall;

class THallLoginHost : public ILoginHost {
 public:
  // update: where the update form downloads from and saves to (its defaults: constant entry 12, the
  // program folder).
  THallLoginHost(TfrmHall& hall, DownloadFormSetup update) : hall_(hall), update_(std::move(update)) {}
  void ConnectHallServer() override;
  // The update form, owned by the login form, modal; true when the update program was started.
  bool ShowUpdateForm(ui::Form& loginForm) override;

 private:
  TfrmHall& hall_;
  DownloadFormSetup update_;
};

}  // namespace rk
