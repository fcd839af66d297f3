#!/usr/bin/env bash
# Refreshes docs/terrain-map.png: a coverage map of polemer-cli map on a
# synthetic fractal tile, its colours over the terrain's hillshade, the
# threshold's contour in black and the transmitter as a white cross.
#
#   tools/map-picture.sh [BUILD_DIR]     (default build)
# Needs gdal-bin and imagemagick.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
for tool in gdaldem gdalwarp gdal_contour gdal_rasterize convert; do
    command -v "$tool" >/dev/null || { echo "no $tool (apt-get install gdal-bin imagemagick)" >&2; exit 2; }
done
cmake --build "$build" --target polemer-cli polemer-terrain-gen >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export LC_ALL=C

# 0.6° of hills up to 900 m at 3", a 10 kW transmitter at 600 MHz on a 50 m
# mast, its antenna's main direction toward 60°, 12 dB down behind.
"$build/src/terrain/polemer-terrain-gen" --kind fractal --centre 45.5,7.5 --posts 721 \
    --resolution 3 --base 150 --peak 750 --feature 20 --seed 7 --output "$work/terrain.tif"
awk 'BEGIN { for (a = 0; a < 360; a += 10) printf "%.2f\n", 6 * (1 - cos(a * 3.14159265 / 180)) }' \
    > "$work/pattern.txt"
"$build/src/cli/polemer-cli" map --dem "$work/terrain.tif" --tx 45.5,7.5 --radius 25 \
    --tx-mast-height 50 --frequency 600 --erp 10 --antenna "$work/pattern.txt" --azimuth 60 \
    --output "$work/map.tif" --kml "$work/map.kml" --threshold 60

# The terrain on the map's grid, shaded from the north-west.
read -r west north east south < <(gdalinfo "$work/map.tif" | awk '
    /^Upper Left/  { gsub(/[(),]/, " "); w = $3; n = $4 }
    /^Lower Right/ { gsub(/[(),]/, " "); e = $3; s = $4 }
    END { print w, n, e, s }')
read -r width height < <(gdalinfo "$work/map.tif" | awk '/^Size is/ { gsub(",", ""); print $3, $4 }')
gdalwarp -q -te "$west" "$south" "$east" "$north" -ts "$width" "$height" -r bilinear \
    "$work/terrain.tif" "$work/terrain-grid.tif"
gdaldem hillshade -q -s 111120 -z 2 "$work/terrain-grid.tif" "$work/shade.tif"

# The field strength in colours, clear where there is no value; the contour burnt in.
cat > "$work/colours.txt" <<'COLOURS'
nv 0 0 0 0
30 60 60 200 165
45 0 160 255 165
60 0 190 0 165
75 255 220 0 165
90 220 0 0 165
COLOURS
gdaldem color-relief -q -alpha "$work/map.tif" "$work/colours.txt" "$work/colour.tif"
gdal_contour -q -fl 60 "$work/map.tif" "$work/contour.gpkg"
gdal_rasterize -q -b 1 -b 2 -b 3 -b 4 -burn 0 -burn 0 -burn 0 -burn 255 "$work/contour.gpkg" \
    "$work/colour.tif"
gdal_translate -q -of PNG "$work/shade.tif" "$work/shade.png"
gdal_translate -q -of PNG "$work/colour.tif" "$work/colour.png"

# Square metres: the columns narrowed by the cosine of the latitude.
narrow=$(awk -v w="$width" -v lat=45.5 'BEGIN { printf "%d", w * cos(lat * 3.14159265 / 180) }')
convert "$work/shade.png" "$work/colour.png" -compose over -composite \
    -resize "${narrow}x${height}!" \
    -stroke white -strokewidth 3 \
    -draw "line $((narrow / 2 - 8)),$((height / 2)) $((narrow / 2 + 8)),$((height / 2))" \
    -draw "line $((narrow / 2)),$((height / 2 - 8)) $((narrow / 2)),$((height / 2 + 8))" \
    -resize 640x640 \
    -gravity south -background white -splice 0x28 -fill black -stroke none -font DejaVu-Sans -pointsize 13 \
    -annotate +0+6 "dB(µV/m):  blue 30   cyan 45   green 60 (contour)   yellow 75   red 90" \
    docs/terrain-map.png
echo "docs/terrain-map.png: ${width}x${height} pixels of the map"
