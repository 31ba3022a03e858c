// The editor's drop target: plain text in global memory (CF_UNICODETEXT preferred, else CF_TEXT)
// is offered as a copy and handed over once per drop; files, pictures, HTML and CF_OEMTEXT are not.
#pragma once
#include <windows.h>
#include <ole2.h>

#include <atomic>
#include <cstddef>
#include <functional>
#include <string>

namespace rk::edit::win {

class EditorDropTarget final : public IDropTarget {
 public:
  // onText gets at most maxUnits + 1 units (the receiver cuts on a character boundary).
  EditorDropTarget(std::size_t maxUnits, std::function<void(const std::u16string&)> onText)
      : maxUnits_(maxUnits), onText_(std::move(onText)) {}
  // The receiver is gone: later drops do nothing.
  void Detach() { onText_ = nullptr; }

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override;
  ULONG STDMETHODCALLTYPE AddRef() override { return ++refs_; }
  ULONG STDMETHODCALLTYPE Release() override;
  HRESULT STDMETHODCALLTYPE DragEnter(IDataObject* data, DWORD keys, POINTL pt, DWORD* effect) override;
  HRESULT STDMETHODCALLTYPE DragOver(DWORD keys, POINTL pt, DWORD* effect) override;
  HRESULT STDMETHODCALLTYPE DragLeave() override;
  HRESULT STDMETHODCALLTYPE Drop(IDataObject* data, DWORD keys, POINTL pt, DWORD* effect) override;

  // The text format the data offers in global memory (CF_UNICODETEXT first), or 0.
  static UINT TextFormat(IDataObject* data);

 private:
  ~EditorDropTarget() = default;
  std::atomic<ULONG> refs_{1};
  std::size_t maxUnits_;
  std::function<void(const std::u16string&)> onText_;
  bool offered_ = false;
};

}  // namespace rk::edit::win
