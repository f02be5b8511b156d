# The two commands: `make run` builds and starts the program, `make test` builds and runs every test
# (the native ones, then the web edition's in a browser; `make test-native` runs the native ones alone).
# `make install PREFIX=...` (default /usr/local; DESTDIR is honoured) puts in the program, optimised
# and stripped, and its manual page. `make deb` builds the Debian package into build-deb/ and checks it.
BUILD ?= build
PREFIX ?= /usr/local
RUN_PACKAGES = cmake ninja-build g++ make pkg-config libncurses-dev
# ncurses-term: the terminal descriptions the frame writer is tested over (direct colour and more).
TEST_PACKAGES = $(RUN_PACKAGES) libgtest-dev libvterm-dev groff-base locales bash ncurses-term tmux
# Warnings are errors in CI.
CMAKE_FLAGS = -G Ninja $(if $(CI),-DORVELIND_WERROR=ON)

FUZZ_PACKAGES = $(RUN_PACKAGES) clang libclang-rt-dev
FUZZ_SECONDS ?= 20

.PHONY: run test test-native build packages-run packages-test install deb reproducible bench sanitize \
  fuzz clang tidy format format-check clean distclean web web-site web-run web-test a11y-test \
  windows windows-test windows-zip

# A first configure leaves the tests out (their packages may be missing); a build folder that has
# them keeps them, so a later `ctest` there never runs test programs left stale.
run: packages-run
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS) $(if $(wildcard $(BUILD)/CMakeCache.txt),,-DORVELIND_TESTS=OFF) >/dev/null
	cmake --build $(BUILD) --target orvelind
	@$(BUILD)/orvelind

test: test-native
	@$(MAKE) --no-print-directory web-test

# The unit, scenario and end-to-end tests: a failure in full, the passes as CTest's counts.
test-native: packages-test
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS) -DORVELIND_TESTS=ON >/dev/null
	cmake --build $(BUILD)
	@sh tools/run-ctest $(BUILD)

# An optimised build of its own, installed stripped: the program alone, without debug information.
INSTALL_BUILD ?= $(BUILD)-install
install: packages-run
	cmake -S . -B $(INSTALL_BUILD) $(CMAKE_FLAGS) -DCMAKE_BUILD_TYPE=Release -DORVELIND_TESTS=OFF >/dev/null
	cmake --build $(INSTALL_BUILD) --target orvelind
	cmake --install $(INSTALL_BUILD) --prefix $(PREFIX) --strip

# The Debian source package and binary package, built by dpkg-buildpackage from debian/ in a copy
# of the tree in build-deb/orvelind-VERSION (its output in build-deb/build.log), then checked:
# lintian on both with every tag fatal, the files it installs, its autopkgtest on the unpacked
# program, the desktop entry and the AppStream metadata. DEB_BUILD_OPTIONS is honoured.
DEB_PACKAGES = $(RUN_PACKAGES) libgtest-dev build-essential debhelper dpkg-dev fakeroot lintian desktop-file-utils \
  appstream appstream-compose python3
deb:
	@sh tools/ensure-packages $(DEB_PACKAGES)
	sh tools/build-deb
	sh tools/check-deb

# The package and the web page built in two copies of the tree at different paths: the same bytes.
reproducible:
	sh tools/check-reproducible

# A release build of its own, then the program beside tty-clock under pseudo-terminals: one table.
BENCH_PACKAGES = $(TEST_PACKAGES) libbenchmark-dev tty-clock libfaketime
bench:
	@sh tools/ensure-packages $(BENCH_PACKAGES)
	cmake -S . -B $(BUILD)-release $(CMAKE_FLAGS) -DCMAKE_BUILD_TYPE=Release -DORVELIND_TESTS=OFF \
	  -DORVELIND_BENCH=ON >/dev/null
	cmake --build $(BUILD)-release
	BUILD=$(BUILD)-release sh bench/run

# The unit and scenario tests (the 48-hour soak among them) and the editions' tables under
# AddressSanitizer and UndefinedBehaviorSanitizer; any finding fails the run.
SANITIZE_TESTS = orvelind_tests orvelind_terminal_tests orvelind_web_tests orvelind_windows_tests
sanitize: packages-test
	cmake -S . -B $(BUILD)-sanitize $(CMAKE_FLAGS) -DORVELIND_SANITIZE=ON -DORVELIND_TESTS=ON >/dev/null
	cmake --build $(BUILD)-sanitize --target $(SANITIZE_TESTS)
	for t in $(SANITIZE_TESTS); do \
	  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
	    $(BUILD)-sanitize/tests/$$t --gtest_brief=1 || exit 1; done

