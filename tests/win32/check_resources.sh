#!/usr/bin/env bash
# check_resources.sh BIN VERSION: ZO_KEYS.EXE carries its manifest (per-monitor DPI awareness, common
# controls 6, asInvoker) and both programs their version information of VERSION; both are stripped, and
# the EXE imports only system libraries (and ZO_HOOK.DLL).
set -uo pipefail
bin=${1:?usage: check_resources.sh BIN VERSION} version=${2:?}
objdump=x86_64-w64-mingw32-objdump
command -v "$objdump" >/dev/null || { echo "SKIP: $objdump is not installed"; exit 77; }
failed=0
fail() { echo "FAIL $*"; failed=1; }
ok() { echo "ok   $*"; }

# The resource types of the directory's top level, as numbers (16 version, 24 manifest).
types() { "$objdump" -p "$1" | sed -n '/Resource Directory section/,$p' | sed -n 's/^0[0-9a-f]\{2\}   Entry: ID: 0x\([0-9a-f]*\),.*/\1/p'; }

exe="$bin/ZO_KEYS.EXE" dll="$bin/ZO_HOOK.DLL"
types "$exe" | grep -qx 000018 && ok "ZO_KEYS.EXE has a manifest" || fail "ZO_KEYS.EXE has no manifest resource"
manifest=$(strings "$exe")
for want in PerMonitorV2 'true/pm' Microsoft.Windows.Common-Controls 'version="6.0.0.0"' 'level="asInvoker"'; do
    grep -qF -- "$want" <<<"$manifest" || fail "the manifest lacks $want"
done
for program in "$exe" "$dll"; do
    name=$(basename "$program")
    types "$program" | grep -qx 000010 || fail "$name has no version resource"
    strings -n 3 -el "$program" | grep -qxF "$version" || fail "$name's version information does not say $version"
    "$objdump" -t "$program" | grep -q 'no symbols' || fail "$name is not stripped"
    "$objdump" -h "$program" | grep -q '\.debug' && fail "$name keeps debug sections"
done
((failed == 0)) && ok "both programs carry version $version and are stripped"
system='^(KERNEL32|USER32|GDI32|ADVAPI32|SHELL32|comdlg32|msvcrt|ZO_HOOK)\.(dll|DLL)$'
while read -r library; do
    grep -qiE "$system" <<<"$library" || fail "ZO_KEYS.EXE imports $library, which is no system library"
done < <("$objdump" -p "$exe" | sed -n 's/^\s*DLL Name: //p')
((failed == 0)) && ok "ZO_KEYS.EXE imports system libraries only"
exit $failed
