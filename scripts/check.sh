#!/usr/bin/env bash
# Quick checks that keep the tree's shape; scripts/test.sh runs them before
# the tests. Each names the file (and line) at fault:
#   - every header compiles on its own: each is checked in a unit of its own
#     with the flags of the target it belongs to, with clang and
#     -fsyntax-only (scripts/headers_alone.py, the units of qv_header_check);
#     the libraries and tests are unity builds, whose batches prove nothing
#     of a header alone. (With CMAKE_UNITY_BUILD=OFF a header's own source,
#     which includes it first, is its check instead.) Ninja checks again only
#     what changed; a header opens with #pragma once
#     (scripts/check_includes.py). A branch's headers
#     are checked, and every header that includes one (the rest compile alone
#     as they did at the base), but not those a move of files leaves as they
#     were (a file whose only change is an include by the moved file's new
#     path), and those whose unit is compiled otherwise than in the base's
#     tree (other flags, definitions or precompiled standard headers;
#     compared when a CMakeLists.txt, cmake/ or the build script changed);
#     all of them when the check itself changed or with QV_CHECK_ALL=1. The standard headers are precompiled
#     for that sweep, so the headers changed on the branch are compiled once
#     more without them: they must include the standard headers they use;
#   - include direction: a file includes only headers of its own target and
#     of the targets that target links (the DEPS of qv_library, qv_test, ...),
#     as cmake/Layers.cmake maps them;
#   - actions: the application's target-actions name their owner
#     (scripts/check_actions.py);
#   - lists: no screen takes a list's page out of an answer beside
#     core/ListAnswer (scripts/check_lists.py);
#   - the rest after a change: only Standing sets the time the application
#     ignores touches (Standing::screenChanged);
#   - panels: outside the platform a view is made a pop-up for keys only by
#     KeyScope::panel, which names its cancel;
#   - one road: no request to the application's servers is made or sent
#     past its request layer (scripts/check_one_road.sh);
#   - format: the C++ files changed on the branch follow .clang-format.
# "Changed on the branch": since the merge base with main, uncommitted and
# new files included; on main itself, the files changed by its last commit
# (after a merge, the whole merged branch). QV_CHECK_ALL=1: every file.
#   scripts/check.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
dir=build/release
jobs=${QV_JOBS:-$(nproc)}
status=0
log=$(mktemp /tmp/qelvora-check.XXXXXX)
trap 'rm -f "$log"' EXIT

# The files changed on the branch.
if [[ "${QV_CHECK_ALL:-0}" == 1 ]]; then
  base=""
elif base=$(git merge-base HEAD main 2>/dev/null) && [[ "$base" != "$(git rev-parse HEAD)" ]]; then
  :
else
  base=$(git rev-parse --verify -q 'HEAD^1' || true)
fi
all_headers=1
since=()
if [[ -n "$base" ]]; then
  what="changed since ${base:0:10}"
  mapfile -t changed < <({ git diff --name-only --diff-filter=d "$base" -- '*.cpp' '*.h'
                           git ls-files --others --exclude-standard -- '*.cpp' '*.h'; } | sort -u)
  # Every file the branch touched, the deleted ones too.
  mapfile -t touched < <({ git diff --name-only "$base"; git ls-files --others --exclude-standard; } | sort -u)
  # The check itself: all headers. What units are compiled with (a
  # CMakeLists.txt, cmake/, the build script): the headers whose unit is
  # compiled otherwise than in the base's tree, configured beside.
  if ! printf '%s\n' "${touched[@]}" |
       grep -q -E '^scripts/(check\.sh|headers_alone\.py|affected_headers\.py|check_headers\.py)$'; then
    all_headers=0
    since=(--base "$base")
    if printf '%s\n' "${touched[@]}" | grep -q -E '(^|/)CMakeLists\.txt$|^cmake/|^scripts/build\.sh$'; then
      base_tree=$(mktemp -d /tmp/qelvora-check-base.XXXXXX)
      trap 'rm -f "$log"; rm -rf "$base_tree"' EXIT
      if git archive "$base" | tar -x -C "$base_tree" &&
         "$base_tree/scripts/build.sh" release build.ninja >"$log" 2>&1; then
        since+=(--flags-since "$base_tree/build/release")
      else
        echo "headers alone: the base's tree could not be configured: every header is checked"
        all_headers=1
      fi
    fi
  fi
else
  what="of the tree"
  mapfile -t changed < <(git ls-files -- '*.cpp' '*.h')
fi

# Configures the build folder, or brings its map of targets up to date.
if ! scripts/build.sh release build.ninja >"$log" 2>&1; then
  cat "$log" >&2
  echo "headers alone: the build folder could not be configured or brought up to date" >&2
  exit 1
