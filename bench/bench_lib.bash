# Shared by the benchmark scripts that time whole processes.
# median_ms CMD...: runs the command $runs times, prints the median wall time in ms.
median_ms() {
    local times=() i start end
    for ((i = 0; i < runs; i++)); do
        start=$(date +%s%N)
        "$@" >/dev/null 2>&1 || { echo "failed: $*" >&2; return 1; }
        end=$(date +%s%N)
        times+=($(((end - start) / 1000)))
    done
    printf '%s\n' "${times[@]}" | sort -n | sed -n "$((runs / 2 + 1))p" | awk '{ printf "%.2f", $1 / 1000 }'
}
