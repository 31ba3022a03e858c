/*
 * Stores a private copy of each user's record and hands out the stored record itself, so a
 * caller's edit through Find changes the table. Add and SetRole look users up through Find, and an
 * unknown id gives null there. AddRef and Release control the lifetime of the table and, with it,
 * of all its records.
 */
#include "engine/UserManager.h"

namespace rk {
namespace {
constexpr GUID kIID_IUnknown = {0, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
}

HRESULT STDMETHODCALLTYPE TUserManager::QueryInterface(REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  if (IsEqualGUID(riid, kIID_IUnknown) || IsEqualGUID(riid, IID_IUserManager)) {
    *ppv = static_cast<IUserManager*>(this);
    // The returned pointer carries its own reference, which the caller gives back with Release.
    AddRef();
    return S_OK;
  }
  *ppv = nullptr;
  return E_NOINTERFACE;
}

ULONG STDMETHODCALLTYPE TUserManager::AddRef() { return ++refs_; }

ULONG STDMETHODCALLTYPE TUserManager::Release() {
  // The count is kept in a local because no member may be read after delete.
  ULONG n = --refs_;
  if (n == 0) delete this;
  return n;
}

void STDMETHODCALLTYPE TUserManager::Add(const UserRecord* rec) {
  if (!rec) return;
  const std::int32_t id = rec->userId.get();
  if (UserRecord* known = Find(id)) {
    *known = *rec;  // overwritten in place: the address stays
    return;
  }
  try {
    // The record is made before the entry, so that a failed allocation leaves no empty entry behind.
    auto copy = std::make_unique<UserRecord>(*rec);
    users_.emplace(id, std::move(copy));
  } catch (...) {
    // out of memory: the user stays unknown
  }
}

UserRecord* STDMETHODCALLTYPE TUserManager::Find(std::int32_t userId) {
  auto it = users_.find(userId);
  return it == users_.end() ? nullptr : it->second.get();
}

// Frees the record, so pointers from Find for this id end here; an unknown id changes nothing.
void STDMETHODCALLTYPE TUserManager::Remove(std::int32_t userId) { users_.erase(userId); }

std::int32_t STDMETHODCALLTYPE TUserManager::Clear() {
  users_.clear();
  return 0;
}

std::int32_t STDMETHODCALLTYPE TUserManager::Count() { return static_cast<std::int32_t>(users_.size()); }

void STDMETHODCALLTYPE TUserManager::SetRole(std::int32_t userId, std::int32_t role) {
  if (UserRecord* u = Find(userId)) u->role = static_cast<std::uint16_t>(role & 0xFFFF);
}

void STDMETHODCALLTYPE TUserManager::RevertCastleRoles() {
  for (auto& [id, u] : users_) {
    std::uint16_t role = u->role;
    // The role is rebuilt from vip by integer division: 1030 / 100 gives 10.
    if (role == 100 || role == 200) u->role = static_cast<std::uint16_t>(u->vip.get() / 100);
  }
}

}  // namespace rk
