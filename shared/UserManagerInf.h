// IUserManager: the engine's table of the users in the room, keyed by user id. A record's address
// stays valid until that user is removed or the table is cleared or released.
#pragma once
#include <cstdint>

#include "shared/ComBase.h"

namespace rk {

struct UserRecord;

inline constexpr GUID IID_IUserManager = {
    0xD76B108A, 0x6B1C, 0x44EC, {0xB7, 0xBD, 0xC6, 0xA7, 0x33, 0x2A, 0xBD, 0xCB}};

struct IUserManager : public IUnknown {
  // Copies the record; an id already present is overwritten in place (its address stays).
  virtual void STDMETHODCALLTYPE Add(const UserRecord* rec) = 0;
  virtual UserRecord* STDMETHODCALLTYPE Find(std::int32_t userId) = 0;
  virtual void STDMETHODCALLTYPE Remove(std::int32_t userId) = 0;
  // Empties the table; returns the remaining count (0).
  virtual std::int32_t STDMETHODCALLTYPE Clear() = 0;
  virtual std::int32_t STDMETHODCALLTYPE Count() = 0;
  // The stored role := the low 16 bits of role; nothing when the id is absent.
  virtual void STDMETHODCALLTYPE SetRole(std::int32_t userId, std::int32_t role) = 0;
  // Roles 100 and 200 go back to the VIP level divided by 100.
  virtual void STDMETHODCALLTYPE RevertCastleRoles() = 0;

 protected:
  ~IUserManager() = default;
};

}  // namespace rk
