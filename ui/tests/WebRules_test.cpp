// Link resolution, the picture host rule, form encoding and page charsets of the web pane.
#include <gtest/gtest.h>

#include "ui/FormEncoding.h"
#include "ui/WebAddress.h"

namespace rk::ui {
namespace {

// Relative links start from the directory "/a/b/", since the page name after the last slash is
// dropped before merging.
TEST(WebAddress, ResolvesLinksAgainstThePage) {
  const char* base = "http://127.0.0.1:8080/a/b/page.html?x=1#top";
  // "../../../../root.html" climbs further than the path is deep; the surplus steps stop at the
  // root. "?q=3" and "#frag" keep page.html, and only the latter keeps its query too.
  struct Case { const char* href; const char* want; } cases[] = {
      {"next.html", "http://127.0.0.1:8080/a/b/next.html"},
      {"./next.html", "http://127.0.0.1:8080/a/b/next.html"},
      {"../up.html", "http://127.0.0.1:8080/a/up.html"},
      {"../../../../root.html", "http://127.0.0.1:8080/root.html"},
      {"/abs/p?q=2", "http://127.0.0.1:8080/abs/p?q=2"},
      {"?q=3", "http://127.0.0.1:8080/a/b/page.html?q=3"},
      {"#frag", "http://127.0.0.1:8080/a/b/page.html?x=1#frag"},
      {"", "http://127.0.0.1:8080/a/b/page.html?x=1"},
      {"//other.host/x", "http://other.host/x"},
      {"  sub/  ", "http://127.0.0.1:8080/a/b/sub/"},
      {"..", "http://127.0.0.1:8080/a/"},
      {"room:1234", "room:1234"},  // other schemes stay as written
      {"https://Example.COM/Q", "https://Example.COM/Q"},
      {"javascript:void(0)", "javascript:void(0)"},
      {"中文.html", "http://127.0.0.1:8080/a/b/中文.html"},
  };
  for (const auto& c : cases) EXPECT_EQ(ResolveLink(base, c.href), c.want) << c.href;
  // The base parses, but a relative link needs an http(s) base. The empty base below fails in the
  // parser already.
  EXPECT_EQ(ResolveLink("room:1", "x.html"), "");
  EXPECT_EQ(ResolveLink("", "x.html"), "");
  // A base without a path is given "/", so the link has a directory to join.
  EXPECT_EQ(ResolveLink("http://h", "x"), "http://h/x");
}

TEST(WebAddress, ParsesAndRefusesBadOnes) {
  WebAddress a;
  // Each part shows one rule: scheme and host are lowered, the user part before '@' stays out of
  // the host, and query and fragment keep their leading mark.
  ASSERT_TRUE(ParseWebAddress("HTTP://User@Host.Example:81/p?q#f", a));
  EXPECT_EQ(a.scheme, "http");
  EXPECT_EQ(a.host, "host.example");
  EXPECT_EQ(a.port, 81);
  EXPECT_EQ(a.path, "/p");
  EXPECT_EQ(a.query, "?q");
  EXPECT_EQ(a.fragment, "#f");
  // The refusals have different causes: no scheme, an empty host, ports outside 1 to 65535, a
  // non-digit in the port, an unclosed bracket, a scheme that starts with a digit, and a port of
  // more than five digits.
  for (const char* bad : {"", "no scheme", "http://", "http://h:0/", "http://h:65536/", "http://h:8x/",
                          "http://[::1/", "1http://h/", "http://h:123456/"})
    EXPECT_FALSE(IsHttpAddress(bad)) << bad;
  // The colons inside the brackets must not be taken for the start of the port.
  EXPECT_TRUE(IsHttpAddress("https://[::1]:8443/x"));
  // This one parses well; it is refused for its scheme alone.
  EXPECT_FALSE(IsHttpAddress("room:5"));
}

TEST(WebAddress, PicturesOnlyFromThePagesOwnHost) {
  const char* page = "http://127.0.0.1:8080/hall/index.html";
  EXPECT_TRUE(SameOrigin(page, "http://127.0.0.1:8080/pics/a.gif"));
  // The missing port becomes 80 and the host is compared in lower case, so both sides name the
  // same origin.
  EXPECT_TRUE(SameOrigin("http://h/", "http://H:80/a.gif"));
  EXPECT_FALSE(SameOrigin(page, "http://127.0.0.1:8081/a.gif"));
  EXPECT_FALSE(SameOrigin(page, "https://127.0.0.1:8080/a.gif"));
  EXPECT_FALSE(SameOrigin(page, "http://evil.example/a.gif"));
  EXPECT_FALSE(SameOrigin(page, "file:///C:/a.gif"));
  // Two file addresses agree in scheme, host and port, yet the page must be http(s).
  EXPECT_FALSE(SameOrigin("file:///C:/x.html", "file:///C:/a.gif"));
}

TEST(FormEncoding, EncodesInThePageCharset) {
  // A space becomes '+', the GBK character is escaped as its two bytes D6 D0, and '*', '-', '.'
  // and '_' pass unchanged while '~' does not.
  EXPECT_EQ(FormUrlEncode("a b&c=d/中*-._~"), "a+b%26c%3Dd%2F%D6%D0*-._%7E");
  // The '+' in the second value has to come out as %2B, because a bare '+' stands for a space in a
  // form. An empty value still keeps its name and '='.
  std::vector<std::pair<std::string, std::string>> fields = {{"user", "张三"}, {"pass", "a+b"}, {"empty", ""}};
  EXPECT_EQ(EncodeFormFields(fields, PageCharset::Gbk), "user=%D5%C5%C8%FD&pass=a%2Bb&empty=");
  EXPECT_EQ(EncodeFormFields(fields, PageCharset::Utf8), "user=%E5%BC%A0%E4%B8%89&pass=a%2Bb&empty=");
  EXPECT_EQ(EncodeFormFields({}, PageCharset::Gbk), "");
}

TEST(FormEncoding, BuildsGetAndPost) {
  FormRequest get = BuildFormRequest("http://h/reg.asp?old=1#x", "GET", "a=1");
  EXPECT_FALSE(get.post);
  // GET puts the fields in place of the old query, whereas POST below keeps the query and sends
  // the fields as the body. Both drop the fragment.
  EXPECT_EQ(get.url, "http://h/reg.asp?a=1");
  FormRequest post = BuildFormRequest("http://h/reg.asp?keep=1#x", "Post", "a=1");
  EXPECT_TRUE(post.post);
  EXPECT_EQ(post.url, "http://h/reg.asp?keep=1");
  EXPECT_EQ(post.body, "a=1");
  // A method other than POST falls back to GET.
  EXPECT_FALSE(BuildFormRequest("http://h/", "put", "").post);
}

TEST(FormEncoding, ChoosesTheCharset) {
  // The parameter name is matched in any letter case, and the value comes back lowered and without
  // its quotes.
  EXPECT_EQ(CharsetOfContentType("text/html; Charset=\"UTF-8\""), "utf-8");
  EXPECT_EQ(CharsetOfContentType("text/html"), "");
  EXPECT_EQ(DeclaredCharset("<html><head><meta http-equiv=Content-Type content=\"text/html; charset=gb2312\">"),
            "gb2312");
  EXPECT_EQ(DeclaredCharset("<meta charset='utf-8'>"), "utf-8");
  // Text that merely looks like a declaration does not count outside a meta tag.
  EXPECT_EQ(DeclaredCharset("<p>charset=utf-8</p>"), "");
  EXPECT_EQ(ChooseCharset("utf-8", "<meta charset=gbk>"), PageCharset::Utf8);
  EXPECT_EQ(ChooseCharset("", "<meta charset=utf-8>"), PageCharset::Utf8);
  // A header charset that is not recognised gives way to the page's own declaration; a recognised
  // one, as in the next check, wins over it. With neither, GBK is used.
  EXPECT_EQ(ChooseCharset("bogus", "<meta charset=utf8>"), PageCharset::Utf8);
  EXPECT_EQ(ChooseCharset("gbk", "<meta charset=utf-8>"), PageCharset::Gbk);
  EXPECT_EQ(ChooseCharset("", "plain"), PageCharset::Gbk);
}

}  // namespace
}  // namespace rk::ui

#include "ui/WebPictures.h"

namespace rk::ui {
namespace {

// Tag and attribute names match in any letter case. The second a.gif is a duplicate, two tags have
// no usable src, and the one inside the script is text and not a tag.
TEST(WebPictures, ListsImageSourcesOnceInOrder) {
  auto s = PictureSources(u"<p><IMG SRC='a.gif'><img src=\"/b.png?x=1&amp;y=2\"><img src=a.gif><img>"
                          u"<img src=''><script>'<img src=no.gif>'</script><img alt=x src=\"图.gif\">", 10);
  EXPECT_EQ(s, (std::vector<std::string>{"a.gif", "/b.png?x=1&y=2", "图.gif"}));
  EXPECT_EQ(PictureSources(u"<img src=1><img src=2><img src=3>", 2), (std::vector<std::string>{"1", "2"}));
  // The page ends inside the tag, so no source comes of it.
  EXPECT_TRUE(PictureSources(u"<img src=", 5).empty());
}

}  // namespace
}  // namespace rk::ui
