// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

// tidora-bench-hive-load [--prefix DIR]: how long loading a prefix's registry hives takes,
// against only reading their bytes. Best of several runs, so that the file cache is warm for both.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/unique_fd.h"
#include "platform/winepfx/hive.h"
#include "platform/winepfx/prefix_location.h"

using tidora::platform::UniqueFd;
using tidora::platform::winepfx::choosePrefixDir;
using tidora::platform::winepfx::Hive;

namespace {

// Each run reads and then loads every hive, and only the lowest time of each kind across the runs
// is printed, so a slow run does not raise the result.
constexpr int kRuns = 20;
// Only those of these names that exist as regular files under the prefix are timed; a missing one
// is skipped rather than treated as an error.
constexpr const char* kHives[] = {"system.reg", "user.reg", "userdef.reg"};

using Clock = std::chrono::steady_clock;

double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The plain read a load cannot do without: the whole file into one buffer.
size_t readBytes(const std::string& path) {
    UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    struct stat st {};
    if (!fd || ::fstat(fd.get(), &st) != 0) {
        return 0;
    }
    // The byte past st_size leaves room in the buffer, so the loop can reach end of file while
    // space remains.
    std::string bytes(static_cast<size_t>(st.st_size) + 1, '\0');
    size_t done = 0;
    // One read may return fewer bytes than asked, so it loops; it stops on 0 (end of file) or -1
    // (error) and keeps whatever had arrived. A failed open or fstat gives 0.
    for (ssize_t n; (n = ::read(fd.get(), bytes.data() + done, bytes.size() - done)) > 0;) {
        done += static_cast<size_t>(n);
    }
    return done;
}

}  // namespace

int main(int argc, char** argv) {
    std::optional<std::string> prefixArgument;
    for (int i = 1; i < argc; ++i) {
        // Only --prefix followed by a value is accepted; any other argument, or a trailing
        // --prefix, prints the usage and exits with 2.
        if (std::string_view(argv[i]) == "--prefix" && i + 1 < argc) {
            prefixArgument = argv[++i];
        } else {
            std::fprintf(stderr, "usage: %s [--prefix DIR]\n", argv[0]);
            return 2;
        }
    }
    const std::string prefix = choosePrefixDir(prefixArgument);
    std::vector<std::string> paths;
    for (const char* hive : kHives) {
        struct stat st {};
        const std::string path = prefix + "/" + hive;
        if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
            paths.push_back(path);
        }
    }
    if (paths.empty()) {
        std::fprintf(stderr,
                     "no registry hives in %s: pass --prefix DIR, or make a prefix with "
                     "scripts/make-demo-prefix DIR\n",
                     prefix.c_str());
        return 1;
    }

    size_t bytes = 0;
    // Starts far above any real time, so the first run's measurement becomes the minimum.
    double bestRead = 1e300;
    double bestLoad = 1e300;
    for (int run = 0; run < kRuns; ++run) {
        auto start = Clock::now();
        // Reset each run, so the printed total is the size of one pass over the files, not a sum
        // over all runs.
        bytes = 0;
        for (const auto& path : paths) {
            bytes += readBytes(path);
        }
        bestRead = std::min(bestRead, millisecondsSince(start));

        std::vector<Hive> hives;
        hives.reserve(paths.size());
        start = Clock::now();
        for (const auto& path : paths) {
            std::string error;
            // One failed load ends the whole benchmark with status 1.
            auto hive = Hive::load(path, &error);
            if (!hive) {
                std::fprintf(stderr, "%s\n", error.c_str());
                return 1;
            }
            hives.push_back(std::move(*hive));
        }
        bestLoad = std::min(bestLoad, millisecondsSince(start));
    }
    // The ratio is load over read, e.g. 3.0x means loading takes three times as long as reading
    // the same bytes; the two minimums may come from different runs.
    std::printf("hives: %zu bytes; read %.1f ms; load %.1f ms; ratio %.1fx\n", bytes, bestRead,
                bestLoad, bestLoad / bestRead);
    return 0;
}
