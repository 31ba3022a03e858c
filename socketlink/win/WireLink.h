// TWireLink: our IWireLink over Winsock. The socket reports to a hidden message-only window of the
// creating thread (WSAAsyncSelect), so there is no worker thread; callbacks go through a queue on
// that window and are delivered one at a time. Every method must be called on the creating thread.
#pragma once
#include <winsock2.h>
#include <windows.h>

#include <cstdint>
#include <deque>
#include <string>

#include "shared/WireLinkInf.h"
#include "socketlink/FrameCodec.h"

namespace rk::link {

inline constexpr std::int32_t kDefaultConnectTimeoutMs = 10000;
// Reading pauses while this many received messages (or message bytes) wait for delivery, and goes
// on once deliveries have taken the queue below half of both.
inline constexpr std::size_t kHighWaterMessages = 1024;
inline constexpr std::size_t kHighWaterBytes = 4 * 1024 * 1024;
// Send refuses a message while this many bytes wait for a peer that does not read.
inline constexpr std::size_t kMaxUnsentBytes = 32 * 1024 * 1024;
// How long a closed link goes on sending what was queued before it (Close with WIRELINK_CLOSE_FLUSH).
inline constexpr UINT kDrainTimeoutMs = 5000;

class TWireLink final : public IWireLink {
 public:
  // A new link with no reference held; nullptr when Winsock or the window cannot be set up.
  static TWireLink* Create();

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override;
  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;

  HRESULT STDMETHODCALLTYPE SetEventSink(IUnknown* owner) override;
  std::int32_t STDMETHODCALLTYPE GetLinkState() override;
  HRESULT STDMETHODCALLTYPE SetConnectTimeout(std::int32_t milliseconds) override;
  std::int32_t STDMETHODCALLTYPE GetQueuedCount() override;
  HRESULT STDMETHODCALLTYPE SetOption(std::int32_t option, std::int32_t value) override;
  HRESULT STDMETHODCALLTYPE GetOption(std::int32_t option, std::int32_t* value) override;
  HRESULT STDMETHODCALLTYPE Connect(const char* host, std::uint16_t port) override;
  HRESULT STDMETHODCALLTYPE Listen(std::uint16_t port) override;
  std::int32_t STDMETHODCALLTYPE Send(const void* buffer, std::int32_t length) override;
  HRESULT STDMETHODCALLTYPE Close(std::int32_t value) override;

 private:
  enum class Kind { Connect, Receive, LinkEvent };
  struct Delivery {
    Kind kind;
    std::int32_t value;  // error code or event value
    std::string bytes;   // message of a Receive
  };

  TWireLink() = default;
  ~TWireLink();
  bool Open();

  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  void OnSocket(SOCKET s, UINT message, LPARAM lParam);
  void OnConnectTimer(UINT_PTR id);
  void DeliverOne();

  void Read();
  bool TakeDecoded();
  bool QueueFull() const;
  void ResumeReading();
  void Flush();
  void EndDrain();
  void ConnectFailed(std::int32_t error);
  void Lost();
  void DropSocket();
  void Queue(Kind kind, std::int32_t value, std::string bytes = {});
  void PopFront();
  void ClearQueue();
  void PostDelivery();

  volatile LONG refs_ = 0;
  bool winsock_ = false;
  HWND window_ = nullptr;
  ISocketEventSink* sink_ = nullptr;

  SOCKET socket_ = INVALID_SOCKET;
  std::int32_t state_ = WIRELINK_CLOSED;
  std::uint32_t generation_ = 0;  // one per connection attempt: names its socket message and timer
  UINT socketMessage_ = 0;
  std::int32_t timeoutMs_ = kDefaultConnectTimeoutMs;
  FrameDecoder decoder_;
  std::string output_;  // framed bytes not yet taken by the socket
  std::size_t outputSent_ = 0;

  bool peerClosed_ = false;   // FD_CLOSE came: read to the end, then the link is lost
  bool readPaused_ = false;   // the queue is full: nothing is read until deliveries drain it
  bool draining_ = false;     // closed by the owner, still sending what was queued before
  std::size_t queuedBytes_ = 0;  // message bytes in queue_

  std::deque<Delivery> queue_;
  bool posted_ = false;      // a delivery message is on its way
  bool delivering_ = false;  // a callback is running (maybe in a nested message loop)
};

}  // namespace rk::link
