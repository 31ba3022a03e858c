#include "ui/win/WebPane.h"

#include <mutex>

#include "htmlview/HtmlDom.h"
#include "shared/Debug.h"
#include "shared/TextCodec.h"
#include "shared/win/ModuleThread.h"
#include "ui/FormEncoding.h"
#include "ui/WebAddress.h"
#include "ui/win/Application.h"
#include "ui/win/Form.h"

namespace rk::ui {

// What the workers share with the pane: cleared when the pane goes, so late results are dropped.
struct WebPane::Shared {
  std::mutex lock;
  WebPane* pane = nullptr;
  Form* form = nullptr;
};

struct WebPane::Running {
  std::unique_ptr<IHttpTransfer> transfer;
  HANDLE thread = nullptr;
};

namespace {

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

html::Node* FindByName(html::Node& n, const std::u16string& name) {
  if (n.IsElement())
    if (const auto* v = n.Attr(u"name"); v && *v == name) return &n;
  for (const auto& c : n.children())
    if (html::Node* f = FindByName(*c, name)) return f;
  return nullptr;
}

std::string Gbk(const std::u16string* v) { return v ? Utf16ToGbk(*v) : std::string(); }

void CollectFields(const html::Node& n, std::vector<std::pair<std::string, std::string>>& out) {
  if (n.IsElement()) {
    const std::u16string* name = n.Attr(u"name");
    if (n.Is(html::Tag::Input) && name && !name->empty()) {
      std::u16string type = n.Attr(u"type") ? html::AsciiLower(*n.Attr(u"type")) : u"text";
      if (type == u"text" || type == u"password" || type == u"hidden") {
        out.emplace_back(Utf16ToGbk(*name), Gbk(n.Attr(u"value")));
      } else if (type == u"checkbox" && n.Attr(u"checked")) {
        out.emplace_back(Utf16ToGbk(*name), n.Attr(u"value") ? Gbk(n.Attr(u"value")) : std::string("on"));
      }
    } else if (n.Is(html::Tag::Textarea) && name && !name->empty()) {
      out.emplace_back(Utf16ToGbk(*name), Utf16ToGbk(html::InnerText(n)));
    }
  }
  for (const auto& c : n.children()) CollectFields(*c, out);
}

}  // namespace

bool WebPane::SetFieldValue(const std::string& name, const std::string& gbkValue) {
  html::Node* n = FindByName(view_->document().html(), GbkToUtf16(name));
  if (!n || (!n->Is(html::Tag::Input) && !n->Is(html::Tag::Textarea))) return false;
  if (n->Is(html::Tag::Textarea)) view_->document().SetInnerText(*n, gbkValue);
  else n->SetAttr(u"value", GbkToUtf16(gbkValue));
  return true;
}

bool WebPane::SubmitForm(const std::string& formIdOrName) {
  html::Node* f = Document(formIdOrName);
  if (!f || html::AsciiLower(f->name()) != u"form") return false;
  std::vector<std::pair<std::string, std::string>> fields;
  CollectFields(*f, fields);
  const std::string action = ResolveLink(address_, Gbk(f->Attr(u"action")));
  const std::string method = Gbk(f->Attr(u"method"));
  FormRequest req = BuildFormRequest(action, method, EncodeFormFields(fields, charset_));
  if (req.post) {
    WriteLog("web pane: POST forms are not sent: " + req.url);
    if (OnNavigateError) OnNavigateError(req.url, "POST is not supported");
    return true;
  }
  Navigate(req.url);
  return true;
}

WebPane::WebPane(Control* parent, IHttpClient& http) : Control(parent), http_(http), shared_(std::make_shared<Shared>()) {
  CreateOwn(WS_VISIBLE | WS_CLIPCHILDREN, WS_EX_CONTROLPARENT);
  shared_->pane = this;
  shared_->form = form();
  view_ = std::make_unique<html::win::HtmlViewWindow>(u"");
  RECT rc;
  GetClientRect(hwnd_, &rc);
  view_->Create(hwnd_, 0, 0, rc.right, rc.bottom);
  view_->Initialise();
  view_->onLinkClick = [this](const std::string& href) { LinkClicked(href); };
}

WebPane::~WebPane() {
  {
    std::lock_guard<std::mutex> hold(shared_->lock);
    shared_->pane = nullptr;
  }
  for (auto& r : running_) r->transfer->Cancel();
  Reap(true);
  if (view_ && view_->hwnd()) DestroyWindow(view_->hwnd());
}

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
  if (msg == WM_SIZE && view_ && view_->hwnd()) MoveWindow(view_->hwnd(), 0, 0, LOWORD(lp), HIWORD(lp), TRUE);
  return Control::Handle(msg, wp, lp, handled);
}

