/*
 * Checks the loaders for coloured words, emoticons and gifts against files held in memory, mostly
 * with input that is too long, malformed, repeated or absent. Each test stores text under a path,
 * has a manager load it and compares the entries that result. The managers treat a second load
 * differently: the word manager ignores it, the emoticon manager replaces its lists, and the gift
 * manager puts a new catalogue in place while snapshots already handed out keep their content.
 * Length limits count bytes at two per Chinese character, and a cut never leaves half a character.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "client/ColorWordManager.h"
#include "client/EmotionManager.h"
#include "client/GiftInfoManager.h"
#include "client/tests/MemoryFiles.h"

namespace rk {
namespace {

// A char8_t literal does not convert to std::string in C++20, hence the cast. The bytes stay
// UTF-8, unlike the plain literals here, whose Chinese characters take two bytes each.
std::string Utf8(const char8_t* text) { return reinterpret_cast<const char*>(text); }

TEST(ColorWordManager, LoadsItemsOnceAndPointsPicturesIntoItsFolder) {
  testing::MemoryFiles files;
  const std::string folder = "C:\\App\\ColorWord\\";
  files.files[folder + "word.xml"] =
      "<?xml version=\"1.0\" encoding=\"gb2312\"?>\r\n<words>\r\n"
      " <item><index> 1 </index><Name>红色问候</Name><html><![CDATA[<img src=\"Images/smile.gif\">"
      "<IMG SRC='images/a.gif'>]]></html></item>\r\n"
      " <item><index>123</index><Name>名字超过十个字节的</Name><html>&lt;b&gt;x&lt;/b&gt;</html></item>\r\n"
      " <other><index>9</index></other>\r\n"
      "</words>\r\n";
  TColorWordManager words;
  // The file name is appended directly to the folder, so the folder must end with a backslash.
  words.LoadFromFolder(files, folder);
  ASSERT_TRUE(words.Loaded());
  ASSERT_EQ(words.Items().size(), 2u);
  EXPECT_EQ(words.Items()[0].index, "1");
  EXPECT_EQ(words.Items()[0].name, "红色问候");
  // The images/ prefix gives way to the folder whatever its letter case and whichever quote
  // surrounds it; the rest of each tag is kept as written.
  EXPECT_EQ(words.Items()[0].html, "<img src=\"C:\\App\\ColorWord\\smile.gif\"><IMG SRC='C:\\App\\ColorWord\\a.gif'>");
  EXPECT_EQ(words.Items()[1].index, "12");          // cut to 2 bytes
  EXPECT_EQ(words.Items()[1].name, "名字超过十");    // 10 bytes, whole characters
  EXPECT_EQ(words.Items()[1].html, "<b>x</b>");
  // Lookup uses the shortened key: index 123 was stored as "12". Index 9 is not found because it
  // sits in an <other> element, which is not an item.
  ASSERT_NE(words.Find("12"), nullptr);
  EXPECT_EQ(words.Find("12")->name, "名字超过十");
  EXPECT_EQ(words.Find("9"), nullptr);

  // A second load does nothing, also after a first load that found no file.
  files.files[folder + "word.xml"] = "<w><item><index>5</index></item></w>";
  words.LoadFromFolder(files, folder);
  EXPECT_EQ(words.Items().size(), 2u);
  TColorWordManager empty;
  empty.LoadFromFolder(files, "C:\\Nowhere\\");
  // Loaded() reports that a load was attempted, not that it found anything. That is why the good
  // folder given next is ignored.
  EXPECT_TRUE(empty.Loaded());
  EXPECT_TRUE(empty.Items().empty());
  empty.LoadFromFolder(files, folder);
  EXPECT_TRUE(empty.Items().empty());
}

TEST(ColorWordManager, TheFolderIsEscapedForTheAttributeItLandsIn) {
  testing::MemoryFiles files;
  const std::string folder = "C:\\Tom's \"A&B\" <x>\\";
  files.files[folder + "word.xml"] =
      "<w><item><index>1</index><html><![CDATA[<img src=\"images/a.gif\"><img src='images/b.gif'>]]></html></item></w>";
  TColorWordManager words;
  words.LoadFromFolder(files, folder);
  ASSERT_EQ(words.Items().size(), 1u);
  // Both kinds of quote are escaped, so the same folder text fits a src in double quotes and one
  // in single quotes.
  const std::string f = "C:\\Tom&#39;s &quot;A&amp;B&quot; &lt;x&gt;\\";
  EXPECT_EQ(words.Items()[0].html, "<img src=\"" + f + "a.gif\"><img src='" + f + "b.gif'>");
}

TEST(ColorWordManager, CutsLongHtmlOnACharacterBoundary) {
  testing::MemoryFiles files;
  // The one-byte 'a' makes every character boundary fall on an odd length, so a cut at an even
  // number of bytes would split a character. One more character after 2999 bytes would make 3001.
  std::string html = "a";
  for (int i = 0; i < 2000; ++i) html += "中";  // 4001 bytes
  files.files["F\\word.xml"] = "<w><item><index>1</index><html>" + html + "</html></item></w>";
  TColorWordManager words;
  words.LoadFromFolder(files, "F\\");
  ASSERT_EQ(words.Items().size(), 1u);
  EXPECT_EQ(words.Items()[0].html, html.substr(0, 2999));  // 'a' and 1499 whole characters
}

TEST(EmotionManager, ReadsTabsAndFacesInAnyOrder) {
  testing::MemoryFiles files;
  // The first face comes before the tab it belongs to. The lower-case <fc>, which also lacks a
  // type and a name, adds no face.
  files.files["E\\faceconfig.xml"] =
      "<faces><FC><FP>1.gif</FP><nType>1</nType><FN>微笑</FN></FC>"
      "<FaceTab><nType>1</nType><TabName>默认</TabName></FaceTab>"
      "<FC><FP>vip/2.gif</FP><nType>2</nType><FN>一个很长很长很长的表情名字</FN></FC>"
      "<FaceTab><nType>2</nType><TabName>会员专用表情分组</TabName></FaceTab>"
      "<fc><FP>x</FP></fc></faces>";
  TEmotionManager emotions;
  emotions.LoadFromFolder(files, "E\\");
  EXPECT_TRUE(emotions.Loaded());
  ASSERT_EQ(emotions.Tabs().size(), 2u);
  ASSERT_EQ(emotions.Faces().size(), 2u);
  EXPECT_EQ(emotions.Tabs()[0].tabName, "默认");
  // Tab names are cut to 10 bytes, five characters here, and face names to 20 bytes, ten
  // characters.
  EXPECT_EQ(emotions.Tabs()[1].tabName, "会员专用表");
  EXPECT_EQ(emotions.Faces()[0].name, "微笑");
  EXPECT_EQ(emotions.Faces()[1].picture, "vip/2.gif");
  EXPECT_EQ(emotions.Faces()[1].name, "一个很长很长很长的表");
  // The finders return pointers to the stored entries, so none should be kept across a load, which
  // replaces those entries.
  EXPECT_EQ(emotions.FindTab("2"), &emotions.Tabs()[1]);
  EXPECT_EQ(emotions.FindFace("VIP/2.GIF"), &emotions.Faces()[1]);  // keys ignore letter case
  EXPECT_EQ(emotions.FindFace("3.gif"), nullptr);

  // Loading again replaces; a missing file leaves nothing.
  emotions.LoadFromFolder(files, "E\\");
  EXPECT_EQ(emotions.Faces().size(), 2u);
  emotions.LoadFromFolder(files, "Missing\\");
  EXPECT_TRUE(emotions.Tabs().empty());
  EXPECT_TRUE(emotions.Faces().empty());
}

class GiftInfoManagerTest : public ::testing::Test {
 protected:
  const std::string path = "C:\\App\\GiftItem\\gift.xml";
  testing::MemoryFiles files;
  TGiftInfoManager gifts;

  // Wraps the groups in a complete document with a byte order mark, so the loader has to accept
  // one. A failed ASSERT here returns from Load only; the calling test goes on.
  void Load(const std::string& utf8Items) {
    files.files[path] = "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<gifts>" + utf8Items + "</gifts>";
    ASSERT_TRUE(gifts.LoadFromFile(files, path));
  }
};

TEST_F(GiftInfoManagerTest, ReadsGroupsOfGiftsFromUtf8) {
  // Depth decides what an element is, not its name: <g> serves as a gift here and as a group in
  // other tests. Loose text, a comment and an empty group add no gift.
  Load(Utf8(u8"<group id=\"2\"><gift id=\"7\" unit=\"朵\" type=\"1\" name=\"玫瑰&amp;花&#x4E2D;\" value=\"100\" simple=\"1\"/>"
            u8"<gift id=\"x\" name=\"一二三四五六七八九十十一\" value=\"abc\" type=\"70000\"/></group>"
            u8"<group id=\"3\">text<g id=\"-5\" unit=\"  \" value=\"-1\" simple=\"yes\"/></group>"
            u8"<!-- --><group/>"));
  auto catalog = gifts.Gifts();
  ASSERT_EQ(catalog->gifts.size(), 3u);
  const GiftInfo& rose = catalog->gifts[0];
  EXPECT_EQ(rose.key, "7");
  EXPECT_EQ(rose.giftId, 7);
  EXPECT_EQ(rose.groupId, 2);
  EXPECT_EQ(rose.unit, "朵");
  EXPECT_EQ(rose.type, 1);
  EXPECT_EQ(rose.name, "玫瑰&花中");
  EXPECT_EQ(rose.value, 100);
  EXPECT_EQ(rose.simple, 1);
  const GiftInfo& odd = catalog->gifts[1];
  EXPECT_EQ(odd.key, "x");
  EXPECT_EQ(odd.giftId, 0);      // not a number
  EXPECT_EQ(odd.value, 0);
  // Truncated to 16 bits, 70000 would become 4464, so an unusable number has to give 0 rather than
  // its low bits.
  EXPECT_EQ(odd.type, 0);        // out of the 16-bit range
  EXPECT_EQ(odd.name, "一二三四五六七八九十");  // 20 bytes, whole characters
  EXPECT_EQ(odd.simple, 0);      // no "simple"
  EXPECT_EQ(catalog->gifts[2].giftId, -5);
  EXPECT_EQ(catalog->gifts[2].groupId, 3);
  EXPECT_EQ(catalog->gifts[2].value, -1);
  EXPECT_EQ(catalog->gifts[2].simple, 0);
}

TEST_F(GiftInfoManagerTest, AnswersTopValueUnitAndQuickGift) {
  Load(Utf8(u8"<g id=\"1\"><i id=\"1\" value=\"50\" unit=\"束\"/><i id=\"2\" value=\"900\" simple=\"1\"/>"
            u8"<i id=\"3\" value=\"900\" unit=\"辆 \" simple=\"1\"/><i id=\"007\" value=\"10\" unit=\"只\"/></g>"));
  // Two gifts share the highest value, 900. The unit "个" is the fallback both for gift 2, which
  // has none, and for ids that are not found; "辆 " loses its trailing blank.
  struct Case {
    int id;
    bool top;
    const char* unit;
  } cases[] = {
      {1, false, "束"}, {2, true, "个"}, {3, true, "辆"},  // a tie at the top counts for both
      {7, false, "个"},                                  // "007" is not the decimal text of 7
      {99, false, "个"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(gifts.IsTopValue(c.id), c.top) << c.id;
    EXPECT_EQ(gifts.UnitName(c.id), c.unit) << c.id;
  }
  ASSERT_NE(gifts.Gifts()->Find("007"), nullptr);
  EXPECT_EQ(gifts.Gifts()->Find("007")->giftId, 7);

  EXPECT_EQ(gifts.QuickGiftId(), 2);  // first simple gift
  EXPECT_EQ(gifts.QuickGiftCount(), 1);
  // An explicit choice takes precedence over the first gift marked simple.
  gifts.SetQuickGiftId(3);
  gifts.SetQuickGiftCount(99);
  EXPECT_EQ(gifts.QuickGiftId(), 3);
  EXPECT_EQ(gifts.QuickGiftCount(), 99);

  TGiftInfoManager none;
  EXPECT_EQ(none.QuickGiftId(), 0);
  Load(Utf8(u8"<g><i id=\"4\"/></g>"));
  // Setting 0 means no choice, and with no gift marked simple there is nothing to fall back on.
  gifts.SetQuickGiftId(0);
  EXPECT_EQ(gifts.QuickGiftId(), 0);  // no simple gift, no choice
}

TEST_F(GiftInfoManagerTest, EveryGiftKeepsItsOwnPicture) {
  const std::string folder = "C:\\App\\GiftItem\\";
  // The number is padded with blanks to three places, so the file for gift 7 has two leading
  // spaces in its name.
  EXPECT_EQ(GiftPictureName(7), "  7.bmp");
  EXPECT_EQ(GiftPictureName(123), "123.bmp");
  files.files[folder + "  7.bmp"] = "bmp";
  files.files[folder + "123.bmp"] = "bmp";
  // The pictures are stored before this call because loading decides which gifts have one.
  Load(Utf8(u8"<g id=\"1\"><i id=\"7\"/><i id=\"8\"/><i id=\"123\"/></g>"));
  auto catalog = gifts.Gifts();
  ASSERT_EQ(catalog->gifts.size(), 3u);
  EXPECT_EQ(catalog->gifts[0].pictureIndex, 0);
  EXPECT_EQ(catalog->gifts[1].pictureIndex, -1);  // missing file: no picture, later gifts unmoved
  // pictureIndex is a position in pictureFiles, not in gifts: gift 123 is third in the list but
  // owns the second picture.
  EXPECT_EQ(catalog->gifts[2].pictureIndex, 1);
  EXPECT_EQ(catalog->pictureFiles, (std::vector<std::string>{folder + "  7.bmp", folder + "123.bmp"}));
}

TEST_F(GiftInfoManagerTest, FileThatDoesNotParseLeavesTheCatalogueEmpty) {
  Load(Utf8(u8"<g><i id=\"1\"/></g>"));
  auto before = gifts.Gifts();
  files.files[path] = "<gifts><g><i id=\"2\"/>";  // cut off
  EXPECT_FALSE(gifts.LoadFromFile(files, path));
  // A failed load replaces the old catalogue with an empty one: gift 1 is gone, and gift 2,
  // readable before the break, is not kept either.
  EXPECT_TRUE(gifts.Gifts()->gifts.empty());
  EXPECT_EQ(before->gifts.size(), 1u);  // a reader's snapshot stays whole
  EXPECT_FALSE(gifts.LoadFromFile(files, "C:\\missing.xml"));
  EXPECT_FALSE(gifts.IsTopValue(2));
}

TEST_F(GiftInfoManagerTest, ReadersOnTheMainThreadSeeWholeCataloguesOnly) {
  std::string items = "<g id=\"1\">";
  for (int i = 1; i <= 200; ++i) items += "<i id=\"" + std::to_string(i) + "\" value=\"" + std::to_string(i) + "\"/>";
  // The file is stored before the thread starts, and from then on the map is only read.
  files.files[path] = "<gifts>" + items + "</g></gifts>";
  std::atomic<bool> done{false};
  std::thread loader([&] {
    for (int i = 0; i < 20; ++i) gifts.LoadFromFile(files, path);
    done = true;
  });
  while (!done) {
    auto catalog = gifts.Gifts();
    // Empty is allowed because the reader may come before the first load has finished. A count
    // between 1 and 199 would mean a catalogue became visible while being filled.
    ASSERT_TRUE(catalog->gifts.empty() || (catalog->gifts.size() == 200 && catalog->gifts.back().key == "200"))
        << catalog->gifts.size();
  }
  // Joining first makes sure the last load is complete. Each gift's value equals its id, so 200
  // alone is at the top.
  loader.join();
  EXPECT_TRUE(gifts.IsTopValue(200));
  EXPECT_FALSE(gifts.IsTopValue(199));
}

}  // namespace
}  // namespace rk
