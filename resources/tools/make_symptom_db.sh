#!/usr/bin/env bash
# Builds resources/symptom_sqlite3.db from resources/tools/symptom_db.sql.
#   resources/tools/make_symptom_db.sh [output path]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
out=${1:-"$here/../symptom_sqlite3.db"}
tmp="$out.tmp-$$"
trap 'rm -f "$tmp"' EXIT
rm -f "$tmp"
sqlite3 -bail "$tmp" < "$here/symptom_db.sql"
sqlite3 "$tmp" "VACUUM;"
mv "$tmp" "$out"
trap - EXIT
echo "wrote $out"
