#!/usr/bin/env bash
# Two data folders sharing one cloud folder (--cloud-dir), as two machines whose games a sync tool
# keeps in step: progress made on one is picked up by the other at its next start, and the
# cloud folder holds the saved game whole, with its header, and the account beside it.
#   shared_cloud_folder.sh GAME SCENARIOS_DIR
set -euo pipefail
game=$(realpath "$1")
scenarios=$(realpath "$2")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
cloud=$work/cloud
run() {  # FILE DATA_DIR
  "$game" --headless --scenario "$scenarios/$1" --data-dir "$2" --cloud-dir "$cloud" >"$work/out" 2>&1 ||
    fail "$1 on $2: $(cat "$work/out")"
}
run 1_first_machine.scn "$work/first"
save=$cloud/Trundlewick.savedgame
[ -f "$save" ] || fail "the first machine's quit left no saved game in the cloud folder"
head -n 1 "$save" | grep -qx "trundlewick-saved-game 1" || fail "the cloud saved game has no header: $(head -c 80 "$save")"
grep -q "ScrewsSave:25|" "$save" || fail "the cloud copy does not hold the first machine's screws"
[ -f "$cloud/games_service.json" ] || fail "no account file beside the saved game"
if ls "$cloud" | grep -q '\.part$'; then fail "a half-written file was left in the cloud folder: $(ls "$cloud")"; fi
run 2_second_machine.scn "$work/second"
grep -q "ScrewsSave:35|" "$save" || fail "the cloud copy does not hold the second machine's screws"
run 3_first_machine_again.scn "$work/first"
echo "shared cloud folder: ok"
