#!/usr/bin/env python3
# saved_programs.py SESSION.ardour: the first Quillon state Ardour saved in the session — the
# parameter entries, the active program and the three program slots (normalized controls).
import base64, re, struct, sys

text = open(sys.argv[1]).read()
chunk = base64.b64decode(re.search(r'<chunk>([^<]*)</chunk>', text).group(1))
state = chunk[chunk.find(b'KESTLE'):]
count = struct.unpack('<i', state[10:14])[0]
entries = [struct.unpack('<Id', state[14 + 12 * k:26 + 12 * k]) for k in range(count)]
block = state[14 + 12 * count + 12:][:41]
slots = [[round(struct.unpack('<f', block[5 + 4 * (3 * p + j):9 + 4 * (3 * p + j)])[0], 4)
          for j in range(3)] for p in range(3)]
print('entries', [(i, round(v, 4)) for i, v in entries], 'active', block[4], 'slots', slots)
