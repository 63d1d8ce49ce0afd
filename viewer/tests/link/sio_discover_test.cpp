// The port list on a tree of files and links made like /dev and /sys of a machine with
// two USB adapters, a console and a few other devices; no device is opened.
#include "SIO.h"
#include "SIO_Backend.h"

#include "LinkTestUtil.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {
// The fixture builds a small directory tree of plain files and symbolic links, then points the
// module's by-id, device and tty class directories at it, so a real SIO_ListPorts runs on known
// contents. Describe turns each listed port into one line of text with the tree's own location cut
// off, which lets a test compare the whole list at once. TearDown passes null for all three
// directories, because these settings outlive the fixture and the last test lists the machine's
// own ports.
class SioDiscoverTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The test's name is part of the path, so the tests of this fixture do not share a tree.
    Root = TEST_GetConfigHome() + "/tree-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name();
    // mkdir makes one level at a time, so parents come before their children; the empty string
    // makes Root itself.
    for (const char* sDir :
         {"", "/dev", "/dev/serial", "/dev/serial/by-id", "/sys", "/sys/class", "/sys/class/tty",
          "/sys/devices", "/sys/devices/usb1", "/sys/devices/usb1/1-2",
          "/sys/devices/usb1/1-2/1-2:1.0", "/sys/devices/usb1/1-2/1-2:1.0/ttyUSB1",
          "/sys/devices/usb1/1-3", "/sys/devices/usb1/1-3/1-3:1.0", "/sys/class/tty/ttyUSB1",
          "/sys/class/tty/ttyACM0", "/sys/class/tty/ttyS0"}) {
      mkdir((Root + sDir).c_str(), 0700);
    }
    // ttyUSB10 is there for the order: as text it would sort before ttyUSB2, by number it comes
    // after. ttyUSBx and ttyACM carry no number and must not be listed.
    for (const char* sNode : {"ttyUSB0", "ttyUSB1", "ttyUSB2", "ttyUSB10", "ttyACM0", "ttyS0",
                              "ttyS1", "console", "tty0", "ttyUSBx", "ttyACM"}) {
      Write("/dev/" + std::string(sNode), "");
    }
    // A relative target counts from the link's own directory: from /dev/serial/by-id,
    // ../../ttyUSB1 is /dev/ttyUSB1 within the tree.
    Link("../../ttyUSB1", "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0");
    Link("../../ttyACM0", "/dev/serial/by-id/usb-Karvel_Probe_77-if00");
    // A by-id name must not bring a console into the list.
    Link("../../ttyS0", "/dev/serial/by-id/usb-Odd_Console-if00");
    Link("../../ttyUSB9", "/dev/serial/by-id/usb-Gone_Adapter-if00-port0"); // unplugged
    // The FTDI adapter's tty is a port below its interface; the probe's is the interface.
    Link("../../../devices/usb1/1-2/1-2:1.0/ttyUSB1", "/sys/class/tty/ttyUSB1/device");
    Link("../../../devices/usb1/1-3/1-3:1.0", "/sys/class/tty/ttyACM0/device");
    // The attributes belong to the USB devices 1-2 and 1-3, which lie two levels above the target
    // of ttyUSB1's device link but one above that of ttyACM0. The second device has no
    // manufacturer, and its product holds an escape character that must come out as a question
    // mark.
    for (auto [sFile, sText] :
         std::vector<std::pair<const char*, const char*>>{{"1-2/idVendor", "0403\n"},
                                                          {"1-2/idProduct", "6001\n"},
                                                          {"1-2/manufacturer", "FTDI\n"},
                                                          {"1-2/product", "FT232R USB UART\n"},
                                                          {"1-2/serial", "A50285BI\n"},
                                                          {"1-3/idVendor", "1d50\n"},
                                                          {"1-3/idProduct", "6018\n"},
                                                          {"1-3/product", "Karvel\x1b[2JProbe\n"},
                                                          {"1-3/serial", "77\n"}}) {
      Write(std::string("/sys/devices/usb1/") + sFile, sText);
    }
    SIO__SetSerialIdDirectory((Root + "/dev/serial/by-id").c_str());
    SIO__SetDeviceDirectories((Root + "/dev").c_str(), (Root + "/sys/class/tty").c_str());
  }
  void TearDown() override {
    SIO__SetSerialIdDirectory(nullptr);
    SIO__SetDeviceDirectories(nullptr, nullptr);
  }
  void Write(const std::string& Name, const std::string& Text) const {
    std::ofstream(Root + Name) << Text;
  }
  void Link(const std::string& Target, const std::string& Name) const {
    // ASSERT_EQ returns from this helper alone; after a failure SetUp still goes on.
    ASSERT_EQ(symlink(Target.c_str(), (Root + Name).c_str()), 0) << Name;
  }
  // MaxPorts limits what SIO_ListPorts may return, while the array keeps its full size.
  std::vector<std::string> Describe(int MaxPorts = SIO_MAX_LISTED_PORTS) const {
    std::vector<SIO_PORT_INFO> aPort(SIO_MAX_LISTED_PORTS);
    int n = SIO_ListPorts(aPort.data(), MaxPorts);
    std::vector<std::string> Lines;
    for (int i = 0; i < n; i++) {
      char acText[SIO_PORT_TEXT_SIZE];
      SIO_DescribePort(&aPort[(size_t)i], acText, sizeof(acText));
      std::string Path = aPort[(size_t)i].acPath;
      // The path is cut behind "/dev/", five characters, and the description loses its leading
      // Root, so it has to begin with the device's path inside the tree.
      Lines.push_back(Path.substr(Path.find("/dev/") + 5) + " = " +
                      std::string(acText).substr(Root.size()));
    }
    return Lines;
  }
  std::string Root;
};
} // namespace