fi
# Every header alone, or those the branch can affect: the headers' own units
# with clang (scripts/headers_alone.py), a header's own source (a build
# without unity batches) with the build.
if ((all_headers)); then
  mapfile -t units < <(python3 scripts/affected_headers.py "$root" --objects "$dir" --all)
else
  mapfile -t units < <(python3 scripts/affected_headers.py "$root" --objects "$dir" "${since[@]}" "${touched[@]}")
fi
alone=()
sources=()
for u in "${units[@]}"; do
  if [[ "$u" == */header-check/* ]]; then
    u=${u#*/header-check/}
    alone+=("${u%.cpp.o}")
  else
    sources+=("$u")
  fi
done
if ((${#units[@]} == 0)); then
  echo "headers alone: no header $what, none that includes one"
fi
if ((${#alone[@]})); then
  if ((all_headers)); then
    python3 scripts/headers_alone.py "$dir" "$jobs" --all || status=1
  else
    python3 scripts/headers_alone.py "$dir" "$jobs" "${alone[@]}" || status=1
  fi
fi
if ((${#sources[@]})); then
  if QV_KEEP_GOING=1 scripts/build.sh release "${sources[@]}" >"$log" 2>&1; then
    echo "headers alone: ${#sources[@]} headers compile on their own as the first include of their sources"
  else
    grep -v '^\[[0-9]*/[0-9]*\] ' "$log" | head -150 >&2
    if ! grep -q '^FAILED: .*\.o *$' "$log"; then
      echo "headers alone: the build folder could not be configured or brought up to date" >&2
      exit 1
    fi
    sed -n 's|^FAILED: \(.*\)/CMakeFiles/[^/]*\.dir/\(.*\)\.cpp\.o *$|headers alone: \1/\2.cpp, which includes \1/\2.h first, does not compile|p' \
      "$log" >&2
    status=1
  fi
fi
headers=()
for f in "${changed[@]}"; do [[ "$f" == *.h ]] && headers+=("$f"); done
if [[ -n "$base" ]] && ((${#headers[@]})); then
  mapfile -t moved < <(python3 scripts/affected_headers.py "$root" --moved-only "$base" "${headers[@]}")
  for f in "${moved[@]}"; do
    for i in "${!headers[@]}"; do [[ "${headers[$i]}" == "$f" ]] && unset 'headers[i]'; done
  done
  headers=("${headers[@]}")
fi
if ((${#headers[@]})); then
  python3 scripts/check_headers.py "$dir" "$jobs" "${headers[@]}" || status=1
fi

python3 scripts/check_includes.py "$root" "$dir/layers.txt" || status=1
python3 scripts/check_actions.py "$root" || status=1
python3 scripts/check_lists.py "$root" || status=1
# The rest after a change is stated once (platform/ui/Standing): nothing
# else sets the time the application ignores touches.
if rest=$(git grep --untracked -n -E 'ignoreInteractionEventsFor\(' -- '*.h' '*.cpp' ':!platform/ui/Standing.cpp' \
  ':!platform/ui/UIApplication.h' ':!platform/ui/UIApplication.cpp' ':!tests/'); then
  echo "rest after a change: set outside Standing (use Standing::screenChanged):" >&2
  echo "$rest" >&2
  status=1
fi
# A panel is a pop-up for keys by one road (KeyScope::panel), which names
# its cancel: outside the platform no view is marked modal by hand.
if modal=$(git grep --untracked -n -E 'setAccessibilityViewIsModal\(' -- '*.h' '*.cpp' ':!platform/' ':!tests/'); then
  echo "panels: a view marked modal by hand (use KeyScope::panel, which names its cancel):" >&2
  echo "$modal" >&2
  status=1
fi
scripts/check_one_road.sh "$root" || status=1

if ((${#changed[@]})); then
  if printf '%s\0' "${changed[@]}" | xargs -0 -P "$jobs" -n 25 clang-format --dry-run -Werror 2>"$log"; then
    echo "format: ${#changed[@]} C++ files $what follow .clang-format"
  else
    pattern='^\([^: ]*\):\([0-9]*\):[0-9]*: error: code should be clang-formatted.*'
    sed -n "s/$pattern/\1:\2: not as .clang-format has it/p" "$log" | head -40 >&2
    sed -n "s/$pattern/format: \1 does not follow .clang-format/p" "$log" | sort -u >&2
    echo "format: run 'git clang-format main' (or clang-format -i FILE) and commit the result" >&2
    status=1
  fi
else
  echo "format: no C++ file $what"
fi
exit $status
