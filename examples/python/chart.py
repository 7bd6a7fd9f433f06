"""Renders chart.html to a PNG: the page asks for its data, and this script answers.
Usage: python3 chart.py [OUT.png]"""
import json
import os
import struct
import sys
import zlib

import quorvane

DATA = {"title": "Frames per second",
        "values": [["Mon", 30], ["Tue", 60], ["Wed", 45], ["Thu", 15]]}
state = {"frame": None, "drawn": False}


def on_query(request):
    if request != "data":
        raise quorvane.QueryError(404, "unknown request")
    return json.dumps(DATA)


def on_frame(frame):
    state["frame"] = (frame.width, frame.height, frame.stride, bytes(frame.pixels))


def on_event(event, value, text):
    if event == quorvane.Event.TITLE_CHANGED:  # the page's sign that the chart shows
        state["drawn"] = True


def write_png(path, width, height, stride, rgba):
    # The page is opaque, so its premultiplied colour is the plain colour PNG wants.
    rows = b"".join(b"\0" + rgba[y * stride:y * stride + width * 4] for y in range(height))
    def chunk(kind, data):
        crc = zlib.crc32(kind + data)
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", crc)
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)  # 8-bit RGBA
    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
                  chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))


page = "file://" + os.path.join(os.path.dirname(os.path.abspath(__file__)), "chart.html")
with quorvane.View(page, 640, 360, on_frame=on_frame, on_event=on_event, on_query=on_query) as view:
    view.pump_until(lambda: state["drawn"])
out = sys.argv[1] if len(sys.argv) > 1 else "chart.png"
write_png(out, *state["frame"])
print("wrote", out)