# The key decoder under libFuzzer for FUZZ_SECONDS, from the seed corpus of real sequences.
fuzz:
	@sh tools/ensure-packages $(FUZZ_PACKAGES)
	cmake -S . -B $(BUILD)-fuzz $(CMAKE_FLAGS) -DCMAKE_CXX_COMPILER=clang++ -DORVELIND_FUZZ=ON \
	  -DORVELIND_TESTS=OFF >/dev/null
	cmake --build $(BUILD)-fuzz --target key_decoder_fuzz
	mkdir -p $(BUILD)-fuzz/corpus
	$(BUILD)-fuzz/editions/terminal/tests/fuzz/key_decoder_fuzz -max_total_time=$(FUZZ_SECONDS) -timeout=5 \
	  -rss_limit_mb=512 -print_final_stats=1 $(BUILD)-fuzz/corpus editions/terminal/tests/fuzz/corpus/key_decoder

# The program built with Clang and libc++ (the C++ library of macOS and FreeBSD), and every test
# built with the same compiler and library and run: GoogleTest is compiled here from Debian's
# sources, because the installed library is built against libstdc++.
CLANG_PACKAGES = $(TEST_PACKAGES) clang libc++-dev libc++abi-dev googletest
clang:
	@sh tools/ensure-packages $(CLANG_PACKAGES)
	CC=clang CXX=clang++ cmake -S . -B $(BUILD)-clang $(CMAKE_FLAGS) -DCMAKE_CXX_FLAGS=-stdlib=libc++ \
	  -DORVELIND_GTEST_SOURCE=/usr/src/googletest -DORVELIND_TESTS=ON >/dev/null
	cmake --build $(BUILD)-clang
	cd $(BUILD)-clang && ctest --output-on-failure -j4

# clang-tidy (the checks of .clang-tidy) over every source of the program and its tests as they
# compile, in a build of its own.
TIDY_PACKAGES = $(TEST_PACKAGES) clang-tidy-14
tidy:
	@sh tools/ensure-packages $(TIDY_PACKAGES)
	cmake -S . -B $(BUILD)-tidy $(CMAKE_FLAGS) -DORVELIND_TIDY=ON -DORVELIND_TESTS=ON >/dev/null
	cmake --build $(BUILD)-tidy

# The tracked C++ files against the checked-in .clang-format: `make format-check` lists what
# differs and fails, `make format` rewrites the files in place.
FORMAT_PACKAGES = clang-format-14 git
CLANG_FORMAT = clang-format-14
FORMAT_FILES = git ls-files -z -- '*.cpp' '*.h'
format-check:
	@sh tools/ensure-packages $(FORMAT_PACKAGES)
	$(FORMAT_FILES) | xargs -0 $(CLANG_FORMAT) --dry-run --Werror
format:
	@sh tools/ensure-packages $(FORMAT_PACKAGES)
	$(FORMAT_FILES) | xargs -0 $(CLANG_FORMAT) -i

# The web edition (an extension): one self-contained page, build-web/orvelind.html, by Emscripten.
# Debian's emscripten needs its optimiser's acorn from /usr/share/nodejs. npm comes with some
# builds of nodejs; Debian's own is a package of its own.
WEB_BUILD ?= build-web
WEB_PACKAGES = cmake ninja-build emscripten nodejs python3
WEB_TEST_PACKAGES = $(WEB_PACKAGES) chromium firefox-esr $(if $(shell command -v npm),,npm)
# The project's root builds it when Emscripten configures it; a build directory left by the
# web edition's former configuration from web/ alone is started afresh. What the configure says
# (emcmake's own line too) is kept in WEB_BUILD/configure.log and shown only if it fails.
WEB_CONFIGURE = mkdir -p $(WEB_BUILD) && \
  NODE_PATH=/usr/share/nodejs emcmake cmake -S . -B $(WEB_BUILD) $(CMAKE_FLAGS) >$(WEB_BUILD)/configure.log 2>&1 || \
  { cat $(WEB_BUILD)/configure.log >&2; exit 1; }
web:
	@sh tools/ensure-packages $(WEB_PACKAGES)
	@if [ -f $(WEB_BUILD)/CMakeCache.txt ] && \
	  ! grep -qx 'CMAKE_HOME_DIRECTORY:INTERNAL=$(CURDIR)' $(WEB_BUILD)/CMakeCache.txt; then \
	  rm -rf $(WEB_BUILD); fi
	@echo "emcmake cmake -S . -B $(WEB_BUILD)"
	@$(WEB_CONFIGURE)
	NODE_PATH=/usr/share/nodejs cmake --build $(WEB_BUILD)

# The page as an installable site in WEB_BUILD/site: index.html (the page with its description,
# theme colour, manifest and icon, registering the service worker where it is served), the
# manifest, the icons (192, 512 and maskable, drawn from data/org.example.orvelind.svg) and the
# service worker, which keeps the site at the first visit so every later one works offline.
web-site: web
	NODE_PATH=/usr/share/nodejs cmake --build $(WEB_BUILD) --target orvelind_site

# The site served on this machine alone, on PORT; a port already taken is said in one line
# (make's own line of the failed target follows it).
PORT = 8000
web-run: web-site
	@sh tools/serve-web $(WEB_BUILD)/site $(PORT)

