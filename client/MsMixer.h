// The mixer object model: every mixer device, its destination and source lines and their controls,
// thin objects over MixerApi. Each object owns the ones below it; lists are rebuilt, never patched.
// Indexes are bounds-checked (none past the end); counts a driver reports are capped.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "client/MixerApi.h"

namespace rk {

class tMsMixerControl {
 public:
  tMsMixerControl(MixerApi& api, std::uint32_t mixer, const MixerControlInfo& info, std::uint32_t lineChannels);
  const MixerControlInfo& Info() const { return info_; }
  std::uint32_t Channels() const;
  std::uint32_t Items() const;  // the item count of a multiple-item control, else 0
  bool IsList() const;
  // Reads the details when they are stale; true when they are current.
  bool Details();
  std::uint32_t Value(std::uint32_t channel, std::uint32_t item);
  void SetBool(std::uint32_t channel, std::uint32_t item, bool on);
  void SetValue(std::uint32_t channel, std::uint32_t item, std::uint32_t value);
  // Every channel's value at item, then one write.
  void SetAllChannels(std::uint32_t item, std::uint32_t value);
  std::u16string ItemName(std::uint32_t channel, std::uint32_t item);
  std::uint32_t LastResult() const { return result_; }

 private:
  bool Place(std::uint32_t channel, std::uint32_t item, std::size_t& at);
  void Write();
  MixerApi& api_;
  std::uint32_t mixer_;
  MixerControlInfo info_;
  std::uint32_t lineChannels_;
  std::vector<std::uint32_t> values_;
  std::vector<std::u16string> names_;
  bool stale_ = true;
  std::uint32_t result_ = 0;
};

class tMsMixerLine {
 public:
  tMsMixerLine(MixerApi& api, std::uint32_t mixer, bool isSource, std::uint32_t destination, std::uint32_t source);
  bool IsSource() const { return isSource_; }
  // The line's record, read on first access and again while the last read failed (zero then).
  const MixerLineInfo& Info();
  bool InfoOk() const { return infoOk_; }
  void LoadSources();
  std::size_t SourceCount() const { return sources_.size(); }
  tMsMixerLine* Source(std::size_t i) { return i < sources_.size() ? sources_[i].get() : nullptr; }
  void LoadControls();
  std::size_t ControlCount() const { return controls_.size(); }
  tMsMixerControl* Control(std::size_t i) { return i < controls_.size() ? controls_[i].get() : nullptr; }
  std::uint32_t LastResult() const { return result_; }

 private:
  MixerApi& api_;
  std::uint32_t mixer_;
  bool isSource_;
  MixerLineInfo info_;
  bool infoOk_ = false;
  std::vector<std::unique_ptr<tMsMixerLine>> sources_;
  std::vector<std::unique_ptr<tMsMixerControl>> controls_;
  std::uint32_t result_ = 0;
};

class tMsMixer {
 public:
  tMsMixer(MixerApi& api, std::uint32_t index) : api_(api), index_(index) {}
  std::uint32_t Index() const { return index_; }
  const MixerCapsInfo& Caps();  // cached once read; a failed read is retried at the next access
  void LoadDestinations();
  std::size_t DestinationCount() const { return destinations_.size(); }
  tMsMixerLine* Destination(std::size_t i) { return i < destinations_.size() ? destinations_[i].get() : nullptr; }

 private:
  MixerApi& api_;
  std::uint32_t index_;
  MixerCapsInfo caps_;
  bool capsOk_ = false;
  std::vector<std::unique_ptr<tMsMixerLine>> destinations_;
};

class tMsMixerSystem {
 public:
  explicit tMsMixerSystem(MixerApi& api);  // every device, the highest index first
  std::size_t Count() const { return mixers_.size(); }
  tMsMixer* Mixer(std::size_t i) { return i < mixers_.size() ? mixers_[i].get() : nullptr; }

 private:
  std::vector<std::unique_ptr<tMsMixer>> mixers_;
};

// Caps on what a driver may report, so that a broken one cannot make us allocate without bound.
inline constexpr std::uint32_t kMaxMixerDevices = 64;
inline constexpr std::uint32_t kMaxMixerLines = 256;
inline constexpr std::uint32_t kMaxMixerDetails = 4096;

}  // namespace rk
