#!/usr/bin/env bash
# The Python module's behaviour, with the installed library.
. "$(dirname "$0")/common.sh"
require python3
python3 "$source_dir/tests/examples/python_view_test.py" >out.txt 2>errors.txt ||
  fail "$(cat errors.txt)"
