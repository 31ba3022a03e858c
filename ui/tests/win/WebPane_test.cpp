// The web pane against the local web server: pages load, links resolve and go through
// OnBeforeNavigate, the newest navigation wins, a failure or an oversize page keeps the page.
#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "shared/win/WinInetHttp.h"
#include "tests/support/ServerPort.h"
#include "ui/tests/win/UiTestSupport.h"
#include "ui/win/Application.h"
#include "ui/win/Controls.h"
#include "ui/win/Edit.h"
#include "ui/win/Form.h"
#include "ui/win/Snapshot.h"
#include "ui/win/WebPane.h"

namespace rk::ui {
namespace {

using test::PumpUntil;

std::string Url(const std::string& target) {
  return "http://127.0.0.1:" + std::to_string(rk::test::ServerPort("uiweb")) + target;
}

class WebPaneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(rk::test::ServerPort("uiweb"), 0);
    form = new Form;
    form->SetClientSize(480, 300);
    pane = new WebPane(form, http);
    pane->SetAlign(Align::Client);
    pane->OnBeforeNavigate = [this](const std::string& url, bool& cancel) {
      before.push_back(url);
      cancel = url.rfind("room:", 0) == 0 || (holdForms && url.find('?') != std::string::npos);
    };
    pane->OnNavigateComplete = [this](const std::string& url) { complete.push_back(url); };
    pane->OnNavigateError = [this](const std::string& url, const std::string&) { errors.push_back(url); };
    form->Show();
  }
  void TearDown() override { Form::Free(form); }

  Application app;
  WinInetHttpClient http;
  Form* form = nullptr;
  WebPane* pane = nullptr;
  std::vector<std::string> before, complete, errors;
  bool holdForms = false;  // submissions are seen but not sent
};

TEST_F(WebPaneTest, LoadsPagesAndFollowsLinks) {
  pane->Navigate(Url("/index.html"));
  ASSERT_TRUE(PumpUntil(app, [&] { return complete.size() == 1; }, 10000));
  EXPECT_EQ(pane->ValueOf("greet"), "欢迎来到大厅");
  EXPECT_EQ(pane->ValueOf("token"), "abc123");  // by name
  EXPECT_EQ(pane->Document("nothing"), nullptr);
  EXPECT_TRUE(SnapshotWindow(*form, "ui_webpane"));

  // A room: link stays as written and is cancelled by the owner; nothing is fetched.
  pane->view().onLinkClick("room:1234");
  EXPECT_EQ(before.back(), "room:1234");
  EXPECT_FALSE(pane->busy());
  // A relative link resolves against the page address and loads; the page declares UTF-8.
  pane->view().onLinkClick("sub/next.html");
  EXPECT_EQ(before.back(), Url("/sub/next.html"));
  ASSERT_TRUE(PumpUntil(app, [&] { return complete.size() == 2; }, 10000));
  EXPECT_EQ(pane->ValueOf("where"), "第二页");
  pane->view().onLinkClick("../index.html");
  ASSERT_TRUE(PumpUntil(app, [&] { return complete.size() == 3; }, 10000));
  EXPECT_EQ(complete.back(), Url("/index.html"));
  // After a redirect the page address is where the page came from: its links resolve against it.
  pane->Navigate(Url("/_test/redirect/302?to=/sub/next.html"));
  ASSERT_TRUE(PumpUntil(app, [&] { return complete.size() == 4; }, 10000));
  EXPECT_EQ(pane->address(), Url("/sub/next.html"));
  pane->view().onLinkClick("../index.html");
  EXPECT_EQ(before.back(), Url("/index.html"));
  ASSERT_TRUE(PumpUntil(app, [&] { return complete.size() == 5; }, 10000));
  EXPECT_TRUE(errors.empty());
}

