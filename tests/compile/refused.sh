#!/usr/bin/env bash
# The compiler refuses a request made by a screen: the answer's head reads,
# and making an exchange or a connection, or sending a change past the hold
# on its screen, fails to compile, for the reason given.
#   tests/compile/refused.sh COMPILER ROOT [XML2_INCLUDE_DIR]
set -euo pipefail
cxx=$1 root=$2
xml=(${3:+-I"$3"})
here="$root/tests/compile"
compile() { "$cxx" -std=c++20 -fsyntax-only -I"$root" "${xml[@]}" "$here/$1" 2>&1; }
out=$(compile screen_answer.cpp) || { echo "a screen's read of its answer does not compile:"; echo "$out"; exit 1; }
status=0
for c in "screen_makes_request.cpp:incomplete type" "screen_makes_operation.cpp:private" \
         "screen_makes_connection.cpp:private" "screen_sends_unheld.cpp:private"; do
  file=${c%%:*} why=${c#*:}
  if out=$(compile "$file"); then
    echo "$file compiles: a screen can make a request"; status=1
  elif ! grep -q "$why" <<<"$out"; then
    echo "$file fails, but not for \"$why\":"; echo "$out"; status=1
  else
    echo "$file is refused ($why)"
  fi
done
exit $status
