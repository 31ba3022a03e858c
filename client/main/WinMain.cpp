// Client.exe: the room client. Its version resource is in Client.rc.
#include <windows.h>

#include "client/win/RunClient.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  rk::ClientEnv env;
  env.args = rk::CommandLineArguments();
  return rk::RunClient(env);
}
