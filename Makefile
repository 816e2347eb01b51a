# Front door: `make test` sets up a fresh Debian machine and runs the suite.
# Elsewhere nothing is installed: see the README for what to install first.
BUILD ?= build
PREFIX ?= /usr/local
JOBS ?= $(shell nproc)

.PHONY: all build build-asan build-portable builds test run install package bench fuzz format deps clean

all: build

build:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_INSTALL_PREFIX=$(PREFIX) >/dev/null
	cmake --build $(BUILD) -j $(JOBS)

deps:
	sh scripts/install-deps.sh

# The suite runs three times: as built; built with AddressSanitizer and
# UndefinedBehaviorSanitizer; and, for the tests that meet the host, built
# with the host's portable POSIX paths only. The three builds run at once.
test: deps
	$(MAKE) --no-print-directory -j3 builds
	cd $(BUILD) && ctest -j $(JOBS) --output-on-failure --no-tests=error
	cd $(BUILD)-asan && ctest -j $(JOBS) --output-on-failure --no-tests=error
	cd $(BUILD)-portable && ctest -j $(JOBS) --output-on-failure --no-tests=error

builds: build build-asan build-portable

build-asan:
	cmake -S . -B $(BUILD)-asan -DCMAKE_BUILD_TYPE=Debug -DWADEXTRACT_SANITIZE=ON >/dev/null
	cmake --build $(BUILD)-asan -j $(JOBS)

build-portable:
	cmake -S . -B $(BUILD)-portable -DCMAKE_BUILD_TYPE=RelWithDebInfo -DWADEXTRACT_PORTABLE=ON >/dev/null
	cmake --build $(BUILD)-portable -j $(JOBS)

# Only the tool and its demo folder, not the test programs.
run: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_INSTALL_PREFIX=$(PREFIX) >/dev/null
	cmake --build $(BUILD) -j $(JOBS) --target wadextract demo
	cd $(BUILD)/demo && ../wadextract

install: build
	DESTDIR=$(DESTDIR) cmake --install $(BUILD) --prefix $(PREFIX)

package: build
	cd $(BUILD) && cpack -G DEB

bench: deps build
	sh bench/run.sh $(BUILD)

fuzz:
	sh scripts/install-deps.sh fuzz
	sh fuzz/run.sh $(BUILD)-fuzz

format:
	find src tests bench fuzz tools -name '*.cc' -o -name '*.h' | xargs clang-format -i

clean:
	rm -rf $(BUILD) $(BUILD)-asan $(BUILD)-portable
