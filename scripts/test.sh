#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test; the PC
# programs' and the library's tests run under the French locale too.
# SIGN_SANITIZE=1 builds and tests with AddressSanitizer and UBSan instead;
# otherwise the player's and the PC core's tests also run under them in
# build-asan-core (SIGN_SANITIZE_CORE=0 leaves that out).
# The fuzz programs are built with clang in the same build-asan-core and each
# runs on a fixed number of generated inputs (SIGN_FUZZ_RUNS, default 4000);
# SIGN_FUZZ_STEP=0 leaves that step out.
set -euo pipefail
cd "$(dirname "$0")/.."

# Where the time goes: each step's seconds, and the slowest tests of each
# test run, are printed as they end and once more at the end.
step_start=$SECONDS
timings=()
step_done() {
  local line
  line=$(printf 'time: %-44s %5d s' "$1" $((SECONDS - step_start)))
  echo "$line"
  timings+=("$line")
  step_start=$SECONDS
}
slowest_tests() {
  # ctest keeps each test's last duration in its cost file: name, runs, seconds.
  local costs="$1/Testing/Temporary/CTestCostData.txt"
  [ -f "$costs" ] || return 0
  echo "slowest tests of $1:"
  # head ends the pipe early: sort's broken pipe is no failure of the run.
  awk 'NF == 3 { printf "  %8.1f s  %s\n", $3, $1 }' "$costs" | sort -rn | head -n 12 || true
}
trap 'printf "%s\n" "${timings[@]}"' EXIT

bash scripts/install-deps.sh
step_done "install"

# Leaks that lie wholly inside system libraries are not ours to fix.
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan-suppressions.txt:print_suppressions=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}"

build=build
extra=()
if [ "${SIGN_SANITIZE:-0}" = "1" ]; then
  build=build-asan
  extra=(-DSIGN_SANITIZE=ON -DSIGN_BENCHMARKS=OFF)
fi

# The test builds keep only line tables (-g1): a failure's backtrace and a
# sanitizer's report still name files and lines, and far less debug
# information is compiled and linked. The clang build of the sanitizer
# tests and the fuzz programs, without -Werror, optimises at -O1, as
# libFuzzer's makers advise.
level() {
  echo "-DCMAKE_C_FLAGS_RELWITHDEBINFO=$1 -g1 -DNDEBUG"
  echo "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=$1 -g1 -DNDEBUG"
}
mapfile -t optimised < <(level -O2)

jobs=$(nproc)
cmake -S . -B "$build" -G Ninja -DSIGN_WERROR=ON "${extra[@]}" "${optimised[@]}"
cmake --build "$build" -j "$jobs"
step_done "build"
# Every function of the libraries and programs is reached from a program,
# or its reason to stay is in the check's allow list.
python3 scripts/unwired_functions.py "$build"
# Every text a window translates has its French in the program's file.
python3 scripts/check_translations.py
# No way around a road: every nested wait, write, box, mark of a document,
# name from outside, list of a message's files, end of a session, access
# comparison and INI reading stands on its road or in
# scripts/road_exceptions.txt with its reason. The compiler's matchers
# (scripts/road_matchers.py, clang-query over the build's
# compile_commands.json) see what the text's patterns cannot: a dialog's
# exec on any subclass, a file opened for writing, a document's field
# written through any name, a wait by its class.
python3 scripts/check_roads.py --compiled "$build"
step_done "reachability, translation and road checks"

export QT_QPA_PLATFORM=offscreen
# Many tests wait on a clock or on a player process more than they compute:
# twice as many run at a time as there are cores.
ctest_jobs=$((2 * jobs))
ctest --test-dir "$build" --output-on-failure -j "$ctest_jobs" --timeout 300
step_done "tests"
slowest_tests "$build"
# The PC programs' and the library's tests (label "pc") run once more under
# a French locale: a decimal comma and French names of days and months. A
# test that fails under either locale fails the run.
LC_ALL=fr_FR.UTF-8 ctest --test-dir "$build" --output-on-failure -j "$ctest_jobs" --timeout 300 -L '^pc$'
step_done "tests under fr_FR.UTF-8"

