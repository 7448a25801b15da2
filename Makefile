# The two commands of the README. Both install what is missing first.
BUILD ?= build
JOBS ?= $(shell nproc)

.PHONY: run test build setup bench asan tsan fuzz arm64 clean

setup:
	@scripts/setup

build: setup
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	@scripts/run $(BUILD)

test: build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# Every benchmark, then one table of their comparisons with their peers. Not part of the tests.
bench: build
	@scripts/bench $(BUILD)

# The suite once more under AddressSanitizer and UndefinedBehaviorSanitizer.
asan: setup
	@cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DZR_SANITIZE=ON >/dev/null
	@cmake --build build-asan -j $(JOBS)
	@cd build-asan && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j $(JOBS)

# The threaded network tests (HTTP workers, socket channel) once more under ThreadSanitizer.
tsan: setup
	@cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZR_TSAN=ON >/dev/null
	@cmake --build build-tsan -j $(JOBS) --target net_tests socket_tests
	@cd build-tsan && TSAN_OPTIONS=halt_on_error=1 ctest --output-on-failure -j $(JOBS) -L net

# The libFuzzer targets (clang, with the sanitizers), each for a bounded time: FUZZ_TIME
# seconds per target, FUZZ_JOBS targets (and compile jobs) at once; both also from the
# environment.
FUZZ_TIME ?= 30
FUZZ_JOBS ?= $(JOBS)
fuzz: setup
	@FUZZ_JOBS=$(FUZZ_JOBS) FUZZ_TIME=$(FUZZ_TIME) scripts/fuzz build-fuzz

# The core for ARM64 (Debian's cross compiler and arm64 packages), its whole suite under qemu.
arm64: setup
	@scripts/arm64 build-arm64 $(JOBS)

clean:
	rm -rf $(BUILD) build-asan build-tsan build-fuzz build-arm64
