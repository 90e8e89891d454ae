"""Answers of orvane-tool commands that depend on nothing but their inputs
(a new game from a seed, the supply list or the CSV export of a game file),
kept per build of the tool so that the runners that ask the same question of
the same sample ask the tool once: each run is a program start, dear under
the sanitizers, and many runners set up from the same new game.

An answer is kept under the tool's identity (its size, time and inode, as
sample_cache keys the sample, and orvane-tool-full's beside it) and a digest of the question: the command
line, the content of every file it names, and the data folder's files (the
art by name and size: no tool command reads it). It holds the exit code, the
output, the files named as outputs and the data folder's files that the run
wrote or removed; a later question with the same digest gets them back as
the run left them. A run that makes an answer holds a lock on it, so the
runners started beside it wait for it; the answer is written to a folder of
its own and moved into place whole."""
import fcntl
import hashlib
import json
import os
import random
import shutil
import subprocess

ART = os.path.join("dat", "art")


def _identity(tool):
    """The tool's and, where it lies beside it, orvane-tool-full's (which runs
    some of its commands)."""
    out = os.path.basename(tool)
    full = os.path.join(os.path.dirname(os.path.abspath(tool)), "orvane-tool-full")
    for program in [tool] + ([full] if os.path.exists(full) else []):
        st = os.stat(program)
        out += "-%d-%d-%d" % (st.st_size, st.st_mtime_ns, st.st_ino)
    return out


def _snapshot(data):
    """relative name -> (size, time) of each file of the data folder but the art."""
    out = {}
    for root, dirs, files in os.walk(data):
        rel_root = os.path.relpath(root, data)
        if rel_root == ART:
            dirs[:] = []
            continue
        for name in files:
            path = os.path.join(root, name)
            st = os.stat(path)
            out[os.path.normpath(os.path.join(rel_root, name))] = (st.st_size, st.st_mtime_ns)
    return out


def _digest_folder(h, data):
    for root, dirs, files in os.walk(data):
        dirs.sort()
        rel_root = os.path.relpath(root, data)
        for name in sorted(files):
            path = os.path.join(root, name)
            rel = os.path.normpath(os.path.join(rel_root, name))
            h.update(b"\0file\0" + rel.encode())
            if rel.startswith(ART + os.sep):
                h.update(b"%d" % os.path.getsize(path))
            else:
                with open(path, "rb") as f:
                    h.update(hashlib.sha256(f.read()).digest())


def _question(args, data, outputs):
    """The digest of a command line: each argument, with the content of the
    data folder and of each input file it names."""
    h = hashlib.sha256()
    for a in args:
        h.update(b"\0arg\0")
        if a == data:
            h.update(b"<data>")
            _digest_folder(h, data)
        elif a in outputs:
            h.update(b"<output %d>" % outputs.index(a))
        elif os.path.isfile(a):
            h.update(b"<file>")
            with open(a, "rb") as f:
                h.update(hashlib.sha256(f.read()).digest())
        else:
            h.update(a.encode())
    return h.hexdigest()


def _make(tool, args, data, outputs, entry):
    """Runs the command and keeps its answer in the fresh folder entry."""
    before = _snapshot(data)
    r = subprocess.run([tool] + args, capture_output=True, text=True)
    after = _snapshot(data)
    os.makedirs(os.path.join(entry, "out"))
    os.makedirs(os.path.join(entry, "data"))
    kept_outputs = []
    for k, path in enumerate(outputs):
        if os.path.isfile(path):
            shutil.copyfile(path, os.path.join(entry, "out", str(k)))
            kept_outputs.append(k)
    written = sorted(n for n, v in after.items() if before.get(n) != v)
    for name in written:
        target = os.path.join(entry, "data", name)
        os.makedirs(os.path.dirname(target), exist_ok=True)
        shutil.copyfile(os.path.join(data, name), target)
    answer = {"returncode": r.returncode, "stdout": r.stdout, "stderr": r.stderr, "outputs": kept_outputs,
              "written": written, "removed": sorted(set(before) - set(after))}
    with open(os.path.join(entry, "answer.json"), "w") as f:
        json.dump(answer, f)
    return r


def _give_back(entry, args, data, outputs):
    """Leaves what the kept run left: its outputs and its data files."""
    with open(os.path.join(entry, "answer.json")) as f:
        answer = json.load(f)
    for k in answer["outputs"]:
        shutil.copyfile(os.path.join(entry, "out", str(k)), outputs[k])
    for name in answer["written"]:
        target = os.path.join(data, name)
        os.makedirs(os.path.dirname(target), exist_ok=True)
        shutil.copyfile(os.path.join(entry, "data", name), target)
    for name in answer["removed"]:
        path = os.path.join(data, name)
        if os.path.exists(path):
            os.remove(path)
    return subprocess.CompletedProcess([args[0]] + args[1:], answer["returncode"], answer["stdout"],
                                       answer["stderr"])


def run_tool(tool, args, data, cache, outputs=()):
    """What subprocess.run([tool] + args, capture_output=True, text=True)
    answers and leaves behind, from the cache folder where the same question
    was answered before. data is the data folder the command names; outputs
    are the files it writes outside it (each one of args). Only for commands
    whose answer depends on their inputs alone."""
    args, outputs = [str(a) for a in args], [str(o) for o in outputs]
    for o in outputs:
        if o in args and os.path.exists(o):
            os.remove(o)
    identity = _identity(tool)
    folder = os.path.join(cache, identity)
    os.makedirs(folder, exist_ok=True)
    entry = os.path.join(folder, _question(args, data, outputs))
    with open(entry + ".lock", "w") as lock:
        fcntl.flock(lock, fcntl.LOCK_EX)
        if os.path.isdir(entry):
            return _give_back(entry, args, data, outputs)
        making = os.path.join(folder, "making-%d-%08x" % (os.getpid(), random.getrandbits(32)))
        r = _make(tool, args, data, outputs, making)
        os.rename(making, entry)
        for other in os.listdir(cache):
            if other != identity and other.startswith(os.path.basename(tool) + "-"):
                shutil.rmtree(os.path.join(cache, other), ignore_errors=True)
        return r
