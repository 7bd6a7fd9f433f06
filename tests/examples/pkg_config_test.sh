#!/usr/bin/env bash
# A C host compiled with pkg-config's flags against a moved copy of the installed prefix.
. "$(dirname "$0")/common.sh"
require cc pkg-config
relocate
[ "$(pkg-config --modversion quorvane)" = "$QUORVANE_VERSION" ] ||
  fail "pkg-config says version $(pkg-config --modversion quorvane), not $QUORVANE_VERSION"
# shellcheck disable=SC2046 # the flags are separate words
cc -std=c99 -Wall -Wextra -Werror "$source_dir/tests/examples/probe.c" -o probe \
  $(pkg-config --cflags --libs quorvane) -Wl,-rpath,"$(pkg-config --variable=libdir quorvane)"
expect_library_from probe "$(pkg-config --variable=libdir quorvane)"
./probe >/dev/null || fail "the probe did not get a frame and a query"
