// TUserManager: the engine's table of room users behind IUserManager. Records are held one per
// allocation, keyed by user id, so an address handed out stays valid while that user is present.
#pragma once
#include <atomic>
#include <memory>
#include <unordered_map>

#include "shared/Records.h"
#include "shared/UserManagerInf.h"

namespace rk {

class TUserManager : public IUserManager {
 public:
  TUserManager() = default;  // reference count 0: the first owner calls AddRef
  TUserManager(const TUserManager&) = delete;
  TUserManager& operator=(const TUserManager&) = delete;
  virtual ~TUserManager() = default;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override;
  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;

  void STDMETHODCALLTYPE Add(const UserRecord* rec) override;
  UserRecord* STDMETHODCALLTYPE Find(std::int32_t userId) override;
  void STDMETHODCALLTYPE Remove(std::int32_t userId) override;
  std::int32_t STDMETHODCALLTYPE Clear() override;
  std::int32_t STDMETHODCALLTYPE Count() override;
  void STDMETHODCALLTYPE SetRole(std::int32_t userId, std::int32_t role) override;
  void STDMETHODCALLTYPE RevertCastleRoles() override;

 private:
  std::atomic<ULONG> refs_{0};
  std::unordered_map<std::int32_t, std::unique_ptr<UserRecord>> users_;
};

}  // namespace rk
