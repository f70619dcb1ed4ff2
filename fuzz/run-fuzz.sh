#!/bin/sh
# Builds the fuzz targets with clang in their own build folder and runs each for a
# bounded time: the workbook reader on a corpus seeded from the test fixtures and
# from files the writer makes, then the planning rows (a database with random rows
# in the planning tables and the roster) for half that time. Exits non-zero when
# a fuzzer finds a crash.
#   fuzz/run-fuzz.sh [seconds]        (default 60; FUZZ_BUILD_DIR overrides the folder)
set -eu

here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
seconds=${1:-60}
build=${FUZZ_BUILD_DIR:-$root/build-fuzz}

CC=${CC:-clang} CXX=${CXX:-clang++} cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j2

corpus="$build/corpus"
artifacts="$build/artifacts"
mkdir -p "$corpus" "$artifacts"
cp "$root"/tests/fixtures/*.xls "$corpus"/
"$build/make_fuzz_seeds" "$corpus"

# Criticals from libgsf about damaged containers are expected noise, not failures.
# Full allocation stacks, so that the suppressions can name the libgsf call.
status=0
ASAN_OPTIONS="fast_unwind_on_malloc=0${ASAN_OPTIONS:+:$ASAN_OPTIONS}" \
LSAN_OPTIONS="suppressions=$here/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}" \
"$build/fuzz_xls_reader" "$corpus" -max_total_time="$seconds" -max_len=65536 -rss_limit_mb=2048 \
    -timeout=10 -artifact_prefix="$artifacts/" -print_final_stats=1 2>"$build/fuzz.log" || status=$?
tail -n 25 "$build/fuzz.log"
if [ "$status" -ne 0 ]; then
    echo "fuzz_xls_reader failed (status $status); inputs are in $artifacts" >&2
    exit "$status"
fi

rows="$build/rows-corpus"
mkdir -p "$rows"
TMPDIR="$build" "$build/fuzz_planning_rows" "$rows" -max_total_time="$((seconds / 2))" -max_len=4096 \
    -rss_limit_mb=2048 -timeout=10 -artifact_prefix="$artifacts/rows-" -print_final_stats=1 \
    2>"$build/fuzz-rows.log" || status=$?
tail -n 15 "$build/fuzz-rows.log"
if [ "$status" -ne 0 ]; then
    echo "fuzz_planning_rows failed (status $status); inputs are in $artifacts" >&2
    exit "$status"
fi
