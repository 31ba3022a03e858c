#include "socketlink/win/WireLink.h"

#include <ws2tcpip.h>

#include <new>
#include <utility>

namespace rk::link {
namespace {

constexpr UINT kDeliverMessage = WM_APP + 1;
// Each connection attempt reports under its own message number, so that notifications still queued
// for a closed socket can never be taken for those of a new one that reuses its handle.
constexpr UINT kSocketMessageBase = WM_APP + 0x100;
constexpr UINT kSocketMessageCount = 64;
constexpr wchar_t kWindowClass[] = L"RkWireLinkWindow";
constexpr std::int32_t kMaxTimeoutMs = 600000;

// The library keeps no log file of its own; faults go to the debugger output.
void Trace(const char* what) {
  OutputDebugStringA("WireLink: ");
  OutputDebugStringA(what);
  OutputDebugStringA("\n");
}

HINSTANCE ThisModule() {
  HMODULE module = nullptr;
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCWSTR>(&ThisModule), &module);
  return module;
}

}  // namespace

TWireLink* TWireLink::Create() {
  TWireLink* link = new (std::nothrow) TWireLink();
  if (link && !link->Open()) {
    delete link;
    link = nullptr;
  }
  return link;
}

bool TWireLink::Open() {
  WSADATA data;
  if (WSAStartup(MAKEWORD(2, 2), &data) != 0) return false;
  winsock_ = true;
  HINSTANCE instance = ThisModule();
  WNDCLASSEXW wc = {};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = &TWireLink::WindowProc;
  wc.hInstance = instance;
  wc.lpszClassName = kWindowClass;
  if (!RegisterClassExW(&wc) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) return false;
  window_ = CreateWindowExW(0, kWindowClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, instance, nullptr);
  if (!window_) return false;
  SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  return true;
}

TWireLink::~TWireLink() {
  DropSocket();
  ClearQueue();
  if (sink_) sink_->Release();
  if (window_) {
    SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
    DestroyWindow(window_);
  }
  if (winsock_) WSACleanup();
}

HRESULT STDMETHODCALLTYPE TWireLink::QueryInterface(REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  if (IsEqualGUID(riid, IID_IUnknown) || IsEqualGUID(riid, IID_IWireLink)) {
    *ppv = static_cast<IWireLink*>(this);
    AddRef();
    return S_OK;
  }
  *ppv = nullptr;
  return E_NOINTERFACE;
}

ULONG STDMETHODCALLTYPE TWireLink::AddRef() { return static_cast<ULONG>(InterlockedIncrement(&refs_)); }

ULONG STDMETHODCALLTYPE TWireLink::Release() {
  LONG n = InterlockedDecrement(&refs_);
  if (n == 0) delete this;
  return static_cast<ULONG>(n);
}

HRESULT STDMETHODCALLTYPE TWireLink::SetEventSink(IUnknown* owner) {
  // Whatever was queued was meant for the former owner.
  ClearQueue();
  ISocketEventSink* sink = nullptr;
  HRESULT hr = S_OK;
  if (owner) {
    try {
      hr = owner->QueryInterface(IID_ISocketEventSink, reinterpret_cast<void**>(&sink));
    } catch (...) {
      hr = E_FAIL;
    }
    if (FAILED(hr)) sink = nullptr;
  }
  std::swap(sink, sink_);
  if (sink) sink->Release();
  try {
    ResumeReading();  // the queue is empty now: reading held back for the former owner goes on
  } catch (...) {
    Trace("fault while reading");
  }
  return hr;
}

std::int32_t STDMETHODCALLTYPE TWireLink::GetLinkState() { return state_; }

HRESULT STDMETHODCALLTYPE TWireLink::SetConnectTimeout(std::int32_t milliseconds) {
  if (milliseconds < 1 || milliseconds > kMaxTimeoutMs) return E_INVALIDARG;
  timeoutMs_ = milliseconds;
  return S_OK;
}

std::int32_t STDMETHODCALLTYPE TWireLink::GetQueuedCount() { return static_cast<std::int32_t>(queue_.size()); }

HRESULT STDMETHODCALLTYPE TWireLink::SetOption(std::int32_t, std::int32_t) { return WIRELINK_E_NOTIMPL; }

HRESULT STDMETHODCALLTYPE TWireLink::GetOption(std::int32_t, std::int32_t* value) {
  if (value) *value = 0;
  return WIRELINK_E_NOTIMPL;
}

