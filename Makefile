# The two set-up commands of README.md, plus benchmarks.
BUILD ?= build
JOBS  ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo

.PHONY: deps configure build play test bench soak clean

deps:
	@bash scripts/install-deps.sh

configure: deps
	@cmake -S . -B $(BUILD) $(CMAKE_FLAGS) > /dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

play: build
	./$(BUILD)/app/lariat

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

bench: build
	@bash scripts/run-benchmarks.sh $(BUILD)

# Two hours of game time with the bot (SOAK_SECONDS sets another length): peak memory, objects, frame p99.
SOAK_SECONDS ?= 7200
soak: build
	./$(BUILD)/bench/bench_soak $(SOAK_SECONDS)

clean:
	rm -rf $(BUILD)
