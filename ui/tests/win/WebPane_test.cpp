// The web pane against the local web server: pages load, links resolve and go through
// OnBeforeNavigate, the newest navigation wins, a failure or an oversize page keeps the page.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "shared/win/WinInetHttp.h"
#include "tests/support/ServerPort.h"
#include "ui/tests/win/UiTestSupport.h"
#include "ui/win/Application.h"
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
      cancel = url.rfind("room:", 0) == 0;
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

TEST_F(WebPaneTest, FormsSubmitInThePageCharsetThroughOnBeforeNavigate) {
  pane->Navigate(Url("/index.html"));
  ASSERT_TRUE(PumpUntil(app, [&] { return complete.size() == 1; }, 10000));
  EXPECT_TRUE(pane->SetFieldValue("user", "张三 a&b"));
  EXPECT_TRUE(pane->SetFieldValue("pass", "p=1"));
  EXPECT_FALSE(pane->SetFieldValue("missing", "x"));
  EXPECT_FALSE(pane->SubmitForm("greet"));  // not a form
  ASSERT_TRUE(pane->SubmitForm("reg"));
  // UTF-8 page: the fields go out as UTF-8; the unchecked box is left out.
  EXPECT_EQ(before.back(), Url("/sub/next.html?user=%E5%BC%A0%E4%B8%89+a%26b&pass=p%3D1&agree=on&note=%E4%BD%A0%E5%A5%BD"));
  ASSERT_TRUE(PumpUntil(app, [&] { return complete.size() == 2; }, 10000));
  EXPECT_EQ(pane->ValueOf("where"), "第二页");
  pane->Navigate(Url("/index.html"));
  ASSERT_TRUE(PumpUntil(app, [&] { return complete.size() == 3; }, 10000));
  ASSERT_TRUE(pane->SubmitForm("postform"));
  EXPECT_EQ(errors, (std::vector<std::string>{Url("/x")}));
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
