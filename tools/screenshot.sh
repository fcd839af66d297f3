#!/usr/bin/env bash
# Refreshes docs/main-window.png, the main window with its default results,
# docs/chart.png, the chart window that its menu opens for those inputs, and
# docs/map.png, the map window over its sample terrain, under Russian settings,
# then docs/main-window-en.png, the main window under English settings, on a
# virtual display (XVFB_DISPLAY=N takes display :N, else a free one).
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh
if ! command -v import >/dev/null || ! command -v xwininfo >/dev/null ||
   ! command -v xdotool >/dev/null; then
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends imagemagick x11-utils xdotool >/dev/null
fi
tools/build.sh --target polemer
display=(-a)
[ -n "${XVFB_DISPLAY:-}" ] && display=(-n "$XVFB_DISPLAY")
# WIDTHxHEIGHT+X+Y of the window with this title, once it is shown.
geometry() {
    local found
    for _ in $(seq 50); do
        sleep 0.2
        found=$(xwininfo -name "$1" 2>/dev/null |
            awk "/Absolute upper-left X/ {x=\$NF} /Absolute upper-left Y/ {y=\$NF}
                 /Width:/ {w=\$NF} /Height:/ {h=\$NF} END {if (w) print w \"x\" h \"+\" x \"+\" y}")
        [ -n "$found" ] && break
    done
    echo "$found"
}
# The virtual display's shell gets the function with its script.
LANG=ru_RU.UTF-8 LC_ALL='' LANGUAGE='' xvfb-run "${display[@]}" -s "-noreset -screen 0 1280x1024x24" bash -c "$(declare -f geometry)"'
    build/src/app/polemer &
    pid=$!
    trap "kill $pid" EXIT
    main=$(geometry "Полемер")
    sleep 0.5
    import -window root -crop "$main" +repage docs/main-window.png

    # "&График" is the first command of the menu bar, at the top left.
    IFS="x+" read -r _ _ x y <<< "$main"
    xdotool mousemove $((x + 20)) $((y + 10)) click 1
    chart=$(geometry "График напряженности поля — Полемер")
    # The pointer away from the chart, so that no reading is shown.
    xdotool mousemove 0 0
    sleep 0.5
    import -window root -crop "$chart" +repage docs/chart.png

    # "&Карта", the second command; in the map window the keys reach the radius
    # (the sixth control), set to 25 km, then "Пример рельефа" (the third).
    xdotool mousemove $((x + 75)) $((y + 10)) click 1
    map=$(geometry "Карта напряженности поля — Полемер")
    xdotool key Tab Tab Tab Tab Tab ctrl+a
    xdotool type 25
    xdotool key shift+Tab shift+Tab shift+Tab space
    # The full map, then the pointer over it for a reading.
    sleep 60
    IFS="x+" read -r w h mx my <<< "$map"
    xdotool mousemove $((mx + w - 250)) $((my + h / 2 - 60))
    sleep 0.5
    import -window root -crop "$map" +repage docs/map.png'
# The same window in English, with the locale's decimal point.
LANG=en_US.UTF-8 LC_ALL='' LANGUAGE='' xvfb-run "${display[@]}" -s "-noreset -screen 0 1280x1024x24" bash -c "$(declare -f geometry)"'
    build/src/app/polemer &
    pid=$!
    trap "kill $pid" EXIT
    main=$(geometry "Polemer")
    sleep 0.5
    import -window root -crop "$main" +repage docs/main-window-en.png'
echo "wrote docs/main-window.png, docs/chart.png, docs/map.png and docs/main-window-en.png"
