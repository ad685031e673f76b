#!/usr/bin/env python3
"""Reads an X window dump (xwd, 24/32-bit TrueColor) and writes it as PNG, or
prints the colour of pixels. Only the standard library is used.

    xwd_image.py png DUMP.xwd OUT.png
    xwd_image.py pixel DUMP.xwd X Y [X Y ...]     prints RRGGBB per point
"""
import struct
import sys
import zlib


class XwdImage:
    def __init__(self, data):
        fields = struct.unpack(">25I", data[:100])
        header_size = fields[0]
        self.width, self.height = fields[4], fields[5]
        byte_order = fields[7]
        bits_per_pixel, bytes_per_line = fields[11], fields[12]
        red_mask, green_mask, blue_mask = fields[14], fields[15], fields[16]
        colours = fields[19]
        if bits_per_pixel != 32:
            raise ValueError("only 32-bit pixels are read, not %d" % bits_per_pixel)
        start = header_size + colours * 12
        self.rows = []
        for y in range(self.height):
            line = data[start + y * bytes_per_line: start + y * bytes_per_line + self.width * 4]
            fmt = ("<" if byte_order == 0 else ">") + "%dI" % self.width
            self.rows.append(struct.unpack(fmt, line))
        self.masks = (red_mask, green_mask, blue_mask)

    @staticmethod
    def _channel(value, mask):
        shift = (mask & -mask).bit_length() - 1
        return (value & mask) >> shift

    def rgb(self, x, y):
        value = self.rows[y][x]
        return tuple(self._channel(value, m) for m in self.masks)

    def png_bytes(self):
        raw = bytearray()
        for y in range(self.height):
            raw.append(0)
            for x in range(self.width):
                raw.extend(self.rgb(x, y))

        def chunk(kind, body):
            return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)

        header = struct.pack(">IIBBBBB", self.width, self.height, 8, 2, 0, 0, 0)
        return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
                + chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b""))


def main(argv):
    if len(argv) < 3:
        print(__doc__, file=sys.stderr)
        return 2
    with open(argv[2], "rb") as f:
        image = XwdImage(f.read())
    if argv[1] == "png" and len(argv) == 4:
        with open(argv[3], "wb") as f:
            f.write(image.png_bytes())
        return 0
    if argv[1] == "pixel" and len(argv) >= 5 and len(argv) % 2 == 1:
        points = argv[3:]
        for i in range(0, len(points), 2):
            print("%02x%02x%02x" % image.rgb(int(points[i]), int(points[i + 1])))
        return 0
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
