/*
 * Provides loopback TCP listeners and connections that carry framed messages and can also be
 * paused, flooded, reset or left hanging. Each FramedConnection has a reader thread that decodes
 * incoming bytes and queues whole messages for Receive, or sends them back in echo mode. mutex_
 * guards the queue and the reader's state, with changed_ as its signal, while sendMutex_ keeps
 * output from several threads apart. A descriptor is closed only after its reader has been joined.
 * The free functions at the end start a server and run its line based control loop.
 */
#include "tools/linkserver/LinkSocket.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

namespace rk::linkserver {
namespace {

sockaddr_in Loopback(int port) {
  sockaddr_in a = {};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<std::uint16_t>(port));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return a;
}

}  // namespace

// Port 0 lets the system choose. getsockname then overwrites the address with the port really
// bound, and that one is stored in the Listener.
std::unique_ptr<Listener> Listener::Open(int port, int backlog) {
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return nullptr;
  int one = 1;
  ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in a = Loopback(port);
  socklen_t len = sizeof a;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(fd, backlog) != 0 ||
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) != 0) {
    ::close(fd);
    return nullptr;
  }
  return std::unique_ptr<Listener>(new Listener(fd, ntohs(a.sin_port)));
}

Listener::~Listener() { ::close(fd_); }

// Gives -1 for a timeout as well as for an error. A negative time counts as 0, since poll would
// take it as waiting for ever.
int Listener::Accept(int timeoutMs) {
  pollfd p = {fd_, POLLIN, 0};
  int r = ::poll(&p, 1, timeoutMs < 0 ? 0 : timeoutMs);
  if (r <= 0) return -1;
  return ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
}

std::unique_ptr<StalledPort> StalledPort::Open() {
  auto s = std::unique_ptr<StalledPort>(new StalledPort());
  s->listener_ = Listener::Open(0, 0);
  if (!s->listener_) return nullptr;
  // Fill the accept queue (never accepted); later handshakes are dropped.
  sockaddr_in a = Loopback(s->listener_->Port());
  // The connects do not block, and their results are ignored because one still in progress also
  // reports an error. The sockets stay open to keep the queue full.
  for (int& f : s->fillers_) {
    f = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (f >= 0) ::connect(f, reinterpret_cast<sockaddr*>(&a), sizeof a);
  }
  // The first filler takes the one place in the queue; wait until its handshake is complete, so
  // that no later attempt can take that place instead.
  if (s->fillers_[0] < 0) return nullptr;
  // A pending connect becomes writable when it is finished. After 10 seconds without that the port
  // is given up, and the destructor closes the fillers.
  pollfd p = {s->fillers_[0], POLLOUT, 0};
  if (::poll(&p, 1, 10000) != 1) return nullptr;
  return s;
}

StalledPort::~StalledPort() {
  for (int f : fillers_) {
    if (f >= 0) ::close(f);
  }
}

// The listener is destroyed on return, so the port was free a moment ago and refuses connections.
// Nothing reserves it, so another program may take it later.
int ClosedPort() {
  auto l = Listener::Open(0, 1);
  return l ? l->Port() : 0;
}

// Takes over fd, which the destructor closes. Without Nagle's delay small frames go out at once.
FramedConnection::FramedConnection(int fd, std::size_t maxFrame) : fd_(fd), decoder_(maxFrame) {
  int one = 1;
  ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  reader_ = std::thread([this] {
    // An exception leaving the thread would end the whole process. Setting ended_ instead wakes
    // whoever waits in Receive or SetPaused.
    try {
      ReadLoop();
    } catch (...) {  // out of memory: the connection ends
      std::lock_guard<std::mutex> lock(mutex_);
      ended_ = true;
      changed_.notify_all();
    }
  });
}

// The flag is set under the lock, so a paused reader cannot miss the wake-up. A second call, as
// from the destructor after Reset, finds nothing left to join.
void FramedConnection::StopReader() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
    changed_.notify_all();
  }
  if (reader_.joinable()) reader_.join();
}

// The order matters: the flood ends first, the shutdown wakes the reader, and the close waits for
// the join. Closed earlier, the number could be given to another socket while the reader still
// uses it.
FramedConnection::~FramedConnection() {
  StopFlood();
  if (fd_ >= 0) ::shutdown(fd_, SHUT_RDWR);
  StopReader();
  if (fd_ >= 0) ::close(fd_);
}

bool FramedConnection::Send(std::string_view message) {
  std::string frame;
  if (!link::AppendFrame(frame, message, 0xFFFFFFFFu)) return false;
  return SendRaw(frame);
}

// The lock is held for all the bytes, so two messages cannot mix. The call blocks while the peer
// does not read.
bool FramedConnection::SendRaw(std::string_view bytes) {
  std::lock_guard<std::mutex> lock(sendMutex_);
  return SendAll(fd_, bytes);
}

