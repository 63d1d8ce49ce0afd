#include "SIO.h"

#include "LinkTestUtil.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <asm/termbits.h>
#include <cerrno>
#include <cstring>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {
// COM1 and COM2 on two pseudo-terminals; every test leaves the ports closed.
class SioTest : public ::testing::Test {
protected:
  PTY_PAIR Com1, Com2;
  void SetUp() override {
    SIO_SetPortPath(1, Com1.SlavePath.c_str());
    SIO_SetPortPath(2, Com2.SlavePath.c_str());
    SIO_SetConfig(0, 38400);
  }
  void TearDown() override {
    SIO_Exit();
    SIO_SetPortPath(1, TEST_MISSING_PORT);
    SIO_SetPortPath(2, TEST_MISSING_PORT);
  }
  static std::string ReadAll() {
    char ab[64];
    int n = 0;
    for (int i = 0; i < 100 && n == 0; i++) {
      SIO_Wait(10);
      n = SIO_Read(ab, sizeof(ab));
    }
    return std::string(ab, (size_t)n);
  }
  // COM1 alone, opened through a device link, then unplugged: the link and the device gone.
  void OpenCom1AndUnplugIt(const char* sLinkName) {
    std::string Link = TEST_GetConfigHome() + "/" + sLinkName;
    ASSERT_EQ(symlink(Com1.SlavePath.c_str(), Link.c_str()), 0);
    SIO_SetPortPath(1, Link.c_str());
    SIO_SetPortSelection(1);
    ASSERT_EQ(SIO_Init(), nullptr);
    unlink(Link.c_str());
    Com1.Close();
  }
};
} // namespace

TEST_F(SioTest, SelectionOpensTheChosenPorts) {
  struct CASE {
    int Selection;
    int OpenPorts;
    int WrittenPorts; // of two, COM1 has the first turn
  } aCase[] = {{0, 3, 1}, {1, 1, 1}, {2, 2, 2}};
  for (const CASE& c : aCase) {
    SCOPED_TRACE(c.Selection);
    SIO_SetPortSelection(c.Selection);
    EXPECT_EQ(SIO_Init(), nullptr);
    EXPECT_EQ(SIO_GetOpenPorts(), c.OpenPorts);
    SIO_Write("\x5A", 1);
    EXPECT_EQ(Com1.Read(1, 200).size(), (size_t)(c.WrittenPorts & 1));
    EXPECT_EQ(Com2.Read(1, 200).size(), (size_t)((c.WrittenPorts >> 1) & 1));
    SIO_Exit();
    EXPECT_EQ(SIO_GetOpenPorts(), 0);
  }
}

// With both ports selected the requests go to one port at a time, and only that port is
// read, so that two boards never mix their streams; the port that answers keeps the link.
TEST_F(SioTest, BothPortsTakeTurnsUntilOneAnswers) {
  ASSERT_EQ(SIO_Init(), nullptr);
  ASSERT_EQ(SIO_GetOpenPorts(), 3);
  SIO_Write("s", 1);
  EXPECT_EQ(Com1.Read(1, 200), std::vector<uint8_t>{'s'});
  EXPECT_TRUE(Com2.Read(1, 200).empty());
  Com2.Write({'b'});
  TEST_SleepMs(50);
  char ab[8];
  EXPECT_EQ(SIO_Read(ab, sizeof(ab)), 0) << "COM2 is not read while COM1 has its turn";

  SIO_NoteTimeout(); // COM1 did not answer: COM2's turn, without what it sent before
  SIO_Write("t", 1);
  EXPECT_EQ(Com2.Read(1, 200), std::vector<uint8_t>{'t'});
  EXPECT_TRUE(Com1.Read(1, 200).empty());
  Com2.Write({'c'});
  EXPECT_EQ(ReadAll(), "c");

  TEST_LogReset();
  SIO_NoteReply();
  EXPECT_EQ(SIO_GetOpenPorts(), 2);
  EXPECT_EQ(TEST_LogLines(),
            (std::vector<std::string>{"COM2 answers, COM1 closed until its link is lost",
                                      "COM1 closed"}));
  SIO_NoteTimeout(); // its link is lost: COM1 is back and has the next turn
  EXPECT_EQ(SIO_GetOpenPorts(), 3);
  SIO_Write("u", 1);
  EXPECT_EQ(Com1.Read(1, 200), std::vector<uint8_t>{'u'});
  EXPECT_TRUE(Com2.Read(1, 200).empty());
}

