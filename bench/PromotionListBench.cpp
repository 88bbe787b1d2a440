// What reading the promotion list costs the worker that reads it, at the bounds: the largest
// list the client takes (256 KB) in the most records it keeps, and the texts the server may
// make long. The main loop pays none of it; this is how long the card waits for its list.
#include <benchmark/benchmark.h>

#include <string>

#include "services/JsonService.h"
#include "services/PromotionList.h"

namespace {

std::string ListAtTheBounds(size_t nameBytes) {
    std::string list = "[";
    for (size_t i = 0; i < JsonService::kMaxRecords; ++i) {
        list += i ? "," : "";
        list += R"({"index":)" + std::to_string(i) + R"(,"id":"promo-)" + std::to_string(i) +
                R"(","name":")" + std::string(nameBytes, 'n') +
                R"(","buildId":"com.example.game","android":true,)"
                R"("videoUrl":"https://example.com/video/promo.mp4"})";
    }
    return list + "]";
}

void ReadList(benchmark::State& state) {
    const std::string list = ListAtTheBounds(static_cast<size_t>(state.range(0)));
    if (list.size() > JsonService::kMaxBytes) {
        state.SkipWithError("the list is over the bound");
        return;
    }
    for (auto _ : state) {
        std::string error;
        benchmark::DoNotOptimize(PromotionList::Read(list, error));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * list.size()));
    state.counters["list_bytes"] = static_cast<double>(list.size());
}
// Two-record-line names, then names that fill the 256 KB.
BENCHMARK(ReadList)->Arg(16)->Arg(3800)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
