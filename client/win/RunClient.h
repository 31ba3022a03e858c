// The room client's start-up: the resources, the hall window, the login form and the message loop.
// WinMain only hands over the command line.
#pragma once
#include <string>
#include <vector>

namespace rk {

struct ClientEnv {
  std::string programDir;          // with its trailing backslash; "" for the program's own folder
  std::vector<std::string> args;   // account, password (GBK)
};

// The arguments of the command line after the program name, as GBK texts.
std::vector<std::string> CommandLineArguments();

// Without arguments nothing is shown and 0 comes back at once; otherwise the login starts and the
// message loop runs until the hall closes. Returns the exit code.
int RunClient(const ClientEnv& env);

}  // namespace rk
