# Set-up, build and test in two commands: `make run` and `make test`.
SHELL := /bin/bash
JOBS  ?= $(shell nproc)
BUILD ?= build
ASAN_BUILD ?= build-asan
TSAN_BUILD ?= build-tsan
FUZZ_BUILD ?= build-fuzz
# The programs that drive threads against each other, run under ThreadSanitizer:
# the acquisition's read thread, a channel's analysis worker, the reduction of
# long traces for drawing, a long block's passes run in parts, the worker queue and event, the board library's
# worker with the exports posting to it, and its debug log. The library's lifecycle test forks a process that already
# runs threads, which ThreadSanitizer cannot follow, so it runs in the other
# builds only.
TSAN_TESTS := kr5_acquisition_THardwareAcquisition_uitest kr5_acquisition_THardwareAcquisitionStop_uitest \
              kr5_channelmodel_TChannelModel_test platform_plot_ColumnReducedGraph_uitest platform_plot_PlotTraceShared_uitest \
              platform_dsp_VectorOps_test platform_dsp_BlockParts_test platform_sys_WorkerQueue_test platform_sys_Event_test \
              krdll_log_Debug_Log_test krdll_boards_Dll_Context_test krdll_boards_Krdll_Api_test \
              kr5_analysis_FFTStatisticsReport_test kr5_analysis_FFTStatisticsLog_test

PACKAGES := g++ cmake make ninja-build pkg-config qt6-base-dev qt6-svg-dev libqcustomplot-dev libqcustomplot2.1-qt6 \
            libfftw3-dev libusb-1.0-0-dev libmuparser-dev libexpat1-dev zlib1g-dev libjpeg-dev \
            libcurl4-openssl-dev libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth fonts-liberation2 \
            clang libclang-rt-14-dev locales

.PHONY: run test build build-asan tsan deps fuzz fuzz-replay clean

deps:
	@missing=""; \
	for p in $(PACKAGES); do \
	  dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q '^install ok installed' || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	  if [ "$$(id -u)" -eq 0 ]; then \
	    echo "Installing:$$missing"; \
	    apt-get update && DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends $$missing; \
	  else \
	    echo "Missing packages. Run as root:"; \
	    echo "  apt-get install -y$$missing"; \
	    exit 1; \
	  fi; \
	fi
	@# Tests read and write numbers under a comma-decimal locale as well.
	@if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$$'; then \
	  if [ "$$(id -u)" -eq 0 ]; then localedef -i de_DE -f UTF-8 de_DE.UTF-8; \
	  else echo "Note: locale de_DE.UTF-8 is missing; the comma-decimal tests run in the C locale only."; fi; \
	fi

$(BUILD)/CMakeCache.txt: | deps
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKR_WERROR=ON

$(ASAN_BUILD)/CMakeCache.txt: | deps
	cmake -S . -B $(ASAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKR_WERROR=ON -DKR_SANITIZE=ON -DKR_BENCH=OFF

$(TSAN_BUILD)/CMakeCache.txt: | deps
	cmake -S . -B $(TSAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKR_WERROR=ON -DKR_BENCH=OFF \
	  -DCMAKE_CXX_FLAGS=-fsanitize=thread -DCMAKE_EXE_LINKER_FLAGS=-fsanitize=thread

$(FUZZ_BUILD)/CMakeCache.txt: | deps
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKR_FUZZ=ON -DKR_BENCH=OFF

build: deps $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS)

build-asan: deps $(ASAN_BUILD)/CMakeCache.txt
	cmake --build $(ASAN_BUILD) -j $(JOBS)

run: build
	@if [ -n "$$DISPLAY$$WAYLAND_DISPLAY" ]; then ./$(BUILD)/bin/KR5; \
	else echo "No display found: starting KR5 in a virtual X server."; xvfb-run -a ./$(BUILD)/bin/KR5; fi

test: build build-asan
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)
	cd $(ASAN_BUILD) && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
	  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 ctest --output-on-failure -j $(JOBS)
	$(MAKE) tsan
	$(MAKE) fuzz-replay

tsan: deps $(TSAN_BUILD)/CMakeCache.txt
	cmake --build $(TSAN_BUILD) -j $(JOBS) --target $(TSAN_TESTS)
	cd $(TSAN_BUILD) && TSAN_OPTIONS=halt_on_error=1 ctest --output-on-failure -j $(JOBS) \
	  -R '^($(subst $(eval) ,|,$(TSAN_TESTS)))$$'

# Long fuzzing runs, started by hand: make fuzz, then build-fuzz/fuzz/fuzz_<name> <corpus folder>.
# Only the fuzz targets and what they link are built.
fuzz: deps $(FUZZ_BUILD)/CMakeCache.txt
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target $$(cmake --build $(FUZZ_BUILD) --target help | sed -n 's/^\(fuzz_[^:]*\):.*/\1/p')

# make test builds the fuzz targets with libFuzzer once, so a fuzz build that
# no longer links fails it, and runs each over its corpus.
fuzz-replay: fuzz
	cd $(FUZZ_BUILD) && UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 ctest --output-on-failure -j $(JOBS) \
	  -R '^fuzz_.*_corpus$$'

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(TSAN_BUILD) $(FUZZ_BUILD)
