#!/usr/bin/env bash
# Refreshes docs/main-window.png: the main window with its default results,
# under Russian settings, on a virtual display.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh
if ! command -v import >/dev/null || ! command -v xwininfo >/dev/null; then
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends imagemagick x11-utils >/dev/null
fi
tools/build.sh --target polemer
LANG=ru_RU.UTF-8 LC_ALL='' xvfb-run -a -s "-noreset -screen 0 800x600x24" bash -c '
    build/src/app/polemer &
    pid=$!
    trap "kill $pid" EXIT
    for _ in $(seq 50); do
        sleep 0.2
        geometry=$(xwininfo -name "Полемер" 2>/dev/null |
            awk "/Absolute upper-left X/ {x=\$NF} /Absolute upper-left Y/ {y=\$NF}
                 /Width:/ {w=\$NF} /Height:/ {h=\$NF} END {if (w) print w \"x\" h \"+\" x \"+\" y}")
        [ -n "$geometry" ] && break
    done
    sleep 0.5
    import -window root -crop "$geometry" +repage docs/main-window.png'
echo "wrote docs/main-window.png"
