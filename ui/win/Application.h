// The one application object of a program: the message loop with its pre-dispatch hooks (also run
// inside the system's modal loops through a thread message-filter hook), keyboard navigation of the
// active form, posts from workers, the list of live forms and the catch-all for handlers.
#pragma once
#include <windows.h>

#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace rk::ui {

class Control;
class Form;
class HintWindow;

class Application {
 public:
  using Hook = std::function<bool(MSG&)>;  // true: handled, the message goes no further

  Application();
  ~Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  static Application* Instance();

  // Shows mainForm and loops until it closes (or the loop is terminated); then deletes the
  // remaining forms newest first and calls afterForms (the data module, SetApplication(nullptr)).
  void Run(Form& mainForm, const std::function<void()>& afterForms = {});
  // Handles every waiting message the way Run does.
  void ProcessMessages();
  // One message (waiting for one when wait is true); false once WM_QUIT arrived.
  bool HandleMessage(bool wait);
  void Terminate();
  bool terminated() const { return terminated_; }

  void AddHook(const void* token, Hook fn);
  void RemoveHook(const void* token);
  // The pre-dispatch chain on msg (a snapshot of the hooks); true when a hook handled it.
  bool RunHooks(MSG& msg);

  // Runs fn later on the main thread; from any thread. Dropped once token (a form, or nullptr for
  // none) has been deleted, and when the application is gone.
  void Post(const void* token, std::function<void()> fn);

  // The boxes of the answers seam (message, input, colour and font boxes) count while open. A
  // deletion posted through PostAfterBoxes waits for the last box to return: a form is never deleted
  // inside a box, while the code that opened it is still running (main thread only).
  void EnterBox() { ++boxDepth_; }
  void LeaveBox();
  bool InBox() const { return boxDepth_ > 0; }
  void PostAfterBoxes(const void* token, std::function<void()> fn);

  const std::vector<Form*>& Forms() const { return forms_; }
  template <class T>
  std::vector<T*> FormsOf() const {
    std::vector<T*> out;
    for (Form* f : forms_)
      if (auto* t = dynamic_cast<T*>(f)) out.push_back(t);
    return out;
  }
  bool IsLive(const void* form) const;
  Form* mainForm() const { return mainForm_; }

  // Receives the text of every error caught in a handler; WriteLog when unset.
  std::function<void(const std::string&)> OnException;
  void ReportException(const char* where) noexcept;  // call inside a catch block

  // Font handles for font texts (宋体 9 pt, charset 134 by default), kept for the application's life.
  HFONT Font(const std::string& fontText);

  // The hint of the control under the mouse (its Hint text) shown near the cursor.
  void HideHint();

  // For forms.
  void Register(Form* form);
  void Unregister(Form* form);
  void SetMainForm(Form* form) { mainForm_ = form; }

 private:
  static LRESULT CALLBACK PostProc(HWND, UINT, WPARAM, LPARAM);
  static LRESULT CALLBACK FilterProc(int code, WPARAM wp, LPARAM lp);
  void DrainPosts();
  bool Navigate(MSG& msg);

  std::vector<std::pair<const void*, Hook>> hooks_;
  std::vector<Form*> forms_;
  Form* mainForm_ = nullptr;
  bool terminated_ = false;
  HWND postWindow_ = nullptr;
  HHOOK filterHook_ = nullptr;
  int filterDepth_ = 0;
  const MSG* navigating_ = nullptr;  // the message IsDialogMessage is looking at
  std::mutex postLock_;
  std::deque<std::pair<const void*, std::function<void()>>> posts_;
  bool postPending_ = false;
  int boxDepth_ = 0;
  std::vector<std::pair<const void*, std::function<void()>>> afterBoxes_;
  std::unordered_map<std::string, HFONT> fonts_;
  std::unique_ptr<HintWindow> hint_;
  HWND hintOwner_ = nullptr;  // the window whose control's hint shows
  void TrackHint(const MSG& msg);
};

// Runs f; an exception goes to the application's OnException (or the log) and returns fallback.
template <class F, class R = std::invoke_result_t<F>>
R Guarded(const char* where, F&& f, R fallback = R()) noexcept {
  try {
    return f();
  } catch (...) {
    if (auto* app = Application::Instance()) app->ReportException(where);
    return fallback;
  }
}
template <class F>
void GuardedVoid(const char* where, F&& f) noexcept {
  try {
    f();
  } catch (...) {
    if (auto* app = Application::Instance()) app->ReportException(where);
  }
}

}  // namespace rk::ui