HRESULT STDMETHODCALLTYPE TWireLink::Listen(std::uint16_t) { return WIRELINK_E_NOTIMPL; }

HRESULT STDMETHODCALLTYPE TWireLink::Connect(const char* host, std::uint16_t port) {
  try {
    DropSocket();
    ClearQueue();
    ++generation_;
    if (generation_ == 0) ++generation_;  // 0 is no timer id
    socketMessage_ = kSocketMessageBase + generation_ % kSocketMessageCount;
    state_ = WIRELINK_CONNECTING;

    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    if (!host || inet_pton(AF_INET, host, &address.sin_addr) != 1 || port == 0) {
      ConnectFailed(WSAEADDRNOTAVAIL);
      return S_OK;
    }
    SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (s == INVALID_SOCKET) {
      ConnectFailed(WSAGetLastError());
      return S_OK;
    }
    socket_ = s;
    BOOL noDelay = TRUE;
    setsockopt(s, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&noDelay), sizeof noDelay);
    if (WSAAsyncSelect(s, window_, socketMessage_, FD_CONNECT | FD_READ | FD_WRITE | FD_CLOSE) != 0) {
      ConnectFailed(WSAGetLastError());
      return S_OK;
    }
    if (connect(s, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
      state_ = WIRELINK_CONNECTED;
      Queue(Kind::Connect, 0);
      return S_OK;
    }
    int error = WSAGetLastError();
    if (error != WSAEWOULDBLOCK) {
      ConnectFailed(error);
      return S_OK;
    }
    if (!SetTimer(window_, generation_, static_cast<UINT>(timeoutMs_), nullptr)) {
      ConnectFailed(WSAENOBUFS);
    }
    return S_OK;
  } catch (...) {
    Trace("Connect failed");
    DropSocket();
    state_ = WIRELINK_CLOSED;
    return E_FAIL;
  }
}

std::int32_t STDMETHODCALLTYPE TWireLink::Send(const void* buffer, std::int32_t length) {
  if (state_ != WIRELINK_CONNECTED || length < 0 || length > WIRELINK_MAX_MESSAGE || (length > 0 && !buffer)) {
    return -1;
  }
  try {
    // A peer that does not read must not make the link keep without limit what it is given.
    if (output_.size() - outputSent_ + kFrameHeaderSize + static_cast<std::size_t>(length) > kMaxUnsentBytes) {
      return -1;
    }
    std::string_view message(static_cast<const char*>(buffer), static_cast<std::size_t>(length));
    if (length == 0) message = {};
    if (!AppendFrame(output_, message)) return -1;
  } catch (...) {
    // Out of memory: AppendFrame appends nothing or the whole frame, so the stream is still whole.
    Trace("no memory for a message to send");
    return -1;
  }
  try {
    Flush();
  } catch (...) {
    Trace("Send failed");
  }
  // The message went nowhere when this very call found the connection lost.
  return state_ == WIRELINK_CONNECTED ? length : -1;
}

HRESULT STDMETHODCALLTYPE TWireLink::Close(std::int32_t value) {
  try {
    ClearQueue();
    const bool flush = value == WIRELINK_CLOSE_FLUSH && state_ == WIRELINK_CONNECTED && socket_ != INVALID_SOCKET;
    // A link still sending what was queued before an earlier flushing Close goes on with it.
    if (!flush && !draining_) DropSocket();
    state_ = WIRELINK_CLOSED;
    ++generation_;
    if (generation_ == 0) ++generation_;
    if (flush) {
      // Reading stops for the owner; what the peer still sends is read and discarded, so that the
      // end of the connection is an orderly one.
      draining_ = true;
      decoder_.Reset();
      readPaused_ = false;
      peerClosed_ = false;
      Flush();
      if (draining_ && !SetTimer(window_, generation_, kDrainTimeoutMs, nullptr)) EndDrain();
    }
    return S_OK;
  } catch (...) {
    Trace("Close failed");
    DropSocket();
    state_ = WIRELINK_CLOSED;
    return E_FAIL;
  }
}

