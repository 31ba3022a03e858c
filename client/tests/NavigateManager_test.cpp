/*
 * Feeds the manager one document after another and checks the list box it keeps in step. Items
 * that are gone lose their row, known ones are updated in place and new ones are added at the end,
 * so rows may stand in another order than the document. Clicks are resolved by row number, so the
 * manager's items must follow the row order.
 */
#include "client/NavigateManager.h"

#include <gtest/gtest.h>

namespace {

using namespace rk;

// A list box: rows of "title|caption|image".
struct FakeList : INavigateList {
  std::string total = "0";
  std::vector<std::string> titles, captions;
  std::vector<int> images;
  void SetTotal(const std::string& t) override { total = t; }
  void Add(const std::string& title, const std::string& caption, int image) override {
    titles.push_back(title);
    captions.push_back(caption);
    images.push_back(image);
  }
  // at() throws on a row that does not exist, so a wrong index from the manager fails the test.
  void SetTitle(std::size_t i, const std::string& t) override { titles.at(i) = t; }
  void SetCaption(std::size_t i, const std::string& c) override { captions.at(i) = c; }
  void SetImage(std::size_t i, int image) override { images.at(i) = image; }
  void Remove(std::size_t i) override {
    titles.erase(titles.begin() + static_cast<long>(i));
    captions.erase(captions.begin() + static_cast<long>(i));
    images.erase(images.begin() + static_cast<long>(i));
  }
};

std::string Entry(int id, const char* name, int image, int count, const char* url = "http://h/a") {
  return "{\"itemid\":" + std::to_string(id) + ",\"name\":\"" + name + "\",\"kindid\":0,\"imgid\":" +
         std::to_string(image) + ",\"count\":" + std::to_string(count) + ",\"url\":\"" + url + "\"}";
}

TEST(NavigateManager, DocumentsChangeTheListAsTheyChange) {
  FakeList list;
  NavigateManager manager(list);
  manager.OnFetched("response({\"total\":300,\"area\":[" + Entry(1, "one", 1, 10) + "," + Entry(2, "two", 2, 20) + "," +
                    Entry(3, "three", 3, -1, "http://h/c?x=1") + "]})");
  EXPECT_EQ(list.total, "300");
  EXPECT_EQ(list.titles, (std::vector<std::string>{"one", "two", "three"}));
  // A count of -1 means that no number is shown, which gives an empty caption.
  EXPECT_EQ(list.captions, (std::vector<std::string>{"当前在线人数:10", "当前在线人数:20", ""}));
  // The list's image index is one less than the document's imgid.
  EXPECT_EQ(list.images, (std::vector<int>{0, 1, 2}));
  // This address already has a query, so the login fields are joined with "&"; an address without
  // one gets "?". A row past the end gives an empty address.
  EXPECT_EQ(manager.ClickUrl(2, 5, "m"), "http://h/c?x=1&UserID=5&UserPass=m");
  EXPECT_EQ(manager.ClickUrl(3, 5, "m"), "");

  // Item 2 goes, item 1's count changes, item 3 stays, item 4 comes in the middle.
  manager.OnFetched("response({\"total\":\"310\",\"area\":[" + Entry(1, "one", 1, 11) + "," + Entry(4, "four", 4, 40) +
                    "," + Entry(3, "three", 3, -1, "http://h/c?x=1") + "]})");
  EXPECT_EQ(list.total, "310");
  // Item 4 is second in the document but third here, because it was added after the surviving
  // rows.
  EXPECT_EQ(list.titles, (std::vector<std::string>{"one", "three", "four"}));
  EXPECT_EQ(list.captions, (std::vector<std::string>{"当前在线人数:11", "", "当前在线人数:40"}));
  EXPECT_EQ(manager.ClickUrl(2, 5, "m"), "http://h/a?UserID=5&UserPass=m");

  // A broken document and one without an area change nothing but (for the second) the total.
  manager.OnFetched("response({\"area\":[");
  manager.OnFetched("response({\"total\":\"1\"})");
  EXPECT_EQ(list.titles.size(), 3u);
  EXPECT_EQ(list.total, "1");
  // An empty area removes every row, unlike a missing one, which leaves them as they are.
  manager.OnFetched("response({\"total\":0,\"area\":[]})");
  EXPECT_TRUE(list.titles.empty());
  EXPECT_TRUE(manager.items().empty());
}

}  // namespace
