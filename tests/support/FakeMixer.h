// A mixer topology in memory behind MixerApi: devices, destinations, sources and controls with their
// values and list texts. It logs every call (when logging is on) and takes one-shot faults: the next
// call of a name fails with the given code.
#pragma once
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "client/MixerApi.h"

namespace rk::test {

// Builds a tree of mixer devices, destination lines, source lines and their controls, and answers
// the MixerApi queries from it. A test grows the tree from the top with the Add methods, and the
// queries then find lines and controls by index or by id. Counts and positions in the answers are
// worked out at query time, so later additions show up at once. The levels are deques because
// appending to a deque keeps references to its elements valid, so what an Add method returned
// stays usable while more is added. Queries return 0 on success and a nonzero code otherwise.
struct FakeControl {
  MixerControlInfo info;
  std::vector<std::uint32_t> values;       // channels x max(items, 1), item fastest
  std::vector<std::u16string> itemNames;   // the same layout for list controls
};

struct FakeLine {
  MixerLineInfo info;
  std::deque<FakeControl> controls;
};

struct FakeDestination {
  FakeLine line;
  std::deque<FakeLine> sources;  // by source index
};

struct FakeDevice {
  MixerCapsInfo caps;
  std::deque<FakeDestination> destinations;
  // Both counters belong to the device, so ids are unique within one device but repeat across
  // devices. A lookup therefore needs the mixer index as well as the id.
  std::uint32_t nextControlId = 0;
  std::uint32_t nextLineId = 0;
};

class FakeMixer : public MixerApi {
 public:
  std::deque<FakeDevice> devices;
  std::vector<std::string> log;
  bool logging = true;
  // Maps a wave device number to a mixer index. A number without an entry makes the lookup return
  // 2.
  std::map<std::uint32_t, std::uint32_t> waveInMixer, waveOutMixer;

  FakeDevice& AddDevice(const std::u16string& name) {
    devices.emplace_back();
    devices.back().caps.name = name;
    return devices.back();
  }
  FakeDestination& AddDestination(FakeDevice& dev, std::uint32_t type, const std::u16string& name,
                                  std::uint32_t channels = 2) {
    dev.destinations.emplace_back();
    FakeLine& l = dev.destinations.back().line;
    l.info.componentType = type;
    l.info.name = l.info.shortName = name;
    l.info.channels = channels;
    // Destinations and sources draw from the same counter, and the high bits keep destination ids
    // apart. A device's first destination gets 0xFFFF0000, two sources after it get 1 and 2, and a
    // second destination gets 0xFFFF0003.
    l.info.lineId = 0xFFFF0000u | dev.nextLineId++;
    return dev.destinations.back();
  }
  FakeLine& AddSource(FakeDevice& dev, FakeDestination& dst, std::uint32_t type, const std::u16string& name,
                      std::uint32_t channels = 2) {
    dst.sources.emplace_back();
    FakeLine& l = dst.sources.back();
    l.info.componentType = type;
    l.info.name = l.info.shortName = name;
    l.info.channels = channels;
    // The id comes from dev, so dst must be one of that device's own destinations, or the id may
    // clash with another line there.
    l.info.lineId = dev.nextLineId++;
    return l;
  }
  // Values start at init; a multiple-item control gets its items' names.
  FakeControl& AddControl(FakeDevice& dev, FakeLine& line, std::uint32_t type, std::uint32_t init = 0,
                          std::uint32_t flags = 0, std::vector<std::u16string> items = {}, std::uint32_t max = 65535) {
    line.controls.emplace_back();
    FakeControl& c = line.controls.back();
    c.info.controlId = dev.nextControlId++;
    c.info.controlType = type;
    // Passing item names is enough to mark the control as multiple, so callers need not add that
    // flag.
    c.info.controlFlags = flags | (items.empty() ? 0 : mixer::kFlagMultiple);
    c.info.multipleItems = std::uint32_t(items.size());
    c.info.maximum = max;
    // A uniform control stores one set of values for all channels. The channel count is read here
    // once, so changing the line's channels later does not resize the control.
    const std::uint32_t channels = (flags & mixer::kFlagUniform) ? 1 : line.info.channels;
    // Two channels with three items give 6 values, and two channels without items give 2, because
    // an item count of 0 is taken as 1.
    const std::size_t n = std::size_t(channels) * std::max<std::size_t>(items.size(), 1);
    c.values.assign(n, init);
    // The names are repeated for each channel to match the layout of values. A control without
    // items gets no names.
    for (std::uint32_t ch = 0; ch < channels; ++ch)
      for (const auto& item : items) c.itemNames.push_back(item);
    return c;
  }
  // A MUX over the destination's sources, named as they are, in source order; item `selected` on.
  FakeControl& AddMux(FakeDevice& dev, FakeDestination& dst, std::size_t selected) {
    // The names are copied now, so the sources must be added before the MUX. With three sources
    // and selected 1 the values become 0, 1, 0. An index past the end leaves every item off.
    std::vector<std::u16string> names;
    for (const auto& s : dst.sources) names.push_back(s.info.name);
    FakeControl& c = AddControl(dev, dst.line, mixer::kMux, 0, mixer::kFlagUniform, names);
    if (selected < c.values.size()) c.values[selected] = 1;
    return c;
  }

