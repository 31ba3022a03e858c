// Control commands run from a script: skipped lines, failing lines with their numbers, and every
// line after a failure still run.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "tests/support/LinkServerClient.h"
#include "tests/support/ServerPort.h"
#include "tools/roomserver/ControlScript.h"
#include "tools/roomserver/tests/RoomPipe.h"

namespace rk::test {
namespace {

using roomserver::RunControlScript;
using ::testing::HasSubstr;

// Runs control scripts against a room logic in memory, then looks for the same outcome in a server
// program started with a script. A failing line becomes one entry with its number, command and
// answer, and the lines after it still run, so the user list at the end shows what took effect.
// The last test needs a server that is already up and is skipped without one.
TEST(RoomControlScript, RunsEveryLineAndReportsTheFailingOnesByNumber) {
  roomserver::RoomOptions options;
  options.streamPortBase = 19000;
  FakeClock clock;
  LogCapture log;
  RoomPipe pipe(std::move(options));
  const auto failures = RunControlScript(pipe.room,
                                         "# set-up\r\n"
                                         "ENTER 10086 20001 nick=远方的朋友\r\n"
                                         "\r\n"
                                         "   MIC 20001 1\n"
                                         "MIC 20002 1\n"
                                         "\t# indented\n"
                                         "ENTER 10086 20003\n"
                                         "BOGUS\n"
                                         "ENTER 10086 20004");
  ASSERT_EQ(failures.size(), 2u);
  EXPECT_EQ(failures[0].line, 5);
  EXPECT_EQ(failures[0].command, "MIC 20002 1");
  EXPECT_EQ(failures[0].answer, "ERR no such user");
  EXPECT_EQ(failures[1].line, 8);
  EXPECT_EQ(failures[1].answer, "ERR usage: BOGUS <id> ...");
  // 20004 stands on the last line, which has no line end and follows a failing one.
  EXPECT_EQ(pipe.room.Execute("USERS 10086"), "OK 20001,20003,20004");

  // A late comer finds the scripted user on public mic 1, on the base's port.
  Member late{pipe, 1, clock};
  late.engine->EnterRoom(RoomLogic::kRoomId, 8, "", "0123456789abcdef0123456789abcdef", 10086, 0);
  pipe.Pump();
  const SinkCall listed = late.view.Last("OnVideoStart");
  EXPECT_EQ(listed.Int(1), 20001);
  // The port is the base plus the user ID modulo 1000: 19000 + 20001 % 1000 = 19001.
  EXPECT_EQ(listed.Int(9), 19001);
}

TEST(RoomControlScript, NothingToRunIsNoFailure) {
  RoomPipe pipe;
  EXPECT_TRUE(RunControlScript(pipe.room, "").empty());
  // Lines of blanks or a lone carriage return count as empty, not as unknown commands.
  EXPECT_TRUE(RunControlScript(pipe.room, "\n\r\n  \n# only comments\n").empty());
  EXPECT_EQ(pipe.room.Execute("USERS 10086"), "OK ");
}

// The program runs the script before it listens, and reports the failing lines on stderr.
TEST(RoomControlScript, TheServerStartsWithItsScriptRun) {
  const int port = ServerPort("roomserverscript");
  if (port == 0) GTEST_SKIP() << "no scripted room server fixture";
  LinkServerClient control;
  ASSERT_TRUE(control.Open(port));
  ASSERT_EQ(control.Command("CTRL"), "OK roomserver");
  EXPECT_EQ(control.Command("USERS 10086"), "OK 20001,20003,20004");
  EXPECT_EQ(control.Command("QUIT"), "OK");

  // The server's log lies beside its port file, so cutting the path at the last slash gives the
  // folder.
  std::string dir = std::getenv("RK_ROOMSERVERSCRIPT_PORT_FILE");
  dir.erase(dir.rfind('/'));
  std::ifstream f(dir + "/log");
  std::ostringstream text;
  text << f.rdbuf();
  EXPECT_THAT(text.str(), HasSubstr("control-script.txt:5: MIC 20002 1: ERR no such user\n"));
  EXPECT_THAT(text.str(), HasSubstr("control-script.txt:8: BOGUS: ERR usage: BOGUS <id> ...\n"));
}

}  // namespace
}  // namespace rk::test
