/*
 * Runs the connections of one stream from window messages and a timer. Publish opens a listener
 * and View an upstream connection; OnSocket matches each notice to its connection and accepts,
 * sends or reads, while Tick renews the read budget, resumes paused reads, closes a stalled
 * upstream and retries. Outgoing messages pass through Broadcast, Queue and Flush, incoming ones
 * through ReadPublisherSide, the decoder and Forward to the sink. Drop and CloseConn leave the
 * caller's pointer null, so it must be checked after any call that may close it.
 */
#include "avcontrol/win/StreamLink.h"

#include <algorithm>

namespace rk::av::win {
namespace {

constexpr std::size_t kReadChunk = 64 * 1024;
constexpr int kChunksPerNotice = 4;  // at most 256 KiB per notification
// Reading stops for the rest of a tick once this much came in: socket notices are posted messages,
// and a flood of them would otherwise keep the thread's timers and painting from ever running.
constexpr std::size_t kReadBudgetPerTick = 1u << 20;
constexpr long kListenEvents = FD_ACCEPT;
constexpr long kViewerEvents = FD_READ | FD_WRITE | FD_CLOSE;  // a publisher's connection to a viewer
constexpr long kUpstreamEvents = FD_CONNECT | FD_READ | FD_CLOSE;

sockaddr_in SocketAddress(std::uint32_t address, std::uint16_t port) {
  sockaddr_in sa = {};
  sa.sin_family = AF_INET;
  sa.sin_addr.s_addr = htonl(address);
  sa.sin_port = htons(port);
  return sa;
}

// GetTickCount wraps after about 49.7 days, and the signed difference still orders nearby times.
// With at = 0xFFFFFF00 and now = 0x10 it is 0x110, so the time passed 272 ms ago although now is
// the smaller number.
bool Due(DWORD now, DWORD at) { return LONG(now - at) >= 0; }

}  // namespace

// Keeps the time of the last whole message of a connection, for the stall check.
class StreamLink::Forward : public IStreamSink {
 public:
  // Built on the stack for a single Feed call, so both references need to last only that long.
  Forward(IStreamSink& to, Conn& conn) : to_(to), conn_(conn) {}
  void OnHello(std::uint8_t v) override {
    conn_.peerSaidHello = true;
    conn_.since = GetTickCount();
    to_.OnHello(v);
  }
  void OnVideo(std::uint32_t n, int w, int h, const std::uint8_t* p) override {
    conn_.since = GetTickCount();
    to_.OnVideo(n, w, h, p);
  }
  void OnAudio(std::uint32_t b, const std::int16_t* s, std::size_t c) override {
    conn_.since = GetTickCount();
    to_.OnAudio(b, s, c);
  }

