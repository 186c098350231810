// Writes a sample summary with the benchmarks' generator, for running the program without
// the shared data: "summary_sample OUT SCRATCH_DIR [ARTICLES]" (3,000 articles in 60
// newsgroups by default). The generator's thread database goes to SCRATCH_DIR, which the
// sample has no use for.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/bench/summary_gen.h"

int main(int argc, char** argv) {
  if (argc < 3 || argc > 4) {
    std::fprintf(stderr, "usage: summary_sample OUT SCRATCH_DIR [ARTICLES]\n");
    return 2;
  }
  const std::size_t articles = argc == 4 ? std::strtoul(argv[3], nullptr, 10) : 3000;
  const bench::GeneratedSummary made = bench::GenerateSummary(argv[1], argv[2], articles);
  std::printf("%zu articles in %zu newsgroups, %zu threads\n", made.articles, made.newsgroups,
              made.threads);
  return made.articles > 0 ? 0 : 1;
}
