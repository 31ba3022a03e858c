/*
 * Puts the program's questions to the user through one replaceable object: callers ask Answers()
 * for it and get the installed one or a default that shows real boxes. Each system box runs inside
 * a BoxScope, which raises the application's box count so that deletions posted through
 * PostAfterBoxes wait until it closes. The recorder passes its calls through Next, which counts as
 * a box too, logs the call and takes a scripted answer.
 */
#include "ui/win/Answers.h"

#include <commdlg.h>
#include <shellapi.h>

#include "shared/TextCodec.h"
#include "ui/WebAddress.h"
#include "ui/win/Application.h"
#include "ui/win/Controls.h"
#include "ui/win/Edit.h"
#include "ui/win/Form.h"

namespace rk::ui {

namespace {
// A box is open for the length of the scope (see Application::PostAfterBoxes).
struct BoxScope {
  BoxScope() {
    if (Application* app = Application::Instance()) app->EnterBox();
  }
  ~BoxScope() {
    if (Application* app = Application::Instance()) app->LeaveBox();
  }
  // A copy would call LeaveBox twice for one EnterBox.
  BoxScope(const BoxScope&) = delete;
  BoxScope& operator=(const BoxScope&) = delete;
};

IAnswers* g_answers = nullptr;

}  // namespace

// The default object is built on the first call. Ask again at each use, since SetAnswers can
// change which object is returned.
IAnswers& Answers() {
  static SystemAnswers system;
  return g_answers ? *g_answers : system;
}

IAnswers* SetAnswers(IAnswers* answers) {
  IAnswers* old = g_answers;
  g_answers = answers;
  return old;
}

int SystemAnswers::MessageBox(HWND owner, const std::string& text, const std::string& caption, UINT icon, UINT buttons,
                              int defaultButton) {
  UINT def = defaultButton == 1 ? MB_DEFBUTTON2 : defaultButton == 2 ? MB_DEFBUTTON3 : MB_DEFBUTTON1;
  BoxScope open;
  return MessageBoxW(owner, Wide(text).c_str(), Wide(caption).c_str(), icon | buttons | def);
}

bool SystemAnswers::InputBox(HWND owner, const std::string& caption, const std::string& prompt, std::string& value,
                             bool masked) {
  // Declared before the form, so the form is destroyed while the box still counts as open.
  BoxScope open;
  Form box(nullptr, owner);
  box.SetCaption(caption);
  box.SetBorderIcons(false, true);
  box.SetClientSize(320, 110);
  auto* label = new Label(&box);
  label->SetText(prompt);
  label->SetBounds(10, 10, 300, 20);
  auto* edit = new Edit(&box);
  edit->SetBounds(10, 36, 300, 22);
  edit->SetPassword(masked);
  edit->SetText(value);
  auto* ok = new Button(&box, "确定");
  ok->SetBounds(150, 72, 75, 25);
  ok->OnClick = [&] { box.ModalResult = mrOk; };
  auto* cancel = new Button(&box, "取消");
  cancel->SetBounds(235, 72, 75, 25);
  cancel->OnClick = [&] { box.ModalResult = mrCancel; };
  box.SetDefaultButton(ok);
  box.SetCancelButton(cancel);
  box.Centre();
  box.OnShow = [&](bool) { edit->SetFocus(); };
  // On any result but mrOk, value keeps what the caller passed in.
  if (box.ShowModal() != mrOk) return false;
  value = edit->Text();
  return true;
}

bool SystemAnswers::ChooseColor(HWND owner, COLORREF& color) {
  BoxScope open;
  // The dialog stores the user's custom colours here; static storage keeps them for the next call.
  static COLORREF custom[16] = {};
  CHOOSECOLORW c{sizeof c};
  c.hwndOwner = owner;
  c.rgbResult = color;
  c.lpCustColors = custom;
  c.Flags = CC_RGBINIT | CC_FULLOPEN;
  if (!ChooseColorW(&c)) return false;
  color = c.rgbResult;
  return true;
}

bool SystemAnswers::ChooseFont(HWND owner, FontText& font) {
  BoxScope open;
  LOGFONTW lf{};
  HDC dc = GetDC(nullptr);
  // A negative height means character height in pixels: 9 points at 96 dpi gives -12.
  lf.lfHeight = -MulDiv(font.size, GetDeviceCaps(dc, LOGPIXELSY), 72);
  lf.lfWeight = font.bold ? FW_BOLD : FW_NORMAL;
  lf.lfItalic = font.italic;
  lf.lfUnderline = font.underline;
  lf.lfCharSet = GB2312_CHARSET;
  std::wstring name = Wide(font.name);
  lstrcpynW(lf.lfFaceName, name.c_str(), LF_FACESIZE);
  CHOOSEFONTW c{sizeof c};
  c.hwndOwner = owner;
  c.lpLogFont = &lf;
  c.rgbColors = font.color;
  c.Flags = CF_INITTOLOGFONTSTRUCT | CF_SCREENFONTS | CF_EFFECTS;
  bool ok = ChooseFontW(&c) != FALSE;
  if (ok) {
    font.name = Narrow(lf.lfFaceName);
    // iPointSize is in tenths of a point, so 90 gives 9. Otherwise the size is worked back from
    // the height, which is why dc stays open past the dialog.
    font.size = c.iPointSize > 0 ? c.iPointSize / 10 : -MulDiv(lf.lfHeight, 72, GetDeviceCaps(dc, LOGPIXELSY));
    font.bold = lf.lfWeight >= FW_BOLD;
    font.italic = lf.lfItalic;
    font.underline = lf.lfUnderline;
    font.color = c.rgbColors & 0xFFFFFF;
  }
  ReleaseDC(nullptr, dc);
  return ok;
}

void SystemAnswers::OpenAddress(const std::string& url) {
  // Other text is dropped silently, because the open verb would also start a program or document
  // it names.
  if (!IsHttpAddress(url)) return;
  ShellExecuteW(nullptr, L"open", Wide(url).c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

bool SystemAnswers::StartProgram(const std::string& path, const std::string& arguments) {
  std::wstring cmd = L"\"" + Wide(path) + L"\"";
  if (!arguments.empty()) cmd += L" " + Wide(arguments);
  STARTUPINFOW si{sizeof si};
  PROCESS_INFORMATION pi{};
  std::wstring p = Wide(path);
  // CreateProcessW may write into its command line, so cmd must be a modifiable buffer.
  if (!CreateProcessW(p.c_str(), cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) return false;
  // Closing the handles leaves the new program running; nobody waits for it.
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  return true;
}

// Pump runs before the script is looked at, so it can still add the answer for this call. An empty
// script yields IDOK and ok true, so an unscripted InputBox succeeds and empties value.
AnswerRecorder::Answer AnswerRecorder::Next(const std::string& call) {
  BoxScope open;  // as a box of the system's would be, also while Pump waits
  log.push_back(call);
  if (Pump) Pump(call);
  if (script.empty()) return Answer{};
  Answer a = script.front();
  script.pop_front();
  return a;
}

int AnswerRecorder::MessageBox(HWND, const std::string& text, const std::string& caption, UINT, UINT, int) {
  return Next("MessageBox|" + caption + "|" + text).button;
}

bool AnswerRecorder::InputBox(HWND, const std::string& caption, const std::string& prompt, std::string& value,
                              bool masked) {
  Answer a = Next("InputBox|" + caption + "|" + prompt + (masked ? "|masked" : "|plain"));
  if (a.ok) value = a.text;
  return a.ok;
}

bool AnswerRecorder::ChooseColor(HWND, COLORREF& color) {
  Answer a = Next("ChooseColor");
  if (a.ok) color = a.color;
  return a.ok;
}

bool AnswerRecorder::ChooseFont(HWND, FontText& font) {
  Answer a = Next("ChooseFont");
  if (a.ok) font = a.font;
  return a.ok;
}

void AnswerRecorder::OpenAddress(const std::string& url) { Next("OpenAddress|" + url); }

bool AnswerRecorder::StartProgram(const std::string& path, const std::string& arguments) {
  return Next("StartProgram|" + path + "|" + arguments).ok;
}

}  // namespace rk::ui
