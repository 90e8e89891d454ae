#!/usr/bin/env python3
"""Runs a command against an X server of its own.

usage: run_in_xvfb.py [--screen WxHxD] -- COMMAND ARGS...

The server picks a free display number itself (-displayfd), so runs that
start at the same moment never share one, and it is stopped when the command
ends: no other run's server can go away under this one. The command's exit
code is returned; a server that cannot start is a failure with a message.

The server runs with -noreset: by default an X server starts over each time
its last client goes, and a test program that shuts the game down and starts
it again (one start per test case) would connect during that reset now and
then on a loaded machine; SDL then finds no X display at all.
"""
import os
import select
import subprocess
import sys


def main(argv):
    screen = "1280x1024x24"
    if "--" not in argv:
        print("run_in_xvfb.py: usage: run_in_xvfb.py [--screen WxHxD] -- COMMAND ...", file=sys.stderr)
        return 2
    split = argv.index("--")
    options, command = argv[:split], argv[split + 1:]
    if len(options) == 2 and options[0] == "--screen":
        screen = options[1]
    elif options:
        print("run_in_xvfb.py: unknown option %s" % options[0], file=sys.stderr)
        return 2
    if not command:
        print("run_in_xvfb.py: no command", file=sys.stderr)
        return 2

    read_end, write_end = os.pipe()
    server = subprocess.Popen(
        ["Xvfb", "-displayfd", str(write_end), "-screen", "0", screen, "-nolisten", "tcp", "-noreset"],
        pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_end)
    try:
        # The server writes its display number once it accepts clients.
        number = b""
        while not number.endswith(b"\n"):
            ready, _, _ = select.select([read_end], [], [], 60)
            if not ready:
                print("run_in_xvfb.py: the X server did not start within 60 s", file=sys.stderr)
                return 1
            chunk = os.read(read_end, 16)
            if not chunk:
                print("run_in_xvfb.py: the X server ended before it started", file=sys.stderr)
                return 1
            number += chunk
        env = dict(os.environ)
        env["DISPLAY"] = ":" + number.decode().strip()
        env.pop("XAUTHORITY", None)
        return subprocess.call(command, env=env)
    finally:
        os.close(read_end)
        server.terminate()
        try:
            server.wait(timeout=10)
        except subprocess.TimeoutExpired:
            server.kill()
            server.wait()


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