TEST_F(WebPaneTest, AFailureKeepsThePageAndTheNewestWins) {
  pane->Navigate(Url("/index.html"));
  ASSERT_TRUE(PumpUntil(app, [&] { return complete.size() == 1; }, 10000));
  pane->Navigate(Url("/_test/status/500"));
  ASSERT_TRUE(PumpUntil(app, [&] { return errors.size() == 1; }, 10000));
  EXPECT_EQ(pane->ValueOf("greet"), "欢迎来到大厅");
  EXPECT_EQ(pane->address(), Url("/index.html"));
  // Over 4 MiB: refused, page kept.
  pane->Navigate(Url("/_test/bytes/5000000"));
  ASSERT_TRUE(PumpUntil(app, [&] { return errors.size() == 2; }, 20000));
  EXPECT_EQ(pane->ValueOf("greet"), "欢迎来到大厅");
  // A slow page replaced by a newer navigation never arrives.
  pane->Navigate(Url("/_test/bytes/10?wait=1500"));
  pane->Navigate(Url("/sub/next.html"));
  ASSERT_TRUE(PumpUntil(app, [&] { return complete.size() == 2; }, 10000));
  const DWORD start = GetTickCount();
  PumpUntil(app, [&] { return GetTickCount() - start > 2000; }, 3000);
  EXPECT_EQ(complete.size(), 2u);
  EXPECT_EQ(errors.size(), 2u);
  EXPECT_EQ(pane->ValueOf("where"), "第二页");
}

TEST_F(WebPaneTest, FormFieldsAreChildControlsAndSubmitInThePageCharset) {
  pane->Navigate(Url("/index.html"));
  ASSERT_TRUE(PumpUntil(app, [&] { return complete.size() == 1; }, 10000));
  auto* user = dynamic_cast<Edit*>(pane->FieldControl("user"));
  auto* pass = dynamic_cast<Edit*>(pane->FieldControl("pass"));
  auto* agree = dynamic_cast<CheckBox*>(pane->FieldControl("agree"));
  auto* note = dynamic_cast<Memo*>(pane->FieldControl("note"));
  auto* go = dynamic_cast<Button*>(pane->FieldControl("go"));
  ASSERT_TRUE(user && pass && agree && note && go);
  EXPECT_EQ(pane->FieldControl("token"), nullptr);  // hidden: a value, no control
  EXPECT_TRUE(agree->checked());
  EXPECT_EQ(note->Text(), "你好");
  // Placed by the layout, inside the view, in document order.
  EXPECT_EQ(GetParent(user->hwnd()), pane->view().hwnd());
  EXPECT_TRUE(IsWindowVisible(user->hwnd()));
  EXPECT_LT(user->bounds().x, pass->bounds().x);
  EXPECT_GT(note->bounds().y, user->bounds().y);

  EXPECT_TRUE(pane->SetFieldValue("user", "张三 a&b"));
  EXPECT_FALSE(pane->SetFieldValue("missing", "x"));
  pass->SetFocus();
  for (wchar_t c : std::wstring(L"p=1")) PostMessageW(pass->hwnd(), WM_CHAR, c, 1);
  ASSERT_TRUE(PumpUntil(app, [&] { return pane->ValueOf("pass") == "p=1"; }));
  EXPECT_TRUE(SnapshotWindow(*form, "ui_webpane_form"));
  holdForms = true;
  SendMessageW(go->hwnd(), BM_CLICK, 0, 0);
  // UTF-8 page: the fields go out as UTF-8; the unchecked box is left out, the clicked button counts.
  const std::string fields = "user=%E5%BC%A0%E4%B8%89+a%26b&pass=p%3D1&agree=on&note=%E4%BD%A0%E5%A5%BD";
  EXPECT_EQ(before.back(), Url("/sub/next.html?" + fields + "&go=%E6%B3%A8%E5%86%8C"));
  // Enter in a text field submits too, without a button.
  holdForms = false;
  PostMessageW(user->hwnd(), WM_CHAR, 13, 1);
  ASSERT_TRUE(PumpUntil(app, [&] { return before.size() == 3; }));
  EXPECT_EQ(before.back(), Url("/sub/next.html?" + fields));
  ASSERT_TRUE(PumpUntil(app, [&] { return complete.size() == 2; }, 10000));
  EXPECT_EQ(pane->ValueOf("where"), "第二页");
  EXPECT_EQ(pane->FieldControl("user"), nullptr);  // the old page's controls are gone

  // A GBK page submits GBK bytes.
  pane->Navigate(Url("/gbk.html"));
  ASSERT_TRUE(PumpUntil(app, [&] { return complete.size() == 3; }, 10000));
  ASSERT_TRUE(pane->SubmitForm("f"));
  EXPECT_EQ(before.back(), Url("/sub/next.html?q=%D6%D0%CE%C4"));
  ASSERT_TRUE(PumpUntil(app, [&] { return complete.size() == 4; }, 10000));

  pane->Navigate(Url("/index.html"));
  ASSERT_TRUE(PumpUntil(app, [&] { return complete.size() == 5; }, 10000));
  EXPECT_FALSE(pane->SubmitForm("greet"));  // not a form
  // POST: the encoded fields go in the body.
  ASSERT_TRUE(pane->SubmitForm("postform"));
  EXPECT_EQ(before.back(), Url("/_test/echo?via=form"));
  ASSERT_TRUE(PumpUntil(app, [&] { return complete.size() == 6; }, 10000));
  EXPECT_EQ(pane->ValueOf("method"), "POST");
  EXPECT_EQ(pane->ValueOf("query"), "via=form");
  EXPECT_EQ(pane->ValueOf("body"), "a=1+2");
  EXPECT_TRUE(errors.empty());
}

