#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test: first the
# normal build, then the same tests under AddressSanitizer and
# UndefinedBehaviorSanitizer (clang), then short runs of each fuzz target.
# At the end, also after a failure, it prints the wall time of each phase
# and the slowest tests of each run, so that every run shows where its time
# went.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/orvane-ccache}"

phases=()
started=$(date +%s)

# The time of a run of whole seconds as m:ss.
minutes() {
    printf '%d:%02d' $(($1 / 60)) $(($1 % 60))
}

# The ten tests of a build tree that took longest in its last run.
slowest() {
    local costs="$1/Testing/Temporary/CTestCostData.txt"
    [ -f "$costs" ] || return 0
    echo "slowest tests in $1:"
    # awk reads the whole sorted list: a reader that stopped early would
    # leave sort with a broken pipe, which pipefail makes the run's status.
    sed '/^---/,$d' "$costs" | sort -k3 -g -r | awk 'NR <= 10 { printf "  %8.1f s  %s\n", $3, $1 }'
}

summary() {
    local status=$?
    echo
    echo "phase times (wall clock):"
    local p
    for p in "${phases[@]}"; do
        echo "  $p"
    done
    echo "  total: $(minutes $(($(date +%s) - started)))"
    slowest build || true
    slowest build-san || true
    exit $status
}
trap summary EXIT

# Runs one phase, a command with its arguments, and keeps its time; a failing
# phase ends the run.
phase() {
    local name="$1" t0 status=0
    shift
    t0=$(date +%s)
    "$@" || status=$?
    if [ $status -ne 0 ]; then
        phases+=("$name: $(minutes $(($(date +%s) - t0))), FAILED (exit $status)")
        exit $status
    fi
    phases+=("$name: $(minutes $(($(date +%s) - t0)))")
}

# Called as a phase, in a test of its status where set -e does not hold, so
# each step returns its failure itself.
configure_and_build() {
    local dir="$1"
    shift
    cmake -S . -B "$dir" -G Ninja "$@" >/dev/null || return
    cmake --build "$dir" -j "$jobs" || return
}

phase "install" bash tools/install-deps.sh

phase "normal build" configure_and_build build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVANE_DEBUG_INFO=OFF
phase "normal tests" ctest --test-dir build --output-on-failure -j "$jobs"

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$(pwd)/tools/lsan.supp"
phase "sanitizer build" configure_and_build build-san -DCMAKE_BUILD_TYPE=Debug -DCMAKE_C_COMPILER=clang \
    -DCMAKE_CXX_COMPILER=clang++ -DORVANE_SANITIZE=ON -DORVANE_FUZZ=ON -DORVANE_BENCH=OFF
phase "sanitizer tests" ctest --test-dir build-san --output-on-failure -j "$jobs" -LE fuzz
phase "fuzz runs" ctest --test-dir build-san --output-on-failure -j "$jobs" -L fuzz

# The server client's worker thread: its transport tests under ThreadSanitizer
# (the binary links the transport alone, so nothing else is built).
tsan_build() {
    cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVANE_TSAN=ON -DORVANE_BENCH=OFF \
        >/dev/null || return
    cmake --build build-tsan -j "$jobs" --target net_transport_tests || return
}
phase "thread sanitizer build" tsan_build
phase "thread sanitizer tests" env TSAN_OPTIONS="halt_on_error=1" build-tsan/tests/bin/net_transport_tests
