#!/usr/bin/env python3
"""Runs the tests of the Windows build under Wine, in one Wine prefix of its own.

A new prefix maps com1 to /dev/ttyS0, which on these machines is the system console, and
Wine's mount manager makes that link again whenever a Wine session starts. So the runner
boots the prefix, keeps one session open for the whole run (a console that waits on its
input), removes every comN and lptN link of the prefix once that session is up, and links
only pseudo-terminals it made itself. Before every Windows program starts it checks the
links again and refuses to run anything while one of them points elsewhere.

Cases:
  unit        the link's unit tests (Windows programs), each with COM port pairs joined
              like a null-modem cable
  line        the line settings that the link gives a port, read from the pseudo-terminal
  registry    the settings record round-tripping through the registry, read back with
              Wine's own reg.exe
  e2e         karvelview-cli.exe --json against karvel-sim on a pseudo-terminal behind
              COM7, compared with the Linux karvelview-cli against the same scenario
  safety      a prefix that links a real device is refused
  bench       (only with --bench) bench_cycle_time.exe against karvel-sim at 115200 baud

Ends with the line "N passed, N failed"; the exit status is 0 only when nothing failed.
"""

import argparse
import json
import os
import pty
import re
import shutil
import signal
import socket
import struct
import subprocess
import sys
import termios
import tempfile
import threading
import time
import tty

PORT_LINK = re.compile(r"^(com|lpt)[0-9]+$", re.IGNORECASE)
PAIRS_PER_PROGRAM = 36  # more than any test program opens
FIRST_LINK_SIDE = 10  # COM10..: the link's side of a pair; COM50..: the test's side
FIRST_TEST_SIDE = 50
E2E_PORT = "com7"
E2E_CYCLES = 5
E2E_DELAY_MS = 200
E2E_LOAD_TOLERANCE = 5  # hundredths of a percent: two cycles' clocks, read 200 ms apart
PROGRAM_TIMEOUT_S = 120
SETTINGS_KEY = r"HKCU\Software\Trelmark\KarvelView_V310d"
SETTINGS_SIZE = 884

# The board of the end-to-end comparison: fixed loads, so that both builds see the same.
E2E_SCENARIO = """cpu "LPC1768 (Cortex-M3, 100 MHz)"
version 3.10
flags 3
tickrate 1000
intstack 0x20007C00 1024
task 0x20000100 Main prio=100 state=ready stack=0x20001000/2048/812 load=12.34
task 0x20000200 "Comm, Rx" prio=200 state=q stack=0x20001800/1024/400 load=25.50 data=0x8
task 0x20000300 Idle prio=1 state=ready stack=1/256/64 load=0.05
task 0x20000400 Sleeper prio=50 state=delay timeout=250
"""


class UnsafePrefix(Exception):
    pass


def _find_tool(*names):
    for name in names:
        path = shutil.which(name) or (name if os.path.isabs(name) and os.access(name, os.X_OK) else None)
        if path:
            return path
    raise SystemExit("run_wine_tests: none of %s found; scripts/bootstrap installs wine64" % (names,))


class Pty:
    """A raw pseudo-terminal; the runner keeps both ends open for as long as it lives."""

    def __init__(self):
        self.master, self.slave = pty.openpty()
        tty.setraw(self.slave)
        self.path = os.ttyname(self.slave)

    def close(self):
        for fd in (self.master, self.slave):
            try:
                os.close(fd)
            except OSError:
                pass


def _set_wrong_line(fd):
    """Everything that the link's configuration must change: 9600 baud, 7E2, both kinds of
    flow control, a cooked line with echo."""
    iflag, oflag, cflag, lflag, _, _, cc = termios.tcgetattr(fd)
    cflag = (cflag & ~termios.CSIZE) | termios.CS7 | termios.PARENB | termios.CSTOPB | termios.CRTSCTS
    termios.tcsetattr(fd, termios.TCSANOW, [iflag | termios.IXON | termios.IXOFF, oflag | termios.OPOST, cflag,
                                            lflag | termios.ICANON | termios.ECHO, termios.B9600, termios.B9600, cc])


