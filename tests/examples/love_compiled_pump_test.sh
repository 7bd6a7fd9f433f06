#!/usr/bin/env bash
# The LÖVE example's binding, pumped by a game whose update loop LuaJIT compiles before the page
# first calls back: the callbacks must still run ("bad callback" ends the game otherwise).
. "$(dirname "$0")/common.sh"
require love
# No window: a display would only turn a failure into a message box waiting for a click.
QUORVANE_LOVE_EXAMPLE="$source_dir/examples/love" env -u DISPLAY \
  timeout -s KILL 90 love "$source_dir/tests/examples/love_pump" >out.txt 2>errors.txt ||
  fail "the game failed: $(cat errors.txt)"
grep -q "^frame after [0-9]* updates$" out.txt || fail "no frame arrived: $(cat out.txt)"
