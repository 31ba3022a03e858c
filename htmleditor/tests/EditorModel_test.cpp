/*
 * Checks the editor's document model without a window. HTML, plain text and pictures go in, and
 * come out as a send form, where emoticon pictures turn into backslash codes, or as UTF-16 text.
 * Two tests go the other way round: they make HTML from codes, by hand and through
 * ExpandEmotionCodes, and expect the model to give the same codes back. The tests build their own
 * models, so no caret, selection or text carries over.
 */
#include "htmleditor/EditorModel.h"

#include <gtest/gtest.h>

#include "shared/FormatInfo.h"
#include "shared/TextCodec.h"

namespace rk::edit {
namespace {

const std::u16string kFolder = u"C:\\Room";

std::string Form(std::string_view html) {
  EditorModel m(kFolder);
  m.SetHtml(html);
  return m.SendForm();
}

TEST(EditorModel, SendFormTable) {
  // A picture numbered n gives the code 100 + n, always three digits: 899 gives 999, while 900
  // would need four digits and gives nothing, like 0. A capital E marks the VIPEmotions folder.
  struct Case { const char* html; const char* form; } cases[] = {
      {"a &amp; b", "a &amp; b"},
      {"你好", "你好"},
      {"  \t  ", ""},
      {"<BR>", ""},
      {"a<br>b", "a b"},
      {"x  &nbsp;  y", "x y"},
      {"&lt;b&gt;", "&lt;b&gt;"},
      {"<img src=\"C:\\Room\\Emotions\\899.gif\">", "\\e999"},
      {"<img src=\"C:\\Room\\Emotions\\900.gif\">", ""},
      {"<img src=\"C:\\Room\\Emotions\\0.gif\">", ""},
      {"<img src=\"C:\\Room\\Emotions\\x.gif\">", ""},
      {"<img src=\"C:\\Room\\Emotions\\5.png\">", ""},
      {"<IMG SRC=C:\\Room\\\\VIPEmotions\\\\5.GIF>", "\\E105"},
      {"<img src=\"file:///C:/Room/Emotions/7.gif\">x", "\\e107x"},
      {"<img src=file:///C:/Room/Emotions/7.gif>", "\\e107"},  // unquoted, slashes and all
      {"<img src=C:\\Room\\Emotions\\8.gif/>", "\\e108"},
      {"<img alt=x src=C:\\Room\\Emotions\\9.gif />", "\\e109"},
      {"<img src=\"http://evil/1.gif\">", ""},
      {"<img src=\"C:\\Other\\1.gif\">", ""},
      {"<script>alert(1)</script>ok<style>p{}</style>", "ok"},
      {"<!-- note -->hi<b>bold</b>", "hibold"},
      {"&unknown; &#20320;&#x597D;", "&amp;unknown; 你好"},
      {"&#128512;", "?"},  // outside GBK
  };
  for (const auto& c : cases) EXPECT_EQ(Form(c.html), c.form) << c.html;
}

TEST(EditorModel, LengthCountsTheSendFormsBytes) {
  EditorModel m(kFolder);
  m.SetHtml("你好&lt;<img src=\"C:\\Room\\Emotions\\5.gif\">");
  EXPECT_EQ(m.SendForm(), "你好&lt;\\e105");
  // Two Chinese characters at two GBK bytes each, the four bytes of the escaped "<", and five for
  // the picture's code.
  EXPECT_EQ(m.SendFormLength(), 4u + 4u + 5u);
  EXPECT_EQ(m.Text(), u"你好<");  // pictures leave nothing in the text
  EXPECT_EQ(m.DebugHtml(), "你好&lt;<img src=\"C:\\Room\\Emotions\\5.gif\">");
}

TEST(EditorModel, EmoticonCodesRoundTrip) {
  // What the formatter makes of a send form reads back as the same form.
  for (const char* form : {"hi \\e105 there \\E123", "\\e999", "a&amp;b"}) {
    std::string html;
    for (std::size_t i = 0; form[i];) {
      if (form[i] == '\\' && (form[i + 1] == 'e' || form[i + 1] == 'E')) {
        // The three digits after the letter are 100 plus the file's number, so \e105 names 5.gif.
        int n = std::stoi(std::string(form + i + 2, 3));
        html += std::string("<img src=\"C:\\Room\\\\") + (form[i + 1] == 'E' ? "VIPEmotions" : "Emotions") + "\\" +
                std::to_string(n - 100) + ".gif\">";
        i += 5;
      } else {
        html += form[i++];
      }
    }
    EXPECT_EQ(Form(html), form) << html;
  }
}

struct NoClock : IClock {
  std::uint32_t TickCount() override { return 0; }
  LocalTime Now() override { return {}; }
};
// No file is ever found, so the expansion cannot depend on what the disk holds.
struct NoFiles : IFileSystem {
  bool FileExists(const std::string&) override { return false; }
  bool ReadFile(const std::string&, std::string&) override { return false; }
  bool WriteFile(const std::string&, std::string_view) override { return false; }
};

TEST(EditorModel, TheFormattersPicturesReadBackAsTheSameSendForm) {
  NoClock clock;
  NoFiles files;
  FormatContext ctx("C:\\Room\\", clock, files);
  for (const char* form : {"hi \\e105 there \\E123", "\\e101\\e999", "你好\\E112 &amp; &lt;b&gt;", "x \\e150 y"}) {
    const std::string html = ExpandEmotionCodes(ctx, form);
    // An unexpanded form might also read back as itself, so the markup has to differ first.
    ASSERT_NE(html, form);
    EXPECT_EQ(Form(html), form) << html;
  }
}

TEST(EditorModel, EditingCaretSelectionAndPaste) {
  EditorModel m(kFolder);
  m.SetText(u"ab\r\ncd");
  // The line break is stored as one unit, though Text gives it back as two characters.
  EXPECT_EQ(m.Size(), 5u);
  EXPECT_EQ(m.Text(), u"ab\r\ncd");
  m.SetCaret(1);
  // Passing true keeps the other end of the selection at 1, so units 1 to 3 are selected.
  m.SetCaret(4, true);
  EXPECT_EQ(m.SelectedText(), u"b\r\nc");
  m.InsertText(u"X");
  EXPECT_EQ(m.Text(), u"aXd");
  EXPECT_EQ(m.Caret(), 2u);
  m.DeleteBackward();
  m.DeleteForward();
  EXPECT_EQ(m.Text(), u"a");
  EXPECT_TRUE(m.InsertPicture(u"Emotions\\5.gif"));
  EXPECT_FALSE(m.InsertPicture(u"\\\\server\\1.gif"));
  EXPECT_EQ(m.SendForm(), "a\\e105");
  std::u16string big(3000, u'字');
  m.PastePlain(big);
  EXPECT_EQ(m.Size(), 2u + EditorModel::kPasteUnits);
  m.Clear();
  std::u16string pairs;
  for (int i = 0; i < 1025; ++i) pairs += u"\U0001F600";  // 2050 units
  m.PastePlain(pairs);
  // The 2050 UTF-16 units are cut to 2048, which is 1024 whole pairs, and the model counts a pair
  // as one unit.
  EXPECT_EQ(m.Size(), 1024u);  // never half a pair
  m.Clear();
  m.PastePlain(u"\rx");
  EXPECT_TRUE(m.IsEmpty());
  // The literal is split because "\x7Fb" would be read as a single hex escape.
  m.SetText(u"a\x01\x7F" u"b");
  EXPECT_EQ(m.Text(), u"ab");  // control characters insert nothing
  m.SelectAll();
  EXPECT_TRUE(m.CanCopy());
  m.DeleteBackward();
  EXPECT_FALSE(m.CanSelectAll());
}

TEST(EditorModel, NoFolderAdmitsNoPicture) {
  EditorModel m;
  m.SetHtml("<img src=\"C:\\Room\\Emotions\\5.gif\">x");
  EXPECT_EQ(m.SendForm(), "x");
}

}  // namespace
}  // namespace rk::edit
