/*
 * Translates between winmm's fixed-size mixer structures and plain integers, vectors and UTF-16
 * strings. A caller walks downwards: DevCaps gives the number of destinations, a line query gives
 * a line's ID with its source and control counts, LineControls lists the controls, and a control's
 * ID and item count go into the text and value calls. Those calls size their buffer with one
 * helper and describe it to winmm with another, so both must get the same channels and items.
 */
#include "client/win/WinmmMixer.h"

#include <windows.h>
#include <mmsystem.h>

#include <algorithm>

namespace rk::win {
namespace {

// The index is not a handle: the MIXER_OBJECTF_ flag passed beside it tells winmm which kind of
// device it numbers. UINT_PTR widens it to pointer size before the cast.
HMIXEROBJ Object(std::uint32_t index) { return reinterpret_cast<HMIXEROBJ>(static_cast<UINT_PTR>(index)); }

// A fixed-size text field, up to its first zero (a full field without one is kept whole).
template <std::size_t N>
std::u16string Field(const WCHAR (&text)[N]) {
  std::size_t n = 0;
  while (n < N && text[n]) ++n;
  // n excludes the zero, so "ab" in a longer field gives 2. The cast relies on WCHAR being a
  // 16-bit unit on Windows, like char16_t.
  return std::u16string(reinterpret_cast<const char16_t*>(text), n);
}

MixerLineInfo FromLine(const MIXERLINEW& l) {
  MixerLineInfo out;
  out.destination = l.dwDestination;
  out.source = l.dwSource;
  out.lineId = l.dwLineID;
  out.lineFlags = l.fdwLine;
  out.componentType = l.dwComponentType;
  out.channels = l.cChannels;
  out.connections = l.cConnections;
  out.controls = l.cControls;
  out.shortName = Field(l.szShortName);
  out.name = Field(l.szName);
  return out;
}

// channels x max(items, 1), or 0 when out of bounds.
std::size_t Entries(std::uint32_t channels, std::uint32_t items) {
  // Multiplied in 64 bits, because 65536 x 65536 would wrap to 0 in 32. A control without multiple
  // items still has one entry per channel: 2 channels and 0 items give 2.
  const std::uint64_t n = std::uint64_t(channels) * std::max<std::uint32_t>(items, 1);
  return channels == 0 || n > WinmmMixer::kMaxEntries ? 0 : std::size_t(n);
}

// each is the size of one entry, not of the buffer. items stays 0 here even though Entries counts
// it as 1, and data must live until the winmm call returns.
MIXERCONTROLDETAILS Details(std::uint32_t controlId, std::uint32_t channels, std::uint32_t items, DWORD each, void* data) {
  MIXERCONTROLDETAILS d = {};
  d.cbStruct = sizeof d;
  d.dwControlID = controlId;
  d.cChannels = channels;
  d.cMultipleItems = items;
  d.cbDetails = each;
  d.paDetails = data;
  return d;
}

}  // namespace

std::uint32_t WinmmMixer::NumDevs() { return mixerGetNumDevs(); }

std::uint32_t WinmmMixer::DevCaps(std::uint32_t mixer, MixerCapsInfo& caps) {
  MIXERCAPSW c = {};
  const MMRESULT r = mixerGetDevCapsW(mixer, &c, sizeof c);
  if (r != MMSYSERR_NOERROR) return r;
  caps.name = Field(c.szPname);
  caps.destinations = c.cDestinations;
  return r;
}

std::uint32_t WinmmMixer::DestinationLine(std::uint32_t mixer, std::uint32_t destination, MixerLineInfo& line) {
  MIXERLINEW l = {};
  l.cbStruct = sizeof l;
  l.dwDestination = destination;
  const MMRESULT r = mixerGetLineInfoW(Object(mixer), &l, MIXER_OBJECTF_MIXER | MIXER_GETLINEINFOF_DESTINATION);
  // line is replaced only on success, so check the result before reading it.
  if (r == MMSYSERR_NOERROR) line = FromLine(l);
  return r;
}

std::uint32_t WinmmMixer::SourceLine(std::uint32_t mixer, std::uint32_t destination, std::uint32_t source,
                                     MixerLineInfo& line) {
  MIXERLINEW l = {};
  l.cbStruct = sizeof l;
  l.dwDestination = destination;
  l.dwSource = source;
  const MMRESULT r = mixerGetLineInfoW(Object(mixer), &l, MIXER_OBJECTF_MIXER | MIXER_GETLINEINFOF_SOURCE);
  if (r == MMSYSERR_NOERROR) line = FromLine(l);
  return r;
}

std::uint32_t WinmmMixer::LineControls(std::uint32_t mixer, std::uint32_t lineId, std::uint32_t count,
                                       std::vector<MixerControlInfo>& controls) {
  // Cleared ahead of the checks, so a failed call cannot leave the previous line's controls
  // behind.
  controls.clear();
  // winmm does not accept a request for zero controls, so a line without them succeeds without a
  // call.
  if (count == 0) return MMSYSERR_NOERROR;
  if (count > kMaxControls) return MMSYSERR_INVALPARAM;
  std::vector<MIXERCONTROLW> raw(count);  // zero-filled
  MIXERLINECONTROLSW lc = {};
  lc.cbStruct = sizeof lc;
  lc.dwLineID = lineId;
  lc.cControls = count;
  lc.cbmxctrl = sizeof(MIXERCONTROLW);
  lc.pamxctrl = raw.data();
  const MMRESULT r = mixerGetLineControlsW(Object(mixer), &lc, MIXER_OBJECTF_MIXER | MIXER_GETLINECONTROLSF_ALL);
  if (r != MMSYSERR_NOERROR) return r;
  for (const auto& c : raw) {
    MixerControlInfo info;
    info.controlId = c.dwControlID;
    info.controlType = c.dwControlType;
    info.controlFlags = c.fdwControl;
    info.multipleItems = c.cMultipleItems;
    // Bounds is a union read through its unsigned members: a signed limit of -1 arrives as
    // 4294967295.
    info.minimum = c.Bounds.dwMinimum;
    info.maximum = c.Bounds.dwMaximum;
    info.shortName = Field(c.szShortName);
    info.name = Field(c.szName);
    controls.push_back(std::move(info));
  }
  return r;
}

std::uint32_t WinmmMixer::ListTexts(std::uint32_t mixer, std::uint32_t controlId, std::uint32_t channels,
                                    std::uint32_t items, std::vector<std::u16string>& texts) {
  texts.clear();
  const std::size_t n = Entries(channels, items);
  if (n == 0) return MMSYSERR_INVALPARAM;
  std::vector<MIXERCONTROLDETAILS_LISTTEXTW> raw(n);
  MIXERCONTROLDETAILS d = Details(controlId, channels, items, sizeof raw[0], raw.data());
  const MMRESULT r = mixerGetControlDetailsW(Object(mixer), &d, MIXER_OBJECTF_MIXER | MIXER_GETCONTROLDETAILSF_LISTTEXT);
  if (r != MMSYSERR_NOERROR) return r;
  for (const auto& t : raw) texts.push_back(Field(t.szName));
  return r;
}

std::uint32_t WinmmMixer::GetValues(std::uint32_t mixer, std::uint32_t controlId, std::uint32_t channels,
                                    std::uint32_t items, std::vector<std::uint32_t>& values) {
  values.clear();
  const std::size_t n = Entries(channels, items);
  if (n == 0) return MMSYSERR_INVALPARAM;
  // The signed and boolean detail structures are also one 32-bit member, so this buffer fits them
  // too; negative values come out as their bit pattern.
  std::vector<MIXERCONTROLDETAILS_UNSIGNED> raw(n);
  MIXERCONTROLDETAILS d = Details(controlId, channels, items, sizeof raw[0], raw.data());
  const MMRESULT r = mixerGetControlDetailsW(Object(mixer), &d, MIXER_OBJECTF_MIXER | MIXER_GETCONTROLDETAILSF_VALUE);
  if (r != MMSYSERR_NOERROR) return r;
  for (const auto& v : raw) values.push_back(v.dwValue);
  return r;
}

std::uint32_t WinmmMixer::SetValues(std::uint32_t mixer, std::uint32_t controlId, std::uint32_t channels,
                                    std::uint32_t items, const std::vector<std::uint32_t>& values) {
  const std::size_t n = Entries(channels, items);
  // winmm reads n entries from the buffer, so a list of another length is refused. 2 channels with
  // 0 items need 2 values, as many as GetValues returns for the same arguments.
  if (n == 0 || values.size() != n) return MMSYSERR_INVALPARAM;
  std::vector<MIXERCONTROLDETAILS_UNSIGNED> raw(n);
  for (std::size_t i = 0; i < n; ++i) raw[i].dwValue = values[i];
  MIXERCONTROLDETAILS d = Details(controlId, channels, items, sizeof raw[0], raw.data());
  return mixerSetControlDetails(Object(mixer), &d, MIXER_OBJECTF_MIXER | MIXER_SETCONTROLDETAILSF_VALUE);
}

std::uint32_t WinmmMixer::MixerOfWaveIn(std::uint32_t device, std::uint32_t& mixer) {
  UINT id = 0;
  // device is a wave-in number here, while the ID that comes back is a mixer index for the other
  // calls.
  const MMRESULT r = mixerGetID(Object(device), &id, MIXER_OBJECTF_WAVEIN);
  if (r == MMSYSERR_NOERROR) mixer = id;
  return r;
}

std::uint32_t WinmmMixer::MixerOfWaveOut(std::uint32_t device, std::uint32_t& mixer) {
  UINT id = 0;
  const MMRESULT r = mixerGetID(Object(device), &id, MIXER_OBJECTF_WAVEOUT);
  if (r == MMSYSERR_NOERROR) mixer = id;
  return r;
}

}  // namespace rk::win
