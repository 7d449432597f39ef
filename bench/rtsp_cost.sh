#!/usr/bin/env bash
# CPU of the device service per RTSP frame: one channel watched by 1 and by 3
# viewers (ffmpeg, copying the stream to nowhere), 640x512 thermal and
# 1920x1080 visible at 25 fps. The service runs on 127.0.0.48 on high ports;
# its CPU (user + system, from /proc) is taken over a window after a warm-up.
#
#   bench/rtsp_cost.sh [build dir] [seconds]
set -euo pipefail
build=${1:-build}
seconds=${2:-10}
program="$build/devicesim/sdkdemo-devices"
[ -x "$program" ] || { echo "no $program: build sdkdemo-devices first" >&2; exit 1; }

work=$(mktemp -d)
port=$((24000 + RANDOM % 4000))
cat >"$work/fleet.json" <<EOF
{"searchPort": $port, "devices": [{"kind": "ptz-dual", "address": "127.0.0.48", "port": $port,
  "rtspPort": $((port + 1)), "sdcard": "$work/card"}]}
EOF
"$program" --fleet "$work/fleet.json" >"$work/service.log" 2>&1 &
service=$!
viewers=()
cleanup() {
  for v in "${viewers[@]}"; do kill "$v" 2>/dev/null || true; done
  kill "$service" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
sleep 2

ticks() { awk '{print $14 + $15}' "/proc/$service/stat"; }
hz=$(getconf CLK_TCK)

printf '%-10s %-8s %14s %10s\n' channel viewers "CPU ms/frame" "CPU %"
for channel in 1 2; do
  size=$([ "$channel" = 1 ] && echo 640x512 || echo 1920x1080)
  for count in 1 3; do
    viewers=()
    for _ in $(seq "$count"); do
      ffmpeg -nostdin -v error -rtsp_transport tcp -i "rtsp://admin:sensor852@127.0.0.48:$((port + 1))/ch$channel" \
        -c copy -f null - &
      viewers+=($!)
    done
    sleep 3  # the media prepared, every viewer playing
    before=$(ticks)
    sleep "$seconds"
    after=$(ticks)
    for v in "${viewers[@]}"; do kill "$v" 2>/dev/null || true; done
    wait "${viewers[@]}" 2>/dev/null || true
    viewers=()
    sleep 2  # the media released
    awk -v t=$((after - before)) -v hz="$hz" -v s="$seconds" -v size="$size" -v n="$count" 'BEGIN {
      cpu = t / hz; printf "%-10s %-8d %14.2f %10.1f\n", size, n, cpu * 1000 / (25 * s), 100 * cpu / s }'
  done
done
