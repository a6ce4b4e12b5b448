# The two set-up commands of the README, plus a few conveniences.
BUILD ?= build
JOBS ?= $(shell nproc)
DATA_DIR ?=
FUZZ_SECONDS ?= 60
WEB_BUILD ?= build-web
WEB_PORT ?= 8000

.PHONY: deps build play test bench asan fuzz web serve-web test-web check-web clean

deps:
	bash scripts/install-deps

build: deps
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD) -j $(JOBS)

play: build
	./$(BUILD)/gloop $(if $(DATA_DIR),--data-dir $(DATA_DIR))

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)
	./$(BUILD)/gloop fmt --check

bench: build
	./$(BUILD)/gloop_bench

asan: deps
	cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DGLOOP_SANITIZE=ON -DGLOOP_BUILD_BENCH=OFF
	cmake --build build-asan -j $(JOBS)
	# Mesa's own threads (llvmpipe's rasterisers, the shader cache's writer),
	# still winding down at exit, can crash the leak checker's stop-the-world
	# pass; under the sanitizers Mesa draws on the calling thread and keeps no
	# shader cache, so a GL test starts no thread at all.
	cd build-asan && LP_NUM_THREADS=0 MESA_SHADER_CACHE_DISABLE=true LSAN_OPTIONS=suppressions=$(CURDIR)/scripts/lsan-suppressions.txt ctest --output-on-failure -j $(JOBS)

# libFuzzer over every file the game reads (clang); fails on a crash, leak or timeout.
fuzz: deps
	CC=clang-14 CXX=clang++-14 cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=Fuzz -DGLOOP_FUZZ=ON
	cmake --build build-fuzz -j $(JOBS)
	FUZZ_SECONDS=$(FUZZ_SECONDS) bash scripts/run-fuzz

# The game for the browser (WebAssembly + WebGL 2) with Debian's emscripten:
# build-web/gloop.html, .js, .wasm and .data (the content).
web:
	bash scripts/install-deps --web
	NODE_PATH=/usr/share/nodejs emcmake cmake -S . -B $(WEB_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release \
	  -DGLOOP_WEB_PREFIX="$$(bash scripts/web-deps --print-prefix)"
	NODE_PATH=/usr/share/nodejs cmake --build $(WEB_BUILD) -j $(JOBS)

# The browser build in headless Chromium (Debian's python3, which has selenium):
# the menu, level 1 played by touch, a reload; check-web the menu alone.
test-web: web
	/usr/bin/python3 web/test_browser.py --build $(WEB_BUILD)

check-web: web
	/usr/bin/python3 web/test_browser.py --build $(WEB_BUILD) --menu-only

# Serves the browser build on this machine only.
serve-web:
	@test -f $(WEB_BUILD)/gloop.html || { echo "no $(WEB_BUILD)/gloop.html: make web first"; exit 1; }
	@echo "Gloop in the browser: http://127.0.0.1:$(WEB_PORT)/gloop.html (Ctrl+C stops)"
	python3 -m http.server $(WEB_PORT) --bind 127.0.0.1 --directory $(WEB_BUILD)

clean:
	rm -rf $(BUILD) build-asan build-fuzz $(WEB_BUILD)