TEST_F(SioTest, LineIsRawAtAnyBaudRate) {
  SIO_SetPortSelection(1);
  for (int Baudrate : {115200, 250000, 1200}) {
    SIO_SetBaudrate(Baudrate);
    ASSERT_EQ(SIO_Init(), nullptr);
    struct termios2 t;
    ASSERT_EQ(ioctl(Com1.Master, TCGETS2, &t), 0); // the master reports the slave's settings
    EXPECT_EQ(t.c_ospeed, (speed_t)Baudrate);
    EXPECT_EQ(t.c_cflag & CSIZE, (tcflag_t)CS8);
    EXPECT_EQ(t.c_cflag & (PARENB | CSTOPB | CRTSCTS), 0u);
    EXPECT_EQ(t.c_iflag & (IXON | IXOFF | ICRNL | ISTRIP), 0u);
    EXPECT_EQ(t.c_lflag & (ICANON | ECHO | ISIG), 0u);
  }
  // Bytes that a cooked line would change or swallow pass unchanged both ways.
  std::vector<uint8_t> Bytes = {0x0D, 0x0A, 0x03, 0x11, 0x13, 0x7F, 0x00, 0xFF};
  Com1.Write(Bytes);
  std::string Got;
  while (Got.size() < Bytes.size()) {
    std::string s = ReadAll();
    if (s.empty()) {
      break;
    }
    Got += s;
  }
  EXPECT_EQ(Got, std::string(Bytes.begin(), Bytes.end()));
  SIO_Write(Bytes.data(), (int)Bytes.size());
  EXPECT_EQ(Com1.Read(Bytes.size()), Bytes);
}

TEST_F(SioTest, OpenIsExclusive) {
  SIO_SetPortSelection(1);
  ASSERT_EQ(SIO_Init(), nullptr);
  int fd = open(Com1.SlavePath.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) {
    EXPECT_EQ(errno, EBUSY);
  } else { // the administrator may open it anyway, but the line is marked exclusive
    int IsExclusive = 0;
    EXPECT_EQ(ioctl(fd, TIOCGEXCL, &IsExclusive), 0);
    EXPECT_EQ(IsExclusive, 1);
    close(fd);
  }
}

TEST_F(SioTest, ReopeningLogsCloseAndOpen) {
  SIO_SetPortSelection(1);
  ASSERT_EQ(SIO_Init(), nullptr);
  TEST_LogReset();
  SIO_SetBaudrate(115200);
  ASSERT_EQ(SIO_Init(), nullptr);
  std::vector<std::string> Lines = TEST_LogLines();
  ASSERT_EQ(Lines.size(), 4u);
  EXPECT_EQ(Lines[0], "COM1 closed");
  EXPECT_EQ(Lines[1], "All COMPORTS closed");
  EXPECT_EQ(Lines[2], "SIO_Init");
  EXPECT_THAT(Lines[3], ::testing::MatchesRegex("COM1 opened \\(115200 baud, Handle [0-9a-f]+\\)"));
}

