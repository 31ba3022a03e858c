/*
 * Shows web pages in an HTML view and lays real controls over their form fields. Navigate and
 * Submit lead to Fetch, whose worker thread downloads the page and its same-origin pictures and
 * posts the outcome to Finished, which loads the page, redirects the image sources to local copies
 * and builds the fields. generation_ marks the newest navigation so older answers are dropped, and
 * shared_ tells workers whether the pane still exists. fields_ points into the current document,
 * so it is cleared before another page is loaded.
 */
#include "ui/win/WebPane.h"

#include <algorithm>
#include <functional>
#include <mutex>
#include <unordered_map>

#include <commctrl.h>

#include "htmlview/HtmlDom.h"
#include "shared/Debug.h"
#include "shared/TextCodec.h"
#include "shared/win/ModuleThread.h"
#include "ui/FormEncoding.h"
#include "ui/WebPictures.h"
#include "ui/WebAddress.h"
#include "ui/win/Application.h"
#include "ui/win/Controls.h"
#include "ui/win/Edit.h"
#include "ui/win/Form.h"

namespace rk::ui {

// What the workers share with the pane: cleared when the pane goes, so late results are dropped.
struct WebPane::Shared {
  // Guards pane, which the destructor clears while workers may be reading it.
  std::mutex lock;
  WebPane* pane = nullptr;
  Form* form = nullptr;
};

// The view's window as a parent of the field controls: it hands their notifications back to them.
class WebPane::ViewHost : public Control {
 public:
  // Takes over an existing window instead of creating one. The property and the subclass connect
  // that window to the Control machinery, and WS_EX_CONTROLPARENT lets keyboard navigation reach
  // the controls inside it.
  ViewHost(Control* parent, HWND view) : Control(parent) {
    hwnd_ = view;
    SetWindowLongW(hwnd_, GWL_EXSTYLE, GetWindowLongW(hwnd_, GWL_EXSTYLE) | WS_EX_CONTROLPARENT);
    SetPropW(hwnd_, L"RkUiControl", static_cast<Control*>(this));
    subclassed_ = SetWindowSubclass(hwnd_, SubclassProc, 0, 0) != 0;
  }
  ~ViewHost() override { Detach(); }  // the view destroys its own window
};

// One download. The worker holds a raw pointer to transfer, so the entry has to stay until the
// thread has ended, which Reap checks. The lock, picture and cancelled objects are shared with the
// worker by shared_ptr.
struct WebPane::Running {
  std::unique_ptr<IHttpTransfer> transfer;
  HANDLE thread = nullptr;
  // The picture transfer in progress on the worker, cancelled with the page's.
  std::shared_ptr<std::mutex> lock = std::make_shared<std::mutex>();
  std::shared_ptr<IHttpTransfer*> picture = std::make_shared<IHttpTransfer*>(nullptr);
  std::shared_ptr<bool> cancelled = std::make_shared<bool>(false);
  // The flag keeps the worker from starting another picture and the pointer stops the one under
  // way. Both are handled under the lock, because the worker clears the pointer under it before
  // destroying that transfer.
  void Cancel() {
    transfer->Cancel();
    std::lock_guard<std::mutex> hold(*lock);
    *cancelled = true;
    if (*picture) (*picture)->Cancel();
  }
};

namespace {

// Collects the page in memory up to kMaxPageBytes. An announced length over the limit is refused
// at the first data; the running count catches bodies whose length was missing or too small.
class CappedSink : public IHttpSink {
 public:
  void OnBegin(std::uint64_t total) override { tooLarge = total > WebPane::kMaxPageBytes; }
  bool OnData(const char* data, std::size_t size) override {
    if (tooLarge || body.size() + size > WebPane::kMaxPageBytes) {
      tooLarge = true;
      return false;
    }
    body.append(data, size);
    return true;
  }
  std::string body;
  bool tooLarge = false;
};

// The same limit for pictures, with the cap passed in.
class BytesSink : public IHttpSink {
 public:
  explicit BytesSink(std::size_t cap) : cap_(cap) {}
  void OnBegin(std::uint64_t total) override { over = total > cap_; }
  bool OnData(const char* data, std::size_t size) override {
    if (over || body.size() + size > cap_) {
      over = true;
      return false;
    }
    body.append(data, size);
    return true;
  }
  std::string body;
  bool over = false;