LRESULT CALLBACK TWireLink::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* link = reinterpret_cast<TWireLink*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (!link) return DefWindowProcW(window, message, wParam, lParam);
  try {
    if (message == kDeliverMessage) {
      link->DeliverOne();  // may end the link: nothing may touch it afterwards
      return 0;
    }
    if (message == WM_TIMER) {
      link->OnConnectTimer(wParam);
      return 0;
    }
    if (message >= kSocketMessageBase && message < kSocketMessageBase + kSocketMessageCount) {
      link->OnSocket(static_cast<SOCKET>(wParam), message, lParam);
      return 0;
    }
  } catch (...) {
    Trace("fault while handling a window message");
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

void TWireLink::OnSocket(SOCKET s, UINT message, LPARAM lParam) {
  if (s != socket_ || message != socketMessage_ || socket_ == INVALID_SOCKET) return;
  const int error = WSAGETSELECTERROR(lParam);
  if (draining_) {
    switch (WSAGETSELECTEVENT(lParam)) {
      case FD_READ: {
        char discard[4096];
        const int n = recv(socket_, discard, sizeof discard, 0);
        if (n == 0 || (n < 0 && WSAGetLastError() != WSAEWOULDBLOCK)) EndDrain();
        return;
      }
      case FD_WRITE:
        Flush();
        return;
      case FD_CLOSE:
        EndDrain();
        return;
    }
    return;
  }
  switch (WSAGETSELECTEVENT(lParam)) {
    case FD_CONNECT:
      if (state_ != WIRELINK_CONNECTING) return;
      if (error) {
        ConnectFailed(error);
        return;
      }
      KillTimer(window_, generation_);
      state_ = WIRELINK_CONNECTED;
      Queue(Kind::Connect, 0);
      Flush();
      return;
    case FD_READ:
      Read();
      return;
    case FD_WRITE:
      Flush();
      return;
    case FD_CLOSE:
      if (state_ == WIRELINK_CONNECTING) {
        ConnectFailed(error ? error : WSAECONNREFUSED);
        return;
      }
      // Whatever the peer sent before it closed is still delivered, as fast as the owner takes it;
      // the loss is reported after the last message.
      peerClosed_ = true;
      if (error) {
        Read();  // what is buffered still comes; then the error ends the link
        Lost();
        return;
      }
      Read();
      return;
  }
}

void TWireLink::OnConnectTimer(UINT_PTR id) {
  KillTimer(window_, id);
  if (id != generation_) return;  // a timer of an earlier attempt
  if (state_ == WIRELINK_CONNECTING) ConnectFailed(WSAETIMEDOUT);
  if (draining_) EndDrain();
}

bool TWireLink::QueueFull() const {
  return queue_.size() >= kHighWaterMessages || queuedBytes_ >= kHighWaterBytes;
}

// Moves decoded messages to the delivery queue while it has room; true when none is left behind.
bool TWireLink::TakeDecoded() {
  std::string message;
  while (state_ == WIRELINK_CONNECTED && !QueueFull() && decoder_.Next(message)) {
    Queue(Kind::Receive, 0, std::move(message));
  }
  return decoder_.Waiting() == 0;
}

// One recv per notification: Winsock notifies again while data remains, and the owner's own
// messages get their turn in between. With the queue full nothing is read (so no notification
// comes either) until deliveries have drained it; the peer is held back by TCP.
void TWireLink::Read() {
  if (state_ != WIRELINK_CONNECTED) return;
  if (!TakeDecoded() || QueueFull()) {
    readPaused_ = true;
    return;
  }
  if (decoder_.Broken()) {
    Lost();  // a frame over the cap, after the messages before it: the stream ends here
    return;
  }
  char buffer[16384];
  // After the peer's close no notification follows: read on until the end or the queue is full.
  do {
    const int n = recv(socket_, buffer, sizeof buffer, 0);
    if (n > 0) {
      decoder_.Feed(std::string_view(buffer, static_cast<std::size_t>(n)));
      if (!TakeDecoded() || QueueFull()) {
        readPaused_ = true;
        return;
      }
      if (decoder_.Broken()) {
        Lost();
        return;
      }
      continue;
    }
    if (n == 0 || WSAGetLastError() != WSAEWOULDBLOCK) {
      Lost();
      return;
    }
    if (peerClosed_) Lost();  // a close with nothing left to read
    return;
  } while (peerClosed_ && state_ == WIRELINK_CONNECTED);
}

void TWireLink::ResumeReading() {
  if (!readPaused_ || state_ != WIRELINK_CONNECTED) return;
  if (queue_.size() > kHighWaterMessages / 2 || queuedBytes_ > kHighWaterBytes / 2) return;
  readPaused_ = false;
  Read();
}

void TWireLink::EndDrain() {
  draining_ = false;
  DropSocket();
}

void TWireLink::Flush() {
  while ((state_ == WIRELINK_CONNECTED || draining_) && outputSent_ < output_.size()) {
    const std::size_t left = output_.size() - outputSent_;
    const int chunk = static_cast<int>(left > 65536 ? 65536 : left);
    int n = send(socket_, output_.data() + outputSent_, chunk, 0);
    if (n > 0) {
      outputSent_ += static_cast<std::size_t>(n);
      continue;
    }
    if (WSAGetLastError() != WSAEWOULDBLOCK) {
      if (draining_) {
        EndDrain();
        return;
      }
      Lost();
    }
    break;  // FD_WRITE comes when the socket takes more
  }
  if (outputSent_ == output_.size()) {
    output_.clear();
    outputSent_ = 0;
  } else if (outputSent_ >= 65536 && outputSent_ >= output_.size() / 2) {
    // A link that never quite drains must not keep every byte it ever sent.
    output_.erase(0, outputSent_);
    outputSent_ = 0;
  }
  // Everything sent after a flushing Close: the peer reads the end of the stream, and the link
  // waits for the peer's own end (or the drain timeout) before it lets the socket go.
  if (draining_ && output_.empty() && socket_ != INVALID_SOCKET) shutdown(socket_, SD_SEND);
}

void TWireLink::ConnectFailed(std::int32_t error) {
  DropSocket();
  state_ = WIRELINK_CLOSED;
  Queue(Kind::Connect, error ? error : WSAECONNREFUSED);
}

void TWireLink::Lost() {
  if (state_ != WIRELINK_CONNECTED) return;
  DropSocket();
  state_ = WIRELINK_CLOSED;
  Queue(Kind::LinkEvent, WIRELINK_EVENT_LOST);
}

void TWireLink::DropSocket() {
  if (window_ && generation_) KillTimer(window_, generation_);
  draining_ = false;
  peerClosed_ = false;
  readPaused_ = false;
  if (socket_ != INVALID_SOCKET) {
    WSAAsyncSelect(socket_, window_, 0, 0);
    closesocket(socket_);
    socket_ = INVALID_SOCKET;
  }
  decoder_.Reset();
  output_.clear();
  outputSent_ = 0;
}

void TWireLink::Queue(Kind kind, std::int32_t value, std::string bytes) {
  if (!sink_) return;  // nobody to tell
  const std::size_t size = bytes.size();
  try {
    queue_.push_back(Delivery{kind, value, std::move(bytes)});
  } catch (...) {
    // Out of memory: the stream cannot stay whole. What was queued goes; the loss is what remains.
    Trace("no memory for a delivery");
    ClearQueue();
    DropSocket();
    const bool wasConnected = state_ == WIRELINK_CONNECTED;
    state_ = WIRELINK_CLOSED;
    try {
      queue_.push_back(Delivery{wasConnected ? Kind::LinkEvent : Kind::Connect,
                                wasConnected ? WIRELINK_EVENT_LOST : WSAENOBUFS, {}});
    } catch (...) {
    }
    PostDelivery();
    return;
  }
  queuedBytes_ += size;
  PostDelivery();
}

void TWireLink::ClearQueue() {
  queue_.clear();
  queuedBytes_ = 0;
}

void TWireLink::PopFront() {
  queuedBytes_ -= queue_.front().bytes.size();
  queue_.pop_front();
}

void TWireLink::PostDelivery() {
  if (posted_ || delivering_ || queue_.empty()) return;
  posted_ = PostMessageW(window_, kDeliverMessage, 0, 0) != FALSE;
}

void TWireLink::DeliverOne() {
  posted_ = false;
  // A nested message loop inside a running callback lands here: the delivery waits until that
  // callback has returned.
  if (delivering_ || queue_.empty() || !sink_) return;
  Delivery d = std::move(queue_.front());
  PopFront();

  // The owner may close, reconnect, detach or release the link from inside its callback.
  AddRef();
  ISocketEventSink* sink = sink_;
  sink->AddRef();
  delivering_ = true;
  try {
    switch (d.kind) {
      case Kind::Connect:
        sink->OnConnect(d.value, 0, this);
        break;
      case Kind::Receive:
        sink->OnReceive(d.bytes.data(), static_cast<std::int32_t>(d.bytes.size()), this);
        break;
      case Kind::LinkEvent:
        sink->OnLinkEvent(this, d.value);
        break;
    }
  } catch (...) {
    Trace("the owner's callback failed");  // an owner's fault must not stop the link
  }
  delivering_ = false;
  sink->Release();
  try {
    ResumeReading();
  } catch (...) {
    Trace("fault while reading");
  }
  PostDelivery();
  Release();
}

}  // namespace rk::link
