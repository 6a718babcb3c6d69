/*
 * Times L10n::t with Portuguese chosen as the language: a long string literal, a QString key, a
 * topic name passed as the key, and a format string filled with strings and numbers. Each
 * benchmark sets the language itself before its loop.
 */
#include "TessaronCore/l10n/L10n.h"

#include "TessaronCore/prefs/Prefs.h"
#include "VelkinInfra/prefs/UserDefaults.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace tessaron;

namespace {

// Written through the user defaults on every call, so the language holds whichever benchmark runs
// first or alone.
void usePortuguese() { UserDefaults::standard().setString(Prefs::language, QStringLiteral("pt")); }

void lookupLiteral(benchmark::State& state)
{
    usePortuguese();
    for (auto _ : state)
        benchmark::DoNotOptimize(L10n::t("Nothing is encrypted and nobody is asked who they are. Fine for a broker on "
                                         "your own machine, wrong for anything else."));
}
BENCHMARK(lookupLiteral);

void lookupText(benchmark::State& state)
{
    usePortuguese();
    // Built once outside the loop, so only the lookup is timed.
    const QString key = QStringLiteral("Open another broker");
    for (auto _ : state)
        benchmark::DoNotOptimize(L10n::t(key));
}
BENCHMARK(lookupText);

void lookupMiss(benchmark::State& state)
{
    usePortuguese();
    const QString name = QStringLiteral("orders.events.dlq");
    for (auto _ : state)
        benchmark::DoNotOptimize(L10n::t(name));
}
BENCHMARK(lookupMiss);

void lookupWithArguments(benchmark::State& state)
{
    usePortuguese();
    const QString group = QStringLiteral("billing-consumers");
    // The arguments follow the placeholders in order (string, number, string, number), and %%
    // takes none.
    for (auto _ : state)
        benchmark::DoNotOptimize(L10n::t("%@ behind across %d partitions, and %@ carries %d%% of it. Start there — one "
                                         "partition far behind the rest is usually one consumer, not the whole group.",
                                         QStringLiteral("1,204,551"), 12, QStringLiteral("p3"), 72));
}
BENCHMARK(lookupWithArguments);

} // namespace

int main(int argc, char** argv)
{
    // The language is read from the user defaults: keep them in a throwaway folder.
    QTemporaryDir config;
    // The folder lives until main returns, after every benchmark has run.
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
