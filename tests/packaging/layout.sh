#!/usr/bin/env bash
# Checks a `cmake --install` into ROOT with the prefix /usr: the files where a
# desktop and a package manager look for them, named by one application id,
# and agreeing with each other and with the version of the build.
#   layout.sh ROOT VERSION APP_ID WITH_APP(ON|OFF) [PYTHON]
# With PYTHON (the interpreter the module is built for), the module polemer too.
set -uo pipefail
root=$1 version=$2 id=$3 with_app=$4 python=${5:-}
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

expected=(/usr/bin/polemer-cli /usr/share/man/man1/polemer-cli.1
          /usr/lib/polemer/libpolemer_core.so /usr/lib/polemer/libpolemer_p1546.so)
if [ "$with_app" = ON ]; then
    expected+=(/usr/bin/polemer
               /usr/lib/polemer/polemer-chart.so
               /usr/lib/polemer/polemer-map.so
               "/usr/share/applications/$id.desktop"
               "/usr/share/icons/hicolor/scalable/apps/$id.svg"
               "/usr/share/metainfo/$id.metainfo.xml")
fi
if [ -n "$python" ]; then
    module=/usr/lib/python3/dist-packages/polemer
    suffix=$("$python" -c 'import sysconfig; print(sysconfig.get_config_var("EXT_SUFFIX"))')
    expected+=("$module/__init__.py" "$module/_arrays.py" "$module/p1546.py" "$module/p1812.py"
               "$module/network.py" "$module/terrain.py" "$module/_core$suffix")
fi
installed=$(cd "$root" && find . ! -type d | sed 's|^\.||' | LC_ALL=C sort)
wanted=$(printf '%s\n' "${expected[@]}" | LC_ALL=C sort)
if [ "$installed" != "$wanted" ]; then
    fail "installed files differ from the layout (< installed, > wanted):"
    diff <(echo "$installed") <(echo "$wanted")
fi

for program in polemer-cli polemer; do
    binary=$root/usr/bin/$program
    [ -e "$binary" ] || continue
    [ -x "$binary" ] || fail "$program is not executable"
done
# An installed binary must not look for libraries in the build tree: it finds
# lib/polemer relative to its own folder ($ORIGIN), wherever the prefix lies.
if command -v readelf >/dev/null; then
    for binary in "$root"/usr/bin/* "$root"/usr/lib/polemer/*.so "$root"/usr/lib/python3/dist-packages/polemer/*.so; do
        [ -e "$binary" ] || continue
        paths=$(readelf -d "$binary" | sed -n 's/.*R\(UN\)\{0,1\}PATH.*\[\(.*\)\]$/\2/p')
        for path in ${paths//:/ }; do
            case $path in
                '$ORIGIN' | '$ORIGIN/'*) ;;
                *) fail "${binary#"$root"} looks for libraries in $path" ;;
            esac
        done
    done
fi

said=$("$root/usr/bin/polemer-cli" --version)
[ "$said" = "polemer-cli $version" ] || fail "polemer-cli --version says '$said', not 'polemer-cli $version'"

page=$root/usr/share/man/man1/polemer-cli.1
grep -q "^\.TH POLEMER-CLI 1 .*\"polemer $version\"" "$page" || fail "the manual page does not carry version $version"
if command -v man >/dev/null; then
    # As lintian renders a page: any warning of groff fails.
    warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "the manual page renders with warnings: $warnings"
fi

if [ "$with_app" = ON ]; then
    entry=$root/usr/share/applications/$id.desktop
    key() { grep -m1 "^$1=" "$entry" | cut -d= -f2-; }
    [ "$(key Exec)" = polemer ] || fail "Exec is '$(key Exec)', not the installed polemer"
    [ "$(key Icon)" = "$id" ] || fail "Icon is '$(key Icon)', not the application id $id"
    # The menu shows the English name, and under Russian the program's own.
    [ "$(key Name)" = "Polemer" ] || fail "Name is '$(key Name)'"
    [ "$(key 'Name\[ru\]')" = "Полемер" ] || fail "Name[ru] is '$(key 'Name\[ru\]')'"
    [ "$(key Terminal)" = false ] || fail "Terminal is '$(key Terminal)'"

    icon=$root/usr/share/icons/hicolor/scalable/apps/$id.svg
    grep -q '<svg ' "$icon" || fail "the icon is not an SVG drawing"

    meta=$root/usr/share/metainfo/$id.metainfo.xml
    grep -q "<id>$id</id>" "$meta" || fail "the metadata's id is not $id"
    grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$meta" ||
        fail "the metadata does not launch $id.desktop"
    grep -q "<release version=\"$version\"" "$meta" || fail "the metadata's release is not $version"
    ! grep -q '@' "$meta" || fail "the metadata keeps an unconfigured @VARIABLE@"
    grep -q '<name>Polemer</name>' "$meta" || fail "the metadata's name is not Polemer"
    grep -q '<name xml:lang="ru">Полемер</name>' "$meta" || fail "the metadata's Russian name is not Полемер"
fi

if [ -n "$python" ]; then
    # Debian's python3 finds the package in dist-packages; here, under ROOT.
    said=$(PYTHONPATH=$root/usr/lib/python3/dist-packages "$python" -c \
        'import polemer; print(polemer.field_strength().e_real_dbuvm)' 2>&1)
    [ "$said" = 63.1 ] || fail "the installed module polemer does not compute: $said"
fi

[ "$failures" -eq 0 ] && echo "The installed layout is complete and consistent."
exit $((failures > 0))