 private:
  IStreamSink& to_;
  Conn& conn_;
};

StreamLink::StreamLink(HWND window, IStreamSink& sink, Notes notes)
    : window_(window), sink_(sink), notes_(std::move(notes)) {
  WSADATA data;
  winsock_ = WSAStartup(MAKEWORD(2, 2), &data) == 0;
  // The greeting is encoded once, and every viewer's queue shares the same bytes.
  std::vector<std::uint8_t> hello;
  EncodeHello(hello);
  hello_ = std::make_shared<const std::vector<std::uint8_t>>(std::move(hello));
}

StreamLink::~StreamLink() {
  CloseConn(listener_);
  for (auto& v : viewers_) CloseConn(v);
  CloseConn(upstream_);
  if (winsock_) WSACleanup();
}

StreamLink::ConnPtr StreamLink::NewConn(SOCKET s, long events) {
  auto c = std::make_unique<Conn>();
  c->socket = s;
  // Winsock may give a new socket the handle of one just closed while old notices are still in the
  // message queue. The cycling number tells them apart: OnSocket wants both handle and number to
  // match.
  c->message = kSocketMessageBase + nextMessage_;
  nextMessage_ = (nextMessage_ + 1) % kSocketMessageCount;
  c->since = GetTickCount();
  // This also makes the socket non-blocking, which the accept, recv and send loops need in order
  // to end. On failure the socket is closed here, so callers must not close it again.
  if (WSAAsyncSelect(s, window_, c->message, events) != 0) {
    closesocket(s);
    return nullptr;
  }
  return c;
}

void StreamLink::CloseConn(ConnPtr& c) {
  if (!c) return;
  if (c->socket != INVALID_SOCKET) {
    // Zero events stops new notices. Those already posted still arrive, match no connection and
    // are swallowed by OnSocket.
    WSAAsyncSelect(c->socket, window_, 0, 0);
    closesocket(c->socket);
  }
  c.reset();
}

void StreamLink::Drop(ConnPtr& c, const std::string& why, bool error) {
  if (notes_) notes_(why);
  if (error) ++errors_;
  CloseConn(c);
}

void StreamLink::Publish(std::uint32_t address, std::uint16_t port) {
  role_ = Role::Publisher;
  address_ = address;
  port_ = port;
  TryListen();
}

void StreamLink::View(std::uint32_t address, std::uint16_t port) {
  role_ = Role::Viewer;
  address_ = address;
  port_ = port;
  TryConnect();
}

void StreamLink::TryListen() {
  retrying_ = false;
  if (!winsock_) {
    if (notes_) notes_("stream: no sockets");
    return;
  }
  SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  if (s == INVALID_SOCKET) return;
  BOOL exclusive = TRUE;
  // Has to be set before bind to take effect.
  setsockopt(s, SOL_SOCKET, SO_EXCLUSIVEADDRUSE, reinterpret_cast<const char*>(&exclusive), sizeof exclusive);
  const sockaddr_in sa = SocketAddress(address_, port_);
  if (bind(s, reinterpret_cast<const sockaddr*>(&sa), sizeof sa) != 0 || listen(s, SOMAXCONN) != 0) {
    // Read before closesocket, which can replace the last error.
    const int error = WSAGetLastError();
    closesocket(s);
    if (notes_ && !listenFailNoted_)
      notes_("stream: cannot listen on port " + std::to_string(port_) + " (" + std::to_string(error) + "), retrying");
    listenFailNoted_ = true;  // once per stream, not every 500 ms
    retrying_ = true;
    retryAt_ = GetTickCount() + kRetryMs;
    return;
  }
  listener_ = NewConn(s, kListenEvents);
  if (listener_ && notes_) notes_("stream: listening on port " + std::to_string(port_));
}

void StreamLink::TryConnect() {
  retrying_ = false;
  if (!winsock_) return;
  SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  if (s == INVALID_SOCKET) return;
  // Notices are requested before connect, so connect returns at once with WSAEWOULDBLOCK and its
  // outcome arrives as FD_CONNECT.
  upstream_ = NewConn(s, kUpstreamEvents);
  if (!upstream_) return;
  upstream_->connecting = true;
  const sockaddr_in sa = SocketAddress(address_, port_);
  if (connect(s, reinterpret_cast<const sockaddr*>(&sa), sizeof sa) != 0 && WSAGetLastError() != WSAEWOULDBLOCK) {
    CloseConn(upstream_);
    retrying_ = true;
    retryAt_ = GetTickCount() + kRetryMs;
  }
}

void StreamLink::Accept() {
  for (;;) {
    SOCKET s = accept(listener_->socket, nullptr, nullptr);
    if (s == INVALID_SOCKET) return;
    // A viewer over the limit is accepted and closed, so it does not stay waiting in the backlog.
    if (viewers_.size() >= kMaxViewers) {
      closesocket(s);
      ++errors_;
      if (notes_) notes_("stream: viewer refused, already " + std::to_string(kMaxViewers));
      continue;
    }
    // An accepted socket inherits the listener's message number and events; NewConn replaces them
    // with its own.
    ConnPtr c = NewConn(s, kViewerEvents);
    if (!c) continue;
    // The greeting is queued before the viewer joins viewers_, so no broadcast can get ahead of
    // it.
    Queue(c, hello_);
    viewers_.push_back(std::move(c));
    if (notes_) notes_("stream: viewer joined");
  }
}

void StreamLink::Queue(ConnPtr& c, const Message& message) {
  c->out.push_back(message);
  c->outBytes += message->size();
  Flush(c);
}

void StreamLink::Flush(ConnPtr& c) {
  while (c && !c->out.empty()) {
    const auto& front = *c->out.front();
    // Caps one send at 1 MiB, which also keeps the length within an int. If 500,000 bytes of a
    // message are taken, outSent is 500,000 and the next send starts there.
    const int want = int(std::min<std::size_t>(front.size() - c->outSent, 1u << 20));
    const int sent = send(c->socket, reinterpret_cast<const char*>(front.data() + c->outSent), want, 0);
    if (sent <= 0) {
      if (sent < 0 && WSAGetLastError() == WSAEWOULDBLOCK) return;  // FD_WRITE goes on
      Drop(c, "stream: viewer lost", false);
      return;
    }
    c->outSent += std::size_t(sent);
    c->outBytes -= std::size_t(sent);
    if (c->outSent == front.size()) {
      c->out.pop_front();
      c->outSent = 0;
    }
  }
}

void StreamLink::Broadcast(const std::vector<std::uint8_t>& bytes, bool droppable) {
  if (viewers_.empty()) return;
  const Message message = std::make_shared<const std::vector<std::uint8_t>>(bytes);
  for (auto& c : viewers_) {
    if (!c) continue;
    // The new message counts too: with 4,000,000 bytes queued, another 200,000 would pass the
    // 4,194,304 limit and the viewer is closed.
    if (c->outBytes + message->size() > kViewerHardLimit) {
      Drop(c, "stream: viewer does not read, closed", true);
      continue;
    }
    // Only the backlog is compared, so a viewer that has caught up gets even a large picture.
    // Whole messages are skipped, never parts, so the stream stays decodable.
    if (droppable && c->outBytes > kViewerSoftLimit) continue;
    Queue(c, message);
  }
  // Drop only nulls an entry; erasing inside the loop would invalidate its iterator.
  viewers_.erase(std::remove(viewers_.begin(), viewers_.end(), nullptr), viewers_.end());
}

void StreamLink::ReadViewer(ConnPtr& c) {
  // Viewers have nothing to say: their bytes are read and dropped, a chunk per notification.
  if (readSinceTick_ >= kReadBudgetPerTick) {
    // Winsock posts another FD_READ only after a recv, so a return without reading would leave
    // this connection silent. The flag makes Tick read it.
    c->paused = true;
    return;
  }
  readBuffer_.resize(kReadChunk);
  const int got = recv(c->socket, reinterpret_cast<char*>(readBuffer_.data()), int(readBuffer_.size()), 0);
  if (got > 0) readSinceTick_ += std::size_t(got);
  if (got == 0 || (got < 0 && WSAGetLastError() != WSAEWOULDBLOCK)) Drop(c, "stream: viewer left", false);
}

// True means more may be waiting: all chunks were used, or the socket ran dry after at least one.
// False means nothing was read, the budget is spent or the connection is closed.
bool StreamLink::ReadPublisherSide(ConnPtr& c) {
  readBuffer_.resize(kReadChunk);
  for (int chunk = 0; chunk < kChunksPerNotice && c; ++chunk) {
    if (readSinceTick_ >= kReadBudgetPerTick) {
      c->paused = true;  // the next tick reads on
      return false;
    }
    const int got = recv(c->socket, reinterpret_cast<char*>(readBuffer_.data()), int(readBuffer_.size()), 0);
    if (got < 0) {
      if (WSAGetLastError() == WSAEWOULDBLOCK) return chunk > 0;
      Drop(c, "stream: connection lost", false);
    } else if (got == 0) {
      Drop(c, "stream: publisher closed the connection", false);
    } else {
      readSinceTick_ += std::size_t(got);
      Forward forward(sink_, *c);
      if (c->decoder.Feed(readBuffer_.data(), std::size_t(got), forward)) continue;
      Drop(c, "stream: broken stream (" + c->decoder.Error() + "), connection closed", true);
    }
    // Reached only after one of the Drops above. The retry makes a new Conn, and with it a decoder
    // that starts afresh.
    retrying_ = true;
    retryAt_ = GetTickCount() + kRetryMs;
    return false;
  }
  return true;
}

bool StreamLink::OnSocket(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message < kSocketMessageBase || message >= kSocketMessageBase + kSocketMessageCount) return false;
  const SOCKET s = SOCKET(wParam);
  const int event = WSAGETSELECTEVENT(lParam), error = WSAGETSELECTERROR(lParam);
  auto mine = [&](const ConnPtr& c) { return c && c->socket == s && c->message == message; };
  if (mine(listener_)) {
    if (event == FD_ACCEPT) Accept();
    return true;
  }
  for (auto& c : viewers_) {
    if (!mine(c)) continue;
    if (event == FD_WRITE) Flush(c);
    else if (event == FD_READ) ReadViewer(c);
    else if (event == FD_CLOSE) Drop(c, "stream: viewer left", false);
    // The erase invalidates the loop's iterator, hence the return straight after it.
    viewers_.erase(std::remove(viewers_.begin(), viewers_.end(), nullptr), viewers_.end());
    return true;
  }
  if (mine(upstream_)) {
    if (event == FD_CONNECT) {
      if (!upstream_->connecting) return true;
      if (error != 0) {
        CloseConn(upstream_);
        retrying_ = true;
        retryAt_ = GetTickCount() + kRetryMs;
        return true;
      }
      upstream_->connecting = false;
      upstream_->since = GetTickCount();
      if (notes_) notes_("stream: connected to port " + std::to_string(port_));
    } else if (event == FD_READ) {
      ReadPublisherSide(upstream_);
    } else if (event == FD_CLOSE) {
      // Whatever is still buffered is read first.
      while (upstream_ && ReadPublisherSide(upstream_)) {
      }
      if (upstream_) {
        Drop(upstream_, "stream: publisher closed the connection", false);
        retrying_ = true;
        retryAt_ = GetTickCount() + kRetryMs;
      }
    }
    return true;
  }
  return true;  // a closed connection's late notice
}

