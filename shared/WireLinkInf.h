// The socket link: IWireLink (one message-framed TCP connection, from the socket library WireLink.dll)
// and ISocketEventSink (its owner's callbacks). Both sides of the library boundary use this header.
//
// The library delivers every callback on the thread that created the link, one at a time and never
// re-entrantly; see socketlink/ for our library.
#pragma once
#include <cstdint>

#include "shared/ComBase.h"

struct ISocketEventSink;

inline constexpr GUID IID_IWireLink = {0x0A21C0A9, 0xA6B3, 0x4722, {0xAC, 0xEF, 0x6B, 0x8F, 0x1D, 0x97, 0xE0, 0x70}};
inline constexpr GUID IID_ISocketEventSink = {0x2C4C0704, 0xB14B, 0x48FD, {0xB2, 0xCC, 0x5E, 0x53, 0x92, 0x65, 0x1A, 0xB8}};

// Values of IWireLink::GetLinkState.
enum : std::int32_t { WIRELINK_CLOSED = 0, WIRELINK_CONNECTING = 1, WIRELINK_CONNECTED = 2 };

// Value of ISocketEventSink::OnLinkEvent: the connection was lost after it had been made.
inline constexpr std::int32_t WIRELINK_EVENT_LOST = 1;

// Value of IWireLink::Close: the link goes on sending what was queued before the call, then shuts
// the connection down in order (within a few seconds, or when the link ends).
inline constexpr std::int32_t WIRELINK_CLOSE_FLUSH = 1;

// Largest message a link carries; a longer frame from the peer closes the connection.
inline constexpr std::int32_t WIRELINK_MAX_MESSAGE = 1024 * 1024;

// Returned by the methods a link does not offer.
inline constexpr HRESULT WIRELINK_E_NOTIMPL = static_cast<HRESULT>(0x80004001u);

struct IWireLink : public IUnknown {
  // Owner: any interface of the owner (the link queries ISocketEventSink from it and holds that),
  // or nullptr to detach: no callback reaches the former owner afterwards, queued ones included.
  virtual HRESULT STDMETHODCALLTYPE SetEventSink(IUnknown* owner) = 0;
  // WIRELINK_CLOSED, WIRELINK_CONNECTING or WIRELINK_CONNECTED.
  virtual std::int32_t STDMETHODCALLTYPE GetLinkState() = 0;
  // Connect timeout in milliseconds for the following Connect calls (default 10000; 1..600000).
  virtual HRESULT STDMETHODCALLTYPE SetConnectTimeout(std::int32_t milliseconds) = 0;
  // Number of callbacks waiting for delivery.
  virtual std::int32_t STDMETHODCALLTYPE GetQueuedCount() = 0;
  // Not offered (WIRELINK_E_NOTIMPL).
  virtual HRESULT STDMETHODCALLTYPE SetOption(std::int32_t option, std::int32_t value) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetOption(std::int32_t option, std::int32_t* value) = 0;
  // Host: dotted IPv4 text. Returns at once; exactly one OnConnect follows (0 = connected; non-zero
  // on failure or when the connect timeout passes). A link that is open is closed first.
  virtual HRESULT STDMETHODCALLTYPE Connect(const char* host, std::uint16_t port) = 0;
  // Not offered (WIRELINK_E_NOTIMPL).
  virtual HRESULT STDMETHODCALLTYPE Listen(std::uint16_t port) = 0;
  // Queues one whole message (0..WIRELINK_MAX_MESSAGE bytes); it arrives at the peer as one message.
  // Returns length, or -1 when the link is not connected (also when this very call found it lost) or
  // the message is refused (over the cap, or too much is already waiting for a peer that does not read).
  virtual std::int32_t STDMETHODCALLTYPE Send(const void* buffer, std::int32_t length) = 0;
  // Drops the connection and every queued callback. Value 0: at once; WIRELINK_CLOSE_FLUSH: the
  // messages already sent still go out before the connection is shut down.
  virtual HRESULT STDMETHODCALLTYPE Close(std::int32_t value) = 0;

 protected:
  ~IWireLink() = default;
};

struct ISocketEventSink : public IUnknown {
  // ErrorCode 0: connected; otherwise the connection attempt failed (a socket error code).
  virtual std::int32_t STDMETHODCALLTYPE OnConnect(std::int32_t errorCode, std::int32_t reserved, IWireLink* link) = 0;
  // One whole message; the buffer is valid for the length of the call.
  virtual std::int32_t STDMETHODCALLTYPE OnReceive(const void* packet, std::int32_t length, IWireLink* link) = 0;
  // Value WIRELINK_EVENT_LOST: the connection was lost after it had been made.
  virtual std::int32_t STDMETHODCALLTYPE OnLinkEvent(IWireLink* link, std::int32_t value) = 0;

 protected:
  ~ISocketEventSink() = default;
};

// The library's one export: a new link with no reference held (the caller adds the first).
using CreateWireLinkFn = IWireLink* (WINAPI*)();
