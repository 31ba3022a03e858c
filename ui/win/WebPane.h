// A page from the web inside a form: the HTML view plus a fetch over the HTTP seam on a worker (one
// at a time, the newest wins, 4 MiB at most). A failure keeps the page shown. Link clicks resolve
// against the page address and go through OnBeforeNavigate; http(s) addresses then load in the pane.
#pragma once
#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "htmlview/FormFields.h"
#include "htmlview/win/HtmlViewWindow.h"
#include "shared/HttpClient.h"
#include "ui/FormEncoding.h"
#include "ui/win/Control.h"

namespace rk::ui {

class WebPane : public Control, private html::IFieldSizer {
 public:
  static constexpr std::size_t kMaxPageBytes = 4u * 1024 * 1024;
  // Pictures of a page come from its own host only, at most this many and this large each; they are
  // kept for the pane's life in a folder of its own (the only place the view loads pictures from).
  static constexpr std::size_t kMaxPictures = 64, kMaxPictureBytes = 2u * 1024 * 1024;

  WebPane(Control* parent, IHttpClient& http);
  ~WebPane() override;

  // OnBeforeNavigate, then (http and https only, when not cancelled) the fetch.
  void Navigate(const std::string& url);
  // Loads a page from bytes as if fetched from address (links resolve against it).
  void LoadPage(const std::string& bytes, const std::string& address);
  const std::string& address() const { return address_; }
  bool busy() const;

  std::function<void(const std::string& url, bool& cancel)> OnBeforeNavigate;
  std::function<void(const std::string& url)> OnNavigateComplete;
  std::function<void(const std::string& url, const std::string& error)> OnNavigateError;

  // The first element whose id, else name, is idOrName (GBK); null when none.
  html::Node* Document(const std::string& idOrName);
  // Its value attribute when it has one, else its text.
  std::string ValueOf(const std::string& idOrName);

  // Page forms: INPUT text, password, checkbox and submit, BUTTON and TEXTAREA are real child
  // controls placed by the layout (hidden inputs are kept as values). Enter in a text field or a
  // submit click builds the urlencoded request in the page charset and navigates to it through
  // OnBeforeNavigate (GET, or POST with the encoded body).
  // A field's value by name (text, or "on"/"" for a check box); false when there is no such field.
  bool SetFieldValue(const std::string& name, const std::string& gbkValue);
  // The control of a field, found by id or name (nullptr when none).
  Control* FieldControl(const std::string& idOrName);
  // Submits the form found by id or name as its first submit button would; false when none.
  bool SubmitForm(const std::string& formIdOrName);

  html::win::HtmlViewWindow& view() { return *view_; }

 protected:
  LRESULT Handle(UINT msg, WPARAM wp, LPARAM lp, bool& handled) override;

 private:
  struct Shared;
  struct Running;
  struct Field {
    html::Node* node = nullptr;
    html::Node* form = nullptr;
    Control* control = nullptr;
    enum Kind { Text, Password, Area, Check, Submit, Other } kind = Text;
  };
  class ViewHost;
  bool FieldSize(const html::Node& element, int& width, int& height) override;
  void BuildFields();
  void ClearFields();
  void PlaceFields();
  void Submit(html::Node* form, const Field* button);
  Field* FindField(const std::string& idOrName);
  void Fetch(const std::string& url, bool post, const std::string& body);
  void Finished(unsigned generation, const std::string& url, bool ok, const std::string& body, const std::string& error,
                const std::string& contentType, std::vector<std::pair<std::string, std::wstring>> pictures);
  void ApplyPictures();
  void Reap(bool wait);
  void LinkClicked(const std::string& href);

  IHttpClient& http_;
  std::unique_ptr<html::win::HtmlViewWindow> view_;
  ViewHost* host_ = nullptr;
  std::vector<Field> fields_;
  std::shared_ptr<Shared> shared_;
  std::vector<std::unique_ptr<Running>> running_;
  std::string address_;
  std::wstring pictureFolder_;
  std::vector<std::pair<std::string, std::wstring>> pictures_;  // address -> file
  PageCharset charset_ = PageCharset::Gbk;
  unsigned generation_ = 0;
  bool busy_ = false;
};

}  // namespace rk::ui
