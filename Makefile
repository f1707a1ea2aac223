# The two commands: `make run` installs and builds what the game needs and plays it, `make test`
# installs the tests' packages too, builds everything and runs every test. Both share one build
# folder, configured once (scripts/configure).
# `make test SANITIZE=1` runs them under ASan+UBSan, `make test SANITIZE=thread` under TSan,
# `make fuzz` runs every fuzz target for FUZZ_SECONDS each.

SANITIZE ?=
FUZZ_SECONDS ?= 20
JOBS ?= $(shell nproc)

ifeq ($(SANITIZE),)
PRESET := release
else ifeq ($(SANITIZE),thread)
PRESET := thread
else
PRESET := sanitize
endif
BUILD := build/$(PRESET)

.PHONY: deps game-deps configure game-configure build run test fuzz bench clean

deps:
	@scripts/install-deps test

game-deps:
	@scripts/install-deps game

configure: deps
	@scripts/configure $(PRESET) test

game-configure: game-deps
	@scripts/configure $(PRESET) game

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

run: game-configure
	@cmake --build $(BUILD) -j $(JOBS) --target game
	@scripts/run-game $(BUILD)

test: build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS) $(if $(filter thread,$(SANITIZE)),-L thread,)

fuzz: deps
	@cmake --preset fuzz >/dev/null
	@cmake --build build/fuzz -j $(JOBS)
	@scripts/run-fuzz build/fuzz $(FUZZ_SECONDS)

bench: build
	@scripts/run-bench $(BUILD)

clean:
	rm -rf build