FramedConnection::Status FramedConnection::Receive(std::string& message, int timeoutMs) {
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs),
                    [this] { return !messages_.empty() || ended_; });
  // Queued messages go out before any end status, so what arrived before a close is still
  // delivered. Oversize is tested before ended_, because both are set in that case.
  if (!messages_.empty()) {
    message = std::move(messages_.front());
    messages_.pop_front();
    return Status::Message;
  }
  if (oversize_) return Status::Oversize;
  return ended_ ? Status::Closed : Status::Timeout;
}

void FramedConnection::SetEcho(bool on) {
  std::lock_guard<std::mutex> lock(mutex_);
  echo_ = on;
}

void FramedConnection::SetPaused(bool on) {
  std::unique_lock<std::mutex> lock(mutex_);
  paused_ = on;
  changed_.notify_all();
  // Returns only when the reader has really stopped or ended, so bytes sent by the peer afterwards
  // stay in the socket. The reader notices a pause within about 50 ms when it is idle.
  if (on) changed_.wait(lock, [this] { return readerIdle_ || ended_; });
}

bool FramedConnection::StartFlood() {
  // The second test covers a flood that ended on its own: its thread is still joinable, and
  // assigning over a joinable thread ends the process.
  if (flooding_ || flooder_.joinable()) return false;
  flooding_ = true;
  flooded_ = 0;
  flooder_ = std::thread([this] { FloodLoop(); });
  return true;
}

// The count is read after the join, so it is final. It stays readable until the next StartFlood.
unsigned long long FramedConnection::StopFlood() {
  flooding_ = false;
  if (flooder_.joinable()) flooder_.join();
  return flooded_;
}

void FramedConnection::FloodLoop() {
  const std::string zeros(65536, '\0');  // 16384 empty frames
  while (flooding_) {
    // Held for one whole round and given up between rounds, so a message from Send can only go out
    // at a frame boundary.
    std::lock_guard<std::mutex> lock(sendMutex_);
    // Reset does not join this thread but sets fd_ to -1 under the same lock, which ends the loop
    // here.
    if (fd_ < 0) return;
    // Short waits, so that a stop takes effect while the peer does not read.
    pollfd p = {fd_, POLLOUT, 0};
    const int ready = ::poll(&p, 1, 50);
    if (ready == 0 || (ready < 0 && errno == EINTR)) continue;
    if (ready < 0 || (p.revents & (POLLERR | POLLHUP))) return;
    const ssize_t n = ::send(fd_, zeros.data(), zeros.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) continue;
    if (n <= 0) return;
    flooded_ += static_cast<unsigned long long>(n);
    // A partial send leaves the stream inside a frame: the rest of that frame goes first.
    for (std::size_t rest = (4 - static_cast<std::size_t>(n) % 4) % 4; rest > 0;) {
      // With n = 65533 the remainder is 1, so 3 more zero bytes complete the frame. This send may
      // block, as the lock must not be given up inside a frame.
      const ssize_t m = ::send(fd_, zeros.data(), rest, MSG_NOSIGNAL);
      if (m <= 0) return;
      rest -= static_cast<std::size_t>(m);
      flooded_ += static_cast<unsigned long long>(m);
    }
  }
}

// Closes only the sending side: the peer reads the end of the stream, while its own messages still
// arrive here.
void FramedConnection::Shutdown() {
  std::lock_guard<std::mutex> lock(sendMutex_);
  if (fd_ >= 0) ::shutdown(fd_, SHUT_WR);
}

void FramedConnection::Reset() {
  if (fd_ < 0) return;
  linger l = {1, 0};
  ::setsockopt(fd_, SOL_SOCKET, SO_LINGER, &l, sizeof l);
  ::shutdown(fd_, SHUT_RD);  // ends the reader without a word to the peer
  // The reader has to be gone before the close below, for it uses the descriptor without a lock.
  StopReader();
  std::lock_guard<std::mutex> lock(sendMutex_);
  ::close(fd_);  // with a zero linger time: the peer gets a reset
  fd_ = -1;
}

