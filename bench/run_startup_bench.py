#!/usr/bin/env python3
"""Start-up of the engine beside the interpreters a user might pick instead.

Each program starts RUNS times (default 20) on a script that does nothing:
ixoengine --headless on an empty object, tclsh and, when installed, lua5.4 on
an empty script. The programs take turns, so that a change in machine load
hits all alike. A run's CPU time (user + system) is the kernel's accounting of
that child alone (wait4). Its peak resident memory is GNU time's: the kernel
counts a child's peak from the memory of the process that started it, and time
is small where this script is not. The table shows the medians and the
engine's ratio to each other program; the last column counts the shared
libraries the loader initialised (LD_DEBUG=libs), those opened while the
program ran too.

Run from anywhere after building (it builds nothing itself):
  make build && bench/run_startup_bench.py            # uses build/
  bench/run_startup_bench.py build-release            # another build dir
  RUNS=50 bench/run_startup_bench.py
  BASELINE=/tmp/old/ixoengine bench/run_startup_bench.py   # and an earlier build of the engine

The desktop host's start-up and memory on a real display are measured by
bench/desktop/run_desktop_bench.sh.
Exits 2 when the engine, tclsh or GNU time (/usr/bin/time) is missing, 1 when
a run fails.
"""
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
from pathlib import Path


GNU_TIME = "/usr/bin/time"


def cpu_ms(command, env):
    """CPU milliseconds of one run of command."""
    child = subprocess.Popen(command, env=env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                             stderr=subprocess.DEVNULL)
    _, status, usage = os.wait4(child.pid, 0)
    if os.waitstatus_to_exitcode(status) != 0:
        raise RuntimeError(f"{' '.join(command)} failed with status {os.waitstatus_to_exitcode(status)}")
    return (usage.ru_utime + usage.ru_stime) * 1000


def peak_mb(command, env, scratch):
    """Peak resident memory in MB of one run of command."""
    report = scratch / "peak"
    subprocess.run([GNU_TIME, "-f", "%M", "-o", str(report), *command], env=env, stdin=subprocess.DEVNULL,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
    return int(report.read_text().split()[-1]) / 1024


def libraries_loaded(command, env):
    """How many shared libraries the loader initialises for one run."""
    traced = subprocess.run(command, env={**env, "LD_DEBUG": "libs"}, stdin=subprocess.DEVNULL,
                            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, check=True)
    return sum(1 for line in traced.stderr.splitlines() if b"calling init:" in line)


def main():
    repo = Path(__file__).resolve().parent.parent
    build = Path(sys.argv[1]) if len(sys.argv) > 1 else Path("build")
    if not build.is_absolute():
        build = repo / build
    engine = build / "app" / "ixoengine"
    runs = int(os.environ.get("RUNS", "20"))
    if not engine.is_file():
        print(f"no engine at {engine}: build first (make build)", file=sys.stderr)
        return 2
    if not shutil.which("tclsh"):
        print("tclsh not found: install the Debian package tcl", file=sys.stderr)
        return 2
    if not os.access(GNU_TIME, os.X_OK):
        print(f"{GNU_TIME} not found: install the Debian package time", file=sys.stderr)
        return 2

    with tempfile.TemporaryDirectory() as scratch:
        scratch = Path(scratch)
        # The engine keeps its files and settings in the scratch folder.
        env = {**os.environ, "IXO_HOME": str(scratch / "home"), "TMPDIR": str(scratch)}
        (scratch / "empty.ixs").write_text("event.initialize()\nevent.end()\n")
        (scratch / "empty.tcl").write_text("")
        (scratch / "empty.lua").write_text("")
        programs = {"ixoengine --headless": [str(engine), "--headless", str(scratch / "empty.ixs")],
                    "tclsh": ["tclsh", str(scratch / "empty.tcl")]}
        if os.environ.get("BASELINE"):
            programs["baseline --headless"] = [os.environ["BASELINE"], "--headless", str(scratch / "empty.ixs")]
        if shutil.which("lua5.4"):
            programs["lua5.4"] = ["lua5.4", str(scratch / "empty.lua")]

        cpu = {name: [] for name in programs}
        rss = {name: [] for name in programs}
        try:
            for command in programs.values():
                cpu_ms(command, env)  # warms the page cache
            for _ in range(runs):
                for name, command in programs.items():
                    cpu[name].append(cpu_ms(command, env))
                    rss[name].append(peak_mb(command, env, scratch))
            libraries = {name: libraries_loaded(command, env) for name, command in programs.items()}
        except (RuntimeError, subprocess.CalledProcessError) as failure:
            print(failure, file=sys.stderr)
            return 1

    cpu = {name: statistics.median(values) for name, values in cpu.items()}
    rss = {name: statistics.median(values) for name, values in rss.items()}
    ours = "ixoengine --headless"
    print(f"start-up of an empty script, median of {runs} runs each, taking turns")
    print(f"{'program':<22} {'CPU (ms)':>9} {'RSS (MB)':>9} {'libraries':>10}")
    for name in programs:
        print(f"{name:<22} {cpu[name]:>9.2f} {rss[name]:>9.2f} {libraries[name]:>10}")
    for name in programs:
        if name != ours:
            print(f"{'ixoengine / ' + name.split()[0]:<22} {cpu[ours] / cpu[name]:>8.2f}x {rss[ours] / rss[name]:>8.2f}x")
    return 0


if __name__ == "__main__":
    sys.exit(main())
