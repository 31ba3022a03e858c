// The program's seal table, read once from "Seal\seal.ini" by the first room window and shared by
// every room and the seal picker: one record per seal with its list picture and its user-list
// picture, each seal keeping its own picture indexes so a missing file blanks that seal only.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace rk {

class IFileSystem;

struct TSealRecord {
  std::int32_t key = 0;          // Type x 1000 + ID
  std::int16_t pictureIndex = -1;  // in the PNG seal list; -1 until loaded
  std::int32_t id = 0;
  std::int16_t type = 0;
  std::string name;              // at most 20 bytes, whole characters
  std::int32_t value = 0;
  std::int32_t time = 0;
  int listPicture = -1;          // in the bitmap seal list; -1 without a file
};

class TSealTable {
 public:
  static constexpr std::int32_t kMaxSeals = 1000;
  // Adds a picture file to its list; the index, or -1 when it could not be added.
  using AddPicture = std::function<int(const std::string& path)>;

  // Reads programDir + "Seal\seal.ini" unless the table already holds seals (then false).
  bool Load(IFileSystem& files, const std::string& programDir, const AddPicture& addBitmap);
  // Loads the user-list picture of a seal once; SealPictureIndex answers it (-1 none).
  std::int16_t SealPictureIndex(std::int32_t key, IFileSystem& files, const AddPicture& addPng);

  const std::vector<TSealRecord>& Seals() const { return seals_; }
  const TSealRecord* Find(std::int32_t key) const;
  bool Empty() const { return seals_.empty(); }
  void Clear();

 private:
  std::string dir_;
  std::vector<TSealRecord> seals_;
  std::unordered_map<std::int32_t, std::size_t> byKey_;  // first seal of each key
};

// "Seal\" + the ID with at least three digits + extension ("005.bmp", "1234.png").
std::string SealPicturePath(const std::string& programDir, std::int32_t id, std::string_view extension);

}  // namespace rk
