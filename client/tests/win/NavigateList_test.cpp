// The hall's navigation list under Wine against the test web server: the served navigation.txt
// fills the list box and the total, a changed document is merged on the next timer refresh, a
// broken document and a 500 change nothing, a click opens the entry's address with the identity,
// and destroying the list during a fetch that never ends returns promptly.
#include "shared/win/WinUtils.h"  // winsock2.h before windows.h

#include <gtest/gtest.h>
#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "client/win/NavigateList.h"
#include "shared/win/Win32Platform.h"
#include "shared/win/WinInetHttp.h"
#include "tests/support/ServerPort.h"
#include "ui/tests/win/UiTestSupport.h"
#include "ui/win/Application.h"
#include "ui/win/Form.h"
#include "ui/win/Snapshot.h"

namespace rk {
namespace {

const std::string kWebRoot = RK_CLIENT_WEBROOT;

std::string Utf8(const char8_t* s) { return reinterpret_cast<const char*>(s); }

// "title|caption|picture" of every list box entry.
std::vector<std::string> Entries(const ui::ListBox& list) {
  std::vector<std::string> out;
  for (int i = 0; i < list.count(); ++i) {
    const auto& it = list.item(i);
    out.push_back(it.title + "|" + it.caption + "|" + std::to_string(it.picture));
  }
  return out;
}

class StringSink : public IHttpSink {
 public:
  void OnBegin(std::uint64_t) override {}
  bool OnData(const char* data, std::size_t size) override {
    text.append(data, size);
    return true;
  }
  std::string text;
};

class NavigateListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    port = test::ServerPort("clientweb");
    ASSERT_NE(port, 0) << "the clientweb fixture is missing";
    hall = new ui::Form;
    hall->SetCaption("navigation");
    hall->SetClientSize(260, 300);
    auto* caption = new ui::Label(hall);
    caption->SetText("当前在线：");
    caption->SetBounds(8, 8, 70, 16);
    lbCount = new ui::Label(hall);
    lbCount->SetBounds(80, 8, 100, 16);
    lstNavigate = new ui::ListBox(hall, 44);
    lstNavigate->SetBounds(8, 30, 244, 262);
    hall->Show();
    doc = "nav/list" + std::to_string(GetCurrentProcessId()) + ".txt";
  }
  void TearDown() override {
    navigate.reset();
    ui::Form::Free(hall);
    DeleteFileA((kWebRoot + doc).c_str());
  }

  std::string Url(const std::string& path) { return "http://127.0.0.1:" + std::to_string(port) + "/" + path; }

  void Make(const std::string& path) {
    NavigateListSetup setup;
    setup.url = Url(path);
    navigate = std::make_unique<TNavigateManager>(*lstNavigate, *lbCount, setup);
    navigate->OnFetchEnded = [this](bool arrived) { ended.push_back(arrived); };
  }
  bool WaitEnded(std::size_t n) {
    return ui::test::PumpUntil(app, [&] { return ended.size() >= n; }, 15000);
  }
  void Serve(const std::string& text) { ASSERT_TRUE(files.WriteFile(kWebRoot + doc, text)); }

  // The web server's request log.
  std::string ServerLog() {
    WinInetHttpClient http;
    auto transfer = http.NewTransfer();
    StringSink sink;
    HttpRequest request;
    request.url = Url("_test/log");
    transfer->Get(request, sink);
    return sink.text;
  }

  ui::Application app;
  win::Win32FileSystem files;
  int port = 0;
  ui::Form* hall = nullptr;
  ui::Label* lbCount = nullptr;
  ui::ListBox* lstNavigate = nullptr;
  std::unique_ptr<TNavigateManager> navigate;
  std::vector<bool> ended;
  std::string doc;
};

