/*
 * Connects the hall's list box and count label to a background fetcher and a merging manager. A
 * request goes from Start or a timer tick to the fetcher; the document comes back as a posted task
 * and goes to manager_, which changes the controls through the private list methods. An entry must
 * have the same index in the list box and in the manager, because a click finds its address by
 * index.
 */
#include "client/win/NavigateList.h"

#include <utility>

#include "shared/ConstUtils.h"
#include "ui/win/Application.h"
#include "ui/win/Form.h"

namespace rk {

TNavigateManager::TNavigateManager(ui::ListBox& lstNavigate, ui::Label& lbCount, NavigateListSetup setup)
    : list_(lstNavigate), count_(lbCount), manager_(*this), timer_(setup.intervalMs, false) {
  if (setup.url.empty()) setup.url = GetConst(10);
  // Results are posted under the list box's form as token; with no Application instance the task
  // is dropped.
  const void* token = list_.form();
  auto post = [token](std::function<void()> task) {
    if (auto* app = ui::Application::Instance()) app->Post(token, std::move(task));
  };
  fetcher_ = std::make_unique<NavigateFetcher>(
      http_, setup.url, post,
      [this](const std::string& text) {
        manager_.OnFetched(text);
        if (OnFetchEnded) OnFetchEnded(true);
      },
      kMaxNavigationBytes,
      [this] {
        if (OnFetchEnded) OnFetchEnded(false);
      });
  timer_.OnTimer = [this] { OnTimer(); };
  list_.OnClick = [this](int x, int y) { lstNavigateClick(x, y); };
}

TNavigateManager::~TNavigateManager() {
  // The timer stops first so that no tick asks the fetcher for more while it stops. The click
  // handler is cleared because it captures this and the list box lives on.
  timer_.SetEnabled(false);
  fetcher_->Stop();
  list_.OnClick = nullptr;
}

void TNavigateManager::Start() {
  // Asking before the timer starts spares the first document a whole interval's wait.
  fetcher_->Request();
  timer_.SetEnabled(true);
}

void TNavigateManager::OnTimer() { fetcher_->Request(); }

void TNavigateManager::SetIdentity(std::int32_t userId, std::string passwordMd5) {
  userId_ = userId;
  passwordMd5_ = std::move(passwordMd5);
}

void TNavigateManager::lstNavigateClick(int x, int y) {
  const int index = list_.ItemAtPoint(x, y);
  if (index < 0) return;
  const std::string url = manager_.ClickUrl(static_cast<std::size_t>(index), userId_, passwordMd5_);
  if (!url.empty() && OnOpen) OnOpen(url);
}

void TNavigateManager::SetTotal(const std::string& text) { count_.SetText(text); }

void TNavigateManager::Add(const std::string& title, const std::string& caption, int imageIndex) {
  ui::ListBox::Item item;
  item.picture = imageIndex;
  item.title = title;
  item.caption = caption;
  list_.Add(std::move(item));
}

void TNavigateManager::SetTitle(std::size_t index, const std::string& title) {
  if (index >= static_cast<std::size_t>(list_.count())) return;
  // The whole item is read, changed and written back, so picture and caption survive a new title.
  ui::ListBox::Item item = list_.item(static_cast<int>(index));
  item.title = title;
  list_.SetItem(static_cast<int>(index), std::move(item));
}

void TNavigateManager::SetCaption(std::size_t index, const std::string& caption) {
  if (index >= static_cast<std::size_t>(list_.count())) return;
  ui::ListBox::Item item = list_.item(static_cast<int>(index));
  item.caption = caption;
  list_.SetItem(static_cast<int>(index), std::move(item));
}

void TNavigateManager::SetImage(std::size_t index, int imageIndex) {
  if (index >= static_cast<std::size_t>(list_.count())) return;
  ui::ListBox::Item item = list_.item(static_cast<int>(index));
  item.picture = imageIndex;
  list_.SetItem(static_cast<int>(index), std::move(item));
}

void TNavigateManager::Remove(std::size_t index) { list_.Delete(static_cast<int>(index)); }

}  // namespace rk
