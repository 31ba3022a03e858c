// Loopback TCP pieces of the test servers: a listener on 127.0.0.1 and a message-framed connection
// that reads on a thread of its own. POSIX sockets; nothing here ever listens beyond 127.0.0.1.
#pragma once
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#include "socketlink/FrameCodec.h"

namespace rk::linkserver {

class Listener {
 public:
  // Listens on 127.0.0.1:port (0: any free port). nullptr on failure.
  static std::unique_ptr<Listener> Open(int port = 0, int backlog = 16);
  ~Listener();
  Listener(const Listener&) = delete;
  Listener& operator=(const Listener&) = delete;

  int Port() const { return port_; }
  // A connected socket, or -1 when none arrives within timeoutMs.
  int Accept(int timeoutMs);

 private:
  Listener(int fd, int port) : fd_(fd), port_(port) {}
  int fd_;
  int port_;
};

// A port on 127.0.0.1 that takes no more connections: its accept queue is full, so a connect
// attempt to it neither succeeds nor fails until the client gives up.
class StalledPort {
 public:
  static std::unique_ptr<StalledPort> Open();
  ~StalledPort();
  int Port() const { return listener_->Port(); }

 private:
  std::unique_ptr<Listener> listener_;
  int fillers_[2] = {-1, -1};
};

// A port on 127.0.0.1 where nothing listens (free at the time of the call).
int ClosedPort();

// Writes all of bytes to a socket; false when the peer is gone.
bool SendAll(int fd, std::string_view bytes);

// A line-based control session on fd: each line gets execute(line) and a newline back; returns after
// a line starting with "QUIT", when the peer goes, or when a line grows past maxLine.
void ServeControlLines(int fd, std::size_t maxLine, const std::function<std::string(const std::string&)>& execute);

// One accepted connection speaking the framing. Received messages queue up for Receive (or go
// straight back to the peer in echo mode).
class FramedConnection {
 public:
  enum class Status { Message, Timeout, Closed, Oversize };

  explicit FramedConnection(int fd, std::size_t maxFrame = link::kMaxFrameSize);
  ~FramedConnection();
  FramedConnection(const FramedConnection&) = delete;
  FramedConnection& operator=(const FramedConnection&) = delete;

  bool Send(std::string_view message);  // one frame
  bool SendRaw(std::string_view bytes);  // bytes as they stand
  // The next message; Closed/Oversize once the peer closed (or broke the framing) and every
  // message before that has been taken.
  Status Receive(std::string& message, int timeoutMs);
  void SetEcho(bool on);
  // Paused, nothing more is read from the peer, so that its sends back up; returns once the reader
  // has stopped.
  void SetPaused(bool on);
  // Streams empty frames to the peer on a thread of its own until StopFlood or the end of the
  // connection; false when already flooding. StopFlood returns the bytes sent.
  bool StartFlood();
  unsigned long long StopFlood();
  void Shutdown();  // orderly close: the peer reads the end of the stream
  void Reset();     // abortive close: the peer sees the connection reset

 private:
  void ReadLoop();
  void StopReader();
  void FloodLoop();

  int fd_;
  std::mutex sendMutex_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<std::string> messages_;
  link::FrameDecoder decoder_;
  bool ended_ = false;
  bool oversize_ = false;
  bool echo_ = false;
  bool paused_ = false;
  bool readerIdle_ = false;  // the reader waits while paused
  bool stopping_ = false;    // the connection is ending: the reader returns
  std::thread reader_;
  std::atomic<bool> flooding_{false};
  std::atomic<unsigned long long> flooded_{0};
  std::thread flooder_;
};

// Writes the listening port to path through a temporary file, so that a reader never sees half of it
// (tools/serverctl waits for this file).
bool WritePortFile(const char* path, int port);

// The start of a test server's main: takes "--port N --port-file FILE", ignores SIGPIPE, listens on
// 127.0.0.1 and writes the port file. On failure prints why under the server's name, sets exitCode
// (2 for bad arguments, 1 otherwise) and returns nullptr.
std::unique_ptr<Listener> StartServer(const char* name, int argc, char** argv, int& exitCode);

}  // namespace rk::linkserver