# The player's and the PC core's tests (no windows) run once more under
# AddressSanitizer and UBSan, and the fuzz programs are built, in one clang
# build of their own (build-asan-core) that holds only them.
# SIGN_SANITIZE_CORE=0 leaves the tests out, SIGN_FUZZ_STEP=0 the fuzz
# programs.
sanitize_core=0
if [ "${SIGN_SANITIZE:-0}" != "1" ] && [ "${SIGN_SANITIZE_CORE:-1}" = "1" ]; then sanitize_core=1; fi
fuzz_step=0
if [ "${SIGN_FUZZ_STEP:-1}" = "1" ]; then fuzz_step=1; fi
core=build-asan-core
if [ "$sanitize_core" = "1" ] || [ "$fuzz_step" = "1" ]; then
  mapfile -t light < <(level -O1)
  fuzz_option=OFF
  targets=()
  if [ "$sanitize_core" = "1" ]; then
    targets+=(base_tests model_tests signlink_tests schedule_tests transfer_tests transfer_sign_dialogs_tests
              player_hardware_tests player_foundation_tests player_content_tests player_render_tests player_system_tests)
  fi
  if [ "$fuzz_step" = "1" ]; then
    fuzz_option=ON
    targets+=(sign_fuzz)
  fi
  # The compiler is named on the command line: a tree configured earlier
  # with another one is configured afresh.
  cmake -S . -B "$core" -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DSIGN_SANITIZE=ON \
    -DSIGN_FUZZ="$fuzz_option" -DSIGN_BENCHMARKS=OFF "${light[@]}"
  cmake --build "$core" -j "$jobs" --target "${targets[@]}"
  step_done "sanitizer and fuzz build"
fi
if [ "$sanitize_core" = "1" ]; then
  # The test programs not built here are listed as "<program>_NOT_BUILT";
  # the library's C header check needs the library.
  ctest --test-dir "$core" --output-on-failure -j "$ctest_jobs" --timeout 300 -E '_NOT_BUILT$|^schedlink_'
  step_done "sanitizer tests"
  slowest_tests "$core"
fi

if [ "$fuzz_step" = "1" ]; then
  fuzz=$core
  runs=${SIGN_FUZZ_RUNS:-4000}
  fuzz_one() {
    local program=$1 abs work name stem source folder
    # Each program runs in a folder of its own: the player's readers store
    # what they receive below the working folder.
    abs=$(realpath "$program")
    work=$(mktemp -d)
    # Seed inputs: <folder>/fuzz/corpus/<file stem>/ of the program's source,
    # copied, since the fuzzer adds what it finds to its corpus folder.
    name=$(basename "$program")
    stem=${name#*_fuzz_}
    source=$(grep "CMakeFiles/$name.dir/fuzz/$stem.cpp.o:" "$fuzz/build.ninja" | head -n 1 | \
             grep -o "[^ ]*/fuzz/$stem\.cpp" | tail -n 1 || true)
    folder=$(dirname "${source:-.}")
    mkdir "$work/corpus"
    if [ -d "$folder/corpus/$stem" ]; then cp "$folder/corpus/$stem"/* "$work/corpus/"; fi
    echo "fuzz: $name ($runs inputs)"
    # The corpus path is absolute: a program may change its working folder
    # on its first input, before the fuzzer reads the seeds.
    if ! (cd "$work" && timeout 600 "$abs" "$work/corpus" -runs="$runs" -seed=1 -max_len=4096 -len_control=0 \
            -timeout=20 -rss_limit_mb=2048 -close_fd_mask=1 -print_final_stats=0 >"$work/fuzz.log" 2>&1); then
      echo "fuzz: $name failed:"
      tail -n 60 "$work/fuzz.log"
      rm -rf "$work"
      return 1
    fi
    rm -rf "$work"
  }
  # Each program runs on one core: $jobs of them run at a time, and each
  # one's lines are printed whole once it has ended.
  reports=$(mktemp -d)
  failed=0
  running=0
  for program in "$fuzz"/fuzz/*; do
    [ -x "$program" ] || continue
    if [ "$running" -ge "$jobs" ]; then
      wait -n || failed=1
      running=$((running - 1))
    fi
    fuzz_one "$program" >"$reports/$(basename "$program")" 2>&1 &
    running=$((running + 1))
  done
  while [ "$running" -gt 0 ]; do
    wait -n || failed=1
    running=$((running - 1))
  done
  cat "$reports"/* 2>/dev/null || true
  rm -rf "$reports"
  if [ "$failed" != "0" ]; then exit 1; fi
  step_done "fuzz programs"
fi
