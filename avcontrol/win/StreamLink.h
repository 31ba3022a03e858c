// The sockets of one open stream, on the control's window (WSAAsyncSelect; no threads). A publisher
// listens on Address:Port (no address reuse; retried every 500 ms while the port is taken) and sends
// each message to up to 16 viewers; a viewer connects, retries every 500 ms, and hands what it reads
// to a StreamDecoder. Hostile peers: a broken stream, a viewer over the limit, a connection that
// completes no message within the stall time, a viewer that stops reading (its queue over 4 MiB) are
// closed with a note; a flood is read at most 1 MiB per 20 ms tick, so the thread's timers and painting go on.
#pragma once
#include <winsock2.h>
#include <windows.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "avcontrol/StreamCodec.h"

namespace rk::av::win {

inline constexpr UINT kSocketMessageBase = WM_APP + 0x200;
inline constexpr UINT kSocketMessageCount = 256;
inline constexpr std::size_t kMaxViewers = 16;
inline constexpr DWORD kRetryMs = 500;
inline constexpr DWORD kDefaultStallMs = 5000;
// A viewer whose queue passes this gets no more pictures until it has read them; past the hard
// limit it is closed.
inline constexpr std::size_t kViewerSoftLimit = 1u << 20;
inline constexpr std::size_t kViewerHardLimit = 4u << 20;

class StreamLink {
 public:
  using Notes = std::function<void(const std::string&)>;
  StreamLink(HWND window, IStreamSink& sink, Notes notes);
  ~StreamLink();
  StreamLink(const StreamLink&) = delete;
  StreamLink& operator=(const StreamLink&) = delete;

  // address in host order. Both return at once; the work goes on in OnSocket and Tick.
  void Publish(std::uint32_t address, std::uint16_t port);
  void View(std::uint32_t address, std::uint16_t port);
  // A publisher's message to every viewer; droppable ones (pictures) skip viewers that lag.
  void Broadcast(const std::vector<std::uint8_t>& message, bool droppable);

  // True when the message was one of ours.
  bool OnSocket(UINT message, WPARAM wParam, LPARAM lParam);
  void Tick();  // retries and stall checks, from the control's timer
  void SetStallMs(DWORD ms) { stallMs_ = ms; }

  std::size_t Viewers() const;
  bool Connected() const;
  std::uint32_t Errors() const { return errors_; }

 private:
  using Message = std::shared_ptr<const std::vector<std::uint8_t>>;
  struct Conn {
    SOCKET socket = INVALID_SOCKET;
    UINT message = 0;
    bool connecting = false;
    DWORD since = 0;     // connect start, or the last whole message
    StreamDecoder decoder;
    std::deque<Message> out;  // shared by every viewer it goes to
    std::size_t outSent = 0;   // bytes of out.front() already sent
    std::size_t outBytes = 0;  // queued bytes not yet sent
    bool peerSaidHello = false;
    bool paused = false;  // over the tick's read budget: read again at the next tick
  };
  using ConnPtr = std::unique_ptr<Conn>;


  ConnPtr NewConn(SOCKET s, long events);
  void CloseConn(ConnPtr& c);
  void Drop(ConnPtr& c, const std::string& why, bool error);
  void TryListen();
  void TryConnect();
  void Accept();
  void ReadViewer(ConnPtr& c);
  bool ReadPublisherSide(ConnPtr& c);  // true when bytes were taken
  void Flush(ConnPtr& c);
  void Queue(ConnPtr& c, const Message& message);

  class Forward;  // counts whole messages for the stall check, then hands them on

  HWND window_;
  IStreamSink& sink_;
  Notes notes_;
  bool winsock_ = false;
  enum class Role { None, Publisher, Viewer } role_ = Role::None;
  std::uint32_t address_ = 0;
  std::uint16_t port_ = 0;
  ConnPtr listener_;
  std::vector<ConnPtr> viewers_;
  ConnPtr upstream_;
  DWORD retryAt_ = 0;
  bool retrying_ = false;
  bool listenFailNoted_ = false;
  DWORD stallMs_ = kDefaultStallMs;
  UINT nextMessage_ = 0;
  std::uint32_t errors_ = 0;
  std::vector<std::uint8_t> readBuffer_;
  std::size_t readSinceTick_ = 0;
  Message hello_;
};

}  // namespace rk::av::win
