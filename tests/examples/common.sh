# Sourced by the example tests. Arguments: SOURCE_DIR PREFIX LIBDIR WORK_DIR, where PREFIX holds
# an installed Quorvane, LIBDIR is its library directory relative to PREFIX, and WORK_DIR is
# made afresh as the current directory.
set -euo pipefail
source_dir=$1 prefix=$2 libdir=$2/$3 work=$4
rm -rf "$work"
mkdir -p "$work"
cd "$work"
export PKG_CONFIG_PATH="$libdir/pkgconfig" QUORVANE_LIBRARY="$libdir/libQuorvane.so"

fail() {
  echo "FAILED: $*" >&2
  exit 1
}

# ctest counts exit status 77 as a skip; scripts/install-deps --tests installs every tool.
skip() {
  echo "Skipped: $* (scripts/install-deps --tests installs it)"
  exit 77
}

require() {
  for tool; do command -v "$tool" >/dev/null || skip "$tool is not installed"; done
}

# Copies the installed prefix elsewhere: hosts must build and run against the copy alone.
relocate() {
  cp -a "$prefix" "$work/moved"
  libdir="$work/moved/${libdir#"$prefix"/}"
  export PKG_CONFIG_PATH="$libdir/pkgconfig" QUORVANE_LIBRARY="$libdir/libQuorvane.so"
}

# Fails unless the program loads libQuorvane from the given directory.
expect_library_from() {
  local found
  found=$(ldd "$1" | sed -n 's/.*libQuorvane\.so[^ ]* => \([^ ]*\) .*/\1/p')
  [ -n "$found" ] && [ "$(dirname "$(realpath "$found")")" = "$(realpath "$2")" ] ||
    fail "$1 loads libQuorvane from ${found:-nowhere}, not from $2"
}