void StreamLink::Tick() {
  // Renewed before the paused connections are read, or they would pause again at once.
  readSinceTick_ = 0;
  if (upstream_ && upstream_->paused) {
    upstream_->paused = false;
    ReadPublisherSide(upstream_);
  }
  for (auto& c : viewers_)
    if (c && c->paused) {
      c->paused = false;
      ReadViewer(c);
    }
  viewers_.erase(std::remove(viewers_.begin(), viewers_.end(), nullptr), viewers_.end());
  const DWORD now = GetTickCount();
  // While connecting, since holds the start of the attempt, so one check covers both cases. Only a
  // stall after connecting counts as an error. The unsigned difference stays right when the tick
  // count wraps.
  if (upstream_ && now - upstream_->since >= stallMs_) {
    Drop(upstream_, upstream_->connecting ? "stream: connect timed out"
                                          : "stream: no whole message in " + std::to_string(stallMs_) + " ms, connection closed",
         !upstream_->connecting);
    retrying_ = true;
    retryAt_ = now + kRetryMs;
  }
  if (retrying_ && Due(now, retryAt_)) {
    // Both calls clear retrying_ first and set it again with a later time if the attempt fails in
    // a way that is retried.
    if (role_ == Role::Publisher && !listener_) TryListen();
    else if (role_ == Role::Viewer && !upstream_) TryConnect();
    else retrying_ = false;
  }
}

std::size_t StreamLink::Viewers() const { return viewers_.size(); }

bool StreamLink::Connected() const { return upstream_ && !upstream_->connecting && upstream_->peerSaidHello; }

}  // namespace rk::av::win