 private:
  std::size_t cap_;
};

// A partly written file is deleted again, so true means the complete bytes were written.
bool WriteWholeFile(const std::wstring& path, const std::string& bytes) {
  HANDLE f = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (f == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  bool ok = WriteFile(f, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) && written == bytes.size();
  CloseHandle(f);
  if (!ok) DeleteFileW(path.c_str());
  return ok;
}

// Just the RkWebPane level is created here; the worker makes the inner folder when the first
// picture arrives. Process id and counter keep panes apart: the third one in process 4120 gets
// 4120-3. An empty result turns picture loading off.
std::wstring NewPictureFolder() {
  static LONG counter = 0;
  wchar_t temp[MAX_PATH] = {};
  DWORD n = GetTempPathW(MAX_PATH, temp);
  if (n == 0 || n >= MAX_PATH) return {};
  std::wstring folder = std::wstring(temp) + L"RkWebPane\\";
  CreateDirectoryW(folder.c_str(), nullptr);
  folder += std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(InterlockedIncrement(&counter)) + L"\\";
  return folder;
}

// Searches depth first, so the first match in document order wins; the name must match in case.
html::Node* FindByName(html::Node& n, const std::u16string& name) {
  if (n.IsElement())
    if (const auto* v = n.Attr(u"name"); v && *v == name) return &n;
  for (const auto& c : n.children())
    if (html::Node* f = FindByName(*c, name)) return f;
  return nullptr;
}

std::string Gbk(const std::u16string* v) { return v ? Utf16ToGbk(*v) : std::string(); }

// An INPUT without a type counts as text and other elements as submit, the HTML default for
// BUTTON. A TEXTAREA gets submit as well, so FieldSize and BuildFields test for that tag first.
std::u16string TypeOf(const html::Node& n) {
  const std::u16string* t = n.Attr(u"type");
  return t ? html::AsciiLower(*t) : n.Is(html::Tag::Input) ? u"text" : u"submit";
}

bool IsFormElement(const html::Node& n) { return n.IsElement() && html::EqualsNoCase(n.name(), u"form"); }

// Returns the nearest enclosing form, or null for a field outside any form, which Submit ignores.
html::Node* FormOf(html::Node* n) {
  for (html::Node* p = n ? n->parent() : nullptr; p; p = p->parent())
    if (IsFormElement(*p)) return p;
  return nullptr;
}

// Reads leading digits and caps the value at each step, so long numbers can't overflow. 40px gives
// 40, 999 with a maximum of 200 gives 200, and an empty text, abc or 0 gives the fallback.
int AttrNumber(const html::Node& n, const char16_t* name, int fallback, int max) {
  const std::u16string* v = n.Attr(name);
  if (!v) return fallback;
  long long x = 0;
  bool any = false;
  for (char16_t c : *v) {
    if (c < u'0' || c > u'9') break;
    x = std::min<long long>(x * 10 + (c - u'0'), max);
    any = true;
  }
  return any && x > 0 ? static_cast<int>(x) : fallback;
}

// Visits a node before its children, so fields are built and submitted in document order.
void Walk(html::Node& n, const std::function<void(html::Node&)>& f) {
  f(n);
  for (const auto& c : n.children()) Walk(*c, f);
}

}  // namespace

WebPane::WebPane(Control* parent, IHttpClient& http) : Control(parent), http_(http), shared_(std::make_shared<Shared>()) {
  CreateOwn(WS_VISIBLE | WS_CLIPCHILDREN, WS_EX_CONTROLPARENT);
  shared_->pane = this;
  shared_->form = form();
  pictureFolder_ = NewPictureFolder();
  view_ = std::make_unique<html::win::HtmlViewWindow>(std::u16string(pictureFolder_.begin(), pictureFolder_.end()));
  RECT rc;
  GetClientRect(hwnd_, &rc);
  view_->Create(hwnd_, 0, 0, rc.right, rc.bottom);
  view_->Initialise();
  view_->onLinkClick = [this](const std::string& href) { LinkClicked(href); };
  host_ = new ViewHost(this, view_->hwnd());
  // The pane answers through FieldSize how much room each field needs in the layout.
  view_->document().SetFieldSizer(this);
  // On each refresh the controls follow the boxes that the layout reserved for them.
  view_->onRefresh = [this] { PlaceFields(); };
}

WebPane::~WebPane() {
  {
    // Done first and under the lock: a worker that gets the lock later sees null, and a result
    // already posted checks pane again before using it.
    std::lock_guard<std::mutex> hold(shared_->lock);
    shared_->pane = nullptr;
  }
  // All downloads are cancelled before the first wait, so they can wind down at the same time.
  for (auto& r : running_) r->Cancel();
  Reap(true);
  for (const auto& p : pictures_) DeleteFileW(p.second.c_str());
  // Windows removes only empty folders, so the files have to go first.
  if (!pictureFolder_.empty()) RemoveDirectoryW(pictureFolder_.c_str());
  // The callback captures this pane and must not run while the fields and the view are torn down.
  view_->onRefresh = nullptr;
  fields_.clear();  // their controls go with the form, children before the host
  if (view_ && view_->hwnd()) DestroyWindow(view_->hwnd());
}

// Drops the entries whose thread has ended and leaves the others in the list. Without wait it
// merely polls; with it, each thread gets up to 15 seconds.
void WebPane::Reap(bool wait) {
  for (auto it = running_.begin(); it != running_.end();) {
    Running& r = **it;
    if (r.thread && WaitForSingleObject(r.thread, wait ? 15000 : 0) != WAIT_OBJECT_0) {
      ++it;
      continue;
    }
    if (r.thread) CloseHandle(r.thread);
    it = running_.erase(it);
  }
}

bool WebPane::busy() const { return busy_; }

LRESULT WebPane::Handle(UINT msg, WPARAM wp, LPARAM lp, bool& handled) {
  // view_ is tested because a size message can arrive while the constructor is still creating the
  // pane's own window.
  if (msg == WM_SIZE && view_ && view_->hwnd()) MoveWindow(view_->hwnd(), 0, 0, LOWORD(lp), HIWORD(lp), TRUE);
  return Control::Handle(msg, wp, lp, handled);
}

// The handler is asked about any address, even one that isn't HTTP; such an address is then
// dropped without an error call.
void WebPane::Navigate(const std::string& url) {
  bool cancel = false;
  if (OnBeforeNavigate) OnBeforeNavigate(url, cancel);
  if (cancel || !IsHttpAddress(url)) return;
  Fetch(url, false, {});
}

void WebPane::LinkClicked(const std::string& href) {
  std::string url = ResolveLink(address_, href);
  // A link that can't be resolved is passed on as written, so OnBeforeNavigate still gets to see
  // it.
  if (url.empty()) url = href;
  Navigate(url);
}

// Starts a download and returns at once. The lambda gets copies of what it needs, because
// pictures_, address_ and the fields are changed outside the worker.
void WebPane::Fetch(const std::string& url, bool post, const std::string& body) {
  Reap(false);
  // Cancelled entries stay in running_ until a later Reap finds their thread ended.
  for (auto& r : running_) r->Cancel();  // the newest wins
  const unsigned generation = ++generation_;
  busy_ = true;
  auto run = std::make_unique<Running>();
  run->transfer = http_.NewTransfer();
  IHttpTransfer* transfer = run->transfer.get();
  std::shared_ptr<Shared> shared = shared_;
  IHttpClient* http = &http_;
  std::vector<std::string> known;
  for (const auto& p : pictures_) known.push_back(p.first);
  const std::wstring folder = pictureFolder_;
  // Names of successive navigations start 1000 apart: generation 3 with 12 pictures held starts at
  // 3012.pic, so overlapping workers don't begin with the same name.
  const unsigned firstName = static_cast<unsigned>(pictures_.size()) + generation * 1000u;
  auto lock = run->lock;
  auto current = run->picture;
  auto cancelled = run->cancelled;
  run->thread = StartModuleThread([shared, transfer, url, generation, post, body, http, known, folder, firstName, lock,
                                   current, cancelled] {
    CappedSink sink;
    HttpRequest request;
    request.url = url;
    request.post = post;
    request.body = body;
    HttpResult result = transfer->Get(request, sink);
    const bool ok = result.outcome == HttpOutcome::Ok && !sink.tooLarge;
    std::string error = ok ? std::string() : sink.tooLarge ? std::string("page larger than 4 MiB") : result.message;
    // tooLarge is tested as well because a page refused by the sink has to be reported as an
    // error, even if the transfer calls itself cancelled.
    if (result.outcome == HttpOutcome::Cancelled && !sink.tooLarge) return;  // replaced or pane gone
    // Links and pictures resolve against the address the page came from after redirects.
    const std::string pageUrl = IsHttpAddress(result.finalUrl) ? result.finalUrl : url;
    // The pictures of the page's own host, before the page is shown.
    std::vector<std::pair<std::string, std::wstring>> pictures;
    if (ok && !folder.empty()) {
      // The same charset choice as in Finished, made here early because the picture sources have
      // to be read from the text.
      const PageCharset cs = ChooseCharset(CharsetOfContentType(result.contentType), sink.body);
      const std::u16string text = GbkToUtf16(cs == PageCharset::Utf8 ? Utf8ToGbk(sink.body) : sink.body);
      unsigned name = firstName;
      bool folderMade = false;
      for (const std::string& src : PictureSources(text, WebPane::kMaxPictures)) {
        // ApplyPictures later resolves the same src against the same page address and looks for an
        // equal string, so both must build addresses alike.
        const std::string address = ResolveLink(pageUrl, src);
        if (!SameOrigin(pageUrl, address)) continue;
        // Pictures held from earlier pages and repeats within this page aren't downloaded again.
        bool have = std::find(known.begin(), known.end(), address) != known.end();
        for (const auto& p : pictures) have = have || p.first == address;
        if (have) continue;
        std::unique_ptr<IHttpTransfer> t = http->NewTransfer();
        {
          // Checking the flag and publishing the transfer under one lock leaves no gap: Cancel
          // either finds the pointer or has already set the flag.
          std::lock_guard<std::mutex> hold(*lock);
          if (*cancelled) return;
          *current = t.get();
        }
        BytesSink pic(WebPane::kMaxPictureBytes);
        HttpRequest get;
        get.url = address;
        const HttpResult r = t->Get(get, pic);
        {
          // The pointer is cleared before t goes out of scope, so Cancel never calls a destroyed
          // transfer.
          std::lock_guard<std::mutex> hold(*lock);
          *current = nullptr;
          if (*cancelled) return;
        }
        // A picture that fails or is too large is skipped; the page is still shown.
        if (r.outcome != HttpOutcome::Ok || pic.over) continue;
        // Created on the first picture, so a pane without pictures leaves no folder behind. One
        // that exists already counts as made.
        if (!folderMade) folderMade = CreateDirectoryW(folder.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS;
        const std::wstring file = folder + std::to_wstring(name++) + L".pic";
        if (folderMade && WriteWholeFile(file, pic.body)) pictures.emplace_back(address, file);
      }
    }
    // Held until the result is posted, so the pane's destructor can't clear the pointer between
    // the check and the post.
    std::lock_guard<std::mutex> hold(shared->lock);
    if (!shared->pane) return;
    if (auto* app = Application::Instance()) {
      std::string page = ok ? std::move(sink.body) : std::string();
      std::string type = result.contentType;
      app->Post(shared->form, [shared, generation, url, pageUrl, ok, page = std::move(page), error, type, pictures] {
        WebPane* pane;
        {
          // The lock is released before Finished runs. A handler called from there may delete the
          // pane, whose destructor takes this non-recursive mutex.
          std::lock_guard<std::mutex> h(shared->lock);
          pane = shared->pane;
        }
        if (pane) pane->Finished(generation, ok ? pageUrl : url, ok, page, error, type, pictures);
        else
          for (const auto& p : pictures) DeleteFileW(p.second.c_str());
      });
    }
  });
  // The entry never reaches running_ and is freed here, while earlier downloads stay cancelled.
  if (!run->thread) {
    busy_ = false;
    WriteLog("web pane: no worker thread for " + url);
    if (OnNavigateError) OnNavigateError(url, "no worker thread");
    return;
  }
  running_.push_back(std::move(run));
}

void WebPane::Finished(unsigned generation, const std::string& url, bool ok, const std::string& body,
                       const std::string& error, const std::string& contentType,
                       std::vector<std::pair<std::string, std::wstring>> pictures) {
  for (auto& p : pictures) pictures_.push_back(std::move(p));  // kept even when this page is stale
  // busy_ is left alone here, since it now belongs to the newer navigation.
  if (generation != generation_) return;  // a newer navigation replaced this one
  busy_ = false;
  Reap(false);
  if (!ok) {
    WriteLog("web pane: " + url + ": " + error);
    if (OnNavigateError) OnNavigateError(url, error);
    return;
  }
  // The response's charset, else the page's own, else GBK; the view reads GBK unless the page
  // declares UTF-8, so the bytes are converted where the two differ.
  const PageCharset charset = ChooseCharset(CharsetOfContentType(contentType), body);
  // What the view will assume from the bytes alone. A UTF-8 header over a page that declares
  // nothing makes the two differ, and the body is converted to GBK; a GBK header over a page
  // declaring UTF-8 goes the other way.
  const PageCharset viewReads = ChooseCharset("", body);
  if (charset == viewReads) LoadPage(body, url);
  else if (charset == PageCharset::Utf8) LoadPage(Utf8ToGbk(body), url);
  else LoadPage(GbkToUtf8(body), url);
  // Set after LoadPage, which derived charset_ from the converted bytes. Submit has to encode in
  // the charset of the response instead.
  charset_ = charset;
  // Called last, when address, charset and fields already belong to the new page.
  if (OnNavigateComplete) OnNavigateComplete(url);
}

void WebPane::LoadPage(const std::string& bytes, const std::string& address) {
  address_ = address;
  charset_ = ChooseCharset("", bytes);
  // Without response headers the page's own declaration decides, else GBK.
  ClearFields();
  // The fields go before this call because their node pointers refer to the old document. The
  // refresh in ApplyPictures then finds fields_ empty, and BuildFields places the new controls.
  view_->LoadPage(bytes);
  ApplyPictures();
  BuildFields();
  view_->ScrollTo(0);
}

void WebPane::ApplyPictures() {
  // Sources point at the fetched copies; any other source (another host, a local path) at nothing.
  Walk(view_->document().html(), [&](html::Node& n) {
    if (!n.Is(html::Tag::Img)) return;
    const std::u16string* src = n.Attr(u"src");
    if (!src) return;
    const std::string address = ResolveLink(address_, Utf16ToGbk(*src));
    std::u16string file;
    for (const auto& p : pictures_)
      if (p.first == address) file.assign(p.second.begin(), p.second.end());
    n.SetAttr(u"src", file);
  });
  // The changed sources need a new layout before the refresh shows them.
  view_->document().NodesChanged();
  view_->Refresh();
}

// An id takes precedence over a name anywhere in the document.
html::Node* WebPane::Document(const std::string& idOrName) {
  if (html::Node* n = view_->document().FindFirstById(idOrName)) return n;
  return FindByName(view_->document().html(), GbkToUtf16(idOrName));
}

// Prefers the live control, so text the user typed is seen. A check box gives on or an empty text
// whatever its value attribute says; buttons and other elements fall back to that attribute, then
// to their inner text.
std::string WebPane::ValueOf(const std::string& idOrName) {
  if (Field* f = FindField(idOrName)) {
    if (f->kind == Field::Check) return static_cast<CheckBox*>(f->control)->checked() ? "on" : "";
    if (f->kind != Field::Submit && f->kind != Field::Other) return f->control->Text();
  }
  html::Node* n = Document(idOrName);
  if (!n) return {};
  if (auto v = html::HtmlDocument::Attribute(*n, "value")) return *v;
  return view_->document().InnerText(*n);
}

}  // namespace rk::ui

namespace rk::ui {

// Sizes are estimated from character counts: a text input without a size gets 20 * 7 + 10 = 150 by
// 22, a text area without attributes 30 * 7 + 24 = 234 by 3 * 16 + 8 = 56.
bool WebPane::FieldSize(const html::Node& n, int& w, int& h) {
  const std::u16string type = TypeOf(n);
  if (n.Is(html::Tag::Textarea)) {
    w = AttrNumber(n, u"cols", 30, 200) * 7 + 24;
    h = AttrNumber(n, u"rows", 3, 60) * 16 + 8;
  } else if (type == u"checkbox" || type == u"radio") {
    w = h = 16;
  } else if (n.Is(html::Tag::Input) && type != u"submit" && type != u"button" && type != u"reset") {
    w = AttrNumber(n, u"size", 20, 200) * 7 + 10;
    h = 22;
  } else {
    std::string caption = n.Is(html::Tag::Input) ? Gbk(n.Attr(u"value")) : Utf16ToGbk(html::InnerText(n));
    if (caption.empty()) caption = "提交";
    // size() counts bytes, so a two-byte GBK character gets twice the width of a Latin letter; OK
    // gives 2 * 7 + 24 = 38.
    w = static_cast<int>(caption.size()) * 7 + 24;
    h = 24;
  }
  return true;
}

void WebPane::ClearFields() {
  std::vector<Field> old;
  // The list is emptied before any control is deleted, so code that runs during the deletion finds
  // no stale fields.
  old.swap(fields_);
  for (auto it = old.rbegin(); it != old.rend(); ++it)
    if (it->control && form()) form()->DeleteControl(it->control);
}

// Creates one control per form field and wires the handlers in a second pass, once fields_ has
// stopped growing.
void WebPane::BuildFields() {
  ClearFields();
  Walk(view_->document().html(), [&](html::Node& n) {
    if (!html::IsFormField(n)) return;
    Field f;
    f.node = &n;
    f.form = FormOf(&n);
    const std::u16string type = TypeOf(n);
    if (n.Is(html::Tag::Textarea)) {
      auto* m = new Memo(host_);
      m->SetText(Utf16ToGbk(html::InnerText(n)));
      f.control = m;
      f.kind = Field::Area;
    } else if (n.Is(html::Tag::Input) && type == u"checkbox") {
      auto* c = new CheckBox(host_);
      c->SetChecked(n.Attr(u"checked") != nullptr);
      f.control = c;
      f.kind = Field::Check;
    } else if (n.Is(html::Tag::Input) && (type == u"submit" || type == u"button" || type == u"reset" || type == u"radio")) {
      // Only the type submit becomes Field::Submit. The others are kept as Other, which sends no
      // value and starts no submission.
      auto* b = new Button(host_, Gbk(n.Attr(u"value")).empty() ? "提交" : Gbk(n.Attr(u"value")));
      f.control = b;
      f.kind = type == u"submit" ? Field::Submit : Field::Other;
    } else if (!n.Is(html::Tag::Input)) {  // BUTTON
      std::string caption = Utf16ToGbk(html::InnerText(n));
      auto* b = new Button(host_, caption.empty() ? "提交" : caption);
      f.control = b;
      f.kind = type == u"submit" ? Field::Submit : Field::Other;
    } else {
      auto* e = new Edit(host_);
      e->SetText(Gbk(n.Attr(u"value")));
      if (type == u"password") e->SetPassword(true);
      if (const std::u16string* max = n.Attr(u"maxlength"); max) e->SetMaxBytes(static_cast<size_t>(AttrNumber(n, u"maxlength", 0, 100000)));
      f.control = e;
      f.kind = type == u"password" ? Field::Password : Field::Text;
    }
    // Stays hidden until PlaceFields has found a box for it.
    f.control->SetVisible(false);
    fields_.push_back(f);
  });
  for (size_t i = 0; i < fields_.size(); ++i) {
    Field& f = fields_[i];
    html::Node* formNode = f.form;
    if (f.kind == Field::Submit) {
      // The handler keeps an index and checks it, since pointers into the vector don't survive a
      // change of the list.
      static_cast<Button*>(f.control)->OnClick = [this, i] {
        if (i < fields_.size()) Submit(fields_[i].form, &fields_[i]);
      };
    } else if (f.kind == Field::Text || f.kind == Field::Password) {
      static_cast<Edit*>(f.control)->OnKeyPress = [this, formNode](char16_t& key) {
        // Enter submits the form without naming a button. Setting key to 0 keeps the edit from
        // handling the key itself.
        if (key != 13) return;
        key = 0;
        Submit(formNode, nullptr);
      };
    }
  }
  PlaceFields();
}

// Matches fields to layout boxes by node, then moves, shows or hides each control. Runs after
// building and on each refresh of the view.
void WebPane::PlaceFields() {
  if (fields_.empty()) return;
  std::unordered_map<const html::Node*, const html::Box*> boxes;
  std::function<void(const html::Box&)> collect = [&](const html::Box& b) {
    if (b.node && b.kind == html::Box::Block && html::IsFormField(*b.node)) boxes.emplace(b.node, &b);
    for (const auto& c : b.children) collect(*c);
  };
  collect(view_->document().RootBox());
  const int dy = view_->scrollY();
  for (Field& f : fields_) {
    auto it = boxes.find(f.node);
    // A field without a box, or with one of zero width, takes no part in the layout and is hidden.
    if (it == boxes.end() || it->second->w == 0) {
      f.control->SetVisible(false);
      continue;
    }
    const html::Box& b = *it->second;
    Rect r = f.control->bounds();
    // Box positions count from the top of the document: y 500 at scroll position 120 lands at 380.
    // Controls already in place aren't touched.
    if (r.x != b.x || r.y != b.y - dy || r.w != b.w || r.h != b.h) f.control->SetBounds(b.x, b.y - dy, b.w, b.h);
    if (!f.control->visible()) f.control->SetVisible(true);
  }
}

// An unknown name gives a null node, which matches no field.
WebPane::Field* WebPane::FindField(const std::string& idOrName) {
  html::Node* n = Document(idOrName);
  for (Field& f : fields_)
    if (f.node == n) return &f;
  return nullptr;
}

Control* WebPane::FieldControl(const std::string& idOrName) {
  Field* f = FindField(idOrName);
  return f ? f->control : nullptr;
}

// A check box is ticked by any non-empty value, and buttons are refused. An INPUT without a
// control gets its value attribute changed, which Submit reads for hidden inputs.
bool WebPane::SetFieldValue(const std::string& name, const std::string& gbkValue) {
  if (Field* f = FindField(name)) {
    if (f->kind == Field::Check) static_cast<CheckBox*>(f->control)->SetChecked(!gbkValue.empty());
    else if (f->kind == Field::Text || f->kind == Field::Password || f->kind == Field::Area) f->control->SetText(gbkValue);
    else return false;
    return true;
  }
  html::Node* n = Document(name);
  if (!n || !n->Is(html::Tag::Input)) return false;
  n->SetAttr(u"value", GbkToUtf16(gbkValue));  // a hidden input
  return true;
}

bool WebPane::SubmitForm(const std::string& formIdOrName) {
  html::Node* f = Document(formIdOrName);
  if (!f || !IsFormElement(*f)) return false;
  // Uses the form's first submit button as if it had been pressed, so its name and value are sent
  // too.
  for (const Field& field : fields_)
    if (field.form == f && field.kind == Field::Submit) {
      Submit(f, &field);
      return true;
    }
  Submit(f, nullptr);
  return true;
}

// Gathers name and value pairs in document order, taking live text from the controls. A null form
// does nothing.
void WebPane::Submit(html::Node* formNode, const Field* button) {
  if (!formNode) return;
  std::vector<std::pair<std::string, std::string>> values;
  Walk(*formNode, [&](html::Node& n) {
    if (!n.IsElement() || (!n.Is(html::Tag::Input) && !n.Is(html::Tag::Textarea) && !html::IsFormField(n))) return;
    const std::u16string* name = n.Attr(u"name");
    if (!name || name->empty()) return;
    const std::string key = Utf16ToGbk(*name);
    const std::u16string type = TypeOf(n);
    const Field* field = nullptr;
    for (const Field& f : fields_)
      if (f.node == &n) field = &f;
    // Without a control just hidden inputs contribute; fields with no name were left out above.
    if (!field) {
      if (n.Is(html::Tag::Input) && type == u"hidden") values.emplace_back(key, Gbk(n.Attr(u"value")));
      return;
    }
    switch (field->kind) {
      case Field::Text: case Field::Password: case Field::Area:
        values.emplace_back(key, field->control->Text());
        break;
      case Field::Check:
        // An unticked box sends nothing, and a ticked one without a value attribute sends on.
        if (static_cast<CheckBox*>(field->control)->checked())
          values.emplace_back(key, n.Attr(u"value") ? Gbk(n.Attr(u"value")) : std::string("on"));
        break;
      case Field::Submit:
        // Of several submit buttons only the one pressed is sent, which tells the server which it
        // was.
        if (field == button) values.emplace_back(key, Gbk(n.Attr(u"value")));
        break;
      case Field::Other:
        break;
    }
  });
  const std::string action = ResolveLink(address_, Gbk(formNode->Attr(u"action")));
  // A form whose action doesn't resolve is sent to the page's own address.
  FormRequest req = BuildFormRequest(action.empty() ? address_ : action, Gbk(formNode->Attr(u"method")),
                                     EncodeFormFields(values, charset_));
  // The page and its controls change only once the answer arrives.
  bool cancel = false;
  // Repeats the veto from Navigate instead of calling it, because Navigate would drop the method
  // and the body.
  if (OnBeforeNavigate) OnBeforeNavigate(req.url, cancel);
  if (cancel || !IsHttpAddress(req.url)) return;
  Fetch(req.url, req.post, req.body);
}

}  // namespace rk::ui
