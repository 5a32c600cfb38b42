#!/bin/sh
# The compiler launcher of the headers-alone check (cmake/Layers.cmake): runs
# the compile command it is given, which checks the unit with -fsyntax-only
# and writes no object, then leaves the empty object the build expects.
#   syntax_only.sh [ccache] COMPILER ARGS...
set -e
"$@"
out=
prev=
for arg in "$@"; do
  [ "$prev" = -o ] && out=$arg
  prev=$arg
done
[ -z "$out" ] || : >"$out"
