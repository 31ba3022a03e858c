/*
 * Builds a tree of mixer devices, lines and controls over MixerApi and reads most of it on demand.
 * The caller loads destinations from a device, then sources and controls from a line; a control
 * fetches its values and names at first use and then works on that cached copy. Reads and writes
 * of single values go through one bounds check that also triggers the fetch. Reloading a list
 * destroys its old objects, so pointers handed out earlier become invalid. The objects keep a
 * reference to the MixerApi, which must outlive them.
 */
#include "client/MsMixer.h"

#include <algorithm>

namespace rk {
namespace {

// Controls whose details are 32-bit values: boolean, signed, unsigned or decibel units, or the
// number, slider, fader, time and list classes.
bool FourByteDetails(std::uint32_t type) {
  // The type word carries the class in its top four bits and the units in the third byte: kVolume,
  // 0x50030001, has class 5 and units 3. kCustom, 0, matches neither test.
  const std::uint32_t units = type & 0x00FF0000u, cls = type & 0xF0000000u;
  if (units == 0x00010000u || units == 0x00020000u || units == 0x00030000u || units == 0x00040000u) return true;
  return cls == 0x30000000u || cls == 0x40000000u || cls == 0x50000000u || cls == 0x60000000u || cls == 0x70000000u;
}

}  // namespace

tMsMixerControl::tMsMixerControl(MixerApi& api, std::uint32_t mixer, const MixerControlInfo& info,
                                 std::uint32_t lineChannels)
    : api_(api), mixer_(mixer), info_(info), lineChannels_(lineChannels) {}

std::uint32_t tMsMixerControl::Channels() const {
  if (info_.controlType == mixer::kCustom) return 0;
  // A uniform control has one value shared by all channels, so a stereo line still yields a single
  // entry.
  if (info_.controlFlags & mixer::kFlagUniform) return 1;
  return lineChannels_;
}

std::uint32_t tMsMixerControl::Items() const {
  return (info_.controlFlags & mixer::kFlagMultiple) ? info_.multipleItems : 0;
}

bool tMsMixerControl::IsList() const {
  const std::uint32_t t = info_.controlType;
  return t == mixer::kSingleSelect || t == mixer::kMux || t == mixer::kMultipleSelect || t == mixer::kMixerList ||
         t == mixer::kEqualizer;
}

bool tMsMixerControl::Details() {
  if (!stale_) return true;
  const std::uint32_t channels = Channels(), items = Items();
  // Computed in 64 bits so that large driver counts cannot wrap round to a small product and slip
  // under the cap.
  const std::uint64_t count = std::uint64_t(channels) * std::max<std::uint32_t>(items, 1);
  values_.clear();
  names_.clear();
  if (count > kMaxMixerDetails) {
    // No driver call was made, so a nonzero result is set here for LastResult to show the refusal.
    result_ = 1;
    return false;
  }
  if (IsList() && count > 0) {
    result_ = api_.ListTexts(mixer_, info_.controlId, channels, items, names_);
    // A wrong entry count fails even when the call succeeded, since Place indexes by channel and
    // item. The control stays stale, so the next access reads again.
    if (result_ != mixer::kOk || names_.size() != count) {
      names_.clear();
      return false;
    }
  }
  // For other control types values_ stays empty, so Place finds no entry: Value then gives 0 and
  // the setters write nothing.
  if (FourByteDetails(info_.controlType) && count > 0) {
    result_ = api_.GetValues(mixer_, info_.controlId, channels, items, values_);
    if (result_ != mixer::kOk || values_.size() != count) {
      values_.clear();
      return false;
    }
  }
  stale_ = false;
  return true;
}

bool tMsMixerControl::Place(std::uint32_t channel, std::uint32_t item, std::size_t& at) {
  if (!Details()) return false;
  const std::uint32_t items = Items();
  // Items of one channel lie together: with 5 items, channel 1, item 2 is entry 2 + 1 * 5 = 7.
  const std::uint64_t index = items ? std::uint64_t(item) + std::uint64_t(channel) * items : channel;
  // Without this test, item 5 of channel 0 would land on item 0 of channel 1.
  if (items && item >= items) return false;
  if (index >= values_.size()) return false;
  at = std::size_t(index);
  return true;
}

std::uint32_t tMsMixerControl::Value(std::uint32_t channel, std::uint32_t item) {
  std::size_t at;
  return Place(channel, item, at) ? values_[at] : 0;
}

// Sends the whole value array, not just the changed entry, so the cache must be filled first;
// callers ensure that through Place.
void tMsMixerControl::Write() {
  result_ = api_.SetValues(mixer_, info_.controlId, Channels(), Items(), values_);
}

void tMsMixerControl::SetBool(std::uint32_t channel, std::uint32_t item, bool on) {
  // On is written as all bits set, not as 1.
  SetValue(channel, item, on ? 0xFFFFFFFFu : 0u);
}

void tMsMixerControl::SetValue(std::uint32_t channel, std::uint32_t item, std::uint32_t value) {
  std::size_t at;
  if (!Place(channel, item, at)) return;
  values_[at] = value;
  Write();
}

// Changes every reachable entry in the cache before the single write, so the channels reach the
// driver together; nothing is sent when no entry was found.
void tMsMixerControl::SetAllChannels(std::uint32_t item, std::uint32_t value) {
  bool any = false;
  for (std::uint32_t ch = 0; ch < Channels(); ++ch) {
    std::size_t at;
    if (!Place(ch, item, at)) continue;
    values_[at] = value;
    any = true;
  }
  if (any) Write();
}

std::u16string tMsMixerControl::ItemName(std::uint32_t channel, std::uint32_t item) {
  std::size_t at;
  // Names share the index of the values, but only list controls have any; for the others names_ is
  // empty and the result is an empty text.
  if (!Place(channel, item, at) || at >= names_.size()) return {};
  return names_[at];
}

tMsMixerLine::tMsMixerLine(MixerApi& api, std::uint32_t mixer, bool isSource, std::uint32_t destination,
                           std::uint32_t source)
    : api_(api), mixer_(mixer), isSource_(isSource) {
  info_.destination = destination;
  info_.source = source;
}

const MixerLineInfo& tMsMixerLine::Info() {
  if (infoOk_) return info_;
  MixerLineInfo read;
  result_ = isSource_ ? api_.SourceLine(mixer_, info_.destination, info_.source, read)
                      : api_.DestinationLine(mixer_, info_.destination, read);
  if (result_ == mixer::kOk) {
    // The line keeps the indexes it was created with, whatever the driver put in the record,
    // because they address the next read.
    read.destination = info_.destination;
    read.source = info_.source;
    info_ = std::move(read);
    infoOk_ = true;
  } else {
    const std::uint32_t d = info_.destination, s = info_.source;
    // Drops the rest of the record but keeps the two indexes, so that a retry asks for the same
    // line.
    info_ = MixerLineInfo{};
    info_.destination = d;
    info_.source = s;
  }
  return info_;
}

void tMsMixerLine::LoadSources() {
  sources_.clear();
  if (isSource_) return;
  const std::uint32_t n = std::min(Info().connections, kMaxMixerLines);
  // Counts down without letting the unsigned index pass zero: n = 3 visits 2, 1, 0, so Source(0)
  // is the line with the highest source index.
  for (std::uint32_t s = n; s-- > 0;) {
    auto line = std::make_unique<tMsMixerLine>(api_, mixer_, true, info_.destination, s);
    line->Info();
    sources_.push_back(std::move(line));
  }
}

void tMsMixerLine::LoadControls() {
  controls_.clear();
  // Must run before infoOk_ is tested, since this call may perform the read that sets it.
  const MixerLineInfo& info = Info();
  if (!infoOk_ || info.controls == 0) return;
  std::vector<MixerControlInfo> read;
  result_ = api_.LineControls(mixer_, info.lineId, std::min(info.controls, kMaxMixerLines), read);
  if (result_ != mixer::kOk) return;
  for (const auto& c : read) controls_.push_back(std::make_unique<tMsMixerControl>(api_, mixer_, c, info.channels));
}

const MixerCapsInfo& tMsMixer::Caps() {
  if (!capsOk_) {
    MixerCapsInfo read;
    capsOk_ = api_.DevCaps(index_, read) == mixer::kOk;
    // A failed read leaves empty capabilities with 0 destinations, so LoadDestinations then builds
    // an empty list.
    caps_ = capsOk_ ? std::move(read) : MixerCapsInfo{};
  }
  return caps_;
}

void tMsMixer::LoadDestinations() {
  destinations_.clear();
  const std::uint32_t n = std::min(Caps().destinations, kMaxMixerLines);
  for (std::uint32_t d = 0; d < n; ++d)
    destinations_.push_back(std::make_unique<tMsMixerLine>(api_, index_, false, d, 0));
}

tMsMixerSystem::tMsMixerSystem(MixerApi& api) {
  const std::uint32_t n = std::min(api.NumDevs(), kMaxMixerDevices);
  // With three devices, Mixer(0) is device 2; Index() gives the real device number.
  for (std::uint32_t i = n; i-- > 0;) mixers_.push_back(std::make_unique<tMsMixer>(api, i));
}

}  // namespace rk
