# The two commands: `make run` builds and starts the program, `make test` builds and runs every test.
BUILD ?= build
RUN_PACKAGES = cmake ninja-build g++ make pkg-config libncurses-dev
TEST_PACKAGES = $(RUN_PACKAGES) libgtest-dev libvterm-dev
# Warnings are errors in CI.
CMAKE_FLAGS = -G Ninja $(if $(CI),-DORVELIND_WERROR=ON)

.PHONY: run test build packages-run packages-test bench clean

run: packages-run
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS) -DORVELIND_TESTS=OFF >/dev/null
	cmake --build $(BUILD) --target orvelind
	@$(BUILD)/orvelind

test: packages-test
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS) -DORVELIND_TESTS=ON >/dev/null
	cmake --build $(BUILD)
	cd $(BUILD) && ctest --output-on-failure -j4

bench: packages-test
	sh tools/ensure-packages libbenchmark-dev
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS) -DORVELIND_BENCH=ON >/dev/null
	cmake --build $(BUILD)
	sh bench/run

packages-run:
	@sh tools/ensure-packages $(RUN_PACKAGES)

packages-test:
	@sh tools/ensure-packages $(TEST_PACKAGES)

clean:
	rm -rf $(BUILD)
