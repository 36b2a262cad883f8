# Entry points for people and CI. Every target installs what it needs first.
BUILD      ?= build
ASAN_BUILD ?= build-asan
BENCH_BUILD ?= build-bench
FUZZ_BUILD ?= build-fuzz
JOBS       ?= $(shell nproc)
WERROR     ?= OFF
CMAKE_GEN  := -G Ninja

.PHONY: deps check-layers configure build test test-locale test-asan bench fuzz fuzz-replay fuzz-run format demo demo-idftool clean

deps:
	@scripts/install-deps.sh

# No library folder includes or links a layer above it (the order: cmake/QbtLayers.cmake).
check-layers:
	cmake -P scripts/check-layers.cmake

configure: deps
	cmake -S . -B $(BUILD) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQBT_WERROR=$(WERROR)

build: configure
	cmake --build $(BUILD) -j $(JOBS)

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

# The same tests once more under a locale with a decimal comma and day-first dates, which files
# and reports must not follow (scripts/install-deps.sh generates it).
TEST_LOCALE ?= de_DE.UTF-8
test-locale: build
	@locale -a | grep -qix '$(subst .UTF-8,.utf8,$(TEST_LOCALE))' || \
	  { echo "locale $(TEST_LOCALE) is not installed" >&2; exit 1; }
	LC_ALL=$(TEST_LOCALE) LANG=$(TEST_LOCALE) ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

test-asan: deps
	# The sanitizer build uses clang, so that both compilers build every change.
	cmake -S . -B $(ASAN_BUILD) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Debug -DQBT_SANITIZE=ON \
	  -DCMAKE_CXX_COMPILER=clang++ -DQBT_WERROR=$(WERROR)
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  ctest --test-dir $(ASAN_BUILD) --output-on-failure -j $(JOBS)

bench: deps
	cmake -S . -B $(BENCH_BUILD) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Release -DQBT_BUILD_BENCH=ON -DQBT_BUILD_TESTS=OFF
	cmake --build $(BENCH_BUILD) -j $(JOBS)

# The libFuzzer target of the IDF readers, built by clang with AddressSanitizer and UBSan.
FUZZ_SEEDS := ../shared/corpus/idf examples fuzz/regressions
fuzz: deps
	cmake -S . -B $(FUZZ_BUILD) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQBT_BUILD_FUZZ=ON \
	  -DQBT_BUILD_TESTS=OFF -DCMAKE_CXX_COMPILER=clang++ -DQBT_SANITIZE=ON -DQBT_WERROR=$(WERROR)
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target idf_reader_fuzz vpcb_reader_fuzz

# Runs every seed and regression input once through the fuzz targets: the IDF readers, and the
# host's board-document reader over the example board documents.
fuzz-replay: fuzz
	find $(wildcard $(FUZZ_SEEDS)) -type f -print0 | xargs -0 $(FUZZ_BUILD)/fuzz/idf_reader_fuzz
	find examples -name '*.vpcb' -print0 | xargs -0 $(FUZZ_BUILD)/host/vpcb_reader_fuzz

# Fuzzes for FUZZ_SECONDS (default 600) in $(FUZZ_BUILD)/corpus, seeded from FUZZ_SEEDS.
FUZZ_SECONDS ?= 600
fuzz-run: fuzz
	mkdir -p $(FUZZ_BUILD)/corpus $(FUZZ_BUILD)/crashes
	$(FUZZ_BUILD)/fuzz/idf_reader_fuzz -max_total_time=$(FUZZ_SECONDS) \
	  -timeout=10 -rss_limit_mb=2048 -dict=fuzz/idf.dict -artifact_prefix=$(FUZZ_BUILD)/crashes/ \
	  $(FUZZ_BUILD)/corpus $(wildcard $(FUZZ_SEEDS))

# Builds everything, exports the example board with the plug-ins inside vendra in test mode,
# imports the files into a copy of the board without its components (dialogs answered with their
# defaults) and prints where the IDF files, the changed board and the HTML report are.
demo: build
	scripts/demo.sh $(BUILD)

# idftool on the bundled example pair: checked, converted to version 2.0 in millimetres and back.
DEMO := $(BUILD)/demo-idftool
demo-idftool: build
	mkdir -p $(DEMO)
	$(BUILD)/apps/idftool/idftool check examples/demo.emn
	# Version 2.0 has no notes: the conversion names the note it leaves out and ends with status 3.
	$(BUILD)/apps/idftool/idftool convert examples/demo.emn $(DEMO)/demo20.emn --version 2.0 --units mm \
	  || [ $$? -eq 3 ]
	$(BUILD)/apps/idftool/idftool check $(DEMO)/demo20.emn
	$(BUILD)/apps/idftool/idftool convert $(DEMO)/demo20.emn $(DEMO)/demo30.emn --version 3.0 --units thou
	$(BUILD)/apps/idftool/idftool check $(DEMO)/demo30.emn --json

format:
	find src tests bench apps fuzz -name '*.cpp' -o -name '*.h' | xargs clang-format -i

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(BENCH_BUILD) $(FUZZ_BUILD)
