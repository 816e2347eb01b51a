# Front door: `make test` sets up a fresh Debian machine and runs the suite.
BUILD ?= build
PREFIX ?= /usr/local
JOBS ?= $(shell nproc)

.PHONY: all build build-asan test run install package bench fuzz format deps clean

all: build

build:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_INSTALL_PREFIX=$(PREFIX) >/dev/null
	cmake --build $(BUILD) -j $(JOBS)

deps:
	sh scripts/install-deps.sh

# The suite runs twice: as built, and built with AddressSanitizer and
# UndefinedBehaviorSanitizer.
test: deps build build-asan
	cd $(BUILD) && ctest -j $(JOBS) --output-on-failure
	cd $(BUILD)-asan && ctest -j $(JOBS) --output-on-failure

build-asan:
	cmake -S . -B $(BUILD)-asan -DCMAKE_BUILD_TYPE=Debug -DWADEXTRACT_SANITIZE=ON >/dev/null
	cmake --build $(BUILD)-asan -j $(JOBS)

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
	rm -rf $(BUILD)
