#!/usr/bin/env python3
"""The http family's download beside curl, and the engine's CPU while a slow
body trickles in.

1. A body of SIZE_MB (default 100) MB from the loopback test server
   (tests/support/loopback_http_server.py on 127.0.0.1): ixoengine --headless
   running a script whose only line is http.getfile(URL, FILE), and
   curl -s -o FILE URL. They take turns RUNS times (default 5); the table
   shows the median wall-clock seconds and the engine's ratio to curl.
2. A body of 40 pieces of 10 bytes, 250 ms apart (10 s): the engine's CPU
   time (the kernel's accounting of that child, wait4) as a share of one core
   over the wall-clock time. Busy waiting would show as a share near 100 %.

Run from anywhere after building (it builds nothing itself):
  make build && bench/run_http_bench.py         # uses build/
  bench/run_http_bench.py build-release         # another build dir
  RUNS=9 SIZE_MB=200 bench/run_http_bench.py
Exits 2 when the engine, curl or python3 is missing, 1 when a run fails.
"""
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time
from pathlib import Path


def timed(command):
    """Wall-clock seconds and CPU seconds of one run of command."""
    start = time.monotonic()
    child = subprocess.Popen(command, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    _, status, usage = os.wait4(child.pid, 0)
    wall = time.monotonic() - start
    if os.waitstatus_to_exitcode(status) != 0:
        raise RuntimeError(f"{' '.join(command)} failed with status {os.waitstatus_to_exitcode(status)}")
    return wall, usage.ru_utime + usage.ru_stime


def main():
    root = Path(__file__).resolve().parent.parent
    build = Path(sys.argv[1]) if len(sys.argv) > 1 else root / "build"
    engine = build / "app" / "ixoengine"
    curl = shutil.which("curl")
    if not engine.exists() or not curl:
        print(f"needs {engine} and curl", file=sys.stderr)
        return 2
    runs = int(os.environ.get("RUNS", "5"))
    size = int(os.environ.get("SIZE_MB", "100")) * 1_000_000
    server = subprocess.Popen([sys.executable, str(root / "tests/support/loopback_http_server.py")],
                              stdout=subprocess.PIPE, text=True)
    try:
        port = int(server.stdout.readline())
        base = f"http://127.0.0.1:{port}"
        with tempfile.TemporaryDirectory() as scratch:
            scratch = Path(scratch)
            url = f"{base}/big?size={size}"

            def script(name, url, target):
                source = scratch / name
                source.write_text(f"event.initialize()\n  http.getfile({url},{target})\n"
                                  "event.end()\n")
                return source

            download = script("download.ixs", url, scratch / "engine.bin")
            programs = {"ixoengine http.getfile": [str(engine), "--headless", str(download)],
                        "curl -o": [curl, "-s", "-o", str(scratch / "curl.bin"), url]}
            walls = {name: [] for name in programs}
            for _ in range(runs):
                for name, command in programs.items():
                    walls[name].append(timed(command)[0])
            for target in ("engine.bin", "curl.bin"):
                if (scratch / target).stat().st_size != size:
                    raise RuntimeError(f"{target} is not {size} bytes")
            print(f"download of {size // 1_000_000} MB over loopback, median of {runs}:")
            for name, times in walls.items():
                print(f"  {name:<24} {statistics.median(times):8.3f} s")
            ratio = statistics.median(walls["ixoengine http.getfile"]) / statistics.median(walls["curl -o"])
            print(f"  {'ixoengine / curl':<24} {ratio:8.2f}x")

            slow = script("slow.ixs", f"{base}/slow?pieces=40&delay=250", scratch / "slow.bin")
            wall, cpu = timed([str(engine), "--headless", str(slow)])
            print(f"slow body of 400 bytes over {wall:.1f} s: engine CPU {cpu * 1000:.0f} ms, "
                  f"{100 * cpu / wall:.2f} % of a core")
    finally:
        server.terminate()
        server.wait()
    return 0


if __name__ == "__main__":
    sys.exit(main())
