#!/usr/bin/env python3
"""The floor of the record downloads: the bare streams of the readers (a socket or a terminal,
the "DD" request and every byte up to the end reply), then Python's sqlite3 doing the same
card-then-keypad lookups and inserts in one transaction, then the four text files written whole.
It uses no code of the suite. Prints: records, stream ms, database ms, files ms.

  records_floor.py <database> <folder> tcp:<port>:<device>|pty:<path>:<device> ...
"""
import os
import socket
import sqlite3
import sys
import termios
import time
import tty


def stream_tcp(port, device):
    end = b"$FD%03d**\r" % device
    s = socket.create_connection(("127.0.0.1", port))
    s.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
    s.sendall(b"%%DD%03d**\r" % device)
    data = bytearray()
    while not data.endswith(end):
        chunk = s.recv(1 << 20)
        if not chunk:
            break
        data += chunk
    s.close()
    return bytes(data)


def stream_pty(path, device):
    end = b"$FD%03d**\r" % device
    fd = os.open(path, os.O_RDWR | os.O_NOCTTY)
    tty.setraw(fd)
    termios.tcflush(fd, termios.TCIOFLUSH)
    os.write(fd, b"%%DD%03d**\r" % device)
    data = bytearray()
    while not data.endswith(end):
        chunk = os.read(fd, 1 << 16)
        if not chunk:
            break
        data += chunk
    os.close(fd)
    return bytes(data)


def records_of(data, device):
    out = []
    for piece in data.split(b"\r"):
        if len(piece) == 31 and piece.startswith(b"$DD") and piece.endswith(b"**"):
            t = piece[17:29]
            out.append((device, int(piece[6:7]), int(piece[7:17]),
                        "20%s-%s-%s %s:%s:%s" % (t[4:6].decode(), t[2:4].decode(), t[0:2].decode(),
                                                t[6:8].decode(), t[8:10].decode(), t[10:12].decode())))
    return out


def main():
    database, folder = sys.argv[1], sys.argv[2]
    streams = 0.0
    records = []
    for source in sys.argv[3:]:
        kind, where, device = source.split(":")
        device = int(device)
        start = time.perf_counter()
        data = stream_tcp(int(where), device) if kind == "tcp" else stream_pty(where, device)
        streams += time.perf_counter() - start
        records += records_of(data, device)

    db = sqlite3.connect(database, isolation_level=None)
    db.create_collation("JET", lambda a, b: (a.lower() > b.lower()) - (a.lower() < b.lower()))
    start = time.perf_counter()
    cur = db.cursor()
    cur.execute("BEGIN")
    for device, pass_type, card, moment in records:
        signed = card - (1 << 32) if card >= (1 << 31) else card
        row = cur.execute('SELECT ID FROM Users WHERE "Kart ID" = ?', (signed,)).fetchone()
        if row is None:
            row = cur.execute('SELECT ID FROM Users WHERE Sifre = ? ORDER BY "Kart ID"',
                              (signed,)).fetchone()
        cur.execute('INSERT INTO AccessDatas (ID, "Kart ID", Tarih, "Cihaz ID", "Gecis Tipi") '
                    "VALUES (?, ?, ?, ?, ?)", (row[0] if row else 0, signed, moment, device, pass_type))
    cur.execute("COMMIT")
    rows = time.perf_counter() - start
    db.close()

    start = time.perf_counter()
    main, low = [], []
    for device, pass_type, card, moment in records:
        tail = ",%d,%s,%s\r\n" % (pass_type, moment[0:10].replace("-", "/"), moment[11:])
        main.append("%03d,%010d%s" % (device, card, tail))
        low.append("%03d,%010d%s" % (device, card & 0xFFFF, tail))
    main_text = "".join(main).encode("latin-1")
    low_text = "".join(low).encode("latin-1")
    os.makedirs(os.path.join(folder, "Yedek"), exist_ok=True)
    day = time.strftime("%d-%m-%Y")
    for name, text in (("AccessFile.txt", main_text), ("AccessFile2.txt", low_text),
                       (os.path.join("Yedek", day + ".txt"), main_text),
                       (os.path.join("Yedek", day + "_2.txt"), low_text)):
        with open(os.path.join(folder, name), "ab") as f:
            f.write(text)
    files = time.perf_counter() - start
    print(len(records), "%.1f" % (streams * 1000), "%.1f" % (rows * 1000), "%.1f" % (files * 1000))


if __name__ == "__main__":
    main()