  // Keeps one pending code per call name, so a second FailNext before the call replaces the first.
  // A code of 0 is used up without causing a failure. NumDevs and the two MixerOf calls do not
  // consult this table.
  void FailNext(const std::string& call, std::uint32_t code = 1) { faults_[call] = code; }

  // Returns a pointer into the tree, so a test can change a control's values directly, without a
  // SetValues line in the log.
  FakeControl* Find(std::uint32_t mixer, std::uint32_t controlId) {
    if (mixer >= devices.size()) return nullptr;
    for (auto& d : devices[mixer].destinations) {
      for (auto& c : d.line.controls)
        if (c.info.controlId == controlId) return &c;
      for (auto& s : d.sources)
        for (auto& c : s.controls)
          if (c.info.controlId == controlId) return &c;
    }
    return nullptr;
  }
  // Counts SetValues attempts, including refused ones, since they are logged before they are
  // checked. With logging off the writes are missed.
  std::size_t Writes() const {
    std::size_t n = 0;
    for (const auto& l : log) n += l.rfind("SetValues", 0) == 0;
    return n;
  }

  std::uint32_t NumDevs() override {
    Log("NumDevs");
    return std::uint32_t(devices.size());
  }
  std::uint32_t DevCaps(std::uint32_t m, MixerCapsInfo& caps) override {
    // The fault is looked up before the index is checked, so a planned failure is used up even by
    // a call with a bad index.
    if (auto f = Fault("DevCaps", m)) return f;
    if (m >= devices.size()) return 2;
    caps = devices[m].caps;
    caps.destinations = std::uint32_t(devices[m].destinations.size());
    return 0;
  }
  std::uint32_t DestinationLine(std::uint32_t m, std::uint32_t d, MixerLineInfo& line) override {
    if (auto f = Fault("DestinationLine", m, d)) return f;
    FakeDestination* dst = Dest(m, d);
    if (!dst) return 1024;
    line = dst->line.info;
    // The stored info does not carry these fields. They are filled in from the position and the
    // container sizes, so a test need not keep them in step.
    line.destination = d;
    line.connections = std::uint32_t(dst->sources.size());
    line.controls = std::uint32_t(dst->line.controls.size());
    return 0;
  }
  std::uint32_t SourceLine(std::uint32_t m, std::uint32_t d, std::uint32_t s, MixerLineInfo& line) override {
    if (auto f = Fault("SourceLine", m, d, s)) return f;
    FakeDestination* dst = Dest(m, d);
    if (!dst || s >= dst->sources.size()) return 1024;
    line = dst->sources[s].info;
    line.destination = d;
    line.source = s;
    line.controls = std::uint32_t(dst->sources[s].controls.size());
    return 0;
  }
  std::uint32_t LineControls(std::uint32_t m, std::uint32_t lineId, std::uint32_t count,
                             std::vector<MixerControlInfo>& out) override {
    if (auto f = Fault("LineControls", m, lineId)) return f;
    FakeLine* line = Line(m, lineId);
    // The count must equal the number of controls exactly, which is the number the line queries
    // report in controls.
    if (!line || count != line->controls.size()) return 11;
    out.clear();
    for (const auto& c : line->controls) out.push_back(c.info);
    return 0;
  }
  std::uint32_t ListTexts(std::uint32_t m, std::uint32_t id, std::uint32_t ch, std::uint32_t items,
                          std::vector<std::u16string>& texts) override {
    if (auto f = Fault("ListTexts", m, id)) return f;
    FakeControl* c = Find(m, id);
    // The size must match exactly, so a control without items is refused for one or more channels.
    if (!c || std::size_t(ch) * std::max<std::uint32_t>(items, 1) != c->itemNames.size()) return 11;
    texts = c->itemNames;
    return 0;
  }
  std::uint32_t GetValues(std::uint32_t m, std::uint32_t id, std::uint32_t ch, std::uint32_t items,
                          std::vector<std::uint32_t>& values) override {
    if (auto f = Fault("GetValues", m, id)) return f;
    FakeControl* c = Find(m, id);
    // Asking for less than is stored is allowed. With 2 channels of 3 items, a request for 1
    // channel and 3 items returns the first three values, which are channel 0.
    if (!c || std::size_t(ch) * std::max<std::uint32_t>(items, 1) > c->values.size()) return 11;
    values.assign(c->values.begin(), c->values.begin() + std::ptrdiff_t(ch) * std::max<std::uint32_t>(items, 1));
    return 0;
  }
  std::uint32_t SetValues(std::uint32_t m, std::uint32_t id, std::uint32_t ch, std::uint32_t items,
                          const std::vector<std::uint32_t>& values) override {
    // This call writes its own log line because it includes the values, as in "SetValues 0 3 100
    // 200". Fault is then told not to log, or the call would appear twice.
    if (logging) {
      std::string l = "SetValues " + std::to_string(m) + " " + std::to_string(id);
      for (auto v : values) {
        l += ' ';
        l += std::to_string(v);
      }
      log.push_back(l);
    }
    if (auto f = Fault("SetValues", 0, 0, 0, false)) return f;
    FakeControl* c = Find(m, id);
    // A write shorter than the stored values changes only the leading ones and keeps the rest.
    // Values are stored as given, without a check against the control's maximum.
    if (!c || values.size() != std::size_t(ch) * std::max<std::uint32_t>(items, 1) || values.size() > c->values.size())
      return 11;
    std::copy(values.begin(), values.end(), c->values.begin());
    return 0;
  }
  std::uint32_t MixerOfWaveIn(std::uint32_t device, std::uint32_t& m) override { return MixerOf(waveInMixer, device, m); }
  std::uint32_t MixerOfWaveOut(std::uint32_t device, std::uint32_t& m) override { return MixerOf(waveOutMixer, device, m); }

