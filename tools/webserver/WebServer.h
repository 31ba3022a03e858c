// The local web server's request handling: static files under one root plus scripted test
// behaviours (see main.cpp for the list). Listens on 127.0.0.1 only.
#pragma once
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace httplib {
class Server;
struct Request;
struct Response;
}

namespace rk::web {

class SignUp;

// Byte at offset i of every generated body.
inline char PatternByte(std::uint64_t i) { return static_cast<char>(i % 251); }

// Percent-decodes a URL component ('+' stays '+'); false when an escape is malformed.
bool PercentDecode(const std::string& in, std::string& out);

// Maps a decoded request path to a file under root; false when the path leaves the root
// (".." segments, backslashes, NULs, links pointing outside) or names nothing servable.
bool ResolveUnderRoot(const std::filesystem::path& root, const std::string& requestPath,
                      std::filesystem::path& file);

// Parses route lines "PATH TARGET" ('#' starts a comment); bad lines are reported in errors.
std::map<std::string, std::string> ParseRoutes(const std::string& text, std::vector<std::string>& errors);

class WebServer {
 public:
  WebServer(std::filesystem::path root, std::map<std::string, std::string> routes);
  ~WebServer();
  WebServer(const WebServer&) = delete;
  WebServer& operator=(const WebServer&) = delete;

  // Binds 127.0.0.1:port (0: any free port); returns the port or -1.
  int Bind(int port);
  // Serves until Stop(); false when the server could not run.
  bool Run();
  void Stop();

  // Serves the hall's sign-up pages: "/hall/register.html?mode=2" makes a visitor account, a form
  // sent to "/hall/register_submit" (account, password, nick) a new account; both are appended to
  // the hall server's accounts file.
  void EnableSignUp(std::string accountsFile);

 private:
  bool ServeSignUp(const std::string& path, const std::multimap<std::string, std::string>& params,
                   const httplib::Request& req, httplib::Response& res);
  void Handle(const httplib::Request& req, httplib::Response& res);
  void Dispatch(const std::string& path, const std::multimap<std::string, std::string>& params,
                const httplib::Request& req, httplib::Response& res, int depth);
  void ServeFile(const std::string& path, httplib::Response& res);
  void ServeTest(const std::string& path, const std::multimap<std::string, std::string>& params,
                 const httplib::Request& req, httplib::Response& res);

  std::filesystem::path root_;
  std::map<std::string, std::string> routes_;
  std::unique_ptr<httplib::Server> server_;
  std::unique_ptr<SignUp> signUp_;
  std::mutex logLock_;
  std::vector<std::string> log_;
};

}  // namespace rk::web