TEST_F(SioTest, MissingPorts) {
  SIO_SetPortPath(2, TEST_MISSING_PORT);
  SIO_SetPortSelection(2);
  TEST_LogReset();
  const char* sResult = SIO_Init();
  ASSERT_NE(sResult, nullptr);
  EXPECT_EQ(std::string(sResult), std::string("None of the selected com ports is available !\n"
                                              "COM2 ") +
                                      TEST_MISSING_PORT + ": Can not open com-port (" +
                                      strerror(ENOENT) + ")");
  EXPECT_EQ(SIO_GetOpenPorts(), 0);
  std::vector<std::string> Lines = TEST_LogLines();
  ASSERT_EQ(Lines.size(), 1u);
  EXPECT_EQ(Lines[0], "SIO_InitNone of the selected com ports is available !"); // no line feed
  char ab[8];
  EXPECT_EQ(SIO_Read(ab, sizeof(ab)), 0);
  SIO_Write("A", 1); // nowhere to go, and no harm

  // With both selected, the one port that exists is enough.
  SIO_SetPortSelection(0);
  EXPECT_EQ(SIO_Init(), nullptr);
  EXPECT_EQ(SIO_GetOpenPorts(), 1);
  EXPECT_EQ(SIO_OpenPort(1), std::string("Can not open com-port"));
}

TEST_F(SioTest, UnpluggedPortIsClosed) {
  SIO_SetPortSelection(0);
  ASSERT_EQ(SIO_Init(), nullptr);
  TEST_LogReset();
  Com1.Close();
  char ab[8];
  EXPECT_TRUE(
      TEST_WaitFor([&] { return SIO_Read(ab, sizeof(ab)) == 0 && SIO_GetOpenPorts() == 2; }, 1000));
  EXPECT_EQ(SIO_GetLostPorts(), 1);
  EXPECT_EQ(TEST_LogLines(), std::vector<std::string>{"COM1 closed"});
  Com2.Write({'x'});
  EXPECT_EQ(ReadAll(), "x"); // COM2 goes on
  // A write that finds its device gone closes the port too.
  Com2.Close();
  SIO_Write("A", 1);
  EXPECT_TRUE(
      TEST_WaitFor([&] { return SIO_Read(ab, sizeof(ab)) == 0 && SIO_GetOpenPorts() == 0; }, 1000));
  EXPECT_EQ(SIO_GetLostPorts(), 3);
}

// Retries of a lost port log nothing after the first one failed, but a reopening the
// user asked for (a new baud rate) is logged in full as always.
TEST_F(SioTest, ReopeningAfterAFailedRetryIsLogged) {
  ASSERT_NO_FATAL_FAILURE(OpenCom1AndUnplugIt("ttyUSB-retry"));
  char ab[8];
  ASSERT_TRUE(
      TEST_WaitFor([&] { return SIO_Read(ab, sizeof(ab)) == 0 && SIO_GetLostPorts() == 1; }, 1000));
  SIO_RetryLostPorts(); // in vain, and logged
  TEST_LogReset();
  SIO_RetryLostPorts();
  EXPECT_TRUE(TEST_LogLines().empty());

  SIO_SetBaudrate(115200);
  EXPECT_NE(SIO_Init(), nullptr);
  EXPECT_EQ(TEST_LogLines(),
            (std::vector<std::string>{"All COMPORTS closed",
                                      "SIO_InitNone of the selected com ports is available !"}));
  EXPECT_EQ(SIO_GetLostPorts(), 1) << "still tried again later";
}

// A write that found the device gone is noticed by a reopening as by a read: the port
// counts as lost, so that it is tried again when it comes back.
TEST_F(SioTest, PortLostOnAWriteStaysLostThroughAReopening) {
  ASSERT_NO_FATAL_FAILURE(OpenCom1AndUnplugIt("ttyUSB-write"));
  SIO_Write("A", 1);
  TEST_LogReset();
  SIO_SetBaudrate(115200);
  EXPECT_NE(SIO_Init(), nullptr);
  EXPECT_EQ(SIO_GetLostPorts(), 1);
  EXPECT_EQ(TEST_LogLines(),
            (std::vector<std::string>{"COM1 closed", "All COMPORTS closed",
                                      "SIO_InitNone of the selected com ports is available !"}));
}

