#!/usr/bin/env bash
# check_exports.sh BIN: ZO_HOOK.DLL exports its six calls (and WEP) by name at their ordinals, keeps its
# data in a shared section, and ZO_KEYS.EXE imports it by ordinal only.
set -uo pipefail
bin=${1:?usage: check_exports.sh BIN}
objdump=x86_64-w64-mingw32-objdump
command -v "$objdump" >/dev/null || { echo "SKIP: $objdump is not installed"; exit 77; }
failed=0
fail() { echo "FAIL $*"; failed=1; }

dll=$("$objdump" -p "$bin/ZO_HOOK.DLL") || { echo "FAIL cannot read $bin/ZO_HOOK.DLL"; exit 1; }
base=$(awk '/^Ordinal Base/ {print $3}' <<<"$dll")
# "[   1] ZOKBFILTER": the index into the address table, plus the ordinal base, is the ordinal.
declare -A ordinal_of=()
while read -r index name; do
    ordinal_of[$name]=$((index + base))
done < <(sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/p' <<<"$dll" | sed -n 's/^\s*\[\s*\([0-9]*\)\] \(\S*\)$/\1 \2/p')
for pair in WEP:1 ZOKBFILTER:2 ZoKbFilterSet:3 ZoKbFilterActif:4 ZoKbFilterSetHook:5 ZoKbFilterSetKey:6 ZoSendChar:7; do
    name=${pair%%:*} want=${pair##*:}
    [ "${ordinal_of[$name]:-none}" = "$want" ] || fail "$name is exported at ordinal ${ordinal_of[$name]:-none}, not $want"
done
[ "${#ordinal_of[@]}" -eq 7 ] || fail "the library exports ${#ordinal_of[@]} names, not 7"

"$objdump" -h "$bin/ZO_HOOK.DLL" | grep -A1 ' \.zoshr ' | grep -q SHARED || fail "no SHARED data section .zoshr"

imports=$("$objdump" -p "$bin/ZO_KEYS.EXE" | sed -n '/DLL Name: ZO_HOOK.DLL/,/^$/p')
[ -n "$imports" ] || fail "ZO_KEYS.EXE does not import ZO_HOOK.DLL"
for ordinal in 2 3 4 5 6 7; do
    grep -q "^\s*80000000000000$(printf '%02x' "$ordinal")\s" <<<"$imports" || fail "ZO_KEYS.EXE does not import ordinal $ordinal"
done
grep -qE '[A-Za-z]{4,}\s*$' <<<"$(sed 1,2d <<<"$imports" | grep -v '<none>')" && fail "ZO_KEYS.EXE imports ZO_HOOK.DLL by name"
((failed == 0)) && echo "ok   ZO_HOOK.DLL exports WEP and its six calls at ordinals 1 to 7; ZO_KEYS.EXE binds them by ordinal"
exit $failed
