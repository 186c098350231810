// The floor of a save on its own: "save_floor [--durable-summary] SUMMARY DATABASE..." writes
// the files again, as they are, by a save's steps, and prints the time each thread count took
// (the median of five rounds) and the best of them.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "tests/bench/save_floor.h"
#include "tests/bench/timing.h"

namespace {

using bench::Median;

constexpr int kRounds = 5;

}  // namespace

int main(int argc, char** argv) {
  int first = 1;
  const bool durable = argc > 1 && std::strcmp(argv[1], "--durable-summary") == 0;
  if (durable) ++first;
  if (argc - first < 1) {
    std::fprintf(stderr, "usage: save_floor [--durable-summary] SUMMARY DATABASE...\n");
    return 2;
  }
  const bench::SaveFloorFiles files = bench::ReadSavedFiles(
      argv[first], durable, std::vector<std::string>(argv + first + 1, argv + argc));
  std::vector<std::vector<double>> times(std::size(bench::kFloorThreadCounts));
  std::vector<double> best;
  for (int round = 0; round < kRounds; ++round) {
    double round_best = -1;
    for (std::size_t i = 0; i < times.size(); ++i) {
      times[i].push_back(bench::TimeSaveFloor(files, bench::kFloorThreadCounts[i]));
      if (times[i].back() < 0) return 1;
      if (round_best < 0 || times[i].back() < round_best) round_best = times[i].back();
    }
    best.push_back(round_best);
  }
  for (std::size_t i = 0; i < times.size(); ++i)
    std::printf("save_floor_ms_threads_%zu=%.2f\n", bench::kFloorThreadCounts[i],
                Median(times[i]) * 1e3);
  std::printf("save_floor_ms=%.2f\n", Median(best) * 1e3);
  return 0;
}
