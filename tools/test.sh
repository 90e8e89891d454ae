#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test: first the
# normal build, then the same tests under AddressSanitizer and
# UndefinedBehaviorSanitizer (clang), then short runs of each fuzz target,
# and the server client's transport under ThreadSanitizer. The sanitizer
# build runs beside the normal tests, and the thread sanitizer's beside the
# sanitizer tests, each at a lower priority. At the end, also after a
# failure, it prints the wall and CPU time of each phase and the slowest
# tests of each run, so that every run shows where its time went.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
# On virtual machines a page fault costs many microseconds, and glibc maps
# most large blocks from the system and unmaps them when they are freed, so
# that the next one is faulted in afresh: a test process that starts the
# game in each of its cases spent most of its time so. Here blocks up to
# 32 MB stay in the heap, and the heap lies on 2 MB pages where the system
# offers them (the compilers gain too). The sanitizers' allocators ignore it.
export GLIBC_TUNABLES="${GLIBC_TUNABLES:+$GLIBC_TUNABLES:}glibc.malloc.hugetlb=1:glibc.malloc.mmap_threshold=33554432"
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
    stop_background
    echo
    echo "phase times (wall clock, and the CPU time of the phase's processes):"
    local p
    for p in "${phases[@]}"; do
        echo "  $p"
    done
    echo "  total: $(minutes $(($(date +%s) - started)))"
    slowest build || true
    slowest build-san || true
    rm -rf "$state"
    exit $status
}
trap summary EXIT

# Runs a command with its arguments and writes its CPU seconds (user + sys,
# its child processes included) to the file named first.
timed() {
    local cpu_file="$1" TIMEFORMAT="%U %S" status=0
    shift
    { time "$@" 2>&4; } 4>&2 2>"$cpu_file.raw" || status=$?
    awk '{ printf "%d", $1 + $2 }' "$cpu_file.raw" >"$cpu_file" 2>/dev/null || echo "?" >"$cpu_file"
    rm -f "$cpu_file.raw"
    return $status
}

# Runs one phase, a command with its arguments, and keeps its time; a failing
# phase ends the run.
phase() {
    local name="$1" t0 status=0
    shift
    t0=$(date +%s)
    timed "$state/cpu" "$@" || status=$?
    local line="$name: $(minutes $(($(date +%s) - t0))), cpu $(cat "$state/cpu") s"
    if [ $status -ne 0 ]; then
        phases+=("$line, FAILED (exit $status)")
        exit $status
    fi
    phases+=("$line")
}

# A phase that runs beside the next ones at a lower priority, with its output
# kept apart: the phases in front keep the cores they use and this one takes
# the time they leave idle (tests waiting on timers, sockets and screens).
# `await` ends it: its output is shown there, and its failure ends the run.
# Only one runs at a time.
background_pid=""
background() {
    local name="$1"
    shift
    background_name="$name"
    rm -f "$state/bg.status"
    # A session of its own, so that its whole process group can be stopped.
    # Where the scheduler shares the cores out by session (autogroups), a
    # process's nice counts only within its session, so the session's is
    # lowered too.
    setsid nice -n 10 bash -c '
        echo 10 >/proc/self/autogroup 2>/dev/null || true
        out="$1"; shift
        t0=$(date +%s)
        status=0
        timed "$out.cpu" "$@" >"$out.log" 2>&1 || status=$?
        echo "$status $(($(date +%s) - t0)) $(($(date +%s) - started))" >"$out.status"
    ' background "$state/bg" "$@" &
    background_pid=$!
    background_start=$(($(date +%s) - started))
}

await() {
    local status=0 seconds=0 done_at=0
    wait "$background_pid" || true
    background_pid=""
    cat "$state/bg.log"
    if [ -f "$state/bg.status" ]; then
        read -r status seconds done_at <"$state/bg.status"
    else
        status=1
    fi
    local line="$background_name: $(minutes "$seconds"), cpu $(cat "$state/bg.cpu" 2>/dev/null || echo "?") s"
    line="$line (beside the phases from $(minutes "$background_start") to $(minutes "$done_at"))"
    if [ "$status" -ne 0 ]; then
        phases+=("$line, FAILED (exit $status)")
        exit "$status"
    fi
    phases+=("$line")
}

stop_background() {
    if [ -n "$background_pid" ]; then
        if [ ! -f "$state/bg.status" ]; then
            kill -TERM -- "-$background_pid" 2>/dev/null || true
            echo "stopped unfinished: $background_name"
        fi
        wait "$background_pid" 2>/dev/null || true
        background_pid=""
    fi
}

# Called as a phase, in a test of its status where set -e does not hold, so
# each step returns its failure itself.
configure_and_build() {
    local dir="$1" arg
    shift
    # A tree configured before with another compiler: CMake would empty its
    # cache for the new one and drop the other settings given here with it
    # (the normal build would keep its debug information), so such a tree
    # is configured afresh.
    for arg in "$@"; do
        case "$arg" in
        -DCMAKE_CXX_COMPILER=*)
            if [ -f "$dir/CMakeCache.txt" ] &&
               ! grep -q "^CMAKE_CXX_COMPILER:[A-Z]*=.*${arg#-DCMAKE_CXX_COMPILER=}\$" "$dir/CMakeCache.txt"; then
                rm -rf "$dir/CMakeCache.txt" "$dir/CMakeFiles"
            fi
            ;;
        esac
    done
    cmake -S . -B "$dir" -G Ninja "$@" >/dev/null || return
    cmake --build "$dir" -j "$jobs" || return
}

# The server client's worker thread: its transport tests under ThreadSanitizer
# (the binary links the transport alone, so nothing else is built).
tsan_build_and_test() {
    cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVANE_TSAN=ON -DORVANE_BENCH=OFF \
        -DORVANE_WERROR=ON >/dev/null || return
    cmake --build build-tsan -j "$jobs" --target net_transport_tests || return
    TSAN_OPTIONS="halt_on_error=1" build-tsan/tests/bin/net_transport_tests || return
}

state=$(mktemp -d)
export started state
export -f timed configure_and_build tsan_build_and_test
export jobs

phase "install" bash tools/install-deps.sh

# Both builds use clang: the normal build compiles in about 30% less CPU time
# than with g++, and its tests run as fast (the seeded games are the same
# byte for byte). tools/play.sh builds the game with the same compiler.
phase "normal build" configure_and_build build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVANE_DEBUG_INFO=OFF \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DORVANE_WERROR=ON
background "sanitizer build" configure_and_build build-san -DCMAKE_BUILD_TYPE=Debug -DCMAKE_C_COMPILER=clang \
    -DCMAKE_CXX_COMPILER=clang++ -DORVANE_SANITIZE=ON -DORVANE_FUZZ=ON -DORVANE_BENCH=OFF -DORVANE_WERROR=ON
phase "normal tests" ctest --test-dir build --output-on-failure -j "$jobs"
await

# The one-definition check compares the globals of separately linked
# modules. Every instrumented global here lies in one statically linked
# program, so the check has nothing to compare; at each program start it
# read the shadow of every global, 20 MB of it for the game's tables, about
# a tenth of a CPU-second per process over some 450 processes.
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:detect_odr_violation=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$(pwd)/tools/lsan.supp"
background "thread sanitizer build and tests" tsan_build_and_test
phase "sanitizer tests" ctest --test-dir build-san --output-on-failure -j "$jobs" -LE fuzz
phase "fuzz runs" ctest --test-dir build-san --output-on-failure -j "$jobs" -L fuzz
await
