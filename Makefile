# A thin front for the CMake presets. `make test PRESET=debug LABEL=store` narrows a run.
PRESET ?= release
JOBS ?= $(shell nproc)
BUILD := build/$(PRESET)
MAKEFLAGS += --no-print-directory

.PHONY: all packages configure test sanitize lint format clean

all: configure
	cmake --build $(BUILD) -j $(JOBS)

packages:
	@scripts/install-packages

configure: packages
	@test -f $(BUILD)/build.ninja || cmake --preset $(PRESET)

test: all
	ctest --test-dir $(BUILD) -j $(JOBS) --output-on-failure --no-tests=error $(if $(LABEL),-L $(LABEL))

sanitize:
	$(MAKE) test PRESET=asan
	$(MAKE) test PRESET=tsan

lint: all
	scripts/lint $(BUILD) $(JOBS)

format: packages
	scripts/sources | xargs clang-format-19 -i

clean:
	rm -rf build
