#!/usr/bin/env bash
# Builds the relay-link, monitor, record and factory tests with ThreadSanitizer
# into build-tsan/ (or $KVZ_TSAN_BUILD_DIR) and runs them; a race report fails
# the run. Arguments go to every test executable (e.g. --gtest_filter=...);
# TSAN_OPTIONS from the environment come last and win (halt_on_error=0 lists
# every report of a run).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${KVZ_TSAN_BUILD_DIR:-$root/build-tsan}
tests=(comm_tests monitor_tests monitorui_tests records_tests recordsui_tests factory_tests factoryui_tests)

gen=()
command -v ninja >/dev/null 2>&1 && gen=(-G Ninja)
if [ ! -f "$build/CMakeCache.txt" ]; then
  # Test discovery waits for ctest: the executables here run directly.
  cmake -S "$root" -B "$build" "${gen[@]}" -DCMAKE_BUILD_TYPE=Debug \
    -DCMAKE_CXX_FLAGS=-fsanitize=thread \
    -DCMAKE_EXE_LINKER_FLAGS=-fsanitize=thread \
    -DCMAKE_SHARED_LINKER_FLAGS=-fsanitize=thread \
    -DCMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE=PRE_TEST
else
  cmake -S "$root" -B "$build" >/dev/null
fi
cmake --build "$build" -j"${KVZ_JOBS:-3}" --target "${tests[@]}"

export TSAN_OPTIONS="halt_on_error=1 exitcode=66 second_deadlock_stack=1 history_size=4 \
suppressions=$root/scripts/tsan.supp ${TSAN_OPTIONS:-}"
export QT_QPA_PLATFORM=offscreen
# The sanitizer's shadow memory wants a fixed address layout.
norandom=()
command -v setarch >/dev/null 2>&1 && setarch "$(uname -m)" -R true 2>/dev/null && norandom=(setarch "$(uname -m)" -R)

failed=()
for t in "${tests[@]}"; do
  exe=$(find "$build/tests" -type f -name "$t" -perm -u+x | head -n 1)
  echo "== $t"
  if ! "${norandom[@]}" "$exe" "$@"; then
    failed+=("$t")
  fi
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "failed under ThreadSanitizer: ${failed[*]}" >&2
  exit 1
fi
echo "no ThreadSanitizer report"