class NullModem:
    """Two pseudo-terminals whose master sides are joined: what one's slave sends, the
    other's slave receives. Each direction copies with blocking writes, so a side that stops
    reading stops the copying, and the writer on the other side fills up, as on a cable."""

    def __init__(self):
        self.a, self.b = Pty(), Pty()
        self._threads = [threading.Thread(target=self._copy, args=(src, dst), daemon=True)
                         for src, dst in ((self.a.master, self.b.master), (self.b.master, self.a.master))]
        for t in self._threads:
            t.start()

    @staticmethod
    def _copy(src, dst):
        try:
            while True:
                data = os.read(src, 4096)
                if not data:
                    return
                while data:
                    data = data[os.write(dst, data):]
        except OSError:
            return

    def close(self):
        self.a.close()
        self.b.close()


class WinePrefix:
    def __init__(self, wine, wineserver):
        self.wine, self.wineserver = wine, wineserver
        self.dir = tempfile.mkdtemp(prefix="karvel-wine-")
        self.dosdevices = os.path.join(self.dir, "dosdevices")
        self.env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
        self.env.update(WINEPREFIX=self.dir, WINEDEBUG="-all", WINEDLLOVERRIDES="mscoree,mshtml=")
        self.links = {}
        self._session = None

    def boot(self):
        subprocess.run([self.wine, "wineboot", "--init"], env=self.env, check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=300)
        # The session that keeps the mount manager from running again until the end.
        self._session = subprocess.Popen([self.wine, "cmd"], env=self.env, stdin=subprocess.PIPE,
                                         stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        subprocess.run([self.wine, "cmd", "/c", "exit"], env=self.env, check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=120)
        self.remove_port_links()

    def remove_port_links(self):
        for name in os.listdir(self.dosdevices):
            if PORT_LINK.match(name):
                os.unlink(os.path.join(self.dosdevices, name))
        self.links = {}

    def link(self, name, path):
        if not path.startswith("/dev/pts/"):
            raise UnsafePrefix("%s is to be linked to %r, which is no pseudo-terminal" % (name, path))
        os.symlink(path, os.path.join(self.dosdevices, name.lower()))
        self.links[name.lower()] = path

    def unlink(self, name):
        os.unlink(os.path.join(self.dosdevices, name.lower()))
        del self.links[name.lower()]

    def check_safe(self):
        """Every port link must be one of ours, to a pseudo-terminal this runner made."""
        for name in os.listdir(self.dosdevices):
            if not PORT_LINK.match(name):
                continue
            target = os.readlink(os.path.join(self.dosdevices, name))
            if self.links.get(name.lower()) != target:
                raise UnsafePrefix("%s links %s, which this run did not make: nothing runs"
                                   % (os.path.join(self.dosdevices, name), target))

    def run(self, args, env=None, **kwargs):
        self.check_safe()
        full_env = dict(self.env, **(env or {}))
        return subprocess.run([self.wine] + args, env=full_env, timeout=PROGRAM_TIMEOUT_S,
                              capture_output=True, text=True, **kwargs)

    def close(self):
        if self._session:
            self._session.stdin.close()
        subprocess.run([self.wineserver, "-k"], env=self.env, stderr=subprocess.DEVNULL)
        subprocess.run([self.wineserver, "-w"], env=self.env, stderr=subprocess.DEVNULL, timeout=60)
        if self._session:
            self._session.wait(timeout=30)
        self._kill_leftovers()
        shutil.rmtree(self.dir, ignore_errors=True)

    def _kill_leftovers(self):
        """A Wine service that was starting while the server went down outlives it; every
        process of this prefix ends with the run."""
        mark = ("WINEPREFIX=" + self.dir).encode()
        for pid in filter(str.isdigit, os.listdir("/proc")):
            try:
                with open("/proc/%s/environ" % pid, "rb") as f:
                    if mark in f.read().split(b"\0"):
                        os.kill(int(pid), signal.SIGKILL)
            except OSError:
                pass


class Runner:
    def __init__(self, prefix, args):
        self.prefix, self.args = prefix, args
        self.passed, self.failed = 0, 0

    def report(self, name, ok, detail=""):
        print("%s %s%s" % ("PASS" if ok else "FAIL", name, (": " + detail) if detail and not ok else ""),
              flush=True)
        if ok:
            self.passed += 1
        else:
            self.failed += 1

    def case_unit(self):
        for exe in self.args.unit:
            modems = [NullModem() for _ in range(PAIRS_PER_PROGRAM)]
            pairs = []
            for i, m in enumerate(modems):
                link_side, test_side = "COM%d" % (FIRST_LINK_SIDE + i), "COM%d" % (FIRST_TEST_SIDE + i)
                self.prefix.link(link_side, m.a.path)
                self.prefix.link(test_side, m.b.path)
                pairs.append("%s=%s" % (link_side, test_side))
            try:
                start = time.monotonic()
                r = self.prefix.run([exe] + self.args.gtest_args.get(os.path.basename(exe), []),
                                    env={"KARVEL_TEST_COM_PAIRS": ",".join(pairs)})
                tail = "\n".join(r.stdout.splitlines()[-30:])
                self.report("unit %s (%.1f s)" % (os.path.basename(exe), time.monotonic() - start),
                            r.returncode == 0, tail + r.stderr)
            except subprocess.TimeoutExpired:
                self.report("unit " + os.path.basename(exe), False, "did not end within %d s" % PROGRAM_TIMEOUT_S)
            finally:
                for i, m in enumerate(modems):
                    self.prefix.unlink("COM%d" % (FIRST_LINK_SIDE + i))
                    self.prefix.unlink("COM%d" % (FIRST_TEST_SIDE + i))
                    m.close()

    def case_line(self):
        """The line settings that the link's configuration gives the device, read from the
        pseudo-terminal while the Windows program holds the port open."""
        for baud, speed in ((38400, termios.B38400), (115200, termios.B115200)):
            line = Pty()
            _set_wrong_line(line.slave)
            self.prefix.link("COM9", line.path)
            try:
                self.prefix.check_safe()
                probe = subprocess.Popen([self.prefix.wine, self.args.line_probe, "COM9", str(baud)],
                                         env=self.prefix.env, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                         stderr=subprocess.DEVNULL, text=True)
                opened = probe.stdout.readline().strip()
                iflag, oflag, cflag, lflag, ispeed, ospeed, _ = termios.tcgetattr(line.slave)
                probe.stdin.close()
                probe.wait(timeout=PROGRAM_TIMEOUT_S)
            finally:
                self.prefix.unlink("COM9")
                line.close()
            settings = {"speed": (ispeed, ospeed) == (speed, speed),
                        "8 data bits": cflag & termios.CSIZE == termios.CS8,
                        "no parity": not cflag & termios.PARENB,
                        "1 stop bit": not cflag & termios.CSTOPB,
                        "no RTS/CTS": not cflag & termios.CRTSCTS,
                        "no XON/XOFF": not iflag & (termios.IXON | termios.IXOFF),
                        "raw": not lflag & (termios.ICANON | termios.ECHO) and not oflag & termios.OPOST}
            wrong = [name for name, ok in settings.items() if not ok]
            self.report("line: %d 8N1 without flow control" % baud, opened == "open" and not wrong,
                        "%s; wrong: %s" % (opened, ", ".join(wrong)))

    def _reg_value(self):
        q = self.prefix.run(["reg", "query", SETTINGS_KEY, "/v", "Settings"])
        m = re.search(r"Settings\s+(REG_\w+)\s+([0-9A-Fa-f]*)", q.stdout)
        return (m.group(1), bytes.fromhex(m.group(2))) if m else (None, b"")

    def case_registry(self):
        """A record written with reg.exe is loaded; the program saves it with a new baud
        rate, and reg.exe shows the same record with only that field changed. The offsets
        are those of the stored layout, written out here on their own."""
        exe = self.args.settings_test
        record = bytearray(SETTINGS_SIZE)
        struct.pack_into("<III", record, 0x000, 10, 2, 57600)
        record[0x015:0x015 + 5] = b"Idle\0"
        struct.pack_into("<i", record, 0x1A8, 400)  # a delay Setup can set
        record[0x1FD:0x27D] = bytes(range(128))  # another version's bytes, kept as they are
        struct.pack_into("<4i", record, 0x280, 10, 20, 830, 620)
        struct.pack_into("<12i", record, 0x2C4, *range(30, 150, 10))  # within what loading keeps
        struct.pack_into("<2i", record, 0x2A8, 120, 160)  # the system variables' columns
        self.prefix.run(["reg", "add", SETTINGS_KEY, "/v", "Settings", "/t", "REG_BINARY",
                         "/d", record.hex(), "/f"])
        r = self.prefix.run([exe, "115200"])
        self.report("registry: the record written by reg.exe loads",
                    r.returncode == 0 and r.stdout.strip()
                    == "version=10 com=2 baud=57600 filter=Idle main=10,20,830,620 delay=400",
                    r.stdout + r.stderr)
        kind, stored = self._reg_value()
        expected = bytearray(record)
        struct.pack_into("<I", expected, 0x008, 115200)
        self.report("registry: saved as REG_BINARY, %d bytes, only the baud rate changed" % SETTINGS_SIZE,
                    kind == "REG_BINARY" and stored == bytes(expected),
                    "%s of %d bytes, differing at %s" % (kind, len(stored), ", ".join(
                        "0x%03X" % i for i in range(min(len(stored), len(expected)))
                        if stored[i] != expected[i])))
        # Without the key: the defaults, and the key is made for the save.
        self.prefix.run(["reg", "delete", SETTINGS_KEY, "/f"])
        r = self.prefix.run([exe, "38400"])
        kind, stored = self._reg_value()
        self.report("registry: a first save makes the key",
                    r.returncode == 0 and kind == "REG_BINARY" and len(stored) == SETTINGS_SIZE
                    and struct.unpack_from("<I", stored, 0x000) == (10,)
                    and struct.unpack_from("<I", stored, 0x008) == (38400,),
                    r.stdout + r.stderr + " %s of %d bytes" % (kind, len(stored)))

    def _sim(self, port_args):
        scenario = os.path.join(self.prefix.dir, "board.scn")
        with open(scenario, "w") as f:
            f.write(E2E_SCENARIO)
        sim = subprocess.Popen([self.args.sim, "--pty", "--quiet", "--baud", "115200", "--status-ms", "0",
                                "--scenario", scenario] + port_args,
                               stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
        path = sim.stdout.readline().strip()
        if not path.startswith("/dev/"):
            sim.kill()
            raise RuntimeError("karvel-sim printed no pseudo-terminal: %r" % path)
        return sim, path

    @staticmethod
    def _stop(sim):
        try:
            sim.stdin.write("quit\n")
            sim.stdin.close()
            sim.wait(timeout=10)
        except (OSError, subprocess.TimeoutExpired):
            sim.kill()

    def _cli_json(self, windows):
        sim, path = self._sim([])
        cli_args = ["--json", "--cycles", str(E2E_CYCLES), "--delay", str(E2E_DELAY_MS), "--baud", "115200",
                    "--com", "1"]
        try:
            if windows:
                self.prefix.link(E2E_PORT, path)
                try:
                    r = self.prefix.run([self.args.cli, "--port", "COM1=COM7", "--port", "COM2=COM99"] + cli_args)
                finally:
                    self.prefix.unlink(E2E_PORT)
            else:
                config = tempfile.mkdtemp(prefix="karvel-e2e-config-")
                try:
                    r = subprocess.run([self.args.host_cli, "--port", "COM1=" + path,
                                        "--port", "COM2=/nonexistent/karvel-e2e"] + cli_args,
                                       env=dict(os.environ, XDG_CONFIG_HOME=config),
                                       capture_output=True, text=True, timeout=PROGRAM_TIMEOUT_S)
                finally:
                    shutil.rmtree(config, ignore_errors=True)
        finally:
            self._stop(sim)
        if r.returncode != 0:
            raise RuntimeError("exit %d: %s" % (r.returncode, r.stderr[-500:]))
        # The link's changes of state come between the cycles as they happen; the cycles
        # carry the state they were printed in.
        objects = [json.loads(line) for line in r.stdout.splitlines() if line.strip()]
        return [o for o in objects if "cycle" in o]

    @staticmethod
    def _compare_cycles(linux, windows):
        """Equal but for the board's clock: the ticks and context switches differ with the
        moment each request came, and the loads agree to within what two readings of the
        board's clock 200 ms apart allow."""
        if len(linux) != len(windows):
            return "Linux printed %d cycles, Windows %d" % (len(linux), len(windows))
        for n, (a, b) in enumerate(zip(linux, windows)):
            loads = []
            for cycle in (a, b):
                cycle.pop("ticks", None)
                loads.append([task.pop("load") for task in cycle["tasks"]])
                for task in cycle["tasks"]:
                    task.pop("contextSwitches", None)
            if a != b:
                return "cycle %d differs: %s against %s" % (n + 1, a, b)
            if any(abs(x - y) > E2E_LOAD_TOLERANCE for x, y in zip(*loads)):
                return "cycle %d: loads %s against %s" % (n + 1, loads[0], loads[1])
        return ""

    def case_e2e(self):
        try:
            linux = self._cli_json(windows=False)
            windows = self._cli_json(windows=True)
        except (RuntimeError, subprocess.TimeoutExpired, ValueError) as e:
            return self.report("e2e karvelview-cli.exe --json against the Linux build", False, str(e))
        difference = self._compare_cycles(linux, windows)
        self.report("e2e karvelview-cli.exe --json against the Linux build",
                    len(linux) == E2E_CYCLES and not difference, difference or "%d cycles" % len(linux))

    def case_net(self):
        """karvelview-cli.exe on a network port: ser2net on 127.0.0.1 in front of the board's
        pseudo-terminal, as a raw stream and with RFC 2217. Nothing of the prefix's COM
        ports is used."""
        sim, path = self._sim([])
        ports = []
        for _ in range(2):
            with socket.socket() as s:
                s.bind(("127.0.0.1", 0))
                ports.append(s.getsockname()[1])
        config = os.path.join(self.prefix.dir, "ser2net.yaml")
        with open(config, "w") as f:
            for accepter, port in (("tcp", ports[0]), ("telnet(rfc2217),tcp", ports[1])):
                f.write("connection: &p%d\n  accepter: %s,127.0.0.1,%d\n"
                        "  connector: serialdev,%s,115200n81,local\n"
                        "  options:\n    kickolduser: true\n" % (port, accepter, port, path))
        server = subprocess.Popen([_find_tool("ser2net"), "-n", "-d", "-c", config],
                                  stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            deadline = time.monotonic() + 10
            while time.monotonic() < deadline and server.poll() is None:
                with socket.socket() as s:
                    if s.connect_ex(("127.0.0.1", ports[0])) == 0:
                        break
                time.sleep(0.05)
            for scheme, port in (("tcp", ports[0]), ("rfc2217", ports[1])):
                r = self.prefix.run([self.args.cli, "--port", "COM1=%s://127.0.0.1:%d" % (scheme, port),
                                     "--port", "COM2=COM99", "--com", "1", "--baud", "115200",
                                     "--json", "--cycles", "3"])
                cycles = [line for line in r.stdout.splitlines() if line.startswith('{"cycle":')]
                self.report("net: karvelview-cli.exe commits cycles on %s://" % scheme,
                            r.returncode == 0 and len(cycles) == 3,
                            "exit %d, %d cycles: %s" % (r.returncode, len(cycles), r.stderr[-300:]))
            # The COM ports by the names the system gives them; nothing is opened. Wine names
            # only the ports its mount manager made at boot, not a link made since.
            r = self.prefix.run([self.args.cli, "--list-ports"])
            names = [line.split("\t")[0] for line in r.stdout.splitlines()]
            self.report("net: karvelview-cli.exe --list-ports names COM ports only",
                        r.returncode == 0 and all(re.match(r"^COM[0-9]+$", n) for n in names),
                        "exit %d: %r %s" % (r.returncode, names, r.stderr[-300:]))
        finally:
            server.terminate()
            server.wait(timeout=10)
            self._stop(sim)

    def case_safety(self):
        """A link that this run did not make stops the run before a program starts. Only the
        link is made; nothing opens it."""
        self.prefix.links.pop("com1", None)
        os.symlink("/dev/ttyS0", os.path.join(self.prefix.dosdevices, "com1"))
        try:
            self.prefix.run(["cmd", "/c", "exit"])
            refused = False
        except UnsafePrefix:
            refused = True
        finally:
            os.unlink(os.path.join(self.prefix.dosdevices, "com1"))
        self.report("safety: a prefix linking /dev/ttyS0 is refused", refused)

    def case_bench(self):
        """The benchmark's boards, started here because a Windows program cannot start
        karvel-sim: one at the line rate on COM7, one unpaced on COM8 for the turnaround."""
        boards = []
        try:
            for port, baud in (("COM7", "115200"), ("COM8", "0")):
                sim = subprocess.Popen([self.args.sim, "--pty", "--quiet", "--baud", baud, "--tasks", "63",
                                        "--status-ms", "0"], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                       text=True)
                boards.append(sim)
                self.prefix.link(port, sim.stdout.readline().strip())
            r = self.prefix.run([self.args.bench], env={"KARVEL_SIM_PORT": "COM7", "KARVEL_SIM_UNPACED_PORT": "COM8"})
            print(r.stdout + r.stderr, flush=True)
            self.report("bench_cycle_time.exe", r.returncode == 0, r.stderr[-500:])
        finally:
            for port in list(self.prefix.links):
                self.prefix.unlink(port)
            for sim in boards:
                self._stop(sim)

def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--unit", nargs="*", default=[], help="the unit-test programs (.exe)")
    ap.add_argument("--settings-test", help="settings_registry_test.exe")
    ap.add_argument("--line-probe", help="sio_line_probe.exe")
    ap.add_argument("--cli", help="karvelview-cli.exe")
    ap.add_argument("--host-cli", help="the Linux karvelview-cli")
    ap.add_argument("--sim", help="the Linux karvel-sim")
    ap.add_argument("--bench", help="bench_cycle_time.exe; runs only the benchmark")
    ap.add_argument("--gtest-filter", action="append", default=[], metavar="PROGRAM=FILTER",
                    help="a --gtest_filter for one unit-test program")
    args = ap.parse_args()
    args.gtest_args = {}
    for item in args.gtest_filter:
        program, _, flt = item.partition("=")
        args.gtest_args[program] = ["--gtest_filter=" + flt]
    for path in ([args.sim] if args.bench else []) + ([args.sim, args.host_cli] if args.cli else []):
        if not path or not os.access(path, os.X_OK):
            raise SystemExit("run_wine_tests: %s is not built; build the host preset first" % path)

    # A time-out of CTest ends the run like an interruption: the prefix is still removed.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit("run_wine_tests: terminated"))
    prefix = WinePrefix(_find_tool("wine64", "/usr/lib/wine/wine64"),
                        _find_tool("wineserver", "/usr/lib/wine/wineserver64"))
    runner = Runner(prefix, args)
    start = time.monotonic()
    try:
        prefix.boot()
        print("Wine prefix %s booted in %.1f s" % (prefix.dir, time.monotonic() - start), flush=True)
        cases = [runner.case_bench] if args.bench else [runner.case_safety, runner.case_unit]
        if args.settings_test and not args.bench:
            cases.append(runner.case_registry)
        if args.line_probe and not args.bench:
            cases.append(runner.case_line)
        if args.cli and not args.bench:
            cases.append(runner.case_e2e)
            cases.append(runner.case_net)
        for case in cases:
            try:
                case()
            except UnsafePrefix as e:
                runner.report(case.__name__, False, str(e))
                break
    finally:
        prefix.close()
    print("Wine tests took %.1f s" % (time.monotonic() - start))
    print("%d passed, %d failed" % (runner.passed, runner.failed))
    return 0 if runner.failed == 0 and runner.passed > 0 else 1


if __name__ == "__main__":
    sys.exit(main())
