// The about box: the program's name and the maker's two lines, centred; any click or the loss of the
// activation closes and frees it. The room window makes a new one for every request.
#pragma once
#include <string>

#include "ui/win/Form.h"
#include "ui/win/Label.h"

namespace rk {

// The maker's lines are settings of the deliverable (build definitions RK_ABOUT_COMPANY and
// RK_ABOUT_COMPANY_EN override these).
#ifndef RK_ABOUT_COMPANY
#define RK_ABOUT_COMPANY "Linoza网络"
#endif
#ifndef RK_ABOUT_COMPANY_EN
#define RK_ABOUT_COMPANY_EN "Copyright (C) Linoza Network. All rights reserved."
#endif

struct AboutLines {
  std::string company = RK_ABOUT_COMPANY;
  std::string companyEn = RK_ABOUT_COMPANY_EN;
};

class TfrmAbout : public ui::Form {
 public:
  explicit TfrmAbout(ui::Form* owner, AboutLines lines = {});

  ui::Label* lbApp;
  ui::Label* lbCompany;
  ui::Label* lbCompanyEn;

  void FormShow();

 private:
  void Dismiss();
  AboutLines lines_;
};

}  // namespace rk