TEST_F(WebPaneTest, PicturesComeFromThePagesOwnHostOnly) {
  pane->Navigate(Url("/pics.html"));
  ASSERT_TRUE(PumpUntil(app, [&] { return complete.size() == 1; }, 10000));
  auto src = [&](const char* id) { return *html::HtmlDocument::Attribute(*pane->Document(id), "src"); };
  EXPECT_NE(src("own").find("RkWebPane"), std::string::npos) << src("own");
  EXPECT_EQ(src("again"), src("own"));  // one copy for one address
  EXPECT_EQ(src("other"), "");
  EXPECT_EQ(src("local"), "");
  EXPECT_EQ(src("missing"), "");
  // The picture is laid out at its size.
  html::Node* own = pane->Document("own");
  std::function<const html::Box*(const html::Box&)> find = [&](const html::Box& b) -> const html::Box* {
    if (b.node == own) return &b;
    for (const auto& c : b.children)
      if (const html::Box* f = find(*c)) return f;
    return nullptr;
  };
  const html::Box* box = find(pane->view().document().RootBox());
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->w, 24);
  EXPECT_EQ(box->h, 24);
  EXPECT_TRUE(SnapshotWindow(*form, "ui_webpane_pictures"));
  // Loaded again, the page takes the kept copy without asking the host.
  pane->Navigate(Url("/pics.html"));
  ASSERT_TRUE(PumpUntil(app, [&] { return complete.size() == 2; }, 10000));
  EXPECT_EQ(src("own").find("RkWebPane") != std::string::npos, true);
  WinInetHttpClient client;
  struct Text : IHttpSink {
    std::string body;
    void OnBegin(std::uint64_t) override {}
    bool OnData(const char* d, std::size_t n) override {
      body.append(d, n);
      return true;
    }
  } log;
  HttpRequest get;
  get.url = Url("/_test/log");
  ASSERT_EQ(client.NewTransfer()->Get(get, log).outcome, HttpOutcome::Ok);
  size_t count = 0;
  for (size_t at = log.body.find("GET /pics/red.png"); at != std::string::npos; at = log.body.find("GET /pics/red.png", at + 1)) ++count;
  EXPECT_EQ(count, 1u) << log.body;
}

TEST_F(WebPaneTest, DestructionDuringAFetchDropsTheResult) {
  pane->Navigate(Url("/_test/bytes/10?wait=3000"));
  EXPECT_TRUE(pane->busy());
  Form::Free(form);  // cancels and waits for the worker
  form = new Form;
  const DWORD start = GetTickCount();
  PumpUntil(app, [&] { return GetTickCount() - start > 300; }, 1000);
  EXPECT_TRUE(complete.empty());
  EXPECT_TRUE(errors.empty());
}

}  // namespace
}  // namespace rk::ui
