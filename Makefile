# The two commands of the README: `make run` and `make test`.
JOBS ?= $(shell nproc)
DEMO ?= build/demo/DEMO.ZOK

.PHONY: all deps deps-test deps-package deb build build-web build-asan build-tsan run test test-tsan fuzz install uninstall clean

all: build

# Our own builds treat warnings as errors (a distribution's build does not, see CMakeLists.txt).
CMAKE_FLAGS = -DPRESENTER_WERROR=ON $(if $(PRESENTER_TESTS),-DPRESENTER_TESTS=$(PRESENTER_TESTS))

# What building and running need (`make run`); the test tools come with `make test`.
deps:
	@bash scripts/install-deps.sh

deps-test:
	@bash scripts/install-deps.sh --test
	@bash scripts/install-web-test.sh build

deps-package:
	@bash scripts/install-deps.sh --package

# The Debian package into build/ (slow, not part of `make test`); lintian must be clean.
# DEB_BUILD_OPTIONS=nocheck make deb leaves the tests out.
deb: deps-package
	@JOBS=$(JOBS) bash scripts/make-deb.sh

build: deps
	@cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS) >/dev/null
	@cmake --build build -j $(JOBS)
	@$(MAKE) --no-print-directory build-web

# The browser build (build/web/presenter.html): skipped with a note when em++ is missing.
build-web:
	@if command -v em++ >/dev/null 2>&1; then \
	    export NODE_PATH=/usr/share/nodejs; \
	    emcmake cmake -S . -B build/web-build -DCMAKE_BUILD_TYPE=Release -DPRESENTER_WERROR=ON \
	        -DPRESENTER_WEB_OUT=$(CURDIR)/build/web >/dev/null && \
	    cmake --build build/web-build -j $(JOBS); \
	else echo "em++ fehlt: der Browser-Teil (build/web) wird nicht gebaut"; fi

build-asan: deps
	@cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DPRESENTER_SANITIZE=ON $(CMAKE_FLAGS) >/dev/null
	@cmake --build build-asan -j $(JOBS)

build-tsan: deps-test
	@cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=Debug -DPRESENTER_TSAN=ON $(CMAKE_FLAGS) >/dev/null
	@cmake --build build-tsan -j $(JOBS)

run: build
	@if [ -f "$(DEMO)" ]; then ./build/presenter "$(DEMO)"; else ./build/presenter; fi

# The test tools are installed first, then both builds are made with their tests. A test
# that fails is run once more before it counts, and the tests that needed that are named at
# the end (scripts/run-tests.sh).
test: deps-test
	@$(MAKE) --no-print-directory build build-asan PRESENTER_TESTS=ON
	@JOBS=$(JOBS) bash scripts/run-tests.sh build
	@JOBS=$(JOBS) bash scripts/run-tests.sh build-asan

# Every test once more under ThreadSanitizer (the tick thread runs beside the program).
test-tsan:
	@$(MAKE) --no-print-directory build-tsan PRESENTER_TESTS=ON
	cd build-tsan && ctest --output-on-failure -j $(JOBS)

# Every fuzz target as a libFuzzer fuzzer (clang, build-fuzz/), FUZZ_SECONDS each.
FUZZ_SECONDS ?= 60
fuzz: deps-test
	JOBS=$(JOBS) bash scripts/run-fuzz.sh $(FUZZ_SECONDS)

# make install [PREFIX=/usr/local] [DESTDIR=...]: the programs stripped; without DESTDIR the
# .ZOK type and the desktop entry are made known under PREFIX (update-mime-database), so
# that an install under ~/.local opens shows from the file manager. make uninstall with the
# same PREFIX takes every file away again.
install: build
	@DESTDIR="$(DESTDIR)" bash scripts/install.sh install build "$(or $(PREFIX),/usr/local)"

uninstall:
	@DESTDIR="$(DESTDIR)" bash scripts/install.sh uninstall build "$(or $(PREFIX),/usr/local)"

clean:
	rm -rf build build-asan
