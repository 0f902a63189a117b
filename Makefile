# The two set-up commands: `make run` and `make test`. Both install what is missing first.
BUILD_DIR ?= build
SANITIZE_DIR ?= build-sanitize
JOBS ?= $(shell nproc)

.PHONY: all deps configure build run test sanitize-test fuzz fuzz-ci clean

all: build

deps:
	@scripts/install-deps.sh

$(BUILD_DIR)/build.ninja:
	cmake -S . -B $(BUILD_DIR) -G Ninja

configure: deps $(BUILD_DIR)/build.ninja

build: configure
	cmake --build $(BUILD_DIR) -j $(JOBS)

# On a desktop the ball appears on the screen (close it with Escape or a right
# click); without a display it runs on the headless host for a minute of virtual time.
run: build
	@if [ -n "$$DISPLAY" ]; then \
	  $(BUILD_DIR)/app/ixoengine $(BUILD_DIR)/examples/ball.ixo; \
	else \
	  echo "No display: running the ball on the headless host for a minute of virtual time."; \
	  $(BUILD_DIR)/app/ixoengine --headless --run-for 60000 --dump-vars $(BUILD_DIR)/examples/ball.ixo; \
	fi

test: build
	cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS)

# Unit tests again under AddressSanitizer and UndefinedBehaviorSanitizer.
sanitize-test: deps
	cmake -S . -B $(SANITIZE_DIR) -G Ninja -DIXO_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug
	cmake --build $(SANITIZE_DIR) -j $(JOBS)
	cd $(SANITIZE_DIR) && ctest --output-on-failure -j $(JOBS)

clean:
	rm -rf $(BUILD_DIR) $(SANITIZE_DIR) build-fuzz

# The libFuzzer targets, built with clang into build-fuzz/tests/fuzz/.
fuzz: deps
	CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DIXO_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build build-fuzz -j $(JOBS)

# Each fuzz target for FUZZ_SECONDS on a copy of its seeds (tests/fuzz/corpus/),
# working in build-fuzz/fuzz-ci/TARGET/; fails on any crash, leak or timeout and
# says where the failing input was saved. FUZZ_TARGETS picks some targets only.
FUZZ_SECONDS ?= 60
# Per input: bounded scripts can still be slow under the sanitizers (19,000 levels
# of recursion copying long lines take minutes there, under two seconds natively);
# only an input that runs longer than this counts as a hang.
FUZZ_TIMEOUT ?= 300
FUZZ_RSS_MB ?= 4096
FUZZ_TARGETS ?=
fuzz-ci: fuzz
	tests/fuzz/fuzz_ci.sh build-fuzz build-fuzz/fuzz-ci $(FUZZ_SECONDS) $(FUZZ_TIMEOUT) $(FUZZ_RSS_MB) $(FUZZ_TARGETS)
