# The commands a new user types. Each one installs what it needs first.
#   make run    set up, build and start the program
#   make test   set up, build and run every test
#   make bench  build and run the benchmarks (and both engines' comparisons and clocks)
#   make asan   the non-GUI libraries, the engine and their tests under ASan+UBSan
#   make tsan   the engine, the internal nesting engine, the nesting job, their tests under TSan
#   make fuzz   the file readers under libFuzzer (FUZZ_SECONDS each, default 600)
# WERROR=ON turns every warning into an error (CI builds so).

JOBS ?= $(shell nproc)
BUILD ?= build
ASAN_BUILD ?= build-asan
TSAN_BUILD ?= build-tsan
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 600
WERROR ?= OFF
BENCH_TEMPO ?= 60
BENCH_NUCLEOS ?= 8
BENCH_ENGINE_ARGS ?=
BENCH_NEST_BUDGETS ?= 10,60
BENCH_CLOCK_BUDGETS ?= 10,30
BENCH_CLOCK_NUCLEOS ?= 2
# Each run starts its search for a free display at its own number, so that runs side by side
# do not take the same server. The server never resets: between two tests it has no client, and
# a reset then refuses the next test's connection on a busy machine.
# The compiler cache keys on paths relative to the checkout, so clones in other folders share it.
export CCACHE_BASEDIR := $(CURDIR)
XVFB = xvfb-run -a -n $$(( 100 + $$$$ % 400 )) -s "-screen 0 1920x1080x24 -noreset"

.PHONY: deps configure build run test bench bench-engine bench-nest bench-clock asan tsan fuzz clean

deps:
	@scripts/install-deps

configure: deps
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release \
	  -DCMAKE_COMPILE_WARNING_AS_ERROR=$(WERROR) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	@scripts/run "$(BUILD)"

test: build
	@cd $(BUILD) && $(XVFB) ctest --output-on-failure -j $(JOBS) --timeout 600

bench: build
	@scripts/bench "$(BUILD)"
	@$(MAKE) --no-print-directory bench-engine
	@$(MAKE) --no-print-directory bench-nest
	@$(MAKE) --no-print-directory bench-clock

bench-engine: build
	@scripts/bench-engine "$(BUILD)" $(BENCH_TEMPO) $(BENCH_NUCLEOS) $(BENCH_ENGINE_ARGS)

# The internal nesting engine beside talvora-motor, BENCH_NEST_BUDGETS seconds each.
bench-nest: build
	@scripts/bench-nest "$(BUILD)" $(BENCH_NEST_BUDGETS) $(BENCH_NUCLEOS)

# Both engines' runs against their budgets and the time a stop takes, BENCH_CLOCK_BUDGETS seconds
# on BENCH_CLOCK_NUCLEOS threads.
bench-clock: build
	@scripts/bench-clock "$(BUILD)" $(BENCH_CLOCK_BUDGETS) $(BENCH_CLOCK_NUCLEOS)

asan: deps
	@cmake -S . -B $(ASAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DTALVORA_GUI=OFF -DTALVORA_SANITIZE=ON -DTALVORA_BENCH=OFF \
	  -DCMAKE_COMPILE_WARNING_AS_ERROR=$(WERROR) >/dev/null
	@cmake --build $(ASAN_BUILD) -j $(JOBS)
	@cd $(ASAN_BUILD) && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
	  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 ctest --output-on-failure -j $(JOBS) --timeout 900

# oneTBB and Qt are not instrumented: engine/tsan.supp says what of them is suppressed and why.
tsan: deps
	@cmake -S . -B $(TSAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DTALVORA_GUI=OFF -DTALVORA_ENGINE_ONLY=ON -DTALVORA_TSAN=ON -DTALVORA_BENCH=OFF \
	  -DCMAKE_COMPILE_WARNING_AS_ERROR=$(WERROR) >/dev/null
	@cmake --build $(TSAN_BUILD) -j $(JOBS)
	@cd $(TSAN_BUILD) && TSAN_OPTIONS="suppressions=$(CURDIR)/engine/tsan.supp halt_on_error=1" \
	  ctest --output-on-failure -j $(JOBS) --timeout 900

fuzz: deps
	@CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DTALVORA_GUI=OFF -DTALVORA_FUZZ=ON -DTALVORA_BENCH=OFF \
	  -DCMAKE_COMPILE_WARNING_AS_ERROR=$(WERROR) >/dev/null
	@cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzzers
	@scripts/fuzz "$(FUZZ_BUILD)" $(FUZZ_SECONDS)

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(TSAN_BUILD) $(FUZZ_BUILD)
