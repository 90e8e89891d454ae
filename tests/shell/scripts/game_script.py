"""What the script runners share: a work folder with generated sample data,
a run of the game on an input script that takes its own screenshots, and
the screenshots and settings files read back."""
import ctypes
import ctypes.util
import os
import shutil
import struct
import subprocess
import sys
import zlib

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "support"))
from sample_cache import write_sample  # noqa: E402
from tool_cache import run_tool  # noqa: E402

SHOT_SIZE = (1024, 768)


def fail(text):
    print("FAIL: " + text)
    sys.exit(1)


class _Surface(ctypes.Structure):
    # The leading fields of SDL 2's SDL_Surface.
    _fields_ = [("flags", ctypes.c_uint32), ("format", ctypes.c_void_p), ("w", ctypes.c_int), ("h", ctypes.c_int),
                ("pitch", ctypes.c_int), ("pixels", ctypes.c_void_p)]


def _load_library(soname, name):
    """A shared library by its soname, or else where find_library puts it (which
    runs the compiler and the linker to look, so it comes second); None where
    neither loads."""
    try:
        return ctypes.CDLL(soname)
    except OSError:
        pass
    path = ctypes.util.find_library(name)
    if not path:
        return None
    try:
        return ctypes.CDLL(path)
    except OSError:
        return None


def _sdl_image():
    """SDL_image and SDL through ctypes, or None where they cannot be had."""
    image = _load_library("libSDL2_image-2.0.so.0", "SDL2_image")
    sdl = _load_library("libSDL2-2.0.so.0", "SDL2")
    if image is None or sdl is None:
        return None
    image.IMG_Load.restype = ctypes.POINTER(_Surface)
    image.IMG_Load.argtypes = [ctypes.c_char_p]
    sdl.SDL_ConvertSurfaceFormat.restype = ctypes.POINTER(_Surface)
    sdl.SDL_ConvertSurfaceFormat.argtypes = [ctypes.POINTER(_Surface), ctypes.c_uint32, ctypes.c_uint32]
    sdl.SDL_FreeSurface.argtypes = [ctypes.POINTER(_Surface)]
    return image, sdl


class _Row:
    """A row of a decoded picture: row[x] is the pixel's (r, g, b), made when
    asked for (the checks look at a small share of the pixels)."""
    __slots__ = ("_data", "_start", "_width")

    def __init__(self, data, start, width):
        self._data, self._start, self._width = data, start, width

    def __len__(self):
        return self._width

    def __getitem__(self, x):
        if x < 0:
            x += self._width
        if not 0 <= x < self._width:
            raise IndexError(x)
        i = self._start + 4 * x
        return tuple(self._data[i:i + 3])


_SDL_IMAGE = _sdl_image()
_SDL_PIXELFORMAT_ABGR8888 = 0x16762004  # bytes R, G, B, A in memory


def read_png(path):
    """The pixels of an 8-bit RGB or RGBA PNG as rows of (r, g, b): decoded by
    SDL_image, the game's own decoder, where it can be had (many times faster
    than Python), else by read_png_python."""
    if _SDL_IMAGE is None:
        return read_png_python(path)
    image, sdl = _SDL_IMAGE
    loaded = image.IMG_Load(path.encode())
    if not loaded:
        raise ValueError(path + " cannot be read")
    rgba = sdl.SDL_ConvertSurfaceFormat(loaded, _SDL_PIXELFORMAT_ABGR8888, 0)
    sdl.SDL_FreeSurface(loaded)
    if not rgba:
        raise ValueError(path + " cannot be converted")
    s = rgba.contents
    width, height, pitch = s.w, s.h, s.pitch
    data = ctypes.string_at(s.pixels, pitch * height)
    sdl.SDL_FreeSurface(rgba)
    return width, height, [_Row(data, y * pitch, width) for y in range(height)]


