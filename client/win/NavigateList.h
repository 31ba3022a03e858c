// The hall's navigation list: TNavigateManager fills the hall's lstNavigate and lbCount from the
// navigation document (constant entry 10), fetched on a joinable worker (WinINet, 5 s connect
// time-out) once at Start and then every 30 s; each document is merged on the main thread through
// Application::Post. A failed fetch or a broken document changes nothing.
//
// How the hall uses it:
//   FormCreate:  navigate_ = std::make_unique<TNavigateManager>(*lstNavigate, *lbCount);
//                navigate_->OnOpen = [this](const std::string& url) { browser->Navigate(url); };
//   FormShow:    navigate_->SetIdentity(ownUserId, Md5Hex(password)); navigate_->Start();
//   FormDestroy: navigate_.reset();  // before the list box goes; returns promptly, even mid-fetch
// It takes over lstNavigate's OnClick (a click on an entry opens its address, the identity
// appended). The list box's pictures (imgLstNavigation) are the hall's: SetImages on the list box.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "client/NavigateFetcher.h"
#include "client/NavigateManager.h"
#include "shared/win/WinInetHttp.h"
#include "ui/win/Label.h"
#include "ui/win/ListBox.h"
#include "ui/win/Timer.h"

namespace rk {

struct NavigateListSetup {
  std::string url;                              // "" for constant entry 10
  std::uint32_t intervalMs = kNavigateIntervalMs;  // the refresh timer
};

class TNavigateManager : private INavigateList {
 public:
  // lstNavigate and lbCount belong to the hall and outlive this object.
  TNavigateManager(ui::ListBox& lstNavigate, ui::Label& lbCount, NavigateListSetup setup = NavigateListSetup());
  // Stops the timer, cancels a fetch in progress and joins the worker; no change follows.
  ~TNavigateManager() override;
  TNavigateManager(const TNavigateManager&) = delete;
  TNavigateManager& operator=(const TNavigateManager&) = delete;

  // The hall's first showing: a fetch now, then the timer.
  void Start();
  // The timer's handler: asks for a fetch (one during a fetch is served by the next).
  void OnTimer();
  // The identity appended to an entry's address when it is clicked.
  void SetIdentity(std::int32_t userId, std::string passwordMd5);
  // A click at (x, y) of the list box: raises OnOpen with the entry's address, when there is one.
  void lstNavigateClick(int x, int y);

  std::function<void(const std::string& url)> OnOpen;
  // After every fetch, on the main thread: true when a document arrived (merged unless broken).
  std::function<void(bool arrived)> OnFetchEnded;

  const std::vector<NavigateItem>& items() const { return manager_.items(); }
  ui::Timer& timer() { return timer_; }

 private:
  void SetTotal(const std::string& text) override;
  void Add(const std::string& title, const std::string& caption, int imageIndex) override;
  void SetTitle(std::size_t index, const std::string& title) override;
  void SetCaption(std::size_t index, const std::string& caption) override;
  void SetImage(std::size_t index, int imageIndex) override;
  void Remove(std::size_t index) override;

  ui::ListBox& list_;
  ui::Label& count_;
  NavigateManager manager_;
  ui::Timer timer_;
  std::int32_t userId_ = 0;
  std::string passwordMd5_;
  WinInetHttpClient http_;
  std::unique_ptr<NavigateFetcher> fetcher_;  // last: stopped before the rest goes
};

}  // namespace rk
