/*
 * Reads the seal records from the ini file and finds them again by a key made of type and ID. Load
 * fills the table once and remembers the program folder; SealPictureIndex later uses that folder
 * to load a user-list picture on first demand. List pictures are added during Load instead.
 */
#include "client/SealTable.h"

#include "shared/Debug.h"
#include "shared/DelphiFormat.h"
#include "shared/GbkText.h"
#include "shared/IniFile.h"
#include "shared/Platform.h"

namespace rk {

std::string SealPicturePath(const std::string& programDir, std::int32_t id, std::string_view extension) {
  return Format("%sSeal\\%.3d%s", {programDir, id, extension});
}

// Pointers from Find or Seals are invalid after this, and Load will read the file again.
void TSealTable::Clear() {
  seals_.clear();
  byKey_.clear();
}

const TSealRecord* TSealTable::Find(std::int32_t key) const {
  auto it = byKey_.find(key);
  return it == byKey_.end() ? nullptr : &seals_[it->second];
}

bool TSealTable::Load(IFileSystem& files, const std::string& programDir, const AddPicture& addBitmap) {
  if (!seals_.empty()) return false;
  dir_ = programDir;
  IniFile ini;
  ini.Load(files, programDir + "Seal\\seal.ini");  // a missing file reads as Count 0
  std::int32_t count = ini.ReadInteger("Count", "Count", 0);
  if (count > kMaxSeals) {
    WriteLog(Format("seal.ini: %d seals, only the first %d are read", {count, kMaxSeals}));
    count = kMaxSeals;
  }
  for (std::int32_t n = 1; n <= count; ++n) {
    const std::string section = std::to_string(n);
    TSealRecord r;
    r.id = ini.ReadInteger(section, "ID", 101);
    r.type = static_cast<std::int16_t>(ini.ReadInteger(section, "Type", 1));
    r.name = std::string(GbkCut(ini.ReadString(section, "Name", ""), 20));
    r.value = ini.ReadInteger(section, "Value", 500);
    r.time = ini.ReadInteger(section, "Time", 50);
    // Computed in 64 bits because an ID near the 32-bit limit plus the type part would overflow.
    // Type 3 with ID 12 gives 3012.
    const std::int64_t key = static_cast<std::int64_t>(r.type) * 1000 + r.id;
    if (key < INT32_MIN || key > INT32_MAX) {
      WriteLog(Format("seal.ini: seal %d of type %d has no key that fits, left out", {r.id, r.type}));
      continue;
    }
    r.key = static_cast<std::int32_t>(key);
    const std::string bmp = SealPicturePath(programDir, r.id, ".bmp");
    if (addBitmap && files.FileExists(bmp)) r.listPicture = addBitmap(bmp);
    // emplace keeps the earlier entry, so a later seal with the same key stays in seals_ but Find
    // does not answer it. Indexes are stored since pointers would break when the vector grows.
    byKey_.emplace(r.key, seals_.size());
    seals_.push_back(std::move(r));
  }
  return !seals_.empty();
}

std::int16_t TSealTable::SealPictureIndex(std::int32_t key, IFileSystem& files, const AddPicture& addPng) {
  if (key <= 0) return -1;
  auto it = byKey_.find(key);
  if (it == byKey_.end()) return -1;
  TSealRecord& r = seals_[it->second];
  if (r.pictureIndex < 0 && addPng) {
    const std::string png = SealPicturePath(dir_, r.id, ".png");
    if (files.FileExists(png)) {
      int index = addPng(png);
      // An index that does not fit 16 bits is not kept. After any failure pictureIndex stays -1,
      // so the next call tries the file again.
      if (index >= 0 && index <= INT16_MAX) r.pictureIndex = static_cast<std::int16_t>(index);
    }
  }
  return r.pictureIndex >= 0 ? r.pictureIndex : -1;
}

}  // namespace rk
