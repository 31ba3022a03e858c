/*
 * Checks the path from a "response(...)" document to the operations on a list box, then the
 * addresses built for clicks, searches and registration, and last the search box's placeholder.
 * Entry and Doc write the document text, Parse turns it into a NavigateDocument, and MergeItems
 * compares that with the items kept from the previous round. The merge returns the new items
 * together with operations whose indexes hold only when they are applied in the order given.
 */
#include "client/Navigation.h"

#include <gtest/gtest.h>

#include "tests/support/LogCapture.h"

namespace {

using namespace rk;

// An entry as the server writes it (UTF-8 source text: this file's narrow literals are GBK, so the
// documents are written with u8 literals).
std::string Entry(int id, std::string_view name, int image, int count, std::string_view url = "http://x/a") {
  // Name and address are pasted in without escaping, so callers must not pass quotes or
  // backslashes. The kind is fixed at 1.
  return "{\"itemid\":" + std::to_string(id) + ",\"name\":\"" + std::string(name) + "\",\"kindid\":1,\"imgid\":" +
         std::to_string(image) + ",\"count\":" + std::to_string(count) + ",\"url\":\"" + std::string(url) + "\"}";
}

// The total goes in raw: the default brings its own quotes and becomes a JSON string, while a bare
// number can be passed as well.
std::string Doc(const std::vector<std::string>& entries, std::string total = "\"123\"") {
  std::string area;
  for (const auto& e : entries) area += (area.empty() ? "" : ",") + e;
  return "response({\"total\":" + total + ",\"area\":[" + area + "]})";
}

// EXPECT_TRUE does not stop the test, so after a failed parse the caller goes on with a default
// document.
NavigateDocument Parse(const std::string& text) {
  NavigateDocument d;
  EXPECT_TRUE(ParseNavigation(text, d)) << text;
  return d;
}

// Only the pointer type changes; the UTF-8 bytes stay as they are.
std::string U8(const char8_t* s) { return reinterpret_cast<const char*>(s); }

TEST(Navigation, ParsesEntriesConvertsTextAndCuts) {
  // The Chinese character takes 3 bytes here and 2 after conversion to GBK. The limit of 50 counts
  // converted bytes: 2 + 60 becomes 2 + 48.
  const std::string longName = U8(u8"房") + std::string(60, 'n');
  // Blanks around the parentheses, a closing semicolon and a line break are accepted, and so are
  // numbers in quotes.
  const NavigateDocument d = Parse(
      "  response( {\"total\": 4567, \"area\": [" + Entry(1, U8(u8"大厅"), 2, 30) + "," +
      "{\"itemid\":\"2\",\"name\":\"" + longName + "\",\"kindid\":\"-7\",\"imgid\":\"3\",\"count\":\"-1\",\"url\":\"" +
      std::string(250, 'u') + "\"}," + Entry(1, "dup", 9, 9) + "," + "{\"itemid\":3,\"name\":5,\"kindid\":0,\"imgid\":0,\"count\":0}" +
      "]} ) ;\r\n");
  EXPECT_EQ(d.total, "4567");
  EXPECT_TRUE(d.hasArea);
  ASSERT_EQ(d.items.size(), 3u);
  EXPECT_EQ(d.items[0], (NavigateItem{1, "大厅", 1, 2, 30, "http://x/a"}));  // the repeated ID keeps the first
  EXPECT_EQ(d.items[1].itemId, 2);
  EXPECT_EQ(d.items[1].kindId, -7);
  EXPECT_EQ(d.items[1].count, -1);
  EXPECT_EQ(d.items[1].name, "房" + std::string(48, 'n'));  // 50 bytes
  EXPECT_EQ(d.items[1].url.size(), 200u);
  EXPECT_EQ(d.items[2].name, "5");
  EXPECT_EQ(d.items[2].url, "");
}

TEST(Navigation, EntriesWithAFieldThatIsNotANumberAreSkipped) {
  // Must exist before the parse, which is when the skipped entries are logged.
  rk::test::LogCapture log;
  const NavigateDocument d = Parse(Doc({
      "{\"itemid\":\"x1\",\"kindid\":1,\"imgid\":1,\"count\":1}",
      "{\"itemid\":1,\"kindid\":1,\"imgid\":1}",                       // no count
      "{\"itemid\":1,\"kindid\":1.5,\"imgid\":1,\"count\":1}",         // not whole
      "{\"itemid\":1,\"kindid\":1,\"imgid\":40000,\"count\":1}",       // over 16 bits
      "{\"itemid\":2147483648,\"kindid\":1,\"imgid\":1,\"count\":1}",  // over 32 bits
      "{\"itemid\":1,\"kindid\":1,\"imgid\":1,\"count\":\" 1\"}",
      "{\"itemid\":1,\"kindid\":1,\"imgid\":1,\"count\":true}",
      "[1]", "7", "null",
      Entry(9, "ok", 1, 1),
  }));
  // Seven objects with a bad or missing number and three values that are no objects make the ten
  // skipped; one bad entry does not cost the rest of the document.
  ASSERT_EQ(d.items.size(), 1u);
  EXPECT_EQ(d.items[0].itemId, 9);
  EXPECT_TRUE(log.Contains("10 entries skipped"));
}

TEST(Navigation, DocumentsOfAnotherFormAreRefused) {
  // The brackets balance, so only the depth of nesting can be the reason for the refusal.
  const std::string deep = "response({\"a\":" + std::string(100, '[') + std::string(100, ']') + "})";
  const char* bad[] = {"", "response", "response(", "{\"area\":[]}", "respond({\"area\":[]})", "response([1,2])",
                       "response({\"area\":[}) ", "response({\"area\":[]}) trailing", "response(\"text\")"};
  NavigateDocument d;
  // A marker: a refused document must leave the caller's previous data untouched.
  d.total = "kept";
  for (const char* t : bad) EXPECT_FALSE(ParseNavigation(t, d)) << t;
  EXPECT_FALSE(ParseNavigation(deep, d));
  // Without the padding this document is accepted; the spaces alone carry it over the size limit.
  EXPECT_FALSE(ParseNavigation(Doc({}) + std::string(kMaxNavigationBytes, ' '), d));
  EXPECT_FALSE(ParseNavigation("response({\"name\":\"\xFF\xFE\"})", d));  // not UTF-8
  EXPECT_EQ(d.total, "kept");
  const NavigateDocument none = Parse("response({\"total\":\"5\"})");
  EXPECT_FALSE(none.hasArea);
  // An area that is no array counts as absent. The difference matters to the merge: an empty array
  // removes the items, an absent area keeps them.
  EXPECT_FALSE(Parse("response({\"area\":{}})").hasArea);
  EXPECT_TRUE(Parse(Doc({})).hasArea);
}

TEST(Navigation, MergeAddsUpdatesAndRemoves) {
  NavigateMerge first = MergeItems({}, Parse(Doc({Entry(1, "one", 1, 10), Entry(2, "two", 2, 20), Entry(3, "three", 3, -1)})));
  ASSERT_EQ(first.ops.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(first.ops[i].kind, NavigateOp::Kind::Add);
    EXPECT_EQ(first.ops[i].index, i);
  }
  EXPECT_EQ(NavigateCaption(first.ops[2].item.count), "");
  EXPECT_EQ(NavigateCaption(10), "当前在线人数:10");
  // Image IDs count from 1, image list indexes from 0.
  EXPECT_EQ(NavigateImageIndex(first.ops[0].item.imageId), 0);

  // Item 2 vanishes, item 1's count changes, item 3 stays, item 4 arrives in the middle.
  NavigateDocument second = Parse(Doc({Entry(1, "one", 1, 11), Entry(4, "four", 4, 40), Entry(3, "three", 3, -1)}));
  second.items[0].kindId = 99;  // a changed kind is not taken over
  // Traced on the box: 1,2,3 has item 1 updated in place, gets 4 at index 3 while item 2 is still
  // there, then loses index 1 and ends as 1,3,4. The kept items follow the box, not the order of
  // the document.
  const NavigateMerge m = MergeItems(first.items, second);
  ASSERT_EQ(m.ops.size(), 3u);
  EXPECT_EQ(m.ops[0].kind, NavigateOp::Kind::Update);
  EXPECT_EQ(m.ops[0].index, 0u);
  EXPECT_TRUE(m.ops[0].countChanged);
  EXPECT_FALSE(m.ops[0].nameChanged || m.ops[0].imageChanged || m.ops[0].urlChanged);
  EXPECT_EQ(m.ops[0].item.count, 11);
  EXPECT_EQ(m.ops[1].kind, NavigateOp::Kind::Add);
  EXPECT_EQ(m.ops[1].index, 3u);  // appended at the end of the list box
  EXPECT_EQ(m.ops[2].kind, NavigateOp::Kind::Remove);
  EXPECT_EQ(m.ops[2].index, 1u);
  ASSERT_EQ(m.items.size(), 3u);
  EXPECT_EQ(m.items[0].kindId, 1);
  EXPECT_EQ(m.items[1].itemId, 3);
  EXPECT_EQ(m.items[2].itemId, 4);

  // Removals run from the last to the first, so each index holds when its turn comes.
  const NavigateMerge empty = MergeItems(m.items, Parse(Doc({})));
  ASSERT_EQ(empty.ops.size(), 3u);
  EXPECT_EQ(empty.ops[0].index, 2u);
  EXPECT_EQ(empty.ops[2].index, 0u);
  EXPECT_TRUE(empty.items.empty());

  // No area: nothing changes; the same document again: no operation.
  const NavigateMerge none = MergeItems(m.items, Parse("response({\"total\":1})"));
  EXPECT_TRUE(none.ops.empty());
  EXPECT_EQ(none.items, m.items);
  EXPECT_TRUE(MergeItems(m.items, Parse(Doc({Entry(1, "one", 1, 11), Entry(3, "three", 3, -1), Entry(4, "four", 4, 40)})))
                  .ops.empty());
}

TEST(Navigation, AddressesAreNeverFormats) {
  // The first parameter is joined with "?" when the address has no query yet, otherwise with "&".
  EXPECT_EQ(NavigateClickUrl("http://x/a.html", 12, "abc"), "http://x/a.html?UserID=12&UserPass=abc");
  EXPECT_EQ(NavigateClickUrl("http://x/a?k=%s%d", 12, "abc"), "http://x/a?k=%s%d&UserID=12&UserPass=abc");
  // Encoding works on the GBK bytes, two for each Chinese character, and a space becomes %20, not
  // a plus sign.
  EXPECT_EQ(PercentEncode("房间 1&a=b%"), "%B7%BF%BC%E4%201%26a%3Db%25");
  // The typed "%s" is encoded to "%25s" and so cannot take the place of a later placeholder.
  EXPECT_EQ(SearchUrl("search.html?key=%s&uid=%s&pass=%s", "%s 房", 7, "md5"),
            "search.html?key=%25s%20%B7%BF&uid=7&pass=md5");
  EXPECT_EQ(RegisterUrl("register.html?mode=%d&promotion=%d", 2, 55), "register.html?mode=2&promotion=55");
}

}  // namespace

#include "client/HallSearch.h"

namespace {

// Enter empties the box only while it shows the placeholder, and Exit brings the placeholder back
// only when nothing was typed.
TEST(HallSearch, PlaceholderAndTag) {
  rk::SearchBox box;
  EXPECT_FALSE(box.MaySearch());  // the placeholder is never searched for
  EXPECT_EQ(box.color, 0x999999u);
  box.Enter();
  EXPECT_EQ(box.text, "");
  EXPECT_EQ(box.color, 0u);
  // An empty text may be searched for; only the placeholder state forbids it.
  EXPECT_TRUE(box.MaySearch());
  box.Exit();
  EXPECT_EQ(box.text, "房间号 / 名称");
  EXPECT_FALSE(box.MaySearch());
  box.Enter();
  box.text = "1002";
  box.Exit();
  EXPECT_EQ(box.text, "1002");
  EXPECT_TRUE(box.MaySearch());
  box.Enter();
  EXPECT_EQ(box.text, "1002");
}

}  // namespace
