#!/usr/bin/env python3
"""The byte-level half of make_seeds.sh: it takes what the ixo tool and the
headless engine wrote and derives the seeds that need surgery on the bytes
(parameters cut out of assembled lines, damaged packages and streams,
run-length and old-header bitmaps, icons wrapped around bitmaps).

  seeds.py expression-source FILE.ixs        the source of the expression seeds
  seeds.py expressions FILE.vexe OUT_DIR     cut the expression seeds out of its lines
  seeds.py scripts SCRIPT_DIR                damaged script files beside the good ones
  seeds.py packages PACKAGE OUT_DIR          damaged variants of a built package
  seeds.py streams PACKAGE OUT_DIR           its compressed entries, and damaged streams
  seeds.py pictures IN_DIR OUT_DIR           bitmap and icon variants of the engine's pictures
  seeds.py cursors PICTURE_DIR OUT_DIR       static and animated cursors around the icon seeds
"""
import os
import struct
import sys
import zlib

# --- numeric expressions and conditions --------------------------------------

# (seed name, what goes between the parentheses of f(...)). Parentheses inside
# an expression are assembled into the expression bytes 143 and 144; a
# condition is written {? ...} and its clause bytes are cut out of the braces.
EXPRESSIONS = [
    ("expr_number", "42"),
    ("expr_precedence", "2+3*4-6/2"),
    ("expr_left_to_right", "10-4-3+1"),
    ("expr_nested_parentheses", "((1+2)*(3+4))/7"),
    ("expr_deep_parentheses", "((((((((((1+1))))))))))"),
    ("expr_division_by_zero", "5/0"),
    ("expr_signs", "-3*-2+-1"),
    ("expr_past_int32", "2147483647+1"),
    ("expr_single_precision", "16777217*3"),
    ("expr_blanks", "1 + 2"),
    ("expr_letters", "12a+b"),
    ("expr_unclosed", "\\x8F1+2"),  # a lone opening parenthesis byte
    ("cond_equal", "{? 9 = 9}"),
    ("cond_every_operator", "{? 1 <> 2 && 1 < 2 && 2 > 1 && 3 <= 3 && 4 >= 4}"),
    ("cond_or_then_and", "{? 1 = 2 || 2 = 2 && 3 = 4}"),
    ("cond_single_operand", "{? 1}"),
    ("cond_empty_operand", "{? abc = }"),
    ("cond_text_order", "{? apple < banana && Zebra > apple}"),
    ("cond_numbers_as_text", "{? 10 > 9 && 007 = 7}"),
    ("cond_two_comparisons", "{? 1 = 2 \\x04 3}"),
    ("cond_too_many_clauses", "{? " + " && ".join("1 = 1" for _ in range(26)) + "}"),
]

OPEN, CLOSE, NESTED_OPEN, NESTED_CLOSE, CONDITION = 143, 144, 14, 15, 16


def expression_source(path):
    with open(path, "w", encoding="utf-8") as out:
        for _, text in EXPRESSIONS:
            out.write("f(%s)\n" % text)


def script_lines(path):
    data = bytes(255 - b for b in open(path, "rb").read())
    return [line for line in data.replace(b"\r", b"\n").split(b"\n") if line]


def expressions(vexe, out_dir):
    lines = script_lines(vexe)
    assert len(lines) == len(EXPRESSIONS), "one assembled line per expression"
    for (name, _), line in zip(EXPRESSIONS, lines):
        assert line[:2] == b"f" + bytes([OPEN]) and line[-1] == CLOSE, line
        inner = line[2:-1]
        if name.startswith("cond_"):
            assert inner[0] == NESTED_OPEN and inner[1] == CONDITION and inner[-1] == NESTED_CLOSE, inner
            inner = inner[2:-1]
        write(out_dir, name, inner)


def write(out_dir, name, data):
    with open(os.path.join(out_dir, name), "wb") as out:
        out.write(data)


# --- script files -------------------------------------------------------------


