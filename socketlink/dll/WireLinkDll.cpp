// WireLink.dll: the socket library's one export.
#include "socketlink/win/WireLink.h"

extern "C" IWireLink* WINAPI CreateWireLink() {
  try {
    return rk::link::TWireLink::Create();  // no reference held: the caller adds the first
  } catch (...) {
    return nullptr;
  }
}
