# Top-level entry points. `make run` builds the client and the server only and plays the game,
# `make test` builds and runs every test (and a short run of each fuzz target when clang is
# there), `make bench` builds the benchmarks in Release and prints their figures,
# `make fuzz FUZZ_SECONDS=600` runs each fuzz target that long.
PRESET ?= ci
BUILD_DIR := build/$(PRESET)
JOBS ?= $(shell nproc)
FUZZ_SECONDS ?= 60

.PHONY: all deps configure build run test bench fuzz format clean

# The presets build with Ninja; a build folder made with another generator (before they did) is
# made afresh, as CMake refuses to change the generator of a folder.
define ninja_folder
@if [ -f $(1)/CMakeCache.txt ] && \
    ! grep -qx 'CMAKE_GENERATOR:INTERNAL=Ninja' $(1)/CMakeCache.txt; then rm -rf $(1); fi
endef

all: build

deps:
	@bash scripts/install-deps.sh

configure: deps
	$(call ninja_folder,$(BUILD_DIR))
	@cmake --preset $(PRESET) >/dev/null

build: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS)

run: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS) --target quintara quintara-server
	@bash scripts/run.sh $(BUILD_DIR)

test: build
	@cd $(BUILD_DIR) && ctest -j $(JOBS) --output-on-failure --timeout 300
	@JOBS=$(JOBS) bash scripts/fuzz.sh --smoke

fuzz: deps
	@JOBS=$(JOBS) bash scripts/fuzz.sh $(FUZZ_SECONDS)

bench: deps
	$(call ninja_folder,build/release)
	@cmake --preset release >/dev/null
	@cmake --build build/release -j $(JOBS) --target benchmarks
	@bash scripts/bench.sh build/release

format:
	@git ls-files '*.h' '*.cpp' | xargs clang-format -i

clean:
	@rm -rf build
