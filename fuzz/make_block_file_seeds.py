#!/usr/bin/env python3
"""Writes the seed corpus of fuzz/block_file_fuzz.cpp into fuzz/corpus/block_file/.

Each seed is one selector byte (bits 0-2: the id list, bits 3-4: the save
version 3, 4, 8 or 9) followed by a decompressed block file content."""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, 'corpus', 'block_file')


def payload(chunks):
    body = b''
    for cid, data, stride, kind in chunks:
        body += struct.pack('<IiIII', 0, cid, len(data), stride, kind) + data
    return struct.pack('<I', 4 + len(body)) + body


def sel(choice, version):
    return bytes([choice | ({3: 0, 4: 1, 8: 2, 9: 3}[version] << 3)])


def seeds():
    s = {}
    dev = bytearray(560)
    dev[0:5] = b'Gun A'
    dev[280:285] = b'Gun B'
    s['devices_two_records'] = sel(1, 4) + payload([(5, bytes(dev), 280, 0)])
    wide = bytearray(900)
    wide[0:3] = b'Old'
    s['devices_wide_records'] = sel(1, 4) + payload([(5, bytes(wide), 300, 0)])
    ac = bytearray(504)
    ac[0:7] = b'Fighter'
    struct.pack_into('<10h', ac, 62, 0, 7, 7, 0, 0, 0, 0, 0, 0, 0)     # wpn
    struct.pack_into('<10h', ac, 82, 5, 250, 4, 0, 0, 0, 0, 0, 0, 0)   # wpnNum
    struct.pack_into('<10h', ac, 102, 3, 1, 13, 0, 0, 0, 0, 0, 0, 0)   # wpnFace
    s['aircraft_repairs'] = sel(3, 3) + payload([(5, bytes(ac), 252, 0)])
    units = bytearray(676 * 3)
    struct.pack_into('<hhhh', units, 676 + 384, 1, 1, 1, 0)
    struct.pack_into('<ii', units, 676 + 392, 20, 30)
    struct.pack_into('<hhhh', units, 2 * 676 + 384, 2, 12, 1, 0)
    struct.pack_into('<ii', units, 2 * 676 + 392, 20, 30)
    ring = struct.pack('<32f', *[i / 32.0 for i in range(32)]) * 2
    s['units_and_stream'] = sel(7, 8) + payload(
        [(0, struct.pack('<I', 8), 0, 0), (16, bytes(units), 676, 0), (1, ring, 2, 2)])
    s['script_records'] = sel(4, 8) + payload([(35, struct.pack('<hhh', 4, 10, 11) + bytes(46), 52, 0)])
    geo = bytearray(312)
    struct.pack_into('<i', geo, 48, 4000)
    cities = bytearray(4 + 284 * 2)
    struct.pack_into('<i', cities, 0, 2)
    s['map_and_cities'] = sel(5, 9) + payload([(13, bytes(geo), 0, 0), (12, bytes(cities), 284, 0)])
    s['overrun'] = sel(1, 4) + struct.pack('<I', 34) + struct.pack('<IiIII', 0, 5, 5000, 280, 0) + bytes(10)
    s['bad_stream'] = sel(7, 8) + payload([(0, struct.pack('<I', 8), 0, 0), (1, bytes(200), 1, 2)])
    s['game_without_state'] = sel(0, 8) + payload([(0, struct.pack('<I', 8), 0, 0), (13, bytes(560), 280, 0)])
    return s


if __name__ == '__main__':
    os.makedirs(OUT, exist_ok=True)
    for name, data in seeds().items():
        with open(os.path.join(OUT, name), 'wb') as f:
            f.write(data)