// The report of a start without a port names every selected path and why it failed; a
// port that is not selected is not tried.
TEST_F(SioTest, ReportNamesEveryPathTriedAndWhy) {
  std::string File = TEST_GetConfigHome() + "/not-a-line";
  FILE* pFile = fopen(File.c_str(), "w");
  ASSERT_NE(pFile, nullptr);
  fclose(pFile);
  const std::string NoPort = "None of the selected com ports is available !";
  const struct {
    int Selection;
    std::string Com1, Com2, Report;
  } aCase[] = {
      {0, TEST_MISSING_PORT, File,
       NoPort + "\nCOM1 " + TEST_MISSING_PORT + ": Can not open com-port (" + strerror(ENOENT) +
           ")\nCOM2 " + File + ": Can not open com-port (not a serial line)"},
      {1, TEST_GetConfigHome(), TEST_MISSING_PORT,
       NoPort + "\nCOM1 " + TEST_GetConfigHome() + ": Can not open com-port (" + strerror(EISDIR) +
           ")"},
  };
  for (const auto& c : aCase) {
    SCOPED_TRACE(c.Report);
    SIO_SetPortPath(1, c.Com1.c_str());
    SIO_SetPortPath(2, c.Com2.c_str());
    SIO_SetPortSelection(c.Selection);
    int NumOpenings = SIO_GetNumOpenings();
    const char* sReport = SIO_Init();
    ASSERT_NE(sReport, nullptr);
    EXPECT_EQ(sReport, c.Report);
    char acReport[SIO_REPORT_SIZE];
    EXPECT_EQ(SIO_WaitForOpening(NumOpenings, 0, acReport, sizeof(acReport)), -1);
    EXPECT_EQ(acReport, c.Report) << "the same report for the thread that waits for it";
  }
  int NumOpenings = SIO_GetNumOpenings();
  char acReport[SIO_REPORT_SIZE];
  EXPECT_EQ(SIO_WaitForOpening(NumOpenings, 10, acReport, sizeof(acReport)), -1);
  EXPECT_EQ(std::string(acReport), NoPort + "\nThe ports were not opened within 10 ms.");
  SIO_SetPortPath(1, Com1.SlavePath.c_str());
  EXPECT_EQ(SIO_Init(), nullptr);
  EXPECT_EQ(SIO_WaitForOpening(NumOpenings, 0, acReport, sizeof(acReport)), 0);
}

TEST(SioPorts, DevicesBehindThePortNames) {
  std::string Dir = TEST_GetConfigHome() + "/Trelmark/KarvelView_V310d";
  ASSERT_EQ(system(("mkdir -p '" + Dir + "'").c_str()), 0);
  FILE* pFile = fopen((Dir + "/ports").c_str(), "w");
  ASSERT_NE(pFile, nullptr);
  fputs("# adapters\nCOM2=/dev/karvel-from-file\r\nCOM1=\n", pFile);
  fclose(pFile);
  char acPath[SIO_PATH_SIZE];
  SIO_SetPortPath(1, "");
  SIO_SetPortPath(2, "");
  SIO_GetPortPath(1, acPath, sizeof(acPath));
  EXPECT_STREQ(acPath, "/dev/ttyUSB0"); // an empty entry does not count
  SIO_GetPortPath(2, acPath, sizeof(acPath));
  EXPECT_STREQ(acPath, "/dev/karvel-from-file");

  struct CASE {
    const char* sOption;
    int Result;
    int PortNumber;
    const char* sPath;
  } aCase[] = {
      {"COM1=/tmp/a", 0, 1, "/tmp/a"},
      {"COM2=/dev/pts/7", 0, 2, "/dev/pts/7"},
      {"COM3=/tmp/a", -1, 0, ""},
      {"COM1/tmp/a", -1, 0, ""},
      {"COM1=", -1, 0, ""},
      {"com1=/tmp/a", -1, 0, ""},
  };
  for (const CASE& c : aCase) {
    SCOPED_TRACE(c.sOption);
    EXPECT_EQ(SIO_ParsePortOption(c.sOption), c.Result);
    if (c.Result == 0) {
      SIO_GetPortPath(c.PortNumber, acPath, sizeof(acPath));
      EXPECT_STREQ(acPath, c.sPath); // the option wins over the file
    }
  }
  SIO_SetPortPath(1, TEST_MISSING_PORT);
  SIO_SetPortPath(2, TEST_MISSING_PORT);
}
