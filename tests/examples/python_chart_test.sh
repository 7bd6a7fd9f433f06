#!/usr/bin/env bash
# examples/python/chart.py with the installed library: the page asks for its data, the script
# answers, and the PNG it writes shows the bars drawn from the answer.
. "$(dirname "$0")/common.sh"
require python3
python3 "$source_dir/examples/python/chart.py" "$work/chart.png" >out.txt 2>errors.txt ||
  fail "chart.py failed: $(cat errors.txt)"
# Bars of 4 pixels per unit stand on y = 320, 80 wide at x = 60, 180, 300 and 420: values 30,
# 60, 45 and 15. Without the answer there are no bars.
bar=214,82,60 paper=250,248,240
python3 "$source_dir/tests/examples/png_check.py" chart.png 640x360 \
  100,310=$bar 100,205=$bar 100,195=$paper 220,85=$bar 220,75=$paper 340,145=$bar \
  340,135=$paper 460,265=$bar 460,255=$paper 580,300=$paper
