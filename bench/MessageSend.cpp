// The cost of a message: every hook and every call the host makes at a moment
// the library hooks goes through a send, so a track change makes thousands.
// Sends to a method of the receiver's own class, to one four classes up the
// chain (a view's accessors from a host's subclass), and the question whether
// an object answers a selector that nothing answers.
#include "platform/runtime/Message.h"
#include "platform/runtime/RootClass.h"

#include <benchmark/benchmark.h>

using namespace platform;

namespace {

// A chain of five classes, the method on the top one, and an instance of the
// bottom one.
struct Chain {
    Class* top = Class::define("BenchSendTop", rootClass());
    Id instance;

    Chain()
    {
        top->setMethod("valueForBenchmark", method<long(Id)>([](Id) { return 7L; }));
        top->setMethod("setValueForBenchmark:animated:", method<void(Id, long, bool)>([](Id, long, bool) { }));
        Class* cls = top;
        for (const char* name : { "BenchSendSecond", "BenchSendThird", "BenchSendFourth", "BenchSendBottom" })
            cls = Class::define(name, cls);
        cls->setMethod("ownValueForBenchmark", method<long(Id)>([](Id) { return 3L; }));
        instance = send<Id>(cls, "new");
    }
};

Chain& chain()
{
    static Chain shared;
    return shared;
}

void BM_MessageSendOwnMethod(benchmark::State& state)
{
    Id receiver = chain().instance;
    for (auto _ : state)
        benchmark::DoNotOptimize(send<long>(receiver, "ownValueForBenchmark"));
}
BENCHMARK(BM_MessageSendOwnMethod);

void BM_MessageSendInherited(benchmark::State& state)
{
    Id receiver = chain().instance;
    for (auto _ : state)
        benchmark::DoNotOptimize(send<long>(receiver, "valueForBenchmark"));
}
BENCHMARK(BM_MessageSendInherited);

// A selector longer than a short string's inline buffer.
void BM_MessageSendInheritedLongSelector(benchmark::State& state)
{
    Id receiver = chain().instance;
    for (auto _ : state)
        send(receiver, "setValueForBenchmark:animated:", 4L, true);
}
BENCHMARK(BM_MessageSendInheritedLongSelector);

void BM_RespondsToUnknownSelector(benchmark::State& state)
{
    Id receiver = chain().instance;
    for (auto _ : state)
        benchmark::DoNotOptimize(respondsToSelector(receiver, "selectorThatNothingAnswers:"));
}
BENCHMARK(BM_RespondsToUnknownSelector);

}
