// The one seam for what waits on a person or leaves the program: message boxes, the input box, the
// colour and font dialogs, opening an address and starting a program. The product shows the
// system's boxes; tests install a recorder.
#pragma once
#include <windows.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "ui/FontText.h"

namespace rk::ui {

class IAnswers {
 public:
  virtual ~IAnswers() = default;
  // MB_* icon and buttons, defaultButton 0-based; returns IDOK, IDYES, ...
  virtual int MessageBox(HWND owner, const std::string& text, const std::string& caption, UINT icon, UINT buttons,
                         int defaultButton = 0) = 0;
  virtual bool InputBox(HWND owner, const std::string& caption, const std::string& prompt, std::string& value,
                        bool masked = false) = 0;
  virtual bool ChooseColor(HWND owner, COLORREF& color) = 0;
  virtual bool ChooseFont(HWND owner, FontText& font) = 0;
  virtual void OpenAddress(const std::string& url) = 0;
  virtual bool StartProgram(const std::string& path, const std::string& arguments) = 0;
};

// The installed answers (the system's when none was installed).
IAnswers& Answers();
// Installs answers (nullptr: the system's again); returns the previous installed one.
IAnswers* SetAnswers(IAnswers* answers);

class SystemAnswers : public IAnswers {
 public:
  int MessageBox(HWND owner, const std::string& text, const std::string& caption, UINT icon, UINT buttons,
                 int defaultButton) override;
  bool InputBox(HWND owner, const std::string& caption, const std::string& prompt, std::string& value,
                bool masked) override;
  bool ChooseColor(HWND owner, COLORREF& color) override;
  bool ChooseFont(HWND owner, FontText& font) override;
  void OpenAddress(const std::string& url) override;
  bool StartProgram(const std::string& path, const std::string& arguments) override;
};

// For tests: logs each call as one line ("MessageBox|caption|text", "InputBox|caption|prompt|masked",
// "ChooseColor", "ChooseFont", "OpenAddress|url", "StartProgram|path|arguments"), answers from a
// script in order (a default when the script is empty) and, when Pump is set, runs it first (for
// example pumping messages until a condition holds, as a person would wait before answering).
class AnswerRecorder : public IAnswers {
 public:
  struct Answer {
    int button = IDOK;
    bool ok = true;
    std::string text;
    COLORREF color = 0;
    FontText font;
  };
  AnswerRecorder() { previous_ = SetAnswers(this); }
  ~AnswerRecorder() override { SetAnswers(previous_); }
  std::vector<std::string> log;
  std::deque<Answer> script;
  std::function<void(const std::string& call)> Pump;

  int MessageBox(HWND owner, const std::string& text, const std::string& caption, UINT icon, UINT buttons,
                 int defaultButton) override;
  bool InputBox(HWND owner, const std::string& caption, const std::string& prompt, std::string& value,
                bool masked) override;
  bool ChooseColor(HWND owner, COLORREF& color) override;
  bool ChooseFont(HWND owner, FontText& font) override;
  void OpenAddress(const std::string& url) override;
  bool StartProgram(const std::string& path, const std::string& arguments) override;

 private:
  Answer Next(const std::string& call);
  IAnswers* previous_ = nullptr;
};

}  // namespace rk::ui