// By-id names first (each device once, under its by-id name), then the numbered devices
// of each kind in numeric order; no console, no dangling link, nothing unnumbered.
TEST_F(SioDiscoverTest, AdaptersByIdFirstThenNumberedDevicesAndNoConsole) {
  EXPECT_EQ(Describe(), (std::vector<std::string>{
                            "serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0 = "
                            "/dev/ttyUSB1, FTDI FT232R USB UART, 0403:6001, serial A50285BI",
                            "serial/by-id/usb-Karvel_Probe_77-if00 = "
                            "/dev/ttyACM0, Karvel?[2JProbe, 1d50:6018, serial 77",
                            "ttyUSB0 = /dev/ttyUSB0",
                            "ttyUSB2 = /dev/ttyUSB2",
                            "ttyUSB10 = /dev/ttyUSB10",
                        }));
  // Five ports are available, so a limit of two must cut the list.
  EXPECT_EQ(Describe(2).size(), 2u);
}

TEST_F(SioDiscoverTest, MissingDirectoriesListNothing) {
  SIO__SetSerialIdDirectory((Root + "/none").c_str());
  SIO__SetDeviceDirectories((Root + "/none").c_str(), (Root + "/none").c_str());
  EXPECT_TRUE(Describe().empty());
}

// This machine's own list: its console, /dev/ttyS0, is there but never offered.
TEST(SioDiscoverSystemTest, SystemListHasNoConsole) {
  std::vector<SIO_PORT_INFO> aPort(SIO_MAX_LISTED_PORTS);
  int n = SIO_ListPorts(aPort.data(), SIO_MAX_LISTED_PORTS);
  for (int i = 0; i < n; i++) {
    // The device is checked rather than acPath, since a by-id path need not show that it leads to
    // a console.
    std::string Device = aPort[(size_t)i].acDevice;
    EXPECT_EQ(Device.find("/ttyS"), std::string::npos) << Device;
    EXPECT_EQ(Device.find("/console"), std::string::npos) << Device;
  }
}
