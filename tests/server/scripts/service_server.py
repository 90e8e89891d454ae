"""The test game service over TLS for the runners of the server flows."""
import os
import subprocess
import time


class ServiceServer:
    """orvane-test-server in service mode over TLS, its certificate, ready
    file and request log in WORK. `base` is its https address; `stop()` ends
    it and answers whether it ended cleanly (the log is written then)."""

    def __init__(self, server_exe, work):
        self.cert = os.path.join(work, "server.pem")
        self.log = os.path.join(work, "requests.jsonl")
        ready = os.path.join(work, "ready")
        self.proc = subprocess.Popen([server_exe, "--tls", self.cert, "--service", "--ready", ready,
                                      "--log", self.log], stdin=subprocess.PIPE)
        self.base = None
        for _ in range(200):
            if os.path.exists(ready):
                self.base = "https://127.0.0.1:%s" % open(ready).read().strip()
                break
            time.sleep(0.05)

    def stop(self):
        self.proc.stdin.close()
        return self.proc.wait(timeout=30) == 0
