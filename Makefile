# A thin front for the CMake presets. `make test PRESET=debug LABEL=store` narrows a run.
PRESET ?= release
PREFIX ?= /usr/local
JOBS ?= $(shell nproc)
BUILD := build/$(PRESET)
MAKEFLAGS += --no-print-directory

.PHONY: all packages configure demo test sanitize lint format clean

all: configure
	cmake --build $(BUILD) -j $(JOBS)

packages:
	@scripts/install-packages

configure: packages
	@test -f $(BUILD)/build.ninja || cmake --preset $(PRESET)

demo: configure
	cmake --build $(BUILD) -j $(JOBS) --target halvane-standin halvane-meeting
	scripts/demo $(BUILD)

test: all
	ctest --test-dir $(BUILD) -j $(JOBS) --output-on-failure --no-tests=error $(if $(LABEL),-L $(LABEL))

sanitize:
	$(MAKE) test PRESET=asan
	$(MAKE) test PRESET=tsan

lint: all
	scripts/lint $(BUILD) $(JOBS)

format: packages
	scripts/sources | xargs clang-format-19 -i

.PHONY: libraries install check-install benchmarks bench

libraries: configure
	cmake --build $(BUILD) -j $(JOBS) --target libraries

install: libraries
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)"

check-install: libraries
	scripts/check-install $(BUILD) $(JOBS)

benchmarks: configure
	cmake $(BUILD) -DHALVANE_BUILD_BENCHMARKS=ON
	cmake --build $(BUILD) -j $(JOBS) --target halvane-bench halvane-store-bench

# `make bench FIGURE=join_ratio` takes one figure alone, and FIGURE=store the member store's own.
bench: benchmarks
	$(if $(filter-out store,$(FIGURE)),,$(BUILD)/bench/halvane-store-bench)
	$(if $(filter store,$(FIGURE)),,$(BUILD)/bench/halvane-bench build/bench.json $(FIGURE))

clean:
	rm -rf build
