#!/usr/bin/env bash
# Prints the same aging table (bench_report's layout and rows) with our engine and, as HTML,
# with headless Chromium's print to PDF, for each size, one after the other in the same run.
# Time and peak memory come from /usr/bin/time -v; Chromium runs several processes, so its
# memory and CPU time are also sampled over its whole process tree. On a shared, busy machine
# CPU seconds compare more fairly than wall time.
#
#     bench/report/compare.sh [BUILD_DIR] [PAGES...]      (defaults: build, 10 100 1000)
#
# Needs Debian's chromium package (apt-get install -y --no-install-recommends chromium).
# PEER_TIMEOUT (seconds, default 900) bounds each Chromium run.
set -euo pipefail

build=${1:-build}
shift || true
sizes=("${@:-10 100 1000}")
read -r -a sizes <<<"${sizes[*]}"
bench="$build/bench/report/bench_report"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

seconds_of() {  # the wall clock line of time -v, as seconds
    awk -F': ' '/Elapsed \(wall clock\)/ {n = split($2, p, ":"); s = 0; for (i = 1; i <= n; i++) s = s * 60 + p[i]; print s}' "$1"
}
cpu_of() {  # user + system seconds
    awk -F': ' '/User time|System time/ {s += $2} END {print s}' "$1"
}
peak_mb_of() {
    awk -F': ' '/Maximum resident set size/ {printf "%.1f", $2 / 1024}' "$1"
}
pages_of() {
    pdfinfo "$1" | awk '/^Pages:/ {print $2}'
}

# Runs a command in its own session and prints the largest sum of the session's resident
# memory seen while it ran (MB) and the CPU seconds of all its processes, sampled every 0.1 s
# from /proc: Chromium's renderers end before anyone waits for them, so rusage misses them.
tree_usage() {
    setsid "$@" >/dev/null 2>&1 &
    local pid=$! peak=0 now p t r
    local -A ticks=()
    while kill -0 "$pid" 2>/dev/null; do
        now=0
        while read -r p t r; do
            ticks[$p]=$t
            now=$((now + r))
        done < <(ps -o pid= -s "$pid" | sed 's|.*|/proc/&/stat|' | xargs -r awk '{print $1, $14 + $15, $24 * 4}' 2>/dev/null)
        ((now > peak)) && peak=$now
        sleep 0.1
    done
    wait "$pid" || true
    local total=0
    for t in "${ticks[@]}"; do total=$((total + t)); done
    awk -v k="$peak" -v t="$total" -v hz="$(getconf CLK_TCK)" 'BEGIN {printf "%.1f %.2f\n", k / 1024, t / hz}'
}

printf '%-6s | %-36s | %-50s | %s\n' "rows" "ours: pages, s, cpu s, pages/s, MB" \
    "chromium: pages, s, cpu s, pages/s, MB (tree MB)" "time ratio (wall, cpu), memory ratio"
for n in "${sizes[@]}"; do
    /usr/bin/time -v "$bench" --one "$n" "$work/ours.pdf" >"$work/ours.out" 2>"$work/ours.time"
    rows=$(awk '{print $1}' "$work/ours.out")
    ours_pages=$(pages_of "$work/ours.pdf")
    ours_s=$(seconds_of "$work/ours.time")
    ours_cpu=$(cpu_of "$work/ours.time")
    ours_mb=$(peak_mb_of "$work/ours.time")

    "$bench" --html "$n" "$work/peer.html"
    peer=(timeout "${PEER_TIMEOUT:-900}" chromium --headless --no-sandbox --disable-gpu --no-pdf-header-footer
          --print-to-pdf="$work/peer.pdf" "file://$work/peer.html")
    rm -f "$work/peer.pdf"
    read -r peer_tree_mb peer_cpu < <(tree_usage /usr/bin/time -v -o "$work/peer.time" "${peer[@]}")
    if [[ ! -s "$work/peer.pdf" ]]; then
        printf '%-6s | %5d %7.2f %7.2f %8.1f %6.1f | chromium gave no PDF within %s s\n' "$rows" "$ours_pages" \
            "$ours_s" "$ours_cpu" "$(awk -v p="$ours_pages" -v s="$ours_s" 'BEGIN {print p / s}')" "$ours_mb" "${PEER_TIMEOUT:-900}"
        continue
    fi
    peer_pages=$(pages_of "$work/peer.pdf")
    peer_s=$(seconds_of "$work/peer.time")
    peer_mb=$(peak_mb_of "$work/peer.time")

    awk -v rows="$rows" -v op="$ours_pages" -v os="$ours_s" -v oc="$ours_cpu" -v om="$ours_mb" \
        -v pp="$peer_pages" -v ps="$peer_s" -v pc="$peer_cpu" -v pm="$peer_mb" -v pt="$peer_tree_mb" 'BEGIN {
        printf "%-6s | %5d %7.2f %7.2f %8.1f %6.1f | %5d %7.2f %7.2f %8.1f %6.1f (%7.1f) | %5.1fx, %5.1fx faster, %5.1fx less memory\n",
            rows, op, os, oc, op / os, om, pp, ps, pc, pp / ps, pm, pt, ps / os, pc / oc, pt / om }'
done
