# The two set-up commands: `make run` and `make test`. Both install what is missing first.
BUILD_DIR ?= build
SANITIZE_DIR ?= build-sanitize
JOBS ?= $(shell nproc)

PREFIX ?= /usr/local

.PHONY: all deps run-deps deb-deps run-build programs configure build run test install uninstall deb sanitize-test \
        fuzz fuzz-ci clean

all: build

deps:
	@scripts/install-deps.sh test

# `make run` needs the engine, the tool and the examples only: it installs and
# builds no more than those (a build folder configured for tests stays so).
run-deps:
	@scripts/install-deps.sh run

deb-deps:
	@scripts/install-deps.sh deb

run-build: run-deps
	@[ -f $(BUILD_DIR)/build.ninja ] || cmake -S . -B $(BUILD_DIR) -G Ninja -DIXO_BUILD_TESTS=OFF
	cmake --build $(BUILD_DIR) -j $(JOBS) --target ixoengine ixo example_hello example_ball

# The two programs and the desktop host module, and with them what installing
# them needs (the manual pages, the desktop entry): no tests.
programs: run-deps
	@[ -f $(BUILD_DIR)/build.ninja ] || cmake -S . -B $(BUILD_DIR) -G Ninja -DIXO_BUILD_TESTS=OFF
	cmake --build $(BUILD_DIR) -j $(JOBS) --target ixoengine ixo ixo_desktop_host ixo_browser_module ixo_media_module

# make install [PREFIX=/usr/local] [DESTDIR=STAGING]: through sudo when the
# prefix is not the user's to write. What it installed is listed, with DESTDIR,
# in $(BUILD_DIR)/installed_files.txt, which make uninstall removes (packaging
# writes install_manifest.txt again, with the paths of its own staging).
install: programs
	@sudo=""; target="$(DESTDIR)$(PREFIX)"; \
	while [ ! -e "$$target" ]; do target=$$(dirname "$$target"); done; \
	[ -w "$$target" ] || sudo=sudo; \
	$$sudo env DESTDIR="$(DESTDIR)" cmake --install $(BUILD_DIR) --prefix "$(PREFIX)" && \
	awk -v root="$(DESTDIR)" '{ print root $$0 }' $(BUILD_DIR)/install_manifest.txt > $(BUILD_DIR)/installed_files.txt && \
	$$sudo rm -f $(BUILD_DIR)/install_manifest.txt

uninstall:
	@list=$(BUILD_DIR)/installed_files.txt; \
	[ -f "$$list" ] || { echo "Nothing to remove: $$list, which make install writes, is missing."; exit 1; }; \
	sudo=""; [ -w "$$(dirname "$$(head -n 1 "$$list")")" ] || sudo=sudo; \
	xargs -r -d '\n' $$sudo rm -fv -- < "$$list"; \
	sed 's,/[^/]*$$,,' "$$list" | sort -u | grep -E '/(lib|share/doc)/ixoengine$$' | \
	  xargs -r -d '\n' $$sudo rmdir --ignore-fail-on-non-empty --; \
	$$sudo rm -f "$$list"

# The Debian package, $(BUILD_DIR)/ixoengine_VERSION_ARCH.deb (sudo dpkg -i it).
# An existing build folder is configured again first, so that the package's
# version names the commit checked out now.
deb: deb-deps
	@if [ -f $(BUILD_DIR)/build.ninja ]; then cmake $(BUILD_DIR) > /dev/null; fi
	@$(MAKE) --no-print-directory programs
	cd $(BUILD_DIR) && cpack -G DEB

configure: deps
	cmake -S . -B $(BUILD_DIR) -G Ninja -DIXO_BUILD_TESTS=ON

build: configure
	cmake --build $(BUILD_DIR) -j $(JOBS)

# On a desktop the ball appears on the screen (close it with Escape or a right
# click); without a display it runs on the headless host for a minute of
# virtual time and says what it did.
run: run-build
	@if [ -n "$$DISPLAY" ]; then \
	  $(BUILD_DIR)/app/ixoengine $(BUILD_DIR)/examples/ball.ixo; \
	else \
	  echo "No display: the ball runs on the headless host, a virtual desktop in memory, for a minute."; \
	  bounces=$$($(BUILD_DIR)/app/ixoengine --headless --run-for 60000 --dump-vars $(BUILD_DIR)/examples/ball.ixo \
	             | sed -n 's/^bounces\[0\]=//p'); \
	  echo "It was thrown at the start, flew across the 1024x768 screen and bounced off its edges $${bounces:-0} times."; \
	  echo "On a desktop (a terminal with DISPLAY set), run make run again: the ball appears on the screen;"; \
	  echo "drag it and let go to throw it, and end it with Escape or a right click."; \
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
