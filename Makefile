# One command each for a fresh Debian 12 machine: `make run` and `make test`.
# Both install any missing Debian package first.

PACKAGES := cmake ninja-build g++ pkg-config git python3 libbullet-dev libglm-dev nlohmann-json3-dev libfmt-dev \
            libstb-dev libcli11-dev libgtest-dev libgmock-dev libbenchmark-dev \
            libsdl2-dev libepoxy-dev fonts-dejavu-core xvfb xauth libgl1-mesa-dri xdotool
JOBS ?= $(shell nproc)
# Tests that draw real frames need a display: without one they run on a virtual X server.
DISPLAY_RUN := $(if $(DISPLAY)$(WAYLAND_DISPLAY),,xvfb-run -a -s "-screen 0 1280x1024x24")
ARGS ?=

# The fuzz build (clang with libFuzzer) and its run: seconds per target, targets run at once.
FUZZ_PACKAGES := clang-14 libclang-rt-14-dev
FUZZ_SECONDS ?= 60
FUZZ_JOBS ?= 2

.PHONY: deps fuzz-deps build run test test-sanitize bench clean format fuzz fuzz-build test-kill soak soak-levels

# Installs the missing ones of the Debian packages named; a busy package manager (another install
# or update) is waited for, up to APT_WAIT seconds (default 600), instead of failing.
install_missing = missing=""; for p in $(1); do dpkg -s $$p >/dev/null 2>&1 || missing="$$missing $$p"; done; \
	if [ -n "$$missing" ]; then \
	    echo "Installing:$$missing"; \
	    tools/apt-get-waiting.sh update && tools/apt-get-waiting.sh install -y $$missing; \
	fi

deps:
	@$(call install_missing,$(PACKAGES))

fuzz-deps: deps
	@$(call install_missing,$(FUZZ_PACKAGES))

build: deps
	cmake --preset release
	cmake --build --preset release -j $(JOBS) --target miner

run: build
	./build/release/app/miner $(ARGS)

test: deps
	cmake --preset debug
	cmake --build --preset debug -j $(JOBS)
	$(DISPLAY_RUN) ctest --preset debug -j $(JOBS)

test-sanitize: deps
	cmake --preset sanitize
	cmake --build --preset sanitize -j $(JOBS)
	$(DISPLAY_RUN) ctest --preset sanitize -j $(JOBS)

bench: deps
	cmake --preset release
	cmake --build --preset release -j $(JOBS)
	for b in build/release/bench/bench_*; do echo "== $$b"; $$b; done

# Only the fuzz targets and the libraries they link are built.
fuzz-build: fuzz-deps
	cmake --preset fuzz
	cmake --build --preset fuzz -j $(JOBS)

fuzz: fuzz-build
	fuzz/run $(FUZZ_SECONDS) $(FUZZ_JOBS)

# Stress runs, outside the unit suite: KILLS autoplay runs killed at random moments, and a soak of
# SOAK_LEVELS levels in the sanitizer build.
KILLS ?= 200
SOAK_LEVELS ?= 60

test-kill: build
	tests/stress/kill-test $(KILLS)

soak: deps
	cmake --preset sanitize
	cmake --build --preset sanitize -j $(JOBS) --target miner
	tests/stress/soak $(SOAK_LEVELS)

# The bot plays every shipped level for seeds 1 to 10 (release build); fails when a level does not
# end, and prints the stars and seconds per level.
soak-levels: deps
	cmake --preset release
	cmake --build --preset release -j $(JOBS) --target miner
	python3 tools/level-table.py --miner build/release/app/miner --levels 16 --seeds 1-10 --jobs 2

format:
	find engine core mine game ui content replay app tests bench fuzz -name '*.h' -o -name '*.cpp' 2>/dev/null | xargs clang-format -i

clean:
	rm -rf build

# The browser build: emscripten's WebAssembly of the same code, played in headless Chromium.
.PHONY: web web-deps serve-web test-web bench-web
WEB_PACKAGES := cmake ninja-build pkg-config dpkg-dev emscripten libglm-dev nlohmann-json3-dev libfmt-dev \
                libstb-dev googletest chromium python3 python3-websocket fonttools
WEB_PORT ?= 8080

web-deps:
	@$(call install_missing,$(WEB_PACKAGES))
	bash tools/web/build-bullet.sh build/web-deps $(JOBS)

web: web-deps
	cmake --preset web
	cmake --build --preset web -j $(JOBS)
	@echo "The game's page is build/web/index.html; \`make serve-web\` serves it on http://127.0.0.1:$(WEB_PORT)/"

serve-web: web
	/usr/bin/python3 -m http.server --bind 127.0.0.1 --directory build/web $(WEB_PORT)

# The page's lines are compared with the desktop game's: its debug `miner` is built first (the
# same build `make test` makes, so after it this costs nothing).
test-web: web deps
	cmake --build --preset web -j $(JOBS) --target engine_core_web_tests
	NODE_PATH=/usr/share/nodejs node build/web/tests/web/engine_core_web_tests.js
	cmake --preset debug
	cmake --build --preset debug -j $(JOBS) --target miner
	/usr/bin/python3 tests/web/browser_test.py build/web --desktop build/debug/app/miner

# The browser's frame: the page in headless Chromium against the same frames of the native game
# (bench/web/bench_web.py); prints each figure with its goal.
bench-web: web deps
	cmake --preset release
	cmake --build --preset release -j $(JOBS) --target native_frames
	/usr/bin/python3 bench/web/bench_web.py build/web --native build/release/bench/web/native_frames
