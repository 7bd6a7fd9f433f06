#!/usr/bin/env bash
# A C++ host built with find_package(Quorvane) against a moved copy of the installed prefix.
. "$(dirname "$0")/common.sh"
require c++ "$CMAKE"
relocate
"$CMAKE" -S "$source_dir/tests/examples/find_package" -B build \
  -DCMAKE_PREFIX_PATH="$work/moved" -DCMAKE_BUILD_TYPE=Release >/dev/null
"$CMAKE" --build build >/dev/null
expect_library_from build/probe "$libdir"
build/probe >/dev/null || fail "the probe did not get a frame and a query"
