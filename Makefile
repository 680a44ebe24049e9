# The two set-up commands of README.md, plus benchmarks.
BUILD ?= build
# The web build (make web), which the suite's browser test loads when it is there.
WEB_BUILD ?= build-web
export NODE_PATH := /usr/share/nodejs$(if $(NODE_PATH),:$(NODE_PATH))
JOBS  ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo

.PHONY: deps configure build play test bench soak fuzz clean

deps:
	@bash scripts/install-deps.sh

configure: deps
	@cmake -S . -B $(BUILD) $(CMAKE_FLAGS) -DLARIAT_WEB_BUILD=$(abspath $(WEB_BUILD)) > /dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

play: build
	./$(BUILD)/app/lariat

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)
	@bash scripts/web-test.sh $(WEB_BUILD) --why-skipped

# The whole suite again under AddressSanitizer and UndefinedBehaviorSanitizer, in a build folder of its
# own (docs/testing.md).
SANITIZE_BUILD ?= build-sanitize
.PHONY: test-sanitize
test-sanitize: deps
	@cmake -S . -B $(SANITIZE_BUILD) $(CMAKE_FLAGS) -DLARIAT_SANITIZE=ON > /dev/null
	@cmake --build $(SANITIZE_BUILD) -j $(JOBS)
	@bash scripts/test-sanitize.sh $(SANITIZE_BUILD) $(JOBS)

bench: build
	@bash scripts/run-benchmarks.sh $(BUILD)

# Two hours of game time with the bot (SOAK_SECONDS sets another length): peak memory, objects, frame p99.
SOAK_SECONDS ?= 7200
soak: build
	./$(BUILD)/bench/bench_soak $(SOAK_SECONDS)

# The loaders' mutation test at length: FUZZ_MUTANTS damaged copies of the asset files (FUZZ_SEED picks
# them), every one that loads played FUZZ_PLAY_SECONDS with the bot, one in a hundred through the
# executable as well. 10,000 take about five minutes; the suite runs 3,000 and plays one in twelve.
FUZZ_MUTANTS ?= 10000
FUZZ_SEED ?= 1
FUZZ_PLAY_SECONDS ?= 2
fuzz: build
	LARIAT_FUZZ_MUTANTS=$(FUZZ_MUTANTS) LARIAT_FUZZ_SEED=$(FUZZ_SEED) LARIAT_FUZZ_PLAY_EVERY=1 \
	LARIAT_FUZZ_PLAY_SECONDS=$(FUZZ_PLAY_SECONDS) LARIAT_FUZZ_COMMAND_EVERY=100 \
	./$(BUILD)/tests/test_loading --gtest_filter='Mutation.*'

clean:
	rm -rf $(BUILD)

# The game in a browser (docs/web.md): WEB_BUILD/index.html and its files, built with Debian's
# emscripten on libraries it compiles for wasm first (scripts/web-deps.sh). web-serve serves them on
# 127.0.0.1 (WEB_PORT) with the headers the page's threads need; web-test runs the browser test alone.
WEB_PORT ?= 8000
.PHONY: web web-serve web-test
web:
	@bash scripts/web-deps.sh $(WEB_BUILD)/deps
	@emcmake cmake -S . -B $(WEB_BUILD) -DCMAKE_BUILD_TYPE=Release > /dev/null
	@cmake --build $(WEB_BUILD) -j $(JOBS)

web-serve: web
	python3 scripts/web-serve.py $(WEB_BUILD) $(WEB_PORT)

web-test: web
	LARIAT_WEB_TEST_REQUIRED=1 bash scripts/web-test.sh $(WEB_BUILD)