void WebPane::Navigate(const std::string& url) {
  bool cancel = false;
  if (OnBeforeNavigate) OnBeforeNavigate(url, cancel);
  if (cancel || !IsHttpAddress(url)) return;
  Fetch(url);
}

void WebPane::LinkClicked(const std::string& href) {
  std::string url = ResolveLink(address_, href);
  if (url.empty()) url = href;
  Navigate(url);
}

void WebPane::Fetch(const std::string& url) {
  Reap(false);
  for (auto& r : running_) r->transfer->Cancel();  // the newest wins
  const unsigned generation = ++generation_;
  busy_ = true;
  auto run = std::make_unique<Running>();
  run->transfer = http_.NewTransfer();
  IHttpTransfer* transfer = run->transfer.get();
  std::shared_ptr<Shared> shared = shared_;
  run->thread = StartModuleThread([shared, transfer, url, generation] {
    CappedSink sink;
    HttpRequest request;
    request.url = url;
    HttpResult result = transfer->Get(request, sink);
    const bool ok = result.outcome == HttpOutcome::Ok && !sink.tooLarge;
    std::string error = ok ? std::string() : sink.tooLarge ? std::string("page larger than 4 MiB") : result.message;
    if (result.outcome == HttpOutcome::Cancelled && !sink.tooLarge) return;  // replaced or pane gone
    std::lock_guard<std::mutex> hold(shared->lock);
    if (!shared->pane) return;
    if (auto* app = Application::Instance()) {
      std::string body = ok ? std::move(sink.body) : std::string();
      app->Post(shared->form, [shared, generation, url, ok, body = std::move(body), error] {
        WebPane* pane;
        {
          std::lock_guard<std::mutex> h(shared->lock);
          pane = shared->pane;
        }
        if (pane) pane->Finished(generation, url, ok, body, error);
      });
    }
  });
  if (!run->thread) {
    busy_ = false;
    WriteLog("web pane: no worker thread for " + url);
    if (OnNavigateError) OnNavigateError(url, "no worker thread");
    return;
  }
  running_.push_back(std::move(run));
}

void WebPane::Finished(unsigned generation, const std::string& url, bool ok, const std::string& body,
                       const std::string& error) {
  if (generation != generation_) return;  // a newer navigation replaced this one
  busy_ = false;
  Reap(false);
  if (!ok) {
    WriteLog("web pane: " + url + ": " + error);
    if (OnNavigateError) OnNavigateError(url, error);
    return;
  }
  LoadPage(body, url);
  if (OnNavigateComplete) OnNavigateComplete(url);
}

void WebPane::LoadPage(const std::string& bytes, const std::string& address) {
  address_ = address;
  charset_ = ChooseCharset("", bytes);
  view_->LoadPage(bytes);
  view_->ScrollTo(0);
}

html::Node* WebPane::Document(const std::string& idOrName) {
  if (html::Node* n = view_->document().FindFirstById(idOrName)) return n;
  return FindByName(view_->document().html(), GbkToUtf16(idOrName));
}

std::string WebPane::ValueOf(const std::string& idOrName) {
  html::Node* n = Document(idOrName);
  if (!n) return {};
  if (auto v = html::HtmlDocument::Attribute(*n, "value")) return *v;
  return view_->document().InnerText(*n);
}

}  // namespace rk::ui
