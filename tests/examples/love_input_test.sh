#!/usr/bin/env bash
# examples/love's input: a click in the HUD's text field, typed text, Backspace and Enter send
# what is left to the game, and a click on the HUD's button sends the (now empty) field again; a
# click on the screen in the scene reaches the screen's page at the point drawn there.
. "$(dirname "$0")/common.sh"
require love Xvfb xdotool stdbuf

game=
# -noreset: the server would reset whenever its last client (an xdotool call) leaves, dropping
# a client that connects meanwhile.
Xvfb -displayfd 3 -screen 0 1280x720x24 -nolisten tcp -noreset 3>display.txt 2>/dev/null &
xvfb=$!
trap 'kill $game $xvfb 2>/dev/null || true' EXIT

# Waits for a whole line in the game's output; a bound only for a broken run.
wait_for_line() {
  for _ in $(seq 600); do
    grep -qxF "$1" out.txt && return 0
    sleep 0.1
  done
  fail "the game never printed '$1': $(cat out.txt errors.txt)"
}

for _ in $(seq 100); do [ -s display.txt ] && break; sleep 0.1; done
export DISPLAY=":$(cat display.txt)"
stdbuf -oL love "$source_dir/examples/love" >out.txt 2>errors.txt &
game=$!
wait_for_line "title: Hello, Ada"
window=$(xdotool search --sync --name "^Quorvane in")
xdotool mousemove --window "$window" 180 205 click 1
wait_for_line "text input on"
xdotool type "hello"
xdotool key BackSpace BackSpace Return
wait_for_line "page asks: say:hel"
xdotool mousemove --window "$window" 390 205 click 1
wait_for_line "page asks: say:"
# The middle of the screen's Alarm button, drawn in perspective on the right.
xdotool mousemove --window "$window" 897 393 click 1
wait_for_line "screen pressed at 314,250"
