"""The data folder that `orvane-tool sample` writes, made once per build of
the tool and copied for each test run that needs one: drawing its art takes
longer than most of the runs that start the game on it.

The cache lies in the folder given (the test runners use sample_cache beside
their work folders), keyed by the tool itself (its size, time and inode: a
relinked tool is another one) and by the arguments. The runs started
beside one that makes an entry wait for it; the entry is made in a folder
of its own and moved into place whole, so a run that ends while making it
leaves none behind. It is only ever read from after that."""
import fcntl
import os
import random
import shutil
import subprocess


def copy_tree(source, target):
    # cp copies the art's files many times faster than shutil does.
    if shutil.which("cp"):
        subprocess.run(["cp", "-R", source, target], check=True)
    else:
        shutil.copytree(source, target)


def write_sample(tool, data, cache, args=()):
    """Writes into the fresh folder DATA what `TOOL sample --data DATA ARGS`
    writes, from the cache folder CACHE."""
    st = os.stat(tool)
    name = os.path.basename(tool)
    identity = "%s-%d-%d-%d" % (name, st.st_size, st.st_mtime_ns, st.st_ino)
    key = "sample" + "".join("_" + a.lstrip("-") for a in args)
    entry = os.path.join(cache, identity, key)
    os.makedirs(os.path.dirname(entry), exist_ok=True)
    with open(entry + ".lock", "w") as lock:
        fcntl.flock(lock, fcntl.LOCK_EX)
        if not os.path.isdir(entry):
            drawn = os.path.join(cache, identity, "drawing-%d-%08x" % (os.getpid(), random.getrandbits(32)))
            subprocess.run([tool, "sample", "--data", drawn] + list(args), check=True, stdout=subprocess.DEVNULL)
            os.rename(drawn, entry)
            for other in os.listdir(cache):
                if other != identity and other.startswith(name + "-"):
                    shutil.rmtree(os.path.join(cache, other), ignore_errors=True)
    shutil.rmtree(data, ignore_errors=True)
    os.makedirs(os.path.dirname(os.path.abspath(data)), exist_ok=True)
    copy_tree(entry, data)
