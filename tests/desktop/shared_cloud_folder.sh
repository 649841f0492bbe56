#!/usr/bin/env bash
# Two data folders sharing one cloud folder (--cloud-dir), as two machines whose games a sync tool
# keeps in step: progress made on one is picked up by the other at its next start (each machine's
# own store opens the other's sealed copy), and the cloud folder holds the saved game whole, with
# its header, sealed, and the account beside it.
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
grep -aq "TWCS" "$save" || fail "the cloud saved game is not a sealed copy"
if grep -aq "ScrewsSave" "$save"; then fail "the cloud copy holds readable records: it is not sealed"; fi
[ -f "$cloud/games_service.json" ] || fail "no account file beside the saved game"
if ls "$cloud" | grep -q '\.part$'; then fail "a half-written file was left in the cloud folder: $(ls "$cloud")"; fi
# What the copies hold is read by the games themselves: the second machine starts from the first
# one's screws, the first machine again from the second one's.
first_copy=$(sha256sum <"$save")
run 2_second_machine.scn "$work/second"
[ "$(sha256sum <"$save")" != "$first_copy" ] || fail "the second machine's quit committed no new cloud copy"
if grep -aq "ScrewsSave" "$save"; then fail "the second machine's cloud copy holds readable records"; fi
run 3_first_machine_again.scn "$work/first"
echo "shared cloud folder: ok"