def read_png_python(path):
    """The pixels of an 8-bit RGB or RGBA PNG as rows of (r, g, b)."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(path + " is no PNG")
    pos, idat, width, height, channels = 8, b"", 0, 0, 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
            if depth != 8 or colour not in (2, 6):
                raise ValueError(path + ": unexpected PNG format")
            channels = 3 if colour == 2 else 4
        elif kind == b"IDAT":
            idat += body
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, prev, i = [], bytearray(stride), 0
    for _ in range(height):
        kind, line = raw[i], bytearray(raw[i + 1:i + 1 + stride])
        i += 1 + stride
        for x in range(stride):
            a = line[x - channels] if x >= channels else 0
            b = prev[x]
            c = prev[x - channels] if x >= channels else 0
            if kind == 1:
                line[x] = (line[x] + a) & 255
            elif kind == 2:
                line[x] = (line[x] + b) & 255
            elif kind == 3:
                line[x] = (line[x] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                pred = a if pa <= pb and pa <= pc else (b if pb <= pc else c)
                line[x] = (line[x] + pred) & 255
        rows.append([tuple(line[x * channels:x * channels + 3]) for x in range(width)])
        prev = line
    return width, height, rows


def prepare(tool, work):
    """An empty work folder with the sample data (from the cache sample_cache
    beside it): (data folder, shot folder)."""
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    data, shots = os.path.join(work, "data"), os.path.join(work, "shots")
    write_sample(tool, data, os.path.join(os.path.dirname(os.path.abspath(work)), "sample_cache"))
    return data, shots


def tool_answer(tool, args, data, work, outputs=()):
    """orvane-tool's answer to a command that depends on its inputs alone
    (a new game from a seed, a supply list, a CSV export), from the cache
    tool_cache beside the work folder where another run asked it before:
    the result of subprocess.run with the output captured as text."""
    return run_tool(tool, args, data, os.path.join(os.path.dirname(os.path.abspath(work)), "tool_cache"), outputs)


def run_game(orvane, data, script, shots, timeout=300, videos=False):
    """Runs the game on the script (the intro videos only when asked for);
    fails unless it ends well after the script's last command."""
    args = [orvane, "--data", data] + ([] if videos else ["--no-video"])
    r = subprocess.run(args + ["--fast", "--seed", "7", "--script", script, "--shot-dir", shots],
                       timeout=timeout, capture_output=True, text=True)
    sys.stderr.write(r.stderr)
    if r.returncode != 0:
        fail("the game ended with %d" % r.returncode)
    if "ended before its script" in r.stderr:
        fail("the game ended before its script did")
    if "orvane: script:" in r.stderr:
        fail("the script's shot or condition failed")


def run_scenario(orvane, data, script, shots, ai, timeout=500):
    """Runs the game on the sample scenario started from the command line
    with the given sides played by the computer; fails unless it ends well
    after the script's last command. Answers what the game wrote to stderr."""
    args = [orvane, "--data", data, "--no-video", "--fast", "--seed", "5", "--scenario", "border41", "--ai", ai,
            "--script", script, "--shot-dir", shots]
    r = subprocess.run(args, timeout=timeout, capture_output=True, text=True)
    sys.stderr.write(r.stderr)
    if r.returncode != 0:
        fail("the game ended with %d" % r.returncode)
    if "ended before its script" in r.stderr:
        fail("the game ended before its script did")
    return r.stderr


def fill_script(script, out, values):
    """Writes to out the script with each @NAME@ replaced by values[NAME];
    answers out."""
    with open(script) as f:
        text = f.read()
    for name, value in values.items():
        text = text.replace("@%s@" % name, str(value))
    with open(out, "w") as f:
        f.write(text)
    return out


def differs(a, b, box, step=1):
    """How many pixels of box (x0, y0, x1, y1), every step-th in both
    directions, differ between two shots."""
    x0, y0, x1, y1 = box
    return sum(1 for y in range(y0, y1, step) for x in range(x0, x1, step) if a[y][x] != b[y][x])


def load_shots(shots, names):
    """The named screenshots as rows of pixels; fails on one of another size."""
    pictures = {}
    for name in names:
        w, h, rows = read_png(os.path.join(shots, name + ".png"))
        if (w, h) != SHOT_SIZE:
            fail("%s.png is %dx%d" % (name, w, h))
        pictures[name] = rows
    return pictures


def settings_path(data, name):
    return os.path.join(data, "dat", "save", name)


def read_settings(data, name):
    """The 200 words of a settings file of 800 bytes; fails on another size."""
    path = settings_path(data, name)
    with open(path, "rb") as f:
        raw = f.read()
    if len(raw) != 800:
        fail("%s holds %d bytes" % (name, len(raw)))
    return list(struct.unpack("<200i", raw))


def write_settings(data, name, words):
    with open(settings_path(data, name), "wb") as f:
        f.write(struct.pack("<200i", *words))
