// The Communication page's device lists: the serial devices present offered by the name to
// store, a network port typed by hand, on a tree of files made like /dev and /sys.
#include "SETTINGS.h"
#include "SIO.h"
#include "SIO_Backend.h"
#include "SetupDialog.h"
#include "TASK.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

// Builds a small device tree in one temporary folder and the settings in another, points the port
// listing at the tree, and works the Setup dialog through its widgets. initTestCase prepares this
// once for both tests, so paths stored by the first are still set in the second. What the dialog
// stored is read back through SIO, from the ports file or from a second dialog.
#define _BY_ID "usb-Silicon_Labs_CP2102_USB_to_UART_0001-if00-port0"

class SetupPortsTest : public QObject {
  Q_OBJECT

private slots:
  void initTestCase() {
    // Has to be set before the settings are loaded: the ports file is later looked for below this
    // folder.
    qputenv("XDG_CONFIG_HOME", _Config.path().toLocal8Bit());
    SETTINGS_Load();
    SIO_SetConfig(1, 38400);
    TASK_Init();
    QDir Root(_Tree.path());
    for (const char* sDir : {"dev/serial/by-id", "sys/class/tty/ttyUSB3", "sys/devices/usb1/1-4"}) {
      QVERIFY(Root.mkpath(QString::fromLatin1(sDir)));
    }
    // Empty plain files stand for the device nodes. Of these, ttyS0 and console must be missing
    // from the list.
    for (const char* sNode : {"dev/ttyUSB3", "dev/ttyUSB5", "dev/ttyS0", "dev/console"}) {
      QVERIFY(_Write(sNode, ""));
    }
    // A relative target counts from the link's own folder: two levels up from dev/serial/by-id is
    // dev, so the link leads to dev/ttyUSB3.
    QVERIFY(QFile::link(QStringLiteral("../../ttyUSB3"), _Path("dev/serial/by-id/" _BY_ID)));
    QVERIFY(QFile::link(QStringLiteral("../../../devices/usb1/1-4"),
                        _Path("sys/class/tty/ttyUSB3/device")));
    // The files end in a newline as in sysfs, while the tooltip expected later has none, so the
    // reader must strip it.
    QVERIFY(_Write("sys/devices/usb1/1-4/idVendor", "10c4\n"));
    QVERIFY(_Write("sys/devices/usb1/1-4/idProduct", "ea60\n"));
    QVERIFY(_Write("sys/devices/usb1/1-4/product", "CP2102 USB to UART\n"));
    QVERIFY(_Write("sys/devices/usb1/1-4/serial", "0001\n"));
    SIO__SetSerialIdDirectory(_Path("dev/serial/by-id").toLocal8Bit().constData());
    SIO__SetDeviceDirectories(_Path("dev").toLocal8Bit().constData(),
                              _Path("sys/class/tty").toLocal8Bit().constData());
  }
  void cleanupTestCase() {
    SIO__SetSerialIdDirectory(nullptr);
    SIO__SetDeviceDirectories(nullptr, nullptr);
  }

  // The adapter is offered under its by-id name, which is what Apply stores, not the
  // number it has today; consoles are not offered.
  void adapterIsOfferedAndStoredByItsIdName() {
    SetupDialog d(nullptr);
    QComboBox* pList = d.PathList(1);
    QStringList Items;
    for (int i = 0; i < pList->count(); i++) {
      Items << pList->itemText(i);
    }
    // ttyUSB3 must appear once, under its link, and not a second time as a node. ttyUSB5 has no
    // link and keeps its plain path.
    QCOMPARE(Items, QStringList({_Path("dev/serial/by-id/" _BY_ID), _Path("dev/ttyUSB5")}));
    QCOMPARE(pList->itemData(0, Qt::ToolTipRole).toString(),
             _Path("dev/ttyUSB3") + QStringLiteral(", CP2102 USB to UART, 10c4:ea60, serial 0001"));
    pList->setCurrentIndex(0);
    bool IsShown = false;
    for (QLabel* pLabel : d.findChildren<QLabel*>()) {
      IsShown |= pLabel->text().contains(QStringLiteral("CP2102 USB to UART"));
    }
    QVERIFY(IsShown);
    d.Buttons()->button(QDialogButtonBox::Ok)->click();
    char acPath[SIO_PATH_SIZE];
    SIO_GetPortPath(1, acPath, sizeof(acPath));
    QCOMPARE(QString::fromLocal8Bit(acPath), _Path("dev/serial/by-id/" _BY_ID));
  }

  // A path typed by hand, a network port, is kept as typed and shown next time.
  void networkPortIsTypedByHand() {
    {
      // The block ends the first dialog, so the text seen in the second one comes from what was
      // stored.
      SetupDialog d(nullptr);
      // setText emits textChanged but not textEdited, so Apply cannot depend on textEdited alone.
      d.PathEdit(2)->setText(QStringLiteral("rfc2217://127.0.0.1:4001"));
      QVERIFY(d.Buttons()->button(QDialogButtonBox::Apply)->isEnabled());
      d.Buttons()->button(QDialogButtonBox::Ok)->click();
    }
    QFile Ports(_Config.path() + QStringLiteral("/Trelmark/KarvelView_V310d/ports"));
    QVERIFY(Ports.open(QIODevice::ReadOnly));
    QVERIFY(Ports.readAll().contains("COM2=rfc2217://127.0.0.1:4001\n"));
    SetupDialog Again(nullptr);
    QCOMPARE(Again.PathList(2)->currentText(), QStringLiteral("rfc2217://127.0.0.1:4001"));
    QVERIFY(!Again.Buttons()->button(QDialogButtonBox::Apply)->isEnabled());
  }

private:
  QString _Path(const char* sName) const {
    return _Tree.path() + QLatin1Char('/') + QLatin1String(sName);
  }
  // Creates or truncates the file; its folder must exist. Empty text succeeds too, as 0 bytes
  // written equals length 0.
  bool _Write(const char* sName, const char* sText) const {
    QFile File(_Path(sName));
    return File.open(QIODevice::WriteOnly) && File.write(sText) == qint64(strlen(sText));
  }
  // Both folders are deleted with the test object, after cleanupTestCase has run.
  QTemporaryDir _Config;
  QTemporaryDir _Tree;
};

QTEST_MAIN(SetupPortsTest)
#include "setup_ports_test.moc"
