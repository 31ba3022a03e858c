/*
 * Carries out volume, mute, boost and source requests on the lines and controls of the system
 * mixer. The constructor picks a speakers and a wave-in destination, and later requests start from
 * one of these two pointers. FindSource and FindControl lead from there to the control; both
 * accept null and answer null, so calls can be nested without tests in between. Muting a source
 * has two forms: where the destination has a MUX, its selected item decides, otherwise the
 * source's own mute control does.
 */
#include "client/AudioSet.h"

#include <algorithm>

namespace rk {
namespace {

// Entries must be in lower case: only the name is folded before the search.
const char16_t* const kStereoWords[] = {u"stereo", u"立体声", u"您听到的声音", u"混音", u"混响", u"mix", u"合成"};

}  // namespace

// Matches anywhere in the name: "Stereo Mix" becomes "stereo mix" and is found by "stereo".
bool TAudioSet::IsStereoMixName(const std::u16string& name) {
  std::u16string lower = name;
  for (char16_t& c : lower)
    if (c >= u'A' && c <= u'Z') c = char16_t(c - u'A' + u'a');
  for (const char16_t* word : kStereoWords)
    if (lower.find(word) != std::u16string::npos) return true;
  return false;
}

TAudioSet::TAudioSet(MixerApi& api) : system_(api) {
  for (std::size_t m = 0; m < system_.Count(); ++m) {
    tMsMixer* mixer = system_.Mixer(m);
    mixer->LoadDestinations();
    for (std::size_t d = 0; d < mixer->DestinationCount(); ++d) {
      tMsMixerLine* line = mixer->Destination(d);
      const std::uint32_t type = line->Info().componentType;
      if (type == mixer::kDstSpeakers) speakers_ = line;
      if (type == mixer::kDstWaveIn) waveIn_ = line;
    }
    // Tested only after all destinations of a mixer, so the two lines may come from different
    // mixers and a later one replaces an earlier one. If the first mixer has only speakers and the
    // second has both, both lines are the second's.
    if (speakers_ && waveIn_) break;
  }
}

// Gives the first source of the type that has at least one control; one without controls is passed
// over in favour of a later match. For the analog type the name must also be a stereo-mix name,
// since the type alone does not tell such a line from other analog inputs.
tMsMixerLine* TAudioSet::FindSource(tMsMixerLine* destination, std::uint32_t componentType) {
  if (!destination) return nullptr;
  destination->LoadSources();
  for (std::size_t i = 0; i < destination->SourceCount(); ++i) {
    tMsMixerLine* source = destination->Source(i);
    const MixerLineInfo& info = source->Info();
    if (info.componentType != componentType) continue;
    if (componentType == mixer::kSrcAnalog && !IsStereoMixName(info.name)) continue;
    source->LoadControls();
    if (source->ControlCount() > 0) return source;
  }
  return nullptr;
}

tMsMixerControl* TAudioSet::FindControl(tMsMixerLine* line, std::uint32_t controlType) {
  if (!line) return nullptr;
  // Reads the controls anew, so a control pointer from an earlier lookup on the same line should
  // not be used after this call.
  line->LoadControls();
  for (std::size_t i = 0; i < line->ControlCount(); ++i)
    if (line->Control(i)->Info().controlType == controlType) return line->Control(i);
  return nullptr;
}

tMsMixerControl* TAudioSet::VolumeControl(int kind) {
  switch (kind) {
    case kMaster:
      return FindControl(speakers_, mixer::kVolume);
    case kMicIn:
      // Without a volume on the source itself, recording falls back to the volume of the whole
      // wave-in line. When the microphone and the stereo mix both fall back, kinds 1 and 4 reach
      // the same control, and setting one changes the other. The playback kinds have no fallback.
      if (auto* c = FindControl(FindSource(waveIn_, mixer::kSrcMicrophone), mixer::kVolume)) return c;
      return FindControl(waveIn_, mixer::kVolume);
    case kMicOut:
      return FindControl(FindSource(speakers_, mixer::kSrcMicrophone), mixer::kVolume);
    case kWave:
      return FindControl(FindSource(speakers_, mixer::kSrcWaveOut), mixer::kVolume);
    case kStereoIn:
      if (auto* c = FindControl(FindSource(waveIn_, mixer::kSrcAnalog), mixer::kVolume)) return c;
      return FindControl(waveIn_, mixer::kVolume);
    default:
      return nullptr;
  }
}

std::uint32_t TAudioSet::GetVolume(int kind) {
  tMsMixerControl* c = VolumeControl(kind);
  if (!c) return 0;
  std::uint32_t best = 0;
  // The loudest channel stands for the control: 20000 and 30000 read as 30000. SetVolume passes a
  // single value for all channels, so writing a read volume back does not keep a difference
  // between them.
  for (std::uint32_t ch = 0; ch < c->Channels(); ++ch) best = std::max(best, c->Value(ch, 0));
  return best;
}

void TAudioSet::SetVolume(int kind, std::uint32_t value) {
  if (tMsMixerControl* c = VolumeControl(kind)) c->SetAllChannels(0, value);
}

// With a MUX, unmuting selects the source's item and deselects those with other names. Muting
// leaves the MUX as it is, because a source loses its selection only when another one is chosen.
// Without a MUX the source's own mute is set on all channels.
void TAudioSet::SetSourceMute(tMsMixerLine* destination, std::uint32_t sourceType, bool on) {
  tMsMixerLine* source = FindSource(destination, sourceType);
  if (!source) return;
  if (tMsMixerControl* mux = FindControl(destination, mixer::kMux)) {
    if (on || mux->Items() == 0) return;
    const std::u16string& name = source->Info().name;
    for (std::uint32_t i = 0; i < mux->Items(); ++i) mux->SetBool(0, i, mux->ItemName(0, i) == name);
    return;
  }
  if (tMsMixerControl* mute = FindControl(source, mixer::kMute)) mute->SetAllChannels(0, on ? 0xFFFFFFFFu : 0u);
}

void TAudioSet::SetMute(int kind, bool on) {
  switch (kind) {
    case kMaster:
      if (tMsMixerControl* mute = FindControl(speakers_, mixer::kMute)) mute->SetAllChannels(0, on ? 0xFFFFFFFFu : 0u);
      break;
    case kMicIn:
      SetSourceMute(waveIn_, mixer::kSrcMicrophone, on);
      break;
    case kMicOut:
      SetSourceMute(speakers_, mixer::kSrcMicrophone, on);
      break;
    default:
      break;
  }
}

bool TAudioSet::IsSourceMuteOn(tMsMixerLine* destination, std::uint32_t sourceType) {
  tMsMixerLine* source = FindSource(destination, sourceType);
  if (!source) return false;
  if (FindControl(destination, mixer::kMux)) {
    std::uint32_t item = 0;
    tMsMixerControl* mux = MuxItemOf(destination, source, item);
    // On a MUX, muted means not selected, so the value 0 answers true. If no item bears the
    // source's name, the answer is false.
    return mux && mux->Value(0, item) == 0;
  }
  tMsMixerControl* mute = FindControl(source, mixer::kMute);
  return mute && mute->Value(0, 0) != 0;
}

bool TAudioSet::GetMute(int kind) {
  switch (kind) {
    case kMaster: {
      tMsMixerControl* mute = FindControl(speakers_, mixer::kMute);
      return mute && mute->Value(0, 0) != 0;
    }
    case kMicIn:
      return IsSourceMuteOn(waveIn_, mixer::kSrcMicrophone);
    case kMicOut:
      return IsSourceMuteOn(speakers_, mixer::kSrcMicrophone);
    default:
      return false;
  }
}

// Where wave-in has a MUX, only the unmute call acts on it and selects the stereo mix.
void TAudioSet::SetMusicMode() {
  SetSourceMute(waveIn_, mixer::kSrcMicrophone, true);
  SetSourceMute(waveIn_, mixer::kSrcAnalog, false);
  SetSourceMute(speakers_, mixer::kSrcMicrophone, true);
}

void TAudioSet::SetSpeakMode() {
  SetSourceMute(waveIn_, mixer::kSrcMicrophone, false);
  SetSourceMute(waveIn_, mixer::kSrcAnalog, true);
  SetSourceMute(speakers_, mixer::kSrcMicrophone, false);
}

void TAudioSet::SetKaraokeMode() {
  // The order matters on a MUX: each unmute call selects its own source, so the later one decides
  // and the stereo mix, if found, ends up selected. With separate mutes both sources are opened.
  SetSourceMute(waveIn_, mixer::kSrcMicrophone, false);
  SetSourceMute(waveIn_, mixer::kSrcAnalog, false);
  SetSourceMute(speakers_, mixer::kSrcMicrophone, false);
}

// The boost is the first on/off control of the microphone line under the speakers, not of the one
// under wave-in.
bool TAudioSet::GetMicBoost() {
  tMsMixerControl* c = FindControl(FindSource(speakers_, mixer::kSrcMicrophone), mixer::kOnOff);
  return c && c->Value(0, 0) != 0;
}

void TAudioSet::SetMicBoost(bool on) {
  if (tMsMixerControl* c = FindControl(FindSource(speakers_, mixer::kSrcMicrophone), mixer::kOnOff))
    c->SetAllChannels(0, on ? 0xFFFFFFFFu : 0u);
}

tMsMixerLine* TAudioSet::Lines(int kind) {
  if (kind == kSpeakersLines) return speakers_;
  if (kind == kWaveInLines) return waveIn_;
  return nullptr;
}

void TAudioSet::ListSources(int kind, std::vector<std::u16string>& list) {
  tMsMixerLine* dest = Lines(kind);
  if (!dest) return;
  dest->LoadSources();
  // Appends without clearing list. The index of a name among those added is the position that
  // IsSourceMuted and SelectSource expect, so callers must keep the order.
  for (std::size_t i = 0; i < dest->SourceCount(); ++i) list.push_back(dest->Source(i)->Info().name);
}

// The MUX item named as source, found by name: list positions run in descending source order.
tMsMixerControl* TAudioSet::MuxItemOf(tMsMixerLine* destination, tMsMixerLine* source, std::uint32_t& item) {
  // item is written only when a name matches; callers must test the returned pointer before using
  // it.
  tMsMixerControl* mux = FindControl(destination, mixer::kMux);
  if (!mux || !source) return nullptr;
  const std::u16string& name = source->Info().name;
  for (std::uint32_t i = 0; i < mux->Items(); ++i)
    if (mux->ItemName(0, i) == name) {
      item = i;
      return mux;
    }
  return nullptr;
}

bool TAudioSet::IsSourceMuted(int kind, int position) {
  tMsMixerLine* dest = Lines(kind);
  // A negative position is refused before the cast, which would turn it into a huge index.
  if (!dest || position < 0) return false;
  dest->LoadSources();
  tMsMixerLine* source = dest->Source(std::size_t(position));
  // source may still be null here: MuxItemOf answers null for it, and the other path tests it
  // below.
  if (FindControl(dest, mixer::kMux)) {
    std::uint32_t item = 0;
    tMsMixerControl* mux = MuxItemOf(dest, source, item);
    return mux && mux->Value(0, item) == 0;
  }
  if (!source) return false;
  tMsMixerControl* mute = FindControl(source, mixer::kMute);
  return mute && mute->Value(0, 0) != 0;
}

// checked is the state before the click, so the call reverses it: true mutes the source, false
// makes it heard.
void TAudioSet::SelectSource(int kind, int position, bool checked) {
  tMsMixerLine* dest = Lines(kind);
  if (!dest || position < 0) return;
  dest->LoadSources();
  tMsMixerLine* source = dest->Source(std::size_t(position));
  if (!source) return;
  tMsMixerControl* mux = FindControl(dest, mixer::kMux);
  // The MUX is used only to select a source that is not heard yet. In the other cases the source's
  // own mute control is set, if it has one.
  if (!mux || checked || mux->Items() == 0) {
    if (tMsMixerControl* mute = FindControl(source, mixer::kMute))
      mute->SetAllChannels(0, checked ? 0xFFFFFFFFu : 0u);
    return;
  }
  std::uint32_t item = 0;
  mux = MuxItemOf(dest, source, item);  // the lookup re-reads the controls: mux is renewed
  if (!mux) return;
  // Leaves one item selected: with item 2 of 4 the values become 0, 0, 1, 0.
  for (std::uint32_t i = 0; i < mux->Items(); ++i) mux->SetBool(0, i, i == item);
}

}  // namespace rk
