# The two commands: `make run` and `make test`. Both install what is missing.
JOBS ?= $(shell nproc)
MAKEFLAGS += --no-print-directory
BUILD := build
CMAKE_FLAGS := $(if $(CI),-DXHY_WERROR=ON,)

.PHONY: run test deps build package test-unit test-fuzz test-tsan clean windows test-windows arm64 package-arm64 test-arm64 windows-package

deps:
	@tools/install-deps.sh

build: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)

# Only the program (tools/run.sh needs nothing else built: the demo server is
# a script); `make build` and `make test` build the tests too.
run: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(BUILD) -j $(JOBS) --target xinghengyi
	@tools/run.sh $(BUILD)

# The Debian package: $(BUILD)/xinghengyi_1.2.0_amd64.deb
package: build
	@cmake --build $(BUILD) --target package

# The unit run comes last, so its summary closes the output.
test: test-tsan test-fuzz test-windows test-arm64 test-unit

test-unit: build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS) --timeout 600

# libFuzzer targets with ASan and UBSan, each run for a bounded time.
test-fuzz: deps
	@cmake -S . -B $(BUILD)/fuzzing -DCMAKE_BUILD_TYPE=RelWithDebInfo -DXHY_FUZZ=ON \
	  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(BUILD)/fuzzing -j $(JOBS) --target xhy_fuzzers
	@cd $(BUILD)/fuzzing && ctest --output-on-failure -j $(JOBS) -L fuzz --no-tests=error

# The threaded tests under ThreadSanitizer.
test-tsan: deps
	@cmake -S . -B $(BUILD)/tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DXHY_TSAN=ON $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(BUILD)/tsan -j $(JOBS) --target xhy_tsan_tests
	@cd $(BUILD)/tsan && ctest --output-on-failure -j $(JOBS) -L tsan --no-tests=error

# The Windows tree: mingw-w64 cross build, its tests run by ctest under wine.
WINDOWS_BUILD := $(BUILD)/windows
windows: deps
	@cmake -S . -B $(WINDOWS_BUILD) -DCMAKE_TOOLCHAIN_FILE=cmake/windows-x64.cmake \
	  -DCMAKE_BUILD_TYPE=Release -DXHY_LINUX_BUILD=$(abspath $(BUILD)) $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(WINDOWS_BUILD) -j $(JOBS)

# The installer and the portable zip: $(WINDOWS_BUILD)/xinghengyi-1.2.0-setup-x64.exe and
# $(WINDOWS_BUILD)/xinghengyi-1.2.0-x64.zip (made by every Windows build; named here).
windows-package: windows
	@cmake --build $(WINDOWS_BUILD) --target windows_package

# The Linux build too, for the tests that compare the two.
test-windows: build windows
	@cd $(WINDOWS_BUILD) && ctest --output-on-failure -j $(JOBS) --timeout 600 --no-tests=error

# arm64 Linux: a cross build against a sysroot of Debian's arm64 packages,
# made once and cached outside the clone (tools/arm64-sysroot.sh); its tests
# run under qemu's user mode. A new sysroot starts the tree's cache afresh,
# since found library paths point into the old one.
ARM64 := $(BUILD)/arm64
arm64: deps
	@sysroot=$$(tools/arm64-sysroot.sh) && \
	  if ! grep -qxF "XHY_SYSROOT:PATH=$$sysroot" $(ARM64)/CMakeCache.txt 2>/dev/null; then \
	    rm -rf $(ARM64)/CMakeCache.txt $(ARM64)/CMakeFiles; fi && \
	  cmake -S . -B $(ARM64) -DCMAKE_BUILD_TYPE=Release -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/cmake/aarch64-linux-gnu.cmake \
	    -DXHY_SYSROOT:PATH=$$sysroot -DXHY_REFERENCE_CALC_TABLE=$(CURDIR)/$(BUILD)/tests/calc/calc_table \
	    -DXHY_REFERENCE_DECODE_TABLE=$(CURDIR)/$(BUILD)/tests/decode/decode_table \
	    $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(ARM64) -j $(JOBS) --target xinghengyi

# $(ARM64)/xinghengyi_1.2.0_arm64.deb
package-arm64: arm64
	@cmake --build $(ARM64) --target package

# calc_table and decode_table of the x86-64 build ($(BUILD)) are the references of the arm64 ones.
test-arm64: arm64 build
	@cmake --build $(ARM64) -j $(JOBS) --target xhy_cross_tests
	@cd $(ARM64) && ctest --output-on-failure -j $(JOBS) --timeout 600 --no-tests=error
	@# Cases skipped inside a passing test executable, with their reasons.
	@awk '/: Skipped$$/ {getline reason} /^\[  SKIPPED \] .*ms\)$$/ {print "skipped: " $$4 ": " reason}' \
	  $(ARM64)/Testing/Temporary/LastTest.log

clean:
	rm -rf $(BUILD)
