// The room logic against real engines, wired together in memory: each engine's link hands what it
// sends to the room, and what the room sends is delivered to that engine when the test pumps.
#pragma once
#include <deque>
#include <map>
#include <memory>
#include <string>

#include "engine/tests/EngineFixture.h"
#include "tools/roomserver/RoomLogic.h"

namespace rk::test {

using roomserver::RoomLogic;

class RoomPipe;

// A link whose other end is the room.
class PipeLink : public FakeLink {
 public:
  PipeLink(RoomPipe& pipe, int id) : pipe_(pipe), id_(id) {}
  std::int32_t STDMETHODCALLTYPE Send(const void* buffer, std::int32_t length) override;
  HRESULT STDMETHODCALLTYPE Connect(const char* host, std::uint16_t port) override {
    FakeLink::Connect(host, port);
    connectPending = true;
    return S_OK;
  }
  bool connectPending = false;
  bool dropped = false;
  std::deque<std::string> inbox;

 private:
  RoomPipe& pipe_;
  int id_;
};

class RoomPipe {
 public:
  explicit RoomPipe(roomserver::RoomOptions options = {})
      : room([this](int id, const std::string& m) { links_[id]->inbox.push_back(m); },
             [this](int id) { links_[id]->dropped = true; }, std::move(options)) {}
  RoomLogic room;
  void Add(int id, PipeLink* link) { links_[id] = link; }
  // Delivers everything pending, until nothing more comes.
  void Pump() {
    for (bool any = true; any;) {
      any = false;
      for (auto& [id, link] : links_) {
        if (link->connectPending && link->sink) {
          link->connectPending = false;
          link->sink->OnConnect(0, 0, link);
          any = true;
        }
        while (!link->inbox.empty() && link->sink) {
          const std::string m = link->inbox.front();
          link->inbox.pop_front();
          link->sink->OnReceive(m.data(), static_cast<std::int32_t>(m.size()), link);
          any = true;
        }
      }
    }
  }

 private:
  std::map<int, PipeLink*> links_;
};

inline std::int32_t PipeLink::Send(const void* buffer, std::int32_t length) {
  FakeLink::Send(buffer, length);
  pipe_.room.OnMessage(id_, std::string(static_cast<const char*>(buffer), static_cast<std::size_t>(length)));
  return length;
}

struct Member {
  Member(RoomPipe& pipe, int id, FakeClock& clock) : link(pipe, id) {
    pipe.Add(id, &link);
    EngineEnv env;
    env.clock = &clock;
    env.makeLink = [this] { return std::make_unique<FakeLinkHolder>(&link); };
    env.makeTimer = [this](std::function<void()> t) { return std::make_unique<FakeTimer>(std::move(t), &timer); };
    engine = CreateEngine(env);
    engine->SetViewSink(&sinkVar);
    engine->AddServer(0x0100007F);
  }
  ~Member() {
    engine->DetachLink();
    engine->Release();
  }
  PipeLink link;
  FakeTimer* timer = nullptr;
  FakeViewSink view;
  IClientViewSink* sinkVar = &view;
  IClientEngine* engine = nullptr;
};

}  // namespace rk::test
