// The spectrum strip and the room's mic and volume bar under Wine: the strip's bars from the skin's
// bar picture over its parent's background, read back from the screen; the bar's sliders start at
// the mixer's volumes and write only the user's changes, the mutes, the mic menu's requests and the
// mic button's look; the audio menu's marks.
#include "shared/win/WinUtils.h"  // winsock2.h before windows.h

#include <gtest/gtest.h>
#include <commctrl.h>

#include <vector>

#include "client/win/ControlFrame.h"
#include "client/win/SkinElement.h"
#include "client/win/SpectrumPanel.h"
#include "tests/support/FakeMixer.h"
#include "ui/win/Application.h"
#include "ui/win/Form.h"
#include "ui/win/Snapshot.h"

namespace rk {
namespace {

using test::FakeControl;
using test::FakeDestination;
using test::FakeLine;
using test::FakeMixer;

constexpr COLORREF kBack = RGB(10, 20, 30);

void Pump(ui::Application& app) {
  const DWORD start = GetTickCount();
  while (GetTickCount() - start < 100) {
    app.ProcessMessages();
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
  }
}

COLORREF PixelOf(HWND window, int x, int y) {
  HDC dc = GetDC(window);
  const COLORREF c = GetPixel(dc, x, y);
  ReleaseDC(window, dc);
  return c;
}

// The colour family of a pixel of the bar picture (or the background).
char Kind(COLORREF c) {
  const int r = GetRValue(c), g = GetGValue(c), b = GetBValue(c);
  if (r == GetRValue(kBack) && g == GetGValue(kBack) && b == GetBValue(kBack)) return 'b';
  if (r > 180 && g < 110) return 'r';
  if (r > 180 && g > 160) return 'y';
  if (g > 160 && r < 90) return 'g';
  return '?';
}

TEST(SpectrumPanelWindow, BarsAreTheSkinPictureOverTheParentsBackground) {
  ui::Application app;
  ui::Form form;
  form.SetClientSize(200, 100);
  auto* host = new ui::Panel(&form);
  host->SetBounds(10, 10, 120, 60);
  host->SetColor(kBack);
  auto* panel = new TSpectrumPanel(host);
  panel->SetBounds(5, 10, 70, 40);
  ASSERT_TRUE(panel->hasBarPicture());
  EXPECT_EQ(panel->Spacing(), 1);
  panel->SetSpacing(5);
  EXPECT_EQ(panel->Spacing(), 1);  // its setter changes nothing
  form.Show();
  Pump(app);

  // Twenty pairs: the first eight set the bars. Bar 0 full (255), bar 1 of 510 no higher, bar 2
  // about half (127: 9 of 20 rows), bar 3 (3, 4) is 5 (no row), bar 4 overflows to nothing.
  std::vector<std::int16_t> data(40, 0);
  const std::int16_t pairs[][2] = {{255, 0}, {510, 0}, {0, 127}, {3, 4}, {-32768, -32768}, {0, 0}, {0, 0}, {0, 0}};
  for (int i = 0; i < 8; ++i) {
    data[std::size_t(2 * i)] = pairs[i][0];
    data[std::size_t(2 * i + 1)] = pairs[i][1];
  }
  for (int i = 8; i < 20; ++i) data[std::size_t(2 * i)] = 1000;  // dropped
  panel->SetSpectrum(data.data(), std::uint16_t(data.size()));
  const auto& levels = panel->levels().Levels();
  EXPECT_EQ(levels[0], 255);
  EXPECT_EQ(levels[1], 510);
  EXPECT_EQ(levels[2], 127);
  EXPECT_EQ(levels[3], 5);
  EXPECT_EQ(levels[4], 0);
  EXPECT_EQ(levels[7], 0);

  HWND w = panel->hwnd();
  auto column = [&](int bar) {
    std::string kinds;
    for (int y = 18; y < 40; ++y) kinds += Kind(PixelOf(w, bar * 8 + 1 + 3, y));
    return kinds;
  };
  // Rows 18..39 of the 40-high panel: the bar picture fills the bottom 20 rows, red at its top.
  EXPECT_EQ(column(0), "bbrrrrrrryyyyyyggggggg");
  EXPECT_EQ(column(1), column(0));  // 510 draws the full height, not more
  EXPECT_EQ(column(2).substr(0, 13), std::string(13, 'b'));
  EXPECT_EQ(column(2).substr(13), "yyggggggg");
  EXPECT_EQ(column(3), std::string(22, 'b'));
  EXPECT_EQ(column(4), std::string(22, 'b'));
  EXPECT_TRUE(ui::SnapshotWindow(form, "spectrum_panel"));

  // A shorter block keeps the later levels; a repaint draws the same.
  const std::int16_t one[] = {0, 0};
  panel->SetSpectrum(one, 2);
  EXPECT_EQ(panel->levels().Levels()[0], 0);
  EXPECT_EQ(panel->levels().Levels()[1], 510);
  InvalidateRect(w, nullptr, FALSE);
  UpdateWindow(w);
  EXPECT_EQ(column(0), std::string(22, 'b'));
  EXPECT_EQ(column(1), "bbrrrrrrryyyyyyggggggg");
}

// A window of another library that draws only through WM_PRINTCLIENT (as the AV control does):
// left of x = 30 blue, right of it red.
LRESULT CALLBACK PrintOnly(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_PRINTCLIENT) {
    HDC dc = reinterpret_cast<HDC>(wp);
    RECT rc;
    GetClientRect(w, &rc);
    RECT left = {0, 0, 30, rc.bottom}, right = {30, 0, rc.right, rc.bottom};
    HBRUSH blue = CreateSolidBrush(RGB(0, 0, 200)), red = CreateSolidBrush(RGB(200, 0, 0));
    FillRect(dc, &left, blue);
    FillRect(dc, &right, red);
    DeleteObject(blue);
    DeleteObject(red);
    return 0;
  }
  if (msg == WM_ERASEBKGND) return 1;
  return DefWindowProcW(w, msg, wp, lp);
}

TEST(SpectrumPanelWindow, OverAForeignWindowTheStripShowsWhatItPrints) {
  ui::Application app;
  ui::Form form;
  form.SetClientSize(200, 100);
  WNDCLASSW wc = {};
  wc.lpfnWndProc = PrintOnly;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = L"RkPrintOnlyTest";
  RegisterClassW(&wc);
  HWND foreign = CreateWindowExW(0, L"RkPrintOnlyTest", L"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 10, 10, 120,
                                 60, form.hwnd(), nullptr, wc.hInstance, nullptr);
  ASSERT_NE(foreign, nullptr);
  auto* panel = new TSpectrumPanel(&form);
  SetParent(panel->hwnd(), foreign);
  panel->SetBounds(20, 10, 70, 20);
  panel->FreshBackground = true;
  form.Show();
  Pump(app);
  const std::int16_t data[] = {0, 0, 255, 0};  // bar 1 full, the rest empty
  panel->SetSpectrum(data, 4);
  // Panel x 3 lies over the foreign window's x 23 (blue), x 30 over its 50 (red); bar 1 is drawn.
  EXPECT_EQ(PixelOf(panel->hwnd(), 3, 5), RGB(0, 0, 200));
  EXPECT_EQ(PixelOf(panel->hwnd(), 30, 5), RGB(200, 0, 0));
  EXPECT_EQ(Kind(PixelOf(panel->hwnd(), 12, 19)), 'g');
  EXPECT_EQ(Kind(PixelOf(panel->hwnd(), 12, 0)), 'r');
  SetParent(panel->hwnd(), form.hwnd());  // back before the foreign window goes
  DestroyWindow(foreign);
}

// A card with speakers (master, microphone playback) and a recording destination (microphone,
// line in) with source mutes.
struct Card {
  FakeMixer api;
  FakeControl *master, *masterMute, *micOut, *micOutMute, *micIn, *micInMute, *lineMute, *boost;
  Card() {
    auto& dev = api.AddDevice(u"Card");
    FakeDestination& spk = api.AddDestination(dev, mixer::kDstSpeakers, u"扬声器");
    master = &api.AddControl(dev, spk.line, mixer::kVolume, 40000);
    masterMute = &api.AddControl(dev, spk.line, mixer::kMute, 0);
    FakeLine& mo = api.AddSource(dev, spk, mixer::kSrcMicrophone, u"麦克风");
    micOut = &api.AddControl(dev, mo, mixer::kVolume, 20000);
    micOutMute = &api.AddControl(dev, mo, mixer::kMute, 0);
    boost = &api.AddControl(dev, mo, mixer::kOnOff, 1, mixer::kFlagUniform);
    FakeDestination& rec = api.AddDestination(dev, mixer::kDstWaveIn, u"录音");
    api.AddControl(dev, rec.line, mixer::kVolume, 11111);
    FakeLine& mi = api.AddSource(dev, rec, mixer::kSrcMicrophone, u"麦克风");
    micIn = &api.AddControl(dev, mi, mixer::kVolume, 30000);
    micInMute = &api.AddControl(dev, mi, mixer::kMute, 0);
    FakeLine& line = api.AddSource(dev, rec, mixer::kSrcAnalog + 1, u"线路输入");
    api.AddControl(dev, line, mixer::kVolume, 1);
    lineMute = &api.AddControl(dev, line, mixer::kMute, 1);
  }
};

void UserMoves(ui::TrackBar& bar, int value) {
  SendMessageW(bar.hwnd(), TBM_SETPOS, TRUE, value);
  SendMessageW(GetParent(bar.hwnd()), WM_HSCROLL, MAKEWPARAM(TB_THUMBPOSITION, value),
               reinterpret_cast<LPARAM>(bar.hwnd()));
}

TEST(ControlFrameWindow, SlidersMutesMicMenuAndTheMicButtonsLook) {
  ui::Application app;
  Card card;
  ui::Form form;
  form.SetClientSize(245, 70);
  auto* bar = new TframeControl(&form, &card.api);
  bar->SetBounds(5, 4, 235, 62);
  // The sliders show the mixer: the master volume, and the larger of the two microphone volumes.
  EXPECT_EQ(bar->trdVolumeRece->position(), 40000);
  EXPECT_EQ(bar->trdVolumeSend->position(), 30000);
  EXPECT_EQ(card.api.Writes(), 0u);  // nothing written back
  for (TSkinButton* b : {bar->btnAddMic, bar->btnVolumeSend, bar->btnVolumeRece, bar->btnAdvanceSet,
                         bar->btnPersonMicmanager})
    EXPECT_TRUE(b->hasPicture()) << b->Name;
  EXPECT_EQ(bar->btnAddMic->skinElement(), "button_mic_state_-1");
  form.Show();
  Pump(app);
  EXPECT_TRUE(ui::SnapshotWindow(form, "control_bar"));

  // The send slider sets both microphone volumes to the same value; the receive slider the master.
  UserMoves(*bar->trdVolumeSend, 12345);
  EXPECT_EQ(card.micIn->values, std::vector<std::uint32_t>(card.micIn->values.size(), 12345u));
  EXPECT_EQ(card.micOut->values, std::vector<std::uint32_t>(card.micOut->values.size(), 12345u));
  UserMoves(*bar->trdVolumeRece, 5000);
  EXPECT_EQ(card.master->values[0], 5000u);
  // The mute buttons latch and mute what they show.
  bar->btnVolumeSend->Click();
  EXPECT_TRUE(bar->btnVolumeSend->down());
  EXPECT_NE(card.micInMute->values[0], 0u);
  EXPECT_NE(card.micOutMute->values[0], 0u);
  bar->btnVolumeSend->Click();
  EXPECT_EQ(card.micInMute->values[0], 0u);
  bar->btnVolumeRece->Click();
  EXPECT_NE(card.masterMute->values[0], 0u);

  // The mic menu: modes 1 to 4 and 0, in the menu's order.
  std::vector<std::int32_t> asked;
  bar->OnMicRequest = [&](std::int32_t m) { asked.push_back(m); };
  ASSERT_EQ(bar->bsSkinPopupMenu1.items.size(), 5u);
  EXPECT_EQ(bar->bsSkinPopupMenu1.items[1].caption, "私麦(所有人可连)");
  for (auto& item : bar->bsSkinPopupMenu1.items) item.OnClick();
  EXPECT_EQ(asked, (std::vector<std::int32_t>{1, 2, 3, 4, 0}));
  // The mic button's look follows the own stream's mic type.
  bar->SetMicState(4);
  EXPECT_EQ(bar->btnAddMic->skinElement(), "button_mic_state_4");
  EXPECT_TRUE(bar->btnAddMic->hasPicture());
  Pump(app);
  EXPECT_TRUE(ui::SnapshotWindow(form, "control_bar_mic4"));
  bar->SetMicState(0);
  EXPECT_EQ(bar->btnAddMic->skinElement(), "button_mic_state_-1");

  // The audio menu: "放歌" checked at first, the boost and the recording sources from the mixer.
  auto& menu = bar->popAudioSet.items;
  ASSERT_EQ(menu.size(), 6u);
  EXPECT_TRUE(menu[0].checked && menu[0].radio);
  EXPECT_TRUE(menu[4].checked);  // the boost is on
  ASSERT_EQ(menu[5].children.size(), 2u);
  // Listed as the mixer lists the recording sources (last first).
  EXPECT_EQ(menu[5].children[0].caption, "线路输入");
  EXPECT_EQ(menu[5].children[1].caption, "麦克风");
  EXPECT_FALSE(menu[5].children[0].checked);  // muted
  EXPECT_TRUE(menu[5].children[1].checked);
  menu[4].OnClick();  // the opposite of its mark
  EXPECT_EQ(card.boost->values[0], 0u);
  EXPECT_FALSE(menu[4].checked);
  menu[2].OnClick();
  EXPECT_TRUE(menu[2].checked);
  EXPECT_FALSE(menu[0].checked);
}

TEST(SkinElements, EveryElementOfTheBarIsInTheProgramsPictures) {
  for (const char* e : {"panel", "button_mic_state_-1", "button_mic_state_1", "button_mic_state_2",
                        "button_mic_state_3", "button_mic_state_4", "button_volumesend", "button_volumerece",
                        "button_control_advance_set", "button_control_mic_manager", "panel_room_left_bottom"})
    EXPECT_FALSE(SkinElementBytes(e).empty()) << e;
  EXPECT_EQ(SkinResourceName("button_mic_state_-1"), "skin_button_mic_state_n1");
  EXPECT_TRUE(SkinElementBytes("no_such_element").empty());
}

}  // namespace
}  // namespace rk
