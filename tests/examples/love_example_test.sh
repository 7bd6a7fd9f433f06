#!/usr/bin/env bash
# examples/love under Xvfb with the installed library: the game answers the page's question,
# the page shows the answer and sets its title, and the game saves its screen a few frames later.
. "$(dirname "$0")/common.sh"
require love xvfb-run python3
QUORVANE_FRAMES=5 QUORVANE_SCREENSHOT="$work/screen.png" \
  xvfb-run -a -s "-screen 0 1280x720x24" timeout -s KILL 90 love "$source_dir/examples/love" \
  >out.txt 2>errors.txt || fail "the game failed: $(cat errors.txt)"
grep -qx "page asks: player" out.txt || fail "the page never asked: $(cat out.txt)"
grep -qx "title: Hello, Ada" out.txt || fail "the page never showed the answer: $(cat out.txt)"
# The HUD's card, at the top left, is teal only once the page has the answer (grey before it);
# elsewhere the HUD shows the scene: the wall, the floor and the screen's dark green page.
python3 "$source_dir/tests/examples/png_check.py" screen.png 1280x720 \
  60,240=24,120,140 520,150=24,120,140 300,240=24,120,140 \
  640,40=13,13,26 600,300=13,13,26 640,600=31,26,26 720,450=16,70,40 1000,250=16,70,40
