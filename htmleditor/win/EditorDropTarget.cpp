/*
 * Accepts dragged text for a window and hands it to a callback. DragEnter looks for a text format
 * and keeps the answer in offered_, because DragOver gets no data object to ask; leaving or
 * dropping clears it. Drop checks the format again, fetches the data once, and reports a copy only
 * when there is text to deliver.
 */
#include "htmleditor/win/EditorDropTarget.h"

#include "htmleditor/win/EditorClipboard.h"

namespace rk::edit::win {

HRESULT EditorDropTarget::QueryInterface(REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDropTarget)) {
    *ppv = static_cast<IDropTarget*>(this);
    AddRef();
    return S_OK;
  }
  *ppv = nullptr;
  return E_NOINTERFACE;
}

ULONG EditorDropTarget::Release() {
  // The count is kept in a local because refs_ is gone after the delete.
  ULONG left = --refs_;
  if (left == 0) delete this;
  return left;
}

UINT EditorDropTarget::TextFormat(IDataObject* data) {
  if (!data) return 0;
  // Unicode is asked for first, so it wins when both formats are offered.
  for (UINT format : {static_cast<UINT>(CF_UNICODETEXT), static_cast<UINT>(CF_TEXT)}) {
    FORMATETC fe{static_cast<CLIPFORMAT>(format), nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    if (data->QueryGetData(&fe) == S_OK) return format;
  }
  return 0;
}

HRESULT EditorDropTarget::DragEnter(IDataObject* data, DWORD, POINTL, DWORD* effect) {
  offered_ = TextFormat(data) != 0;
  if (effect) *effect = offered_ ? DROPEFFECT_COPY : DROPEFFECT_NONE;
  return S_OK;
}

HRESULT EditorDropTarget::DragOver(DWORD, POINTL, DWORD* effect) {
  if (effect) *effect = offered_ ? DROPEFFECT_COPY : DROPEFFECT_NONE;
  return S_OK;
}

HRESULT EditorDropTarget::DragLeave() {
  offered_ = false;
  return S_OK;
}

HRESULT EditorDropTarget::Drop(IDataObject* data, DWORD, POINTL, DWORD* effect) {
  offered_ = false;
  if (effect) *effect = DROPEFFECT_NONE;
  const UINT format = TextFormat(data);
  if (!format) return S_OK;
  FORMATETC fe{static_cast<CLIPFORMAT>(format), nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
  STGMEDIUM medium{};
  if (data->GetData(&fe, &medium) != S_OK) return S_OK;
  std::u16string text;
  if (medium.tymed == TYMED_HGLOBAL) text = GlobalText(medium.hGlobal, format, maxUnits_);
  // Frees the block according to its medium; text is already a copy by then.
  ReleaseStgMedium(&medium);
  if (text.empty()) return S_OK;
  if (effect) *effect = DROPEFFECT_COPY;
  // A copy runs: the receiver may go away while it handles the text.
  if (auto handler = onText_) handler(text);
  return S_OK;
}

}  // namespace rk::edit::win
