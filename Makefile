# Two entry points: `make demo` and `make test`. Both install missing Debian packages first.
BUILD ?= build
JOBS  ?= $(shell nproc)

.PHONY: all deps configure build test demo bench test-sanitize clean

all: build

deps:
	@scripts/install-deps.sh

configure: deps
	@if [ ! -f $(BUILD)/build.ninja ]; then cmake -S . -B $(BUILD) -G Ninja; fi

build: configure
	cmake --build $(BUILD) -j $(JOBS)

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS) --timeout 300

demo: build
	@scripts/demo.sh $(BUILD)

# Measures every program beside its peers; prints tables, never fails on the figures.
bench: build
	@sh bench/run_all.sh $(BUILD)/bin

# The whole suite built with AddressSanitizer and UndefinedBehaviorSanitizer, leaks detected.
# A sanitizer report exits with 86, a code no program uses, so no caller takes it for success.
SANITIZE_BUILD ?= build-sanitize
test-sanitize: deps
	@if [ ! -f $(SANITIZE_BUILD)/build.ninja ]; then CC=clang-14 CXX=clang++-14 cmake -S . \
	  -B $(SANITIZE_BUILD) -G Ninja -DQK_SANITIZE=ON; fi
	cmake --build $(SANITIZE_BUILD) -j $(JOBS)
	ASAN_OPTIONS=detect_leaks=1:exitcode=86 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1:exitcode=86 \
	  ctest --test-dir $(SANITIZE_BUILD) --output-on-failure -j $(JOBS) --timeout 900

clean:
	rm -rf $(BUILD) $(SANITIZE_BUILD)
