#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
# Remakes tlf-1.4.1-qso.adi: runs Tlf (Debian's tlf package) on a
# pseudo-terminal in a folder of its own, logs seven QSOs on three bands in
# CW, SSB and digital, and has Tlf export its log with ":adif" (qso.adi).
# Run it by hand where Tlf is installed: python3 make-tlf-export.py FOLDER
import fcntl
import os
import pty
import select
import struct
import sys
import termios
import time

folder = os.path.abspath(sys.argv[1])
os.makedirs(folder, exist_ok=True)
with open(os.path.join(folder, "logcfg.dat"), "w") as cfg:
    cfg.write("CONTEST=qso\nCALL=Q1AA\nTIME_OFFSET=0\nNOB4\n")

pid, fd = pty.fork()
if pid == 0:
    os.chdir(folder)
    os.environ.update(TERM="xterm", HOME=folder, LINES="40", COLUMNS="100")
    os.execvp("tlf", ["tlf"])
fcntl.ioctl(fd, termios.TIOCSWINSZ, struct.pack("HHHH", 40, 100, 0, 0))


def pump(seconds):
    end = time.time() + seconds
    while time.time() < end:
        ready, _, _ = select.select([fd], [], [], 0.1)
        if ready:
            try:
                os.read(fd, 65536)
            except OSError:
                return


def send(keys, seconds=0.6):
    os.write(fd, keys)
    pump(seconds)


ALT_B = b"\x1bb"  # band up
ALT_V = b"\x1bv"  # band down
pump(6)
send(b"\r")  # a fresh folder: the first key only ends Tlf's first-start notice
for keys in [b"DL1ABC\t", b"HANS\r", b"G4XYZ\t", b"JOHN\r", ALT_B, b"JA1ABC\t", b"TARO\r",
             b":ssb\r", b"DL1ABC\t", b"HANS\r", b"K1ABC\t", b"BOB\r", b":dig\r", b"PY2XYZ\t",
             "JO\u00c3O\r".encode(), ALT_V, ALT_V, b"VK2ABC\t", b"BRUCE\r", b":adif\r", b"\r",
             b":exi\r", b"\r"]:
    send(keys)
pump(2)
