#!/usr/bin/env bash
# examples/c built with its own Makefile against the installed prefix, run under Xvfb until it
# quits by itself.
. "$(dirname "$0")/common.sh"
require cc make pkg-config xvfb-run
pkg-config --exists sdl2 || skip "SDL2's development files (libsdl2-dev) are not installed"
make -s -f "$source_dir/examples/c/Makefile"
QUORVANE_FRAMES=30 xvfb-run -a timeout -s KILL 90 ./quorvane-sdl "$source_dir/pages/demo.html" \
  >out.txt 2>errors.txt || fail "quorvane-sdl failed: $(cat errors.txt)"
grep -qx "title: Quorvane demo" out.txt || fail "no title line; titles: $(grep '^title' out.txt)"
