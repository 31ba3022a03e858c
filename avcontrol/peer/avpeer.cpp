// avpeer: a publisher of the AV stream on 127.0.0.1 for tests and ./dev run, so that one control can
// receive: the pattern tagged with the port at 10 frames/s and the port's tone in 20 ms blocks, to up
// to 16 viewers. A viewer that stops reading gets no pictures while 1 MiB waits for it and is closed
// past 4 MiB.
//   avpeer --port N [--port-file FILE]     (N = 0: any free port, written to FILE)
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "avcontrol/StreamCodec.h"
#include "avcontrol/TestPattern.h"
#include "avcontrol/Tone.h"

namespace {

constexpr std::size_t kMaxViewers = 16;
constexpr std::size_t kSoftLimit = 1u << 20, kHardLimit = 4u << 20;

struct Viewer {
  int fd = -1;
  std::deque<std::vector<std::uint8_t>> out;
  std::size_t sent = 0, queued = 0;
};

std::uint64_t NowMs() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return std::uint64_t(t.tv_sec) * 1000 + std::uint64_t(t.tv_nsec) / 1000000;
}

// Sends what the socket takes now; false when the viewer is gone.
bool Flush(Viewer& v) {
  while (!v.out.empty()) {
    auto& front = v.out.front();
    const ssize_t n = ::send(v.fd, front.data() + v.sent, front.size() - v.sent, MSG_NOSIGNAL);
    if (n < 0) return errno == EAGAIN || errno == EWOULDBLOCK;
    v.sent += std::size_t(n);
    v.queued -= std::size_t(n);
    if (v.sent == front.size()) {
      v.out.pop_front();
      v.sent = 0;
    }
  }
  return true;
}

bool Queue(Viewer& v, const std::vector<std::uint8_t>& m, bool droppable) {
  if (v.queued + m.size() > kHardLimit) return false;
  if (droppable && v.queued > kSoftLimit) return true;
  v.out.push_back(m);
  v.queued += m.size();
  return Flush(v);
}

}  // namespace

int main(int argc, char** argv) {
  signal(SIGPIPE, SIG_IGN);
  int port = -1;
  const char* portFile = nullptr;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (!std::strcmp(argv[i], "--port")) port = std::atoi(argv[i + 1]);
    else if (!std::strcmp(argv[i], "--port-file")) portFile = argv[i + 1];
  }
  if (port < 0 || port > 65535) {
    std::fprintf(stderr, "usage: avpeer --port N [--port-file FILE]\n");
    return 2;
  }
  const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in sa{};
  sa.sin_family = AF_INET;
  sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  sa.sin_port = htons(std::uint16_t(port));
  if (listener < 0 || ::bind(listener, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0 || ::listen(listener, 16) != 0) {
    std::perror("avpeer: listen");
    return 1;
  }
  socklen_t len = sizeof sa;
  ::getsockname(listener, reinterpret_cast<sockaddr*>(&sa), &len);
  const std::uint16_t bound = ntohs(sa.sin_port);
  ::fcntl(listener, F_SETFL, O_NONBLOCK);
  if (portFile) {
    const std::string temp = std::string(portFile) + ".part";
    if (FILE* f = std::fopen(temp.c_str(), "w")) {
      std::fprintf(f, "%u\n", unsigned(bound));
      std::fclose(f);
      std::rename(temp.c_str(), portFile);
    }
  }
  std::printf("avpeer: publishing on 127.0.0.1:%u\n", unsigned(bound));
  std::fflush(stdout);

  std::vector<std::uint8_t> hello;
  rk::av::EncodeHello(hello);
  rk::av::ToneGenerator tone(bound);
  std::vector<Viewer> viewers;
  const std::uint64_t start = NowMs();
  std::uint64_t frames = 0, blocks = 0;
  std::vector<std::uint8_t> message, picture(rk::av::kPictureBytes);
  for (;;) {
    std::vector<pollfd> fds{{listener, POLLIN, 0}};
    for (const auto& v : viewers) fds.push_back({v.fd, short(POLLIN | (v.out.empty() ? 0 : POLLOUT)), 0});
    ::poll(fds.data(), fds.size(), 10);
    const std::size_t polled = fds.size() - 1;  // viewers accepted below have no poll result yet
    if (fds[0].revents & POLLIN)
      for (int fd; (fd = ::accept(listener, nullptr, nullptr)) >= 0;) {
        if (viewers.size() >= kMaxViewers) {
          ::close(fd);
          continue;
        }
        ::fcntl(fd, F_SETFL, O_NONBLOCK);
        Viewer v;
        v.fd = fd;
        viewers.push_back(std::move(v));
        Queue(viewers.back(), hello, false);
      }
    for (std::size_t i = 0; i < polled; ++i) {
      const short re = fds[i + 1].revents;
      bool alive = !(re & (POLLERR | POLLHUP | POLLNVAL));
      if (alive && (re & POLLIN)) {
        char sink[65536];  // viewers have nothing to say
        const ssize_t n = ::recv(viewers[i].fd, sink, sizeof sink, 0);
        alive = n > 0 || (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK));
      }
      if (alive && (re & POLLOUT)) alive = Flush(viewers[i]);
      if (!alive) {
        ::close(viewers[i].fd);
        viewers[i].fd = -1;
      }
    }
    const std::uint64_t elapsed = NowMs() - start;
    auto broadcast = [&](bool droppable) {
      for (auto& v : viewers)
        if (v.fd >= 0 && !Queue(v, message, droppable)) {
          ::close(v.fd);
          v.fd = -1;
        }
    };
    // Behind after a stall (or with nobody watching): no catching up beyond a few blocks.
    if (elapsed / 20 > blocks + 10) blocks = elapsed / 20 - 10;
    if (elapsed / 100 > frames + 3) frames = elapsed / 100 - 3;
    for (; blocks <= elapsed / 20; ++blocks) {
      std::int16_t samples[rk::av::kBlockSamples];
      tone.Fill(samples, rk::av::kBlockSamples);
      message.clear();
      rk::av::EncodeAudio(std::uint32_t(blocks), samples, rk::av::kBlockSamples, message);
      broadcast(false);
    }
    for (; frames <= elapsed / 100; ++frames) {
      rk::av::RenderPattern(bound, std::uint32_t(frames), picture.data());
      message.clear();
      rk::av::EncodeVideo(std::uint32_t(frames), rk::av::kPictureWidth, rk::av::kPictureHeight, picture.data(), message);
      broadcast(true);
    }
    std::erase_if(viewers, [](const Viewer& v) { return v.fd < 0; });
  }
}
