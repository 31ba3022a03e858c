/*
 * Drives the model of a video frame without a window: a recording control logs the calls the model
 * sends, fake files answer its file questions, and the fixture's callbacks turn its events into
 * text. A test opens a stream, clicks or feeds data, then compares the logs and the visible state.
 * Opening returns a number that later ties a first picture to its stream, and closing brings back
 * an idle state in which most input is ignored. The badge path, the folder name check and the
 * spectrum arithmetic are also tested on their own.
 */
#include <gtest/gtest.h>

#include "client/AVShowFrame.h"
#include "client/SpectrumPanel.h"
#include "client/tests/AvFakes.h"

namespace rk {
namespace {

using testing::FakeFrameFiles;
using testing::RecordingControl;

// Ends in a backslash because the expected paths append "Dat" or "Users" directly.
const std::string kApp = "C:\\Room\\";

// With role 60, a VIP of 1000 or 2010 names the file, while 999 and 40000 fall back to the role.
// Roles 49, 100 and 200 keep their own badge even with a VIP in the band.
TEST(LevelBadgePath, RightsFirstThenVipBandsThenRights) {
  struct Case {
    std::uint16_t role, vip;
    const char* file;
  };
  // Only the first element names Case; that fixes the list's type, and the bare braces after it
  // convert to it.
  for (const Case& c : {Case{60, 2010, "2010"}, {100, 2010, "100"}, {60, 0, "60"}, {306, 0, "306"},
                        {60, 40000, "60"}, {49, 1050, "49"}, {200, 2099, "200"}, {60, 1000, "1000"}, {60, 999, "60"}})
    EXPECT_EQ(LevelBadgePath(kApp, c.role, c.vip), kApp + "Dat\\" + c.file + ".gif") << c.role << "/" << c.vip;
}

// The name becomes one level of a path, so separators, wildcards, dot names, a trailing dot or
// space, control characters and device names in either case, even with an extension, are refused.
// Half of a two-byte character is refused too, though the whole one passes.
TEST(IsPlainFolderName, OnlyOneWholeFolderName) {
  for (const char* ok : {"10086", "张三", "a.b", "user_1", "\xD5\x5C"})  // a trail byte 0x5C is no backslash
    EXPECT_TRUE(IsPlainFolderName(ok)) << ok;
  for (const char* bad : {"", ".", "..", "..\\x", "a\\b", "a/b", "c:", "a*", "a?", "\"", "<", ">", "|", "a.", "a ",
                          "CON", "con.txt", "LPT1", "a\tb", "\xD5"})
    EXPECT_FALSE(IsPlainFolderName(bad)) << bad;
}

// The control and files are declared before the frame because it is constructed with them and must
// be destroyed first.
struct Frame : ::testing::Test {
  RecordingControl control;
  FakeFrameFiles files;
  TframeAVShowModel frame{control, files, kApp, "10086"};
  std::vector<std::string> events;
  void SetUp() override {
    frame.OnCaptureVideo = [&](const std::string& p) { events.push_back("capture " + p); };
    frame.OnCloseVideo = [&](std::int32_t id) { events.push_back("close " + std::to_string(id)); };
    auto sel = [&](const char* name) {
      // Capturing name by value copies a pointer to a string literal, which outlives the callback.
      return [this, name](std::int32_t id, const std::string& nick) {
        events.push_back(std::string(name) + " " + std::to_string(id) + " " + nick);
      };
    };
    frame.OnSelectUserToChat = sel("chat");
    frame.OnSelectUserToGift = sel("gift");
    frame.OnFindUserInUserList = sel("find");
    frame.OnCancelMic = sel("cancel");
  }
  // Returns the number of this opening, which FirstPicture must be given back. The flag self goes
  // in twice, as the first argument and as the closing 1 or 0 that reaches OpenStream.
  std::uint32_t Open(bool self, std::int16_t kind = 1) {
    return frame.OpenVideo(self, 501, "小明", 60, 2010, std::uint16_t(kind), u"127.0.0.1", 6001, 100, self ? 1 : 0);
  }
};

TEST_F(Frame, OwnAndOthersStreamsOpenInOrderWithTheirAudio) {
  files.files.insert(kApp + "Dat\\2010.gif");
  Open(true);
  // Both parameters go out before the stream opens and the audio state after it. The own stream
  // starts silent.
  EXPECT_EQ(control.calls, (std::vector<std::string>{"SetParamA 2500", "SetParamB 2500", "OpenStream 127.0.0.1 6001 100 1",
                                                     "EnableAudio 0"}));
  // A switch that is down means off, for audio and video alike.
  EXPECT_TRUE(frame.AudioSwitchDown());
  EXPECT_FALSE(frame.AudioOn());
  EXPECT_TRUE(frame.VideoOn());
  EXPECT_FALSE(frame.VideoSwitchDown());
  EXPECT_TRUE(frame.WaitVisible());
  EXPECT_FALSE(frame.BackVisible());
  EXPECT_TRUE(frame.GiftsEnabled());
  EXPECT_TRUE(frame.TimerEnabled());
  EXPECT_EQ(frame.Badge(), kApp + "Dat\\2010.gif");
  control.calls.clear();
  // Switching the own sound on hides the strip.
  ASSERT_TRUE(frame.FftOut(std::array<std::int16_t, 2>{3, 4}.data(), 2));
  EXPECT_TRUE(frame.AudioSwitchClicked());
  EXPECT_EQ(control.calls, (std::vector<std::string>{"EnableAudio 1"}));
  EXPECT_FALSE(frame.AudioSwitchDown());
  EXPECT_FALSE(frame.SpectrumVisible());
  control.calls.clear();
  Open(false);
  EXPECT_EQ(control.calls.back(), "EnableAudio 1");
  // Index 2 follows the two SetParam calls; the final 0 marks another user's stream.
  EXPECT_EQ(control.calls[2], "OpenStream 127.0.0.1 6001 100 0");
  EXPECT_FALSE(frame.AudioSwitchDown());
}

// The second Open comes without a CloseVideo, so the reset has to happen in opening itself.
TEST_F(Frame, TheVideoSwitchIsPutUpByEveryOpen) {
  Open(false);
  EXPECT_TRUE(frame.VideoSwitchClicked());
  EXPECT_TRUE(frame.VideoSwitchDown());
  EXPECT_TRUE(frame.BackVisible());
  EXPECT_EQ(control.calls.back(), "EnableVideo 0");
  Open(false);
  EXPECT_FALSE(frame.VideoSwitchDown()) << "the new stream has video on";
  EXPECT_TRUE(frame.VideoOn());
}

TEST_F(Frame, CloseReturnsToIdleAndSwitchesAndMenuAreInert) {
  Open(false);
  frame.CloseVideo();
  EXPECT_EQ(control.calls.back(), "CloseStream");
  EXPECT_EQ(frame.UserId(), 0);
  EXPECT_EQ(frame.MicKind(), -1);
  EXPECT_TRUE(frame.BackVisible());
  EXPECT_FALSE(frame.WaitVisible());
  EXPECT_FALSE(frame.GiftsEnabled());
  EXPECT_EQ(frame.Badge(), "");
  EXPECT_EQ(frame.NickName(), "");
  // Emptied after the close, so that anything logged from here on would come from an inert switch
  // or menu.
  control.calls.clear();
  EXPECT_FALSE(frame.VideoSwitchClicked());
  EXPECT_FALSE(frame.AudioSwitchClicked());
  EXPECT_FALSE(frame.MenuAllowed());
  frame.MenuChosen(TframeAVShowModel::MenuItem::SelectToChat);
  EXPECT_TRUE(control.calls.empty());
  EXPECT_TRUE(events.empty());
  frame.CloseVideo();  // safe when idle
}

// A second Open makes the first number stale: a late picture from the old stream must not take
// away the waiting picture of the new one.
TEST_F(Frame, AStaleFirstPictureOrSpectrumOnAnIdleFrameDoesNothing) {
  const std::uint32_t first = Open(false);
  const std::uint32_t second = Open(false);
  EXPECT_FALSE(frame.FirstPicture(first, 186, 20));
  EXPECT_TRUE(frame.WaitVisible());
  EXPECT_TRUE(frame.FirstPicture(second, 186, 20));
  EXPECT_FALSE(frame.WaitVisible());
  EXPECT_TRUE(frame.SpectrumInControl());
  // 164 is 2 less than 186 - 20.
  EXPECT_EQ(frame.SpectrumTop(), 164);
  frame.CloseVideo();
  EXPECT_FALSE(frame.FirstPicture(second, 186, 20));
  EXPECT_TRUE(frame.BackVisible()) << "the idle background stays";
  const std::int16_t data[4] = {0, 9, 0, 0};
  EXPECT_FALSE(frame.FftOut(data, 4));
  Open(false);
  const std::int16_t zeros[16] = {};
  // Silence on an open frame does not bring up the strip; one level above zero does.
  EXPECT_FALSE(frame.FftOut(zeros, 16));
  EXPECT_FALSE(frame.SpectrumVisible());
  EXPECT_TRUE(frame.FftOut(data, 4));
  EXPECT_TRUE(frame.SpectrumVisible());
  EXPECT_EQ(frame.Spectrum().Levels()[0], 9);
}

TEST_F(Frame, CapturesCreateEveryLevelAndSkipExistingNumbers) {
  Open(false);
  const std::string folder = kApp + "Users\\10086\\capture";
  // A file name is the user ID followed by the count in at least three digits: 501 and 001 give
  // 501001. Counts already on disk are passed over, so the first capture is 003.
  files.files = {folder + "\\501001.bmp", folder + "\\501002.bmp"};
  EXPECT_EQ(frame.CaptureClicked(), folder + "\\501003.bmp");
  // Parents come before children, one entry for each level.
  EXPECT_EQ(files.created, (std::vector<std::string>{kApp + "Users", kApp + "Users\\10086", folder}));
  files.files.insert(folder + "\\501003.bmp");
  EXPECT_EQ(frame.CaptureClicked(), folder + "\\501004.bmp");
  EXPECT_EQ(events, (std::vector<std::string>{"capture " + folder + "\\501003.bmp", "capture " + folder + "\\501004.bmp"}));
  EXPECT_EQ(control.calls.back(), "CaptureFrame " + folder + "\\501004.bmp");
  // Only a result of 1 counts as a capture; 0 and 2 both give no path and no event.
  control.captureResult = 0;
  EXPECT_EQ(frame.CaptureClicked(), std::nullopt);
  EXPECT_EQ(events.size(), 2u) << "no event for a failed capture";
  control.captureResult = 2;
  EXPECT_EQ(frame.CaptureClicked(), std::nullopt);
  EXPECT_EQ(events.size(), 2u);
  // Counts past 999 keep all their digits.
  for (int i = 7; i <= 999; ++i) frame.CaptureClicked();
  // Failed captures use up their numbers: the two above took 005 and 006 and the loop took 007 to
  // 999, so this one is 1000.
  control.captureResult = 1;
  EXPECT_EQ(frame.CaptureClicked(), folder + "\\5011000.bmp");
}

// The login name is a folder under Users, so one that climbs out is refused before a folder is
// made or the control is called.
TEST(FrameCapture, NoCaptureWithoutAPlainLoginNameOrAFolder) {
  RecordingControl control;
  FakeFrameFiles files;
  TframeAVShowModel bad(control, files, kApp, "..\\..\\Windows");
  EXPECT_EQ(bad.CaptureClicked(), std::nullopt);
  EXPECT_TRUE(files.created.empty());
  EXPECT_TRUE(control.calls.empty());
  TframeAVShowModel idle(control, files, kApp, "u");
  files.refuseCreate = true;
  EXPECT_EQ(idle.CaptureClicked(), std::nullopt);
  // The refused folder used up no number: the next capture is user 0 with count 001, hence "0001".
  files.refuseCreate = false;
  EXPECT_EQ(idle.CaptureClicked(), kApp + "Users\\u\\capture\\0001.bmp") << "an idle frame captures as user 0";
}

// Kind 1 offers the cancel item and stays in place; kind 3 hides that item, ignores it if chosen
// anyway, and can be dragged.
TEST_F(Frame, MenuClickHoverAndDrag) {
  Open(false, 1);
  EXPECT_TRUE(frame.MenuItemVisible(TframeAVShowModel::MenuItem::CancelMic));
  frame.MenuChosen(TframeAVShowModel::MenuItem::CancelMic);
  frame.MenuChosen(TframeAVShowModel::MenuItem::FindUser);
  // One click on the picture raises chat, gift and find, in that order.
  frame.PictureClicked();
  EXPECT_EQ(events, (std::vector<std::string>{"cancel 501 小明", "find 501 小明", "chat 501 小明", "gift 501 小明",
                                              "find 501 小明"}));
  EXPECT_EQ(frame.ControlMouseDown(), std::nullopt) << "public frames do not move";
  Open(false, 3);
  EXPECT_FALSE(frame.MenuItemVisible(TframeAVShowModel::MenuItem::CancelMic));
  events.clear();
  frame.MenuChosen(TframeAVShowModel::MenuItem::CancelMic);
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(frame.ControlMouseDown(), kDragCommand);
  // With a width of 242 the drag area is x from 1 to 241 and y below 20. A press outside it gives
  // 0, while a false first argument gives no answer at all.
  EXPECT_EQ(frame.FloatingMouseDown(true, 5, 10, 242), kDragCommand);
  EXPECT_EQ(frame.FloatingMouseDown(true, 0, 10, 242), 0u);
  EXPECT_EQ(frame.FloatingMouseDown(true, 5, 20, 242), 0u);
  EXPECT_EQ(frame.FloatingMouseDown(true, 242, 10, 242), 0u);
  EXPECT_EQ(frame.FloatingMouseDown(false, 5, 10, 242), std::nullopt);
  // The edges themselves count as outside: x must lie within 101-341 and y within 101-305.
  const ScreenRect r{100, 100, 342, 306};
  frame.HoverTick(r, 200, 200);
  EXPECT_TRUE(frame.ToolBarVisible());
  for (auto [x, y] : {std::pair{100, 200}, {342, 200}, {200, 100}, {200, 306}}) {
    frame.HoverTick(r, x, y);
    EXPECT_FALSE(frame.ToolBarVisible()) << "the border line hides the bar: " << x << "," << y;
  }
  frame.HoverTick(r, 101, 305);
  EXPECT_TRUE(frame.ToolBarVisible());
  frame.CloseVideo();
  frame.HoverTick(r, 200, 200);
  EXPECT_FALSE(frame.ToolBarVisible());
}

// The event goes out first. If the frame is still open afterwards it closes itself and returns
// true; if the handler closed it, the answer is false.
TEST_F(Frame, TheCloseButtonClosesAFrameItsOwnerLeftOpen) {
  Open(false, 2);
  EXPECT_TRUE(frame.CloseButtonClicked());
  EXPECT_EQ(events, (std::vector<std::string>{"close 501"}));
  EXPECT_FALSE(frame.IsOpen());
  Open(false, 2);
  frame.OnCloseVideo = [&](std::int32_t) { frame.CloseVideo(); };
  EXPECT_FALSE(frame.CloseButtonClicked()) << "the owner closed it";
}

TEST_F(Frame, ControlFailuresReachTheCaller) {
  control.failing = "OpenStream";
  EXPECT_THROW(Open(false), AvError);
  control.failing = "CaptureFrame";
  try {
    frame.CaptureClicked();
    // Reached only when nothing was thrown, so a swallowed failure fails the test.
    FAIL();
  } catch (const AvError& e) {
    EXPECT_EQ(e.Code(), 0x80004005u);
    EXPECT_NE(std::string(e.what()).find("CaptureFrame"), std::string::npos);
  }
}

// A level is the root of the sum of squares of a pair, cut to a whole number: 3 and 4 give 5, and
// 1 and 1 give 1. Two values of -32768 sum to 2^31, which turns negative in 32 bits and is shown
// as 0.
TEST(SpectrumLevels, PairsSumsAndBars) {
  TSpectrumLevels s;
  const std::int16_t a[4] = {3, 4, -32768, -32768};
  s.SetSpectrum(a, 4);
  EXPECT_EQ(s.Levels()[0], 5);
  EXPECT_EQ(s.Levels()[1], 0) << "the sum overflows to a negative value";
  EXPECT_EQ(SpectrumLevel(-32768, 0), 32768);
  EXPECT_EQ(SpectrumLevel(32767, 32767), 46339);
  EXPECT_EQ(SpectrumLevel(-1, -1), 1);
  // Twenty pairs with levels 1 to 20; the first eight must come through unchanged.
  std::int16_t twenty[40];
  for (int j = 0; j < 20; ++j) {
    twenty[2 * j] = std::int16_t(j + 1);
    twenty[2 * j + 1] = 0;
  }
  s.SetSpectrum(twenty, 40);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(s.Levels()[std::size_t(i)], i + 1);
  const std::int16_t one[3] = {0, 7, 99};  // an odd count: one pair, the rest kept
  s.SetSpectrum(one, 3);
  EXPECT_EQ(s.Levels()[0], 7);
  EXPECT_EQ(s.Levels()[1], 2);
  const std::int16_t full[2] = {510, 0};
  s.SetSpectrum(full, 2);
  const BarRect bar = s.Bar(0, 8, 20, 20);
  EXPECT_EQ(bar.top, 0) << "510 gives the full height, not more";
  EXPECT_EQ(bar.sourceTop, 0);
  EXPECT_EQ(bar.left, 1);
  EXPECT_EQ(bar.right, 9);
  const BarRect b1 = s.Bar(1, 8, 20, 20);  // level 2: 20 * 2 / 255 = 0 rows
  EXPECT_EQ(b1.top, 20);
  // Rows are 20 * 128 / 255 = 10, so in a strip 30 high the bar starts at 20 and takes its picture
  // from row 10 down.
  const std::int16_t half[2] = {128, 0};
  s.SetSpectrum(half, 2);
  EXPECT_EQ(s.Bar(0, 8, 20, 30).top, 30 - 10);
  EXPECT_EQ(s.Bar(0, 8, 20, 30).sourceTop, 10);
  EXPECT_EQ(s.Bar(8, 8, 20, 30).bottom, 0);
}

}  // namespace
}  // namespace rk