 private:
  void Log(const std::string& l) {
    if (logging) log.push_back(l);
  }
  std::uint32_t Fault(const std::string& name, std::uint32_t a = 0, std::uint32_t b = 0, std::uint32_t c = 0,
                      bool logIt = true) {
    // Three numbers are always written, with 0 for those not passed, so DevCaps on mixer 1 logs
    // "DevCaps 1 0 0".
    if (logIt && logging) log.push_back(name + " " + std::to_string(a) + " " + std::to_string(b) + " " + std::to_string(c));
    auto it = faults_.find(name);
    if (it == faults_.end()) return 0;
    const std::uint32_t code = it->second;
    // Erasing the entry makes the fault one-shot, so a repeated call goes through to the tree.
    faults_.erase(it);
    return code;
  }
  FakeDestination* Dest(std::uint32_t m, std::uint32_t d) {
    if (m >= devices.size() || d >= devices[m].destinations.size()) return nullptr;
    return &devices[m].destinations[d];
  }
  FakeLine* Line(std::uint32_t m, std::uint32_t id) {
    if (m >= devices.size()) return nullptr;
    for (auto& d : devices[m].destinations) {
      if (d.line.info.lineId == id) return &d.line;
      for (auto& s : d.sources)
        if (s.info.lineId == id) return &s;
    }
    return nullptr;
  }
  std::uint32_t MixerOf(const std::map<std::uint32_t, std::uint32_t>& map, std::uint32_t device, std::uint32_t& m) {
    // Wave-in and wave-out lookups log the same text, so the log alone does not tell them apart.
    Log("MixerOf " + std::to_string(device));
    auto it = map.find(device);
    if (it == map.end()) return 2;
    m = it->second;
    return 0;
  }
  std::map<std::string, std::uint32_t> faults_;
};

}  // namespace rk::test
