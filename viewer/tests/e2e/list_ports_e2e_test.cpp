// karvelview-cli --list-ports on this machine: the list the serial module gives, line for
// line, and never its console (/dev/ttyS0 here), which the program must not even open.
#include "E2eUtil.h"

#include "SIO.h"

#include <gtest/gtest.h>

#include <vector>

TEST(ListPortsE2e, CliPrintsTheSerialModulesListWithoutConsoles) {
  CHILD_PROCESS Cli({KARVELVIEW_CLI_PATH, "--list-ports"});
  ASSERT_EQ(Cli.Wait(10000), 0) << Cli.Stderr();
  std::vector<SIO_PORT_INFO> aPort(SIO_MAX_LISTED_PORTS);
  int n = SIO_ListPorts(aPort.data(), SIO_MAX_LISTED_PORTS);
  std::string Expected;
  for (int i = 0; i < n; i++) {
    char acText[SIO_PORT_TEXT_SIZE];
    SIO_DescribePort(&aPort[(size_t)i], acText, sizeof(acText));
    Expected += std::string(aPort[(size_t)i].acPath) + "\t" + acText + "\n";
  }
  EXPECT_EQ(Cli.Stdout(), Expected);
  EXPECT_EQ(Cli.Stdout().find("ttyS"), std::string::npos);
  EXPECT_EQ(Cli.Stdout().find("console"), std::string::npos);
  if (n == 0) {
    EXPECT_NE(Cli.Stderr().find("no serial device found"), std::string::npos) << Cli.Stderr();
  }
}
