# Front door: `make test` sets up a fresh Debian machine and runs the suite.
# Elsewhere nothing is installed: see the README for what to install first.
BUILD ?= build
PREFIX ?= /usr/local
JOBS ?= $(shell nproc)
WINDOWS_BUILD ?= build-windows
WEB_BUILD ?= build-web
# Set by `make test`: the Linux build's end-to-end tests run it under Wine too.
WINDOWS_PROGRAM ?=
# Set by `make test`: a compiler warning fails the build. A plain build
# only shows it.
WERROR ?= OFF
# Each build runs its own JOBS jobs, also when `make test` makes four at once:
# the builds' own make is kept out of this one's job server, which it would
# otherwise leave with a warning.
CMAKE_BUILD = MAKEFLAGS= cmake --build

.PHONY: all build build-asan build-portable windows web builds test run install package bench fuzz format deps clean

all: build

build:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_INSTALL_PREFIX=$(PREFIX) \
	  -DWADEXTRACT_WINDOWS_PROGRAM=$(WINDOWS_PROGRAM) \
	  -DWADEXTRACT_WERROR=$(WERROR) >/dev/null
	$(CMAKE_BUILD) $(BUILD) -j $(JOBS)

deps:
	sh scripts/install-deps.sh

# The suite runs three times: as built; built with AddressSanitizer and
# UndefinedBehaviorSanitizer; and, for the tests that meet the host, built
# with the host's portable POSIX paths only. Then the Windows program's tests
# under Wine (its end-to-end cases run in the first, beside the Linux
# program's), and the web page's under node and in headless Chromium. The
# five builds run at once.
# Every build's suite runs even after one fails; the last line says whether
# every build passed, and which did not.
test: deps
	@$(MAKE) --no-print-directory -j5 builds WERROR=ON \
	  WINDOWS_PROGRAM=$(abspath $(WINDOWS_BUILD))/wadextract.exe || \
	  { echo "make test: FAILED: the builds did not complete"; exit 1; }
	@failed=""; \
	for dir in $(BUILD) $(BUILD)-asan $(BUILD)-portable $(WINDOWS_BUILD) $(WEB_BUILD); do \
	  (cd $$dir && ctest -j $(JOBS) --output-on-failure --no-tests=error) || \
	    failed="$$failed $$dir"; \
	done; \
	if [ -z "$$failed" ]; then \
	  echo "make test: every build passed ($(BUILD) $(BUILD)-asan $(BUILD)-portable $(WINDOWS_BUILD) $(WEB_BUILD))"; \
	else \
	  echo "make test: FAILED in:$$failed"; exit 1; \
	fi

builds: build build-asan build-portable windows web

build-asan:
	cmake -S . -B $(BUILD)-asan -DCMAKE_BUILD_TYPE=Debug -DWADEXTRACT_SANITIZE=ON \
	  -DWADEXTRACT_WERROR=$(WERROR) >/dev/null
	$(CMAKE_BUILD) $(BUILD)-asan -j $(JOBS)

build-portable:
	cmake -S . -B $(BUILD)-portable -DCMAKE_BUILD_TYPE=RelWithDebInfo -DWADEXTRACT_PORTABLE=ON \
	  -DWADEXTRACT_WERROR=$(WERROR) >/dev/null
	$(CMAKE_BUILD) $(BUILD)-portable -j $(JOBS)

# The Windows program, cross-built: $(WINDOWS_BUILD)/wadextract.exe, and the
# Wine prefix its tests run in. The toolchain is given to the first
# configure only: CMake reads it then, and warns about it on every later one.
windows:
	cmake -S . -B $(WINDOWS_BUILD) \
	  $(if $(wildcard $(WINDOWS_BUILD)/CMakeCache.txt),,-DCMAKE_TOOLCHAIN_FILE=cmake/windows-toolchain.cmake) \
	  -DCMAKE_BUILD_TYPE=Release -DWADEXTRACT_WERROR=$(WERROR) >/dev/null
	$(CMAKE_BUILD) $(WINDOWS_BUILD) -j $(JOBS)
	[ -f $(WINDOWS_BUILD)/wine-prefix/system.reg ] || \
	  sh cmake/wine-run.sh --init $(abspath $(WINDOWS_BUILD))/wine-prefix

# The tool in one web page: $(WEB_BUILD)/wadextract.html, built with
# emscripten, and its tests (run under node and in headless Chromium).
web:
	NODE_PATH=/usr/share/nodejs cmake -S . -B $(WEB_BUILD) \
	  -DCMAKE_TOOLCHAIN_FILE=cmake/web-toolchain.cmake -DCMAKE_BUILD_TYPE=Release \
	  -DWADEXTRACT_LINUX_BUILD=$(abspath $(BUILD)) -DWADEXTRACT_WERROR=$(WERROR) >/dev/null
	NODE_PATH=/usr/share/nodejs $(CMAKE_BUILD) $(WEB_BUILD) -j $(JOBS)

# Only the tool and its demo folder, not the test programs.
run: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_INSTALL_PREFIX=$(PREFIX) \
	  -DWADEXTRACT_WERROR=$(WERROR) >/dev/null
	$(CMAKE_BUILD) $(BUILD) -j $(JOBS) --target wadextract demo
	cd $(BUILD)/demo && ../wadextract

install: build
	DESTDIR=$(DESTDIR) cmake --install $(BUILD) --prefix $(PREFIX)

# The Debian package, and the Windows program's zip.
package: build windows
	cd $(BUILD) && cpack -G DEB
	cd $(WINDOWS_BUILD) && cpack -G ZIP

bench: deps build
	sh bench/run.sh $(BUILD)

fuzz:
	sh scripts/install-deps.sh fuzz
	sh fuzz/run.sh $(BUILD)-fuzz

format:
	find src tests bench fuzz tools -name '*.cc' -o -name '*.h' | xargs clang-format -i

clean:
	rm -rf $(BUILD) $(BUILD)-asan $(BUILD)-portable $(WINDOWS_BUILD) $(WEB_BUILD)