TEST_F(NavigateListTest, TheServedListIsShownAndAChangedOneMergedOnTheNextRefresh) {
  std::string served;
  ASSERT_TRUE(files.ReadFile(RK_NAVIGATION_TXT, served));
  Serve(served);
  Make(doc);
  navigate->Start();
  ASSERT_TRUE(WaitEnded(1));
  EXPECT_EQ(ended[0], true);
  EXPECT_EQ(lbCount->Text(), "42");
  EXPECT_EQ(Entries(*lstNavigate), (std::vector<std::string>{"欢乐大厅|当前在线人数:20|1", "音乐频道|当前在线人数:12|2",
                                                             "游戏频道|当前在线人数:10|3"}));
  EXPECT_EQ(SendMessageW(lstNavigate->hwnd(), LB_GETCOUNT, 0, 0), 3);
  EXPECT_TRUE(navigate->timer().enabled());
  EXPECT_EQ(navigate->timer().interval(), kNavigateIntervalMs);
  ui::SnapshotWindow(*hall, "navigation");

  // Entry 2 goes, entry 1's count changes (-1: no caption), 3 stays, 7 is new in the middle of the
  // document and comes at the end of the list; the next timer tick merges it.
  Serve(Utf8(u8R"(response({"total":57,"area":[)"
             u8R"({"itemid":1,"name":"欢乐大厅","kindid":1,"imgid":2,"count":-1,"url":"http://127.0.0.1:8080/a.html"},)"
             u8R"({"itemid":7,"name":"新频道","kindid":1,"imgid":5,"count":3,"url":"http://127.0.0.1:8080/b.html?x=1"},)"
             u8R"({"itemid":3,"name":"游戏频道","kindid":1,"imgid":4,"count":10,"url":"http://127.0.0.1:8080/hall/index.html"}]}))"));
  navigate->timer().SetInterval(50);
  ASSERT_TRUE(WaitEnded(2));
  navigate->timer().SetEnabled(false);
  EXPECT_EQ(ended[1], true);
  EXPECT_EQ(lbCount->Text(), "57");
  const std::vector<std::string> merged{"欢乐大厅||1", "游戏频道|当前在线人数:10|3", "新频道|当前在线人数:3|4"};
  EXPECT_EQ(Entries(*lstNavigate), merged);
  EXPECT_EQ(SendMessageW(lstNavigate->hwnd(), LB_GETCOUNT, 0, 0), 3);

  // A click on an entry opens its address with the identity; "?" already there gives "&".
  std::vector<std::string> opened;
  navigate->OnOpen = [&](const std::string& url) { opened.push_back(url); };
  navigate->SetIdentity(12345, "0123456789abcdef0123456789abcdef");
  for (int index : {0, 2}) {
    RECT r;
    SendMessageW(lstNavigate->hwnd(), LB_GETITEMRECT, index, reinterpret_cast<LPARAM>(&r));
    const LPARAM at = MAKELPARAM(r.left + 20, (r.top + r.bottom) / 2);
    SendMessageW(lstNavigate->hwnd(), WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessageW(lstNavigate->hwnd(), WM_LBUTTONUP, 0, at);
  }
  EXPECT_EQ(opened, (std::vector<std::string>{
                        "http://127.0.0.1:8080/a.html?UserID=12345&UserPass=0123456789abcdef0123456789abcdef",
                        "http://127.0.0.1:8080/b.html?x=1&UserID=12345&UserPass=0123456789abcdef0123456789abcdef"}));

  // A broken document changes nothing; one without "area" only its total; an empty "area" removes
  // every entry.
  struct Case {
    const char* text;
    const char* total;
  } cases[] = {{"response({\"total\":1,\"area\":[{\"itemid\":1}]", "57"},
               {"not a document", "57"},
               {"response([1,2])", "57"},
               {"response({\"total\":\"9\"})", "9"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    Serve(c.text);
    const std::size_t before = ended.size();
    navigate->OnTimer();
    ASSERT_TRUE(WaitEnded(before + 1));
    EXPECT_EQ(Entries(*lstNavigate), merged);
    EXPECT_EQ(lbCount->Text(), c.total);
  }
  Serve("response({\"total\":0,\"area\":[]})");
  navigate->OnTimer();
  ASSERT_TRUE(WaitEnded(ended.size() + 1));
  EXPECT_EQ(lstNavigate->count(), 0);
  EXPECT_EQ(SendMessageW(lstNavigate->hwnd(), LB_GETCOUNT, 0, 0), 0);
  EXPECT_EQ(lbCount->Text(), "0");
}

TEST_F(NavigateListTest, AServerErrorChangesNothing) {
  lbCount->SetText("42");
  lstNavigate->Add({0, "kept", "当前在线人数:1", 0});
  Make("nav/broken.txt");  // answers 500
  navigate->Start();
  ASSERT_TRUE(WaitEnded(1));
  navigate->OnTimer();
  ASSERT_TRUE(WaitEnded(2));
  EXPECT_EQ(ended, (std::vector<bool>{false, false}));
  EXPECT_EQ(lbCount->Text(), "42");
  EXPECT_EQ(Entries(*lstNavigate), (std::vector<std::string>{"kept|当前在线人数:1|0"}));
}

TEST_F(NavigateListTest, DestroyingTheListDuringAHungFetchReturnsPromptly) {
  Make("nav/hung.txt");  // answers after 50 minutes
  navigate->Start();
  const std::string request = "GET /nav/hung.txt";
  ASSERT_TRUE(ui::test::PumpUntil(app, [&] { return ServerLog().find(request) != std::string::npos; }, 15000));
  const DWORD start = GetTickCount();
  navigate.reset();
  EXPECT_LT(GetTickCount() - start, 3000u);
  app.ProcessMessages();
  EXPECT_TRUE(ended.empty());
  EXPECT_EQ(lstNavigate->count(), 0);
}

}  // namespace
}  // namespace rk
