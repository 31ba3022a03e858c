/*
 * Turns a room record and its notices into editable control values and back again. Open copies
 * both and fills controls; the Set methods then write one field into the copies, while Ok writes
 * them all. Each hands back full copies with flags telling what to send, and because the model
 * keeps the new values, the next call compares against them. Notice slot 0 carries the welcome
 * text, then a marker, then a style text that the parse and format functions convert.
 */
#include "client/RoomSettingsModel.h"

#include <cstdio>

#include "shared/APIUtils.h"
#include "shared/DelphiFormat.h"
#include "shared/GbkText.h"
#include "shared/TextNumber.h"

namespace rk {
namespace {

constexpr char kMarker[] = "{style}";
// kMarkerBytes must match the length of kMarker, since Open skips that many bytes to reach the
// style. The slot limit covers text, marker and style together.
constexpr std::size_t kMarkerBytes = 7, kStyleBytes = 100, kSlotBytes = 500;

std::string Trim(std::string_view s) {
  // The unsigned cast matters: with a signed char, GBK bytes from 0x80 up would compare as
  // negative and be trimmed as blanks.
  auto blank = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return std::string(s);
}

// The fields a room update carries, compared as values (texts by their bytes, not their padding).
bool SameSettings(const RoomRecord& a, const RoomRecord& b) {
  // A room field that Ok writes must also be compared in this function, or changing it alone would
  // not set sendRoom.
  if (a.ownerId.get() != b.ownerId.get() || a.roomName.Get() != b.roomName.Get() ||
      a.hasPassword != b.hasPassword || a.password.Get() != b.password.Get() ||
      a.giftLinePaceMs.get() != b.giftLinePaceMs.get())
    return false;
  for (int i = 0; i < 4; ++i)
    if (a.deputyIds[i].get() != b.deputyIds[i].get()) return false;
  return a.diceAllowed == b.diceAllowed && a.chatClosed == b.chatClosed && a.freePublicMic == b.freePublicMic &&
         a.freePrivateMic == b.freePrivateMic && a.colourWordsAllowed == b.colourWordsAllowed &&
         a.entryLinesShown == b.entryLinesShown && a.publicChatAllowed == b.publicChatAllowed &&
         a.privateChatAllowed == b.privateChatAllowed && a.tempNoticesAllowed == b.tempNoticesAllowed;
}

}  // namespace

int FontSizeToIndex(int size) {
  switch (size) {
    case 8: return 0;
    case 10: return 2;
    case 11: return 3;
    case 12: return 4;
    case 14: return 5;
    case 16: return 6;
    case 18: return 7;
    // Size 9 and every size not in the list share index 1.
    default: return 1;
  }
}

int FontSizeOfIndex(int index) {
  static const int kSizes[8] = {8, 9, 10, 11, 12, 14, 16, 18};
  return index >= 0 && index < 8 ? kSizes[index] : 9;
}

std::string ColorToHtmlHex(std::uint32_t c) {
  // Swaps the lowest and third bytes, because the stored colour has red lowest while HTML puts it
  // first: 0xFF0000 becomes "#0000FF".
  unsigned rgb = (c & 0xFF) << 16 | (c & 0xFF00) | (c >> 16 & 0xFF);
  // Exactly '#', six digits and the terminator; the masks above keep rgb within 24 bits.
  char buf[8];
  std::snprintf(buf, sizeof buf, "#%.6X", rgb);
  return buf;
}

std::uint32_t HtmlHexToColor(std::string_view text) {
  std::string t(text);
  if (std::size_t h = t.find('#'); h != std::string::npos) t.replace(h, 1, "");
  std::uint64_t v = 0;
  std::string s = Trim(t);
  // Sixteen hex digits fill v completely; empty or longer text gives 0, which is black.
  if (s.empty() || s.size() > 16) return 0;
  for (char ch : s) {
    int d = ch >= '0' && ch <= '9' ? ch - '0' : ch >= 'a' && ch <= 'f' ? ch - 'a' + 10 : ch >= 'A' && ch <= 'F' ? ch - 'A' + 10 : -1;
    if (d < 0) return 0;
    v = v << 4 | static_cast<unsigned>(d);
  }
  // Only the low 24 bits count, so "#FF0000" yields 0x0000FF.
  std::uint32_t r = v >> 16 & 0xFF, g = v >> 8 & 0xFF, b = v & 0xFF;
  return r | g << 8 | b << 16;
}

// Works from the end backwards, cutting off each part it has read. For "font:bold 12pt
// 宋体;color:#FF0000" it takes the colour, then the font after "pt", and is left with "font:bold 12"
// for shape and size.
WelcomeStyle ParseWelcomeStyle(std::string_view text) {
  WelcomeStyle w;
  std::string style = Trim(text);
  if (std::size_t p = style.find("color:"); p != std::string::npos) {
    w.color = HtmlHexToColor(style.substr(p + 6, 7));
    // Also drops the one separator character before "color:"; at p == 0 there is none, and p - 1
    // would wrap around.
    style = p == 0 ? std::string() : style.substr(0, p - 1);
  } else {
    style.clear();
  }
  if (std::size_t p = style.find("pt"); p != std::string::npos) {
    w.font = style.substr(p + 2);
    if (!w.font.empty() && w.font.front() == ' ') w.font.erase(0, 1);
    style = style.substr(0, p);
  } else {
    w.font = "宋体";
    // Without "pt" there is no size text, so the size falls back to 9 and the shape stays normal.
    style.clear();
  }
  std::string size = style;
  if (std::size_t p = style.find(':'); p != std::string::npos) {
    char c = p + 1 < style.size() ? style[p + 1] : '\0';
    // The skip covers the colon and the shape word: in "font:bold 12" the colon is at 4, and 4 + 5
    // leaves " 12". With no shape word only the colon is skipped.
    std::size_t skip = c == 'n' ? 7 : c == 'b' ? 5 : c == 'i' ? 7 : 1;
    w.shape = c == 'b' ? 1 : c == 'i' ? 2 : 0;
    size = p + skip <= style.size() ? style.substr(p + skip) : std::string();
  }
  w.size = TextToIntDef(size, 9);
  return w;
}

std::string FormatWelcomeStyle(const WelcomeStyle& s) {
  static const char* const kShapes[3] = {"normal ", "bold ", "italic "};
  // A shape outside 0 to 2 writes no word, which ParseWelcomeStyle reads back as normal.
  std::string shape = s.shape >= 0 && s.shape <= 2 ? kShapes[s.shape] : "";
  return "font:" + shape + Format("%dpt ", {s.size}) + s.font + ";color:" + ColorToHtmlHex(s.color);
}

// Maps a range of paces to one item, so the way back loses detail: 150 shows as index 1, which
// stands for 100. The five paces of PaceOfSpeedIndex each return to their own index.
int SpeedIndexOfPace(std::uint32_t pace) {
  if (pace >= 200) return 0;
  if (pace >= 68) return 1;
  if (pace >= 41) return 2;
  if (pace >= 21) return 3;
  return 4;
}

std::uint32_t PaceOfSpeedIndex(int index) {
  static const std::uint32_t kPaces[5] = {200, 100, 66, 40, 20};
  return index >= 0 && index < 5 ? kPaces[index] : 0;
}

void TRoomSettingsModel::Open(const RoomRecord& room, const RoomNotices& notices, std::int32_t vip, std::int32_t role) {
  room_ = room;
  notices_ = notices;
  RoomSettingsControls& c = controls;
  c.master = std::to_string(room_.ownerId.get());
  for (int i = 0; i < 4; ++i) c.deputies[static_cast<std::size_t>(i)] = std::to_string(room_.deputyIds[i].get());
  c.name = room_.roomName.Get();
  std::string slot = notices_.Get(0);
  if (std::size_t p = GbkFind(slot, kMarker); p != std::string::npos) {
    c.welcome = ParseWelcomeStyle(GbkCut(std::string_view(slot).substr(p + kMarkerBytes), kStyleBytes));
    c.welcomeText = slot.substr(0, p);
  } else {
    // A slot without the marker is all text and gets the default style.
    c.welcome = WelcomeStyle{};
    c.welcomeText = slot;
  }
  for (std::size_t i = 0; i < 3; ++i) c.notices[i] = notices_.Get(i + 1);
  // The flag decides, so password text left in a record without the flag is not shown.
  c.password = room_.hasPassword ? room_.password.Get() : std::string();
  c.speed = SpeedIndexOfPace(room_.giftLinePaceMs.get());
  c.speedChosen = false;
  c.bet = room_.diceAllowed != 0;
  c.closeRoom = room_.chatClosed != 0;
  c.freePublicMic = room_.freePublicMic != 0;
  c.freePrivateMic = room_.freePrivateMic != 0;
  c.colourWords = room_.colourWordsAllowed != 0;
  // The hide boxes are the inverse of the stored allow flags; Ok inverts them back.
  c.hideEntries = room_.entryLinesShown == 0;
  c.hidePublicChat = room_.publicChatAllowed == 0;
  c.hidePrivateChat = room_.privateChatAllowed == 0;
  c.hideTempNotices = room_.tempNoticesAllowed == 0;
  // Rights: nothing but the last rule enables a control again.
  c.masterEnabled = false;
  // These rules only switch controls off, so their order does not matter; role 255 affects the
  // master control alone.
  if (vip == 1070 || vip == 1060 || role == 100 || role == 200) {
    c.deputyEnabled = {false, false};
    c.nameEnabled = c.passwordEnabled = false;
  }
  if (role < 50) c.deputyEnabled = {false, false};
  if (role == 255) c.masterEnabled = true;
}

// Text that is not a number gives the stored id, so a bad entry counts as no change.
std::int32_t TRoomSettingsModel::IdFrom(const std::string& text, std::int32_t stored) const {
  return TextToIntDef(text, stored);
}

TRoomSettingsModel::Apply TRoomSettingsModel::Current(bool sendRoom, bool sendNotices) const {
  Apply a;
  a.room = room_;
  a.notices = notices_;
  a.sendRoom = sendRoom;
  a.sendNotices = sendNotices;
  return a;
}

std::optional<TRoomSettingsModel::Apply> TRoomSettingsModel::SetOwner(int which) {
  // Must precede the lookups below, which index the deputy arrays with which.
  if (which < -1 || which > 3) return std::nullopt;
  LeI32& field = which < 0 ? room_.ownerId : room_.deputyIds[which];
  const std::string& text = which < 0 ? controls.master : controls.deputies[static_cast<std::size_t>(which)];
  std::int32_t id = IdFrom(text, field.get());
  if (id == field.get()) return std::nullopt;
  field = id;
  return Current(true, false);
}

std::optional<TRoomSettingsModel::Apply> TRoomSettingsModel::SetName() {
  // Trimmed and cut exactly as in Ok, so both paths store the same name for the same input.
  std::string name(GbkCut(Trim(controls.name), 50));
  if (name == room_.roomName.Get()) return std::nullopt;
  room_.roomName.Set(name);
  return Current(true, false);
}

std::optional<TRoomSettingsModel::Apply> TRoomSettingsModel::SetPassword() {
  std::string pwd(GbkCut(Trim(controls.password), 33));
  const bool flag = !pwd.empty(), was = room_.hasPassword != 0;
  // When neither side has a password, the stored password bytes are ignored; otherwise a changed
  // flag or text counts.
  if (flag == was && (!flag || room_.password.Get() == pwd)) return std::nullopt;
  room_.hasPassword = flag ? 1 : 0;
  room_.password.Set(pwd);
  return Current(true, false);
}

std::optional<TRoomSettingsModel::Apply> TRoomSettingsModel::SetSpeed() {
  std::uint32_t pace = PaceOfSpeedIndex(controls.speed);
  if (pace == room_.giftLinePaceMs.get()) return std::nullopt;
  room_.giftLinePaceMs = pace;
  return Current(true, false);
}

TRoomSettingsModel::Apply TRoomSettingsModel::Ok() {
  // Snapshots for the comparisons below, since the copies are overwritten in place.
  const RoomRecord before = room_;
  const RoomNotices noticesBefore = notices_;
  const RoomSettingsControls& c = controls;
  room_.ownerId = IdFrom(c.master, room_.ownerId.get());
  for (int i = 0; i < 4; ++i) room_.deputyIds[i] = IdFrom(c.deputies[static_cast<std::size_t>(i)], room_.deputyIds[i].get());
  room_.roomName.Set(GbkCut(Trim(c.name), 50));
  std::string pwd(GbkCut(Trim(c.password), 33));
  room_.hasPassword = pwd.empty() ? 0 : 1;
  room_.password.Set(pwd);
  // Written only after a real choice: a stored pace of 150 shows as index 1, and writing that back
  // would change it to 100.
  if (c.speedChosen) room_.giftLinePaceMs = PaceOfSpeedIndex(c.speed);
  room_.diceAllowed = c.bet;
  room_.chatClosed = c.closeRoom;
  room_.freePublicMic = c.freePublicMic;
  room_.freePrivateMic = c.freePrivateMic;
  room_.colourWordsAllowed = c.colourWords;
  room_.entryLinesShown = !c.hideEntries;
  room_.publicChatAllowed = !c.hidePublicChat;
  room_.privateChatAllowed = !c.hidePrivateChat;
  room_.tempNoticesAllowed = !c.hideTempNotices;
  const bool sendRoom = !SameSettings(before, room_);

  std::string text = EscapeHtmlLine(c.welcomeText);
  std::string slot;
  // Blank text leaves the slot empty, without marker or style, so the chosen style is not kept.
  if (!Trim(text).empty()) {
    std::string style = FormatWelcomeStyle(c.welcome);
    std::string tail = kMarker + std::string(GbkCut(style, kStyleBytes));
    // The style tail is reserved first and the text gets the rest: a 30-byte style makes a 37-byte
    // tail and leaves 463 bytes for text.
    slot = std::string(GbkCut(text, kSlotBytes > tail.size() ? kSlotBytes - tail.size() : 0)) + tail;
  }
  notices_.Set(0, slot);
  for (std::size_t i = 0; i < 3; ++i) notices_.Set(i + 1, c.notices[i]);
  bool sendNotices = false;
  for (std::size_t i = 0; i < kNoticeCount; ++i) sendNotices = sendNotices || noticesBefore.Get(i) != notices_.Get(i);
  return Current(sendRoom, sendNotices);
}

}  // namespace rk
