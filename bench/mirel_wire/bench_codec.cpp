// Frames per second through the chat protocol codec: writing a pub and
// reading data, ctrl and meta frames.
#include <benchmark/benchmark.h>
#include <jansson.h>

#include <cstdio>
#include <string>

#include "em_log.h"
#include "wsmessage.h"
#include "wsprotocol.h"
#include "../mirel_ratio.h"

using namespace em::engine;

namespace {

// Times the writing of one pub and the reading of server frames. The data and ctrl frames go
// through EMRestApi::convert in one benchmark and through Jansson alone in its twin, so the gap
// between the two is what the codec adds to plain JSON parsing. After the run main looks both up
// by their registered names and prints the ratios; renaming a benchmark function means changing
// the strings there too.
const std::string kContent = R"({"type":"txt","data":"Good morning everybody, the slides are in the shared folder.","data_version":1})";

void BM_SerializePub(benchmark::State &state)
{
    int id = 0;
    for (auto _ : state) {
        // Built anew each time, so formatting the id and filling in topic and content are part of
        // the figure.
        MsgClientPub pub(std::to_string(++id));
        pub.topic = "grpMeeting1234";
        pub.content = kContent;
        benchmark::DoNotOptimize(pub.serialize());
    }
    // One frame per iteration, so items per second reads as frames per second.
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SerializePub);

// The frames read below, each also parsed by Jansson alone (the baseline).
const std::string kDataFrame =
    R"({"data":{"topic":"grpMeeting1234","from":"usrBob","ts":"2026-12-12T10:00:00.000Z","seq":1234,"content":)" +
    std::string("\"{\\\"type\\\":\\\"txt\\\",\\\"data\\\":\\\"Good morning everybody\\\",\\\"data_version\\\":1}\"") + "}}";
const std::string kCtrlFrame =
    R"({"ctrl":{"id":"42","topic":"grpMeeting1234","code":202,"text":"accepted","ts":"2026-12-12T10:00:00.000Z","params":{"seq":1234}}})";

void parse(benchmark::State &state, const std::string &frame)
{
    for (auto _ : state) {
        // A fresh message each pass, so no field of the previous parse is carried over.
        EMServerMessage m;
        benchmark::DoNotOptimize(EMRestApi::convert(frame, m));
    }
    state.SetItemsProcessed(state.iterations());
}

void janssonOnly(benchmark::State &state, const std::string &frame)
{
    for (auto _ : state) {
        json_error_t err;
        json_t *root = json_loadb(frame.data(), frame.size(), 0, &err);
        benchmark::DoNotOptimize(root);
        // Drops the only reference and so frees the whole tree; the baseline's time covers
        // building and freeing.
        json_decref(root);
    }
    state.SetItemsProcessed(state.iterations());
    state.SetLabel("Jansson alone");
}

void BM_ParseData(benchmark::State &state) { parse(state, kDataFrame); }
BENCHMARK(BM_ParseData);
void BM_JanssonData(benchmark::State &state) { janssonOnly(state, kDataFrame); }
BENCHMARK(BM_JanssonData);

void BM_ParseCtrl(benchmark::State &state) { parse(state, kCtrlFrame); }
BENCHMARK(BM_ParseCtrl);
void BM_JanssonCtrl(benchmark::State &state) { janssonOnly(state, kCtrlFrame); }
BENCHMARK(BM_JanssonCtrl);

void BM_ParseMetaTenMembers(benchmark::State &state)
{
    std::string subs;
    for (int i = 0; i < 10; ++i) {
        if (i)
            subs += ",";
        // Member 3 becomes user "usr3" with the name "Member 3" and the photo data "1003".
        subs += R"({"user":"usr)" + std::to_string(i) + R"(","updated":"2026-12-12T10:00:00.000Z","online":true,"read":3,"recv":4,"public":{"fn":"Member )" +
                std::to_string(i) + R"(","photo":{"data":"100)" + std::to_string(i) + R"(","type":"tvt"}},"private":{"comment":""}})";
    }
    // The frame is put together once, before the timed loop in parse; the temporary lives until
    // that call returns.
    parse(state, R"({"meta":{"id":"7","topic":"grpMeeting1234","ts":"2026-12-12T10:00:00.000Z","sub":[)" + subs + "]}}");
}
BENCHMARK(BM_ParseMetaTenMembers);

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    vymbench::RatioReporter reporter;
    // The ratios below need finished results, so they come after the run that this same reporter
    // follows.
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.ratio("frame parse, data", "BM_ParseData", "BM_JanssonData");
    reporter.ratio("frame parse, ctrl", "BM_ParseCtrl", "BM_JanssonCtrl");
    reporter.cpuRatio("frame parse, data", "BM_ParseData", "BM_JanssonData");
    reporter.cpuRatio("frame parse, ctrl", "BM_ParseCtrl", "BM_JanssonCtrl");
    return 0;
}
