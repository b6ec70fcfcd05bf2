#!/bin/sh
# The core libraries (every layer folder's library and the filter library) hold no mutable global but those
# listed here: the program's single pointers, the filter library's shared data, and a few flags and tables
# named with their reason. Any other state belongs to an object that its owner passes on. Fails on each
# mutable global found that the list does not name.
#   tests/check_globals.sh BUILD_FOLDER
set -eu
build=$1
command -v objdump >/dev/null || { echo "objdump is missing (binutils)"; exit 1; }

# folder symbol
allowed='
hook zo::hook::(anonymous namespace)::data
hook zo::hook::(anonymous namespace)::host
services zo::(anonymous namespace)::current
settings zo::(anonymous namespace)::g_current
definitions zo::(anonymous namespace)::current
ui zo::ui::(anonymous namespace)::current
'
# Besides the single pointers above (services(), config(), cmdTable(), the window layer's front end):
#   the user's stop request, which a desktop's capture thread sets while a playback runs;
#   the count of modal loops open in the window layer;
#   the construction that a test asks to fail (zo_sim --fail-alloc), set once at start;
#   the resource tables, built once on first use and constant afterwards.
allowed="$allowed
services zo::(anonymous namespace)::stopRequested
ui zo::ui::(anonymous namespace)::modalDepth
shell zo::(anonymous namespace)::FailingConstruction()::name
resources zo::res::FindDialogTemplate(std::basic_string_view<char, std::char_traits<char> >)::templates
resources zo::res::AllIcons()::icons
resources zo::res::FindMenu(std::basic_string_view<char, std::char_traits<char> >)::menus
"

libraries=$(find "$build" -name 'libzo_*.a' -not -path '*/platform/*' -not -path '*/apps/*' -not -path '*/tests/*' \
  -not -path '*/fuzz/*' -not -path '*/bench/*' -not -path '*/soak/*' -not -path '*/package*' | sort)
[ -n "$libraries" ] || { echo "no core library under $build"; exit 1; }
hook="$build/bin/libzo_hook.so"
[ -f "$hook" ] && libraries="$libraries $hook"

checked=0
found=""
for lib in $libraries; do
  case $lib in
    *libzo_hook.so) folder=hook ;;
    *) folder=$(dirname "${lib#"$build"/}") ;;
  esac
  checked=$((checked + 1))
  # Objects in writable sections; .data.rel.ro is constant once the loader has relocated it.
  symbols=$(objdump -t -C "$lib" | grep -E ' O \.(bss|data|tbss|tdata)' | grep -vE ' O \.data\.rel\.ro' |
    sed -E 's/^.* O [^[:space:]]+[[:space:]]+[0-9a-f]+[[:space:]]+//; s/^\.hidden //' |
    grep -vE '^(\.|__|DW\.ref\.|guard variable for |completed\.)' | sort -u | sed "s/^/$folder /") || true
  found="$found
$symbols"
done
faults=$(printf '%s\n' "$found" | grep -v '^$' | grep -vxF "$(printf '%s\n' "$allowed" | grep -v '^$')" || true)
if [ -n "$faults" ]; then
  printf '%s\n' "$faults" | sed 's/^\([^ ]*\) /mutable global in \1: /'
  echo "$(printf '%s\n' "$faults" | wc -l) mutable global(s) outside the list: give the state to an object its owner passes on"
  exit 1
fi
echo "$checked core libraries hold no mutable global outside the list"