// Runs on the reader thread until stop, end of stream, error or an oversized frame, and sets
// ended_ on each of these exits so that waiting callers wake. The lock is not held during poll and
// recv, so the other methods are not held up by a silent peer.
void FramedConnection::ReadLoop() {
  char buffer[65536];
  for (;;) {
    {
      std::unique_lock<std::mutex> lock(mutex_);
      if (paused_ && !stopping_) {
        // Tells SetPaused that no more bytes will be taken from the socket until the pause ends.
        readerIdle_ = true;
        changed_.notify_all();
        changed_.wait(lock, [this] { return !paused_ || stopping_; });
        readerIdle_ = false;
      }
      if (stopping_) {
        ended_ = true;
        changed_.notify_all();
        return;
      }
    }
    // Short waits, so that a pause takes effect while the peer is silent.
    pollfd p = {fd_, POLLIN, 0};
    int ready = ::poll(&p, 1, 50);
    if (ready == 0 || (ready < 0 && errno == EINTR)) continue;
    ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
    if (n < 0 && errno == EINTR) continue;
    std::unique_lock<std::mutex> lock(mutex_);
    // Zero is an orderly close by the peer, a negative count an error such as a reset. Both end
    // the connection in the same way.
    if (n <= 0) {
      ended_ = true;
      changed_.notify_all();
      return;
    }
    bool whole = decoder_.Feed(std::string_view(buffer, static_cast<std::size_t>(n)));
    std::string m;
    while (decoder_.Next(m)) {
      if (echo_) {
        // Send can block on a peer that does not read, and holding the lock meanwhile would also
        // block Receive and SetPaused.
        lock.unlock();
        Send(m);
        lock.lock();
      } else {
        messages_.push_back(std::move(m));
      }
    }
    // Tested after the loop, so whole messages decoded ahead of the oversized frame are still
    // delivered.
    if (!whole) {
      oversize_ = ended_ = true;
      changed_.notify_all();
      ::shutdown(fd_, SHUT_RDWR);
      return;
    }
    changed_.notify_all();
  }
}

// Writes a temporary file and renames it, so a program waiting for path finds a complete number
// and not a half written file. Checking fclose catches a write that failed only on flushing.
bool WritePortFile(const char* path, int port) {
  const std::string temp = std::string(path) + ".tmp";
  FILE* f = std::fopen(temp.c_str(), "w");
  if (!f) return false;
  std::fprintf(f, "%d\n", port);
  const bool ok = std::fclose(f) == 0;
  return ok && std::rename(temp.c_str(), path) == 0;
}

// On null, exitCode is set to 2 for bad usage or 1 for a failed start; on success it is left
// alone. Without --port the system picks the port.
std::unique_ptr<Listener> StartServer(const char* name, int argc, char** argv, int& exitCode) {
  int port = 0;
  const char* portFile = nullptr;
  for (int i = 1; i < argc; i += 2) {
    if (i + 1 < argc && std::strcmp(argv[i], "--port") == 0) {
      port = std::atoi(argv[i + 1]);
    } else if (i + 1 < argc && std::strcmp(argv[i], "--port-file") == 0) {
      portFile = argv[i + 1];
    } else {
      std::fprintf(stderr, "usage: %s [--port N] [--port-file FILE]\n", name);
      exitCode = 2;
      return nullptr;
    }
  }
  ::signal(SIGPIPE, SIG_IGN);
  auto listener = Listener::Open(port, 64);
  if (!listener) {
    std::fprintf(stderr, "%s: cannot listen on 127.0.0.1:%d\n", name, port);
    exitCode = 1;
    return nullptr;
  }
  // Written only once the socket listens, so whoever reads the file can connect straight away.
  if (portFile && !WritePortFile(portFile, listener->Port())) {
    std::fprintf(stderr, "%s: cannot write %s\n", name, portFile);
    exitCode = 1;
    return nullptr;
  }
  std::printf("%s on 127.0.0.1:%d\n", name, listener->Port());
  // Output to a pipe is buffered, so without the flush a parent process would wait for this line.
  std::fflush(stdout);
  return listener;
}

// Repeats until partial sends have covered all the bytes. On false some of them may already have
// gone out. MSG_NOSIGNAL makes a closed peer an error instead of a signal.
bool SendAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// Received bytes collect in pending, since one recv may bring half a line or several: "LI"
// followed by "ST\nQUIT\n" runs LIST and then QUIT. The descriptor stays open for the caller to
// close.
void ServeControlLines(int fd, std::size_t maxLine, const std::function<std::string(const std::string&)>& execute) {
  std::string pending;
  char buffer[4096];
  for (;;) {
    std::size_t eol;
    while ((eol = pending.find('\n')) != std::string::npos) {
      std::string line = pending.substr(0, eol);
      pending.erase(0, eol + 1);
      // The reply goes out before the test for QUIT, so that command is answered too. Only the
      // start of the line is compared, which also accepts "QUIT\r".
      if (!SendAll(fd, execute(line) + "\n") || line.rfind("QUIT", 0) == 0) return;
    }
    // Complete lines are gone by now, so this limits just the unfinished rest and keeps a peer
    // that sends no newline from filling memory.
    if (pending.size() > maxLine) return;
    ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
    if (n <= 0) return;
    pending.append(buffer, static_cast<std::size_t>(n));
  }
}

}  // namespace rk::linkserver