def scripts(script_dir):
    good = open(os.path.join(script_dir, "function_recursion.vexe"), "rb").read()
    write(script_dir, "truncated_mid_line.vexe", good[: len(good) // 2 + 3])
    # The text as it is, not inverted: every byte lands far above ASCII.
    write(script_dir, "not_inverted.vexe", bytes(255 - b for b in good))
    # Lines cut by lone CR, lone LF and blank runs, which the loader skips.
    text = b"event.initialize()\r&a=s(1)\n\n  \x08&b=s(2)\r\r\nevent.end()"
    write(script_dir, "mixed_line_ends.vexe", bytes(255 - b for b in text))


# --- packages -----------------------------------------------------------------

HEADER, ENTRY = 305, 57


def parse_package(data):
    count = int(data[293:305].split(b"\0")[0])
    entries = []
    offset = HEADER + ENTRY * count
    for i in range(count):
        raw = data[HEADER + ENTRY * i : HEADER + ENTRY * (i + 1)]
        size = int(raw[:12])
        entries.append([raw[12:].rstrip(b" "), size, data[offset : offset + size]])
        offset += size
    return data[:HEADER], entries


def pack(header, entries, count=None):
    header = bytearray(header)
    count_text = (b"%d" % len(entries)) if count is None else count
    header[293:305] = (count_text + b"\0").ljust(12, b" ")[:12]
    directory = b"".join((b"%d" % len(content)).ljust(12, b" ") + name.ljust(45, b" ") for name, _, content in entries)
    return bytes(header) + directory + b"".join(content for _, _, content in entries)


def with_size_field(data, index, text):
    data = bytearray(data)
    at = HEADER + ENTRY * index
    data[at : at + 12] = text.ljust(12, b" ")
    return bytes(data)


def packages(package, out_dir):
    data = open(package, "rb").read()
    header, entries = parse_package(data)
    plain = next(i for i, e in enumerate(entries) if not e[0].endswith(b"__"))
    packed = next(i for i, e in enumerate(entries) if e[0].endswith(b"__"))

    def renamed(name):
        changed = [list(e) for e in entries]
        changed[plain][0] = name
        return pack(header, changed)

    def stream_changed(content):
        changed = [list(e) for e in entries]
        changed[packed][2] = content
        return pack(header, changed)

    stream = entries[packed][2]
    variants = {
        "truncated_in_header.ixo": data[:200],
        "truncated_in_directory.ixo": data[: HEADER + ENTRY + 20],
        "truncated_in_contents.ixo": data[:-10],
        "stored_name_dotdot.ixo": renamed(b"../escaped.txt"),
        "stored_name_absolute.ixo": renamed(b"/tmp/escaped.txt"),
        "stored_name_backslash.ixo": renamed(b"..\\escaped.txt"),
        "stored_name_drive.ixo": renamed(b"c:escaped.txt"),
        "stored_name_only_suffix.ixo": renamed(b"__"),
        "stored_name_duplicate.ixo": renamed(entries[packed][0][:-2]),
        "huge_size_field.ixo": with_size_field(data, plain, b"999999999999"),
        "negative_size_field.ixo": with_size_field(data, plain, b"-5"),
        "count_not_a_number.ixo": pack(header, entries, b"two"),
        "count_past_directory.ixo": pack(header, entries, b"4999"),
        "count_zero.ixo": pack(header, entries, b"0"),
        "cut_compressed_stream.ixo": stream_changed(stream[: len(stream) // 2]),
        "compressed_wrong_magic.ixo": stream_changed(b"\x00" + stream[1:]),
        "compressed_declares_more.ixo": stream_changed(stream[:1] + struct.pack(">I", 1 << 20) + stream[5:]),
    }
    for name, content in variants.items():
        write(out_dir, name, content)


# --- compressed streams ---------------------------------------------------------


def streams(package, out_dir):
    _, entries = parse_package(open(package, "rb").read())
    found = {}
    for name, _, content in entries:
        if name.endswith(b"__"):
            plain = name[:-2].decode().replace(".", "_")
            found[plain] = content
            write(out_dir, plain + ".stream", content)
    stream = max(found.values(), key=len)
    write(out_dir, "truncated_stream.stream", stream[: len(stream) // 2])
    write(out_dir, "header_cut_short.stream", stream[:3])
    write(out_dir, "wrong_magic.stream", b"\x1e" + stream[1:])
    write(out_dir, "declared_empty.stream", stream[:1] + b"\0\0\0\0")
    write(out_dir, "huge_declared_length.stream", stream[:1] + b"\xff\xff\xff\xff" + stream[5:])
    write(out_dir, "trailing_bytes.stream", stream + b"after the end")


# --- pictures --------------------------------------------------------------------


def read_bmp(path):
    data = open(path, "rb").read()
    offset = struct.unpack_from("<I", data, 10)[0]
    (size, width, height, planes, bits, compression, _, _, _, used, _) = struct.unpack_from("<IiiHHIIiiII", data, 14)
    palette_at = 14 + size + (12 if compression == 3 and size == 40 else 0)
    colours = used or (1 << bits if bits <= 8 else 0)
    palette = [data[palette_at + 4 * i : palette_at + 4 * i + 4] for i in range(colours)]
    stride = (width * bits + 31) // 32 * 4
    rows = [data[offset + stride * y : offset + stride * (y + 1)] for y in range(height)]  # bottom row first
    return {"data": data, "width": width, "height": height, "bits": bits, "palette": palette, "rows": rows}


def bmp(width, height, bits, pixels, palette=b"", compression=0, masks=b"", info=None):
    info = info or struct.pack("<IiiHHIIiiII", 40, width, height, 1, bits, compression, len(pixels), 2835, 2835,
                               len(palette) // 4, 0)
    offset = 14 + len(info) + len(masks) + len(palette)
    return b"BM" + struct.pack("<IHHI", offset + len(pixels), 0, 0, offset) + info + masks + palette + pixels


def indices(row, bits, width):
    if bits == 8:
        return list(row[:width])
    return [(row[x // 2] >> (4 if x % 2 == 0 else 0)) & 15 for x in range(width)]


def rle8(rows, width):
    out = bytearray()
    for y, row in enumerate(rows):
        values = indices(row, 8, width)
        x = 0
        while x < width:
            run = 1
            while x + run < width and values[x + run] == values[x] and run < 255:
                run += 1
            if run >= 2 or width - x < 3:
                out += bytes([run, values[x]])
                x += run
            else:
                # Absolute mode: a literal stretch up to the next run, padded to a word.
                end = x + 1
                while end < width and (end + 1 >= width or values[end] != values[end + 1]):
                    end += 1
                end = max(end, x + 3)
                out += bytes([0, end - x]) + bytes(values[x:end]) + (b"\0" if (end - x) % 2 else b"")
                x = end
        out += b"\0\0" if y + 1 < len(rows) else b"\0\1"
    return bytes(out)


def rle4(rows, width):
    out = bytearray()
    for y, row in enumerate(rows):
        values = indices(row, 4, width)
        x = 0
        while x < width:
            # Runs of two alternating colours, which is what a run means in this coding.
            run = 2 if x + 1 < width else 1
            while x + run < width and values[x + run] == values[x + run - 2] and run < 255:
                run += 1
            second = values[x + 1] if run > 1 else 0
            out += bytes([run, values[x] << 4 | second])
            x += run
        out += b"\0\0" if y + 1 < len(rows) else b"\0\1"
    return bytes(out)


def ico(images, kind=1):
    """images: (width, height, bits, data) with data a DIB or a PNG stream."""
    out = struct.pack("<HHH", 0, kind, len(images))
    offset = 6 + 16 * len(images)
    for width, height, bits, data in images:
        out += struct.pack("<BBBBHHII", width % 256, height % 256, 0, 0, 1, bits, len(data), offset)
        offset += len(data)
    return out + b"".join(image[3] for image in images)


def icon_dib(picture, transparent):
    """The picture as an icon bitmap: its header with the height doubled, the
    colour rows, then a mask with a set bit where the colour is transparent."""
    width, height, bits = picture["width"], picture["height"], picture["bits"]
    info = struct.pack("<IiiHHIIiiII", 40, width, 2 * height, 1, bits, 0, 0, 0, 0, len(picture["palette"]), 0)
    mask_stride = (width + 31) // 32 * 4
    mask = bytearray()
    for y, row in enumerate(picture["rows"]):
        bits_row = bytearray(mask_stride)
        for x in range(width):
            if transparent(picture, row, x):
                bits_row[x // 8] |= 0x80 >> (x % 8)
        mask += bits_row
    return info + b"".join(picture["palette"]) + b"".join(picture["rows"]) + bytes(mask)


def is_magenta(picture, row, x):
    bits = picture["bits"]
    if bits == 32:
        return row[4 * x : 4 * x + 3] == b"\xff\x00\xff"
    if bits == 1:
        return False
    index = indices(row, bits, picture["width"])[x]
    return picture["palette"][index][:3] == b"\xff\x00\xff"


def with_alpha(picture):
    """A 32-bit picture whose fourth byte is opaque except on magenta."""
    rows = []
    for row in picture["rows"]:
        pixels = bytearray(row)
        for x in range(picture["width"]):
            pixels[4 * x + 3] = 0 if pixels[4 * x : 4 * x + 3] == b"\xff\x00\xff" else 255
        rows.append(bytes(pixels))
    return dict(picture, rows=rows)


def png(width, height, rgba_rows):
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))

    raw = b"".join(b"\0" + row for row in rgba_rows)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


def pictures(in_dir, out_dir):
    def load(name):
        return read_bmp(os.path.join(in_dir, name))

    eight, four, colour = load("bmp_8bit.bmp"), load("bmp_4bit.bmp"), load("bmp_24bit.bmp")
    width, height = colour["width"], colour["height"]
    palette8, palette4 = b"".join(eight["palette"]), b"".join(four["palette"])

    write(out_dir, "bmp_8bit_rle.bmp", bmp(width, height, 8, rle8(eight["rows"], width), palette8, compression=1))
    write(out_dir, "bmp_4bit_rle.bmp", bmp(width, height, 4, rle4(four["rows"], width), palette4, compression=2))
    # A delta escape that skips to the middle, then a run, and no end marker.
    write(out_dir, "bmp_8bit_rle_delta_unterminated.bmp",
          bmp(width, height, 8, b"\x03\x01\x00\x02\x04\x02\x02\x05", palette8, compression=1))
    # The old 12-byte header, with three-byte palette entries for the 8-bit one.
    core = struct.pack("<IHHHH", 12, width, height, 1, 24)
    write(out_dir, "bmp_core_header_24bit.bmp", bmp(width, height, 24, b"".join(colour["rows"]), info=core))
    core8 = struct.pack("<IHHHH", 12, width, height, 1, 8)
    write(out_dir, "bmp_core_header_8bit.bmp",
          bmp(width, height, 8, b"".join(eight["rows"]), b"".join(p[:3] for p in eight["palette"]), info=core8))
    top_down = struct.pack("<IiiHHIIiiII", 40, width, -height, 1, 24, 0, 0, 0, 0, 0, 0)
    write(out_dir, "bmp_24bit_top_down.bmp", bmp(width, height, 24, b"".join(reversed(colour["rows"])), info=top_down))
    # 32 bits with 10-10-10 masks after a plain header, and a version 4 header with an alpha mask.
    wide = b"".join(struct.pack("<I", 0x3FF00000 | (x * 97 & 0x3FF) << 10 | y * 131 & 0x3FF)
                    for y in range(height) for x in range(width))
    masks = struct.pack("<III", 0x3FF00000, 0x000FFC00, 0x000003FF)
    write(out_dir, "bmp_32bit_masks_10_10_10.bmp", bmp(width, height, 32, wide, compression=3, masks=masks))
    v4 = struct.pack("<IiiHHIIiiII", 108, width, height, 1, 32, 3, 0, 0, 0, 0, 0)
    v4 += struct.pack("<IIII", 0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000) + b"sRGB" + bytes(36 + 12)
    alpha = b"".join(bytes([x * 20, y * 40, 200, x * 28]) for y in range(height) for x in range(width))
    write(out_dir, "bmp_32bit_v4_alpha.bmp", bmp(width, height, 32, alpha, info=v4))
    few = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 8, 0, 0, 0, 0, 2, 0)
    write(out_dir, "bmp_8bit_indices_past_palette.bmp", bmp(width, height, 8, b"".join(eight["rows"]), palette8[:8], info=few))
    write(out_dir, "bmp_24bit_truncated_rows.bmp", colour["data"][: len(colour["data"]) - 40])
    huge = struct.pack("<IiiHHIIiiII", 40, 65535, 65535, 1, 24, 0, 0, 0, 0, 0, 0)
    write(out_dir, "bmp_huge_dimensions.bmp", bmp(65535, 65535, 24, colour["rows"][0], info=huge))

    big32 = load("icon32_source_32bit.bmp")
    big8 = load("icon32_source_8bit.bmp")
    small4 = load("icon16_source_4bit.bmp")
    small1 = load("icon16_source_1bit.bmp")
    never = lambda picture, row, x: False
    alpha32 = icon_dib(with_alpha(big32), never)
    write(out_dir, "ico_32bit_alpha.ico", ico([(32, 32, 32, alpha32)]))
    write(out_dir, "ico_32bit_mask_only.ico", ico([(32, 32, 32, icon_dib(big32, is_magenta))]))
    write(out_dir, "ico_8bit_mask.ico", ico([(32, 32, 8, icon_dib(big8, is_magenta))]))
    write(out_dir, "ico_4bit_16px.ico", ico([(16, 16, 4, icon_dib(small4, is_magenta))]))
    write(out_dir, "ico_1bit_16px.ico", ico([(16, 16, 1, icon_dib(small1, never))]))
    write(out_dir, "ico_two_sizes.ico",
          ico([(16, 16, 4, icon_dib(small4, is_magenta)), (32, 32, 32, alpha32)]))
    rgba = [b"".join(bytes([x * 8, y * 8, 128, 255 if (x - 8) ** 2 + (y - 8) ** 2 < 50 else 0]) for x in range(16))
            for y in range(16)]
    write(out_dir, "ico_png_16px.ico", ico([(16, 16, 32, png(16, 16, rgba))]))
    write(out_dir, "cursor_4bit_16px.cur", ico([(16, 16, 4, icon_dib(small4, is_magenta))], kind=2))
    past_end = bytearray(ico([(16, 16, 4, icon_dib(small4, is_magenta))]))
    struct.pack_into("<I", past_end, 6 + 12, len(past_end) - 10)
    write(out_dir, "ico_entry_past_end.ico", bytes(past_end))


# --- cursors ------------------------------------------------------------------

def as_cursor(icon, hot_spots):
    """The icon file as a cursor: type 2, each entry's planes and bit count
    replaced by its hot spot."""
    out = bytearray(icon)
    struct.pack_into("<H", out, 2, 2)
    for i, (x, y) in enumerate(hot_spots):
        struct.pack_into("<HH", out, 6 + 16 * i + 4, x, y)
    return bytes(out)


def riff_chunk(kind, body):
    return kind + struct.pack("<I", len(body)) + body + (b"\0" if len(body) % 2 else b"")


def animation(frames, steps, rate, rates=None, sequence=None, flags=1):
    header = struct.pack("<9I", 36, len(frames), steps, 0, 0, 0, 0, rate, flags)
    body = b"ACON" + riff_chunk(b"LIST", b"INFO" + riff_chunk(b"INAM", b"arrow"))
    body += riff_chunk(b"anih", header)
    if rates is not None:
        body += riff_chunk(b"rate", struct.pack("<%dI" % len(rates), *rates))
    if sequence is not None:
        body += riff_chunk(b"seq ", struct.pack("<%dI" % len(sequence), *sequence))
    body += riff_chunk(b"LIST", b"fram" + b"".join(riff_chunk(b"icon", frame) for frame in frames))
    return riff_chunk(b"RIFF", body)


def cursors(picture_dir, out_dir):
    def load(name):
        return open(os.path.join(picture_dir, name), "rb").read()

    four = as_cursor(load("cursor_4bit_16px.cur"), [(5, 7)])
    one = as_cursor(load("ico_1bit_16px.ico"), [(0, 15)])
    png = as_cursor(load("ico_png_16px.ico"), [(8, 8)])
    write(out_dir, "cur_4bit_16px.cur", four)
    write(out_dir, "cur_png_16px.cur", png)
    write(out_dir, "cur_two_sizes.cur", as_cursor(load("ico_two_sizes.ico"), [(3, 3), (31, 0)]))
    write(out_dir, "ani_rate_and_sequence.ani", animation([four, one, png], 5, 10, [6, 6, 12, 30, 1], [2, 0, 1, 0, 2]))
    # A frame of odd length, so that its chunk carries a pad byte.
    write(out_dir, "ani_default_rate.ani", animation([one + b"\0", four], 2, 8))
    write(out_dir, "ani_icon_frames.ani", animation([load("ico_1bit_16px.ico")], 1, 4))
    write(out_dir, "ani_sequence_past_frames.ani", animation([four, one], 3, 10, sequence=[0, 1, 2]))
    write(out_dir, "ani_bare_bitmap_frames.ani", animation([four], 1, 10, flags=0))
    good = animation([four, one], 2, 10, [6, 12])
    write(out_dir, "ani_truncated.ani", good[: len(good) // 2])


if __name__ == "__main__":
    command, arguments = sys.argv[1], sys.argv[2:]
    {
        "expression-source": expression_source,
        "expressions": expressions,
        "scripts": scripts,
        "packages": packages,
        "streams": streams,
        "pictures": pictures,
        "cursors": cursors,
    }[command](*arguments)