# The page in headless chromium, driven by puppeteer-core (which downloads no browser); npm ci
# only when the lock file is newer than what it installed. One test file at a time, so no other
# browser runs beside the idle page's measure.
web-test: web-site
	@sh tools/ensure-packages $(WEB_TEST_PACKAGES)
	cd editions/web/tests/browser && { [ node_modules/.package-lock.json -nt package-lock.json ] || \
	  PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error; }
	cd editions/web/tests/browser && ORVELIND_PAGE=$(abspath $(WEB_BUILD))/orvelind.html node --test --test-concurrency=1 \
	  --test-reporter=./reporter.mjs

# The page with a real screen reader: Orca speaking through speech-dispatcher and espeak-ng to a
# silent sound server, on a display, buses and a page server of the run's own, in chromium and
# firefox-esr, keys sent by xdotool; what Orca says is checked (editions/web/tests/a11y/).
A11Y_TEST_PACKAGES = chromium firefox-esr xvfb xdotool dbus dbus-x11 at-spi2-core pulseaudio \
  speech-dispatcher speech-dispatcher-espeak-ng espeak-ng orca python3
a11y-test: web
	@sh tools/ensure-packages $(A11Y_TEST_PACKAGES)
	/usr/bin/python3 editions/web/tests/a11y/orca_check.py $(abspath $(WEB_BUILD))/orvelind.html

# The Windows console edition (an extension): one static build-windows/orvelind.exe, cross-compiled
# by mingw-w64 (its windres makes the icon and version resource). Its tests run under wine, in a
# prefix of the build folder's own; the console end-to-end tests in a tmux terminal of their own, the
# pseudo console's in a native reader.
WINDOWS_BUILD ?= build-windows
WINDOWS_PACKAGES = cmake ninja-build g++-mingw-w64-x86-64
WINDOWS_TEST_PACKAGES = $(WINDOWS_PACKAGES) googletest wine64 tmux python3
WINDOWS_CMAKE_FLAGS = $(CMAKE_FLAGS) -DCMAKE_TOOLCHAIN_FILE=$(abspath editions/windows/mingw-w64-x86_64.cmake)
# The project's root builds it under the mingw-w64 toolchain file. A build folder left by the
# edition's former configuration from windows/ alone is started afresh, all but its wine prefix,
# which is kept so the tests do not make it again.
WINDOWS_FRESH = if [ -f $(WINDOWS_BUILD)/CMakeCache.txt ] && \
  ! grep -qx 'CMAKE_HOME_DIRECTORY:INTERNAL=$(CURDIR)' $(WINDOWS_BUILD)/CMakeCache.txt; then \
  find $(WINDOWS_BUILD) -mindepth 1 -maxdepth 1 ! -name wine-prefix -exec rm -rf {} +; fi
windows:
	@sh tools/ensure-packages $(WINDOWS_PACKAGES)
	@$(WINDOWS_FRESH)
	cmake -S . -B $(WINDOWS_BUILD) $(WINDOWS_CMAKE_FLAGS) >/dev/null
	cmake --build $(WINDOWS_BUILD) --target orvelind

# The download: build-windows/orvelind-VERSION-windows-x64.zip (the .exe, README.txt and
# LICENSE.txt) and SHA256SUMS beside it, the same bytes from every checkout.
windows-zip:
	@sh tools/ensure-packages $(WINDOWS_PACKAGES) python3
	@$(WINDOWS_FRESH)
	cmake -S . -B $(WINDOWS_BUILD) $(WINDOWS_CMAKE_FLAGS) >/dev/null
	cmake --build $(WINDOWS_BUILD) --target orvelind_zip

# The download is checked too; the pseudo console's output is read by a native program, with
# libvterm, built in the native build.
windows-test:
	@sh tools/ensure-packages $(WINDOWS_TEST_PACKAGES) $(TEST_PACKAGES)
	@$(WINDOWS_FRESH)
	cmake -S . -B $(WINDOWS_BUILD) $(WINDOWS_CMAKE_FLAGS) -DORVELIND_TESTS=ON >/dev/null
	cmake --build $(WINDOWS_BUILD) --target all orvelind_zip
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS) -DORVELIND_TESTS=ON >/dev/null
	cmake --build $(BUILD) --target orvelind_pseudo_console_e2e
	sh editions/windows/tests/run $(WINDOWS_BUILD) $(BUILD)/tests/orvelind_pseudo_console_e2e

packages-run:
	@sh tools/ensure-packages $(RUN_PACKAGES)

packages-test:
	@sh tools/ensure-packages $(TEST_PACKAGES)

# Every build folder; distclean also what the build fetched: the browser tests' npm packages.
clean:
	rm -rf $(BUILD) $(BUILD)-sanitize $(BUILD)-fuzz $(BUILD)-release $(BUILD)-clang $(BUILD)-tidy \
	  $(INSTALL_BUILD) build-deb build-reproducible $(WEB_BUILD) $(WINDOWS_BUILD)

distclean: clean
	rm -rf editions/web/tests/browser/node_modules
