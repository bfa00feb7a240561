// Decoding one frame whose object holds many small entries, the shape of a hostile login: the
// cost per entry stays the same however many there are (linear decoding), and a frame over the
// bound of entries costs almost nothing beyond protobuf's parse.

#include <benchmark/benchmark.h>

#include <string>

#include "net/Codec.h"
#include "net/Framing.h"

namespace {

using namespace quintara;

std::string wideLogin(int entries) {
  wire::Frame frame;
  auto* params = frame.mutable_login_request()->mutable_params();
  for (int i = 0; i < entries; ++i) {
    auto* e = params->add_entries();
    e->set_key(std::to_string(i));
    e->mutable_value()->set_bool_value(true);
  }
  return *net::encodeFrame(frame);
}

// Frame bytes in, decoded object out: what the server does with a login.
void BM_DecodeWideLogin(benchmark::State& state) {
  const std::string bytes = wideLogin(static_cast<int>(state.range(0)));
  wire::Frame frame;
  for (auto _ : state) {
    net::FrameDecoder decoder;
    decoder.append(bytes.data(), bytes.size());
    if (decoder.next(frame) != net::FrameDecoder::Result::Frame) {
      state.SkipWithError("frame did not parse");
      return;
    }
    auto object = net::codec::decode(frame.login_request().params());
    benchmark::DoNotOptimize(object);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes.size()));
}
BENCHMARK(BM_DecodeWideLogin)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(60000)
    ->Arg(80000)
    ->Unit(benchmark::kMillisecond);

// Protobuf's parse alone, for comparison.
void BM_ParseWideLogin(benchmark::State& state) {
  const std::string bytes = wideLogin(static_cast<int>(state.range(0)));
  wire::Frame frame;
  for (auto _ : state) {
    net::FrameDecoder decoder;
    decoder.append(bytes.data(), bytes.size());
    benchmark::DoNotOptimize(decoder.next(frame));
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ParseWideLogin)->Arg(10000)->Arg(60000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
