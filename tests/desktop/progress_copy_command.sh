#!/usr/bin/env bash
# --export-save and --import-save without a window: a played game's copy brought back into an
# empty folder gives the same five records; a copy cut short, changed in one character, of
# another game or empty is refused with the reason and exit status 1, the saved game's files
# byte for byte as they were; nothing is brought back under a running game; a folder without a
# saved game has nothing to export; a mistake on the command line is status 2.
#   progress_copy_command.sh GAME
set -euo pipefail
game=$(realpath "$1")
work=$(mktemp -d)
running=
cleanup() {
  if [ -n "$running" ]; then kill "$running" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
records() {  # the five records of a folder, through the game's own reading of its store
  printf 'print records\n' >"$work/print.scn"
  "$game" --headless --scenario "$work/print.scn" --data-dir "$1" | grep -v "passed, "
}

# A game played for a while (past the introduction, which saves nothing), then its copy.
"$game" --headless --frames 3600 --data-dir "$work/played" >/dev/null 2>&1 || fail "the game did not play"
"$game" --export-save "$work/copy.txt" --data-dir "$work/played" >"$work/out" 2>&1 || fail "export failed: $(cat "$work/out")"
grep -q "progress exported to" "$work/out" || fail "the export did not say where: $(cat "$work/out")"
[ "$(wc -l <"$work/copy.txt")" -eq 1 ] || fail "the copy is not one line"
grep -q '^trundlewick-progress:' "$work/copy.txt" || fail "the copy does not start as one: $(head -c 60 "$work/copy.txt")"
! grep -q "MoneySave" "$work/copy.txt" || fail "the copy shows its records in clear"

# Into a folder that does not exist yet: the same five records.
"$game" --import-save "$work/copy.txt" --data-dir "$work/new" >"$work/out" 2>&1 || fail "import failed: $(cat "$work/out")"
grep -q "imported into" "$work/out" || fail "the import did not say so: $(cat "$work/out")"
[ "$(records "$work/new")" = "$(records "$work/played")" ] || fail "the imported records differ from the exported ones"
"$game" --headless --frames 60 --data-dir "$work/new" >/dev/null 2>&1 || fail "the imported game does not start"

# Copies that cannot be trusted, into a folder with a game of its own.
"$game" --headless --frames 3600 --data-dir "$work/other" >/dev/null 2>&1 || fail "the second game did not play"
line=$(cat "$work/copy.txt")
printf '%s\n' "${line:0:$((${#line} / 2))}" >"$work/cut.txt"
middle=$((${#line} / 2))
char=${line:$middle:1}
[ "$char" = "A" ] && other_char=B || other_char=A
printf '%s\n' "${line:0:$middle}$other_char${line:$((middle + 1))}" >"$work/edited.txt"
# Another game's copy: the same form with that game's name in its header.
body=${line#trundlewick-progress:}
{ printf '%s' "$body"; head -c $(((4 - ${#body} % 4) % 4)) /dev/zero | tr '\0' '='; } | tr '_-' '/+' | base64 -d >"$work/bytes"
name=$(od -An -tu1 -j5 -N1 "$work/bytes" | tr -d ' ')
{ head -c 5 "$work/bytes"; printf '\012pocketfarm'; tail -c +$((7 + name)) "$work/bytes"; } >"$work/foreign.bytes"
printf 'trundlewick-progress:%s\n' "$(base64 -w0 "$work/foreign.bytes" | tr '+/' '-_' | tr -d '=')" >"$work/foreign.txt"
: >"$work/empty.txt"
before=$(cd "$work/other" && sha256sum settings.dat* | sort)
for case in "cut:incomplete" "edited:changed since it was exported" "foreign:belongs to another game" \
            "empty:nothing in it" "missing:cannot open"; do
  name=${case%%:*}
  reason=${case#*:}
  status=0
  "$game" --import-save "$work/$name.txt" --data-dir "$work/other" >"$work/out" 2>"$work/err" || status=$?
  [ "$status" -eq 1 ] || fail "the $name copy gave status $status, not 1"
  grep -q "$reason" "$work/err" || fail "the $name copy's refusal does not say \"$reason\": $(cat "$work/err")"
  grep -q "unchanged" "$work/err" || fail "the $name copy's refusal does not say the game is unchanged: $(cat "$work/err")"
done
[ "$before" = "$(cd "$work/other" && sha256sum settings.dat* | sort)" ] || fail "a refused copy changed the saved game"

# Not under a running game.
"$game" --headless --frames 5184000 --data-dir "$work/other" >"$work/running.out" 2>&1 &
running=$!
for _ in $(seq 600); do
  [ "$(cat "$work/other/trundlewick.lock" 2>/dev/null)" = "$running" ] && break
  kill -0 "$running" 2>/dev/null || fail "the running game ended early: $(cat "$work/running.out")"
  sleep 0.05
done
[ "$(cat "$work/other/trundlewick.lock" 2>/dev/null)" = "$running" ] || fail "the running game never held the folder"
status=0
"$game" --import-save "$work/copy.txt" --data-dir "$work/other" >/dev/null 2>"$work/err" || status=$?
[ "$status" -eq 1 ] || fail "an import under a running game gave status $status: $(cat "$work/err")"
grep -q "process $running" "$work/err" || fail "the refusal does not name the running game: $(cat "$work/err")"
kill "$running"
wait "$running" 2>/dev/null || true
running=

# Nothing to export, and mistakes on the command line.
status=0
"$game" --export-save "$work/nothing.txt" --data-dir "$work/empty-folder" >/dev/null 2>"$work/err" || status=$?
[ "$status" -eq 1 ] || fail "exporting a folder without a game gave status $status"
grep -q "no whole saved game" "$work/err" || fail "the empty export does not say why: $(cat "$work/err")"
[ ! -e "$work/nothing.txt" ] || fail "an empty export wrote a file"
for wrong in "--export-save" "--import-save" "--export-save a --import-save b"; do
  status=0
  # shellcheck disable=SC2086
  "$game" $wrong >/dev/null 2>&1 || status=$?
  [ "$status" -eq 2 ] || fail "\"$wrong\" gave status $status, not 2"
done
"$game" --help | grep -q -- "--import-save FILE" || fail "--help does not list --import-save"
echo "the progress copy on the command line: ok"
