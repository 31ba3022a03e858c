// Port of a test server started by a CTest fixture (rk_server / rk_server_env in cmake/Common.cmake).
#pragma once
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace rk::test {

// Reads RK_<NAME>_PORT_FILE and the port in it; 0 when the fixture is missing.
inline int ServerPort(const char* fixture) {
  std::string var = "RK_";
  for (const char* p = fixture; *p; ++p) var += static_cast<char>(std::toupper(static_cast<unsigned char>(*p)));
  var += "_PORT_FILE";
  const char* path = std::getenv(var.c_str());
  if (!path) return 0;
  int port = 0;
  if (FILE* f = std::fopen(path, "r")) {
    if (std::fscanf(f, "%d", &port) != 1) port = 0;
    std::fclose(f);
  }
  return port;
}

}  // namespace rk::test
