# SPDX-FileCopyrightText: 2026 Tidora team
# SPDX-License-Identifier: GPL-3.0-or-later

# Every target installs what is missing first (scripts/install-deps is quiet when all is there).
BUILD      ?= build
SAN_BUILD  ?= build-sanitize
FUZZ_BUILD ?= build-fuzz
JOBS       ?= $(shell nproc)
MAKEFLAGS  += --no-print-directory
# The prefix to work on: PREFIX=DIR, else what scripts/choose-prefix finds or makes.
CHOSEN_PREFIX = $(if $(PREFIX),"$(PREFIX)",$$(scripts/choose-prefix $(BUILD)))
FUZZ_SECONDS ?= 60
# WERROR=ON makes compiler warnings errors (CI does); it takes effect when a build folder is made.
WERROR ?= OFF
BENCH_FILES  ?= 100000

.PHONY: all deps build run test bench screenshots install deb licences sanitize fuzz demo-prefix format clean

all: build

deps:
	@scripts/install-deps

$(BUILD)/CMakeCache.txt: | deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTIDORA_WERROR=$(WERROR) >/dev/null

build: deps $(BUILD)/CMakeCache.txt
	@echo "Building in $(BUILD) (log: $(BUILD)/build.log)"
	@cmake --build $(BUILD) -j $(JOBS) >$(BUILD)/build.log 2>&1 || { cat $(BUILD)/build.log; exit 1; }

# The window on the chosen prefix. Without a display, the command-line analysis of the prefix,
# which changes nothing.
run: build
	@if [ -n "$${DISPLAY:-}$${WAYLAND_DISPLAY:-}" ]; then \
		$(BUILD)/src/ui/tidora --prefix $(CHOSEN_PREFIX); \
	else \
		echo "No display to show the window on (neither DISPLAY nor WAYLAND_DISPLAY is set);" \
			"running the command-line analysis instead."; \
		$(BUILD)/src/app/tidora-cli analyze --prefix $(CHOSEN_PREFIX); \
	fi

test: build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

bench: build
	@$(BUILD)/bench/tidora-bench-hive-load --prefix $(CHOSEN_PREFIX)
	@$(BUILD)/bench/tidora-bench-registry-clean
	@bench/clean_tree.sh $(BUILD) $(BENCH_FILES)
	@bench/programs_list.sh $(BUILD) 300
	@bench/window.sh $(BUILD) $(BENCH_FILES)

# Every section and dialog after a real run on the demo prefix, at 100 % and 200 %.
screenshots: build
	@scripts/screenshots $(BUILD)

# Installs tidora, tidora-cli, the task library, the menu entry, the icon, the metainfo, the manual
# pages and the bash completion (PREFIX_DIR, default /usr/local).
install: build
	@cmake --install $(BUILD) $(if $(PREFIX_DIR),--prefix $(PREFIX_DIR))

# The Debian package tidora_<version>_<arch>.deb in $(BUILD)/deb, then its checks: its files,
# installed into a scratch root and run, lintian, appstreamcli and desktop-file-validate.
# Checks that every file says its copyright and licence, in the file or in .reuse/dep5.
licences:
	@WITH_REUSE=1 scripts/install-deps
	@reuse lint

deb: $(BUILD)/CMakeCache.txt
	@WITH_DEB=1 scripts/install-deps
	@JOBS=$(JOBS) scripts/build-deb $(BUILD)/deb
	@cmake --build $(BUILD) -j $(JOBS) --target tidora-make-demo-prefix >/dev/null
	@deb=$(BUILD)/deb/tidora_$$(scripts/check-versions)_$$(dpkg --print-architecture).deb; \
		tests/package/check_deb.sh "$$deb" $(BUILD)/tests/tidora-make-demo-prefix

sanitize: deps
	@cmake -S . -B $(SAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DTIDORA_SANITIZE=ON -DTIDORA_WERROR=$(WERROR) >/dev/null
	@cmake --build $(SAN_BUILD) -j $(JOBS)
	@cd $(SAN_BUILD) && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
		LSAN_OPTIONS=suppressions=$(CURDIR)/tests/sanitizer_leaks.supp \
		ctest --output-on-failure -j $(JOBS)

fuzz:
	@WITH_FUZZ=1 scripts/install-deps
	@CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTIDORA_FUZZ=ON -DTIDORA_TESTS=OFF -DTIDORA_WERROR=$(WERROR) >/dev/null
	@cmake --build $(FUZZ_BUILD) -j $(JOBS) --target tidora-fuzz-hive tidora-fuzz-ini tidora-fuzz-trash_info tidora-fuzz-shell_link tidora-fuzz-icon \
		tidora-fuzz-reg_file
	@for target in hive ini trash_info shell_link icon reg_file; do \
		mkdir -p $(FUZZ_BUILD)/corpus-$$target fuzz/corpus/$$target; \
		$(FUZZ_BUILD)/fuzz/tidora-fuzz-$$target -max_total_time=$(FUZZ_SECONDS) \
			$(FUZZ_BUILD)/corpus-$$target fuzz/corpus/$$target || exit 1; \
	done

demo-prefix: build
	@scripts/make-demo-prefix $(or $(DIR),$(BUILD)/demo-prefix)

format:
	@git ls-files '*.cpp' '*.h' | xargs clang-format -i

clean:
	@rm -rf $(BUILD) $(SAN_BUILD) $(FUZZ_BUILD)
