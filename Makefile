# Two ways in: `make run` plays the game, `make test` runs every test. Both install what is
# missing and build first.
JOBS ?= $(shell nproc)
PRESET ?= default
BUILD := build/$(PRESET)

.PHONY: setup configure build run test test-asan bench bench-peers fuzz screenshots clean

setup:
	bash scripts/setup

# Ninja keeps every core busy across the libraries' boundaries (Make finishes one target before
# starting the next). A build folder made before keeps the generator it was made with.
GENERATOR := $(or $(shell sed -n 's/^CMAKE_GENERATOR:INTERNAL=//p' $(BUILD)/CMakeCache.txt 2>/dev/null),Ninja)

configure: setup
	cmake --preset $(PRESET) -G "$(GENERATOR)" > /dev/null

build: configure
	cmake --build $(BUILD) -j $(JOBS)

# A window when a display is present; otherwise a short headless demo of the scene chain.
run: build
	@if [ -n "$$DISPLAY$$WAYLAND_DISPLAY" ]; then \
	  $(BUILD)/app/towline; \
	else \
	  echo "No display: running a headless demo (start-up -> SplashScene -> MainMenu)"; \
	  $(BUILD)/app/towline --headless --seconds 12 --log; \
	fi

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS) --timeout 600

test-asan:
	$(MAKE) test PRESET=asan

# Every fuzz target for FUZZ_SECONDS (default 60) each, niced, all at once (FUZZ_JOBS limits that).
FUZZ_SECONDS ?= 60
fuzz: build
	FUZZ_SECONDS=$(FUZZ_SECONDS) bash scripts/fuzz $(BUILD)

bench: build
	@for b in $(BUILD)/bench/bench_*; do echo "== $$b"; $$b; done

# The peer engine's workloads and ours, interleaved on one core (ROUNDS rounds, default 3).
ROUNDS ?= 3
bench-peers: configure
	BUILD=$(BUILD) JOBS=$(JOBS) bash bench/peers/run $(ROUNDS)

# Pictures of the menu, the showroom, the biomes, the night and the mud for docs/screenshots.
screenshots: build
	bash scripts/screenshots $(BUILD)

clean:
	rm -rf build
