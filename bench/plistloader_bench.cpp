// The settings loader at 1, 4 and 16 MiB (the size limit): XML shaped like the settings store
// (an array of exception entries), XML that is one string of "&lt;" entities (as the program
// writes a long text of '<'), the same entries in a binary list, and the whole store's start
// (stale-temporary sweep, read, the check that what was read can be written back). Each
// reports bytes per second; a loader linear in the file's size shows the same rate at every size.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>

#include <map>

#include "platform/defaults/UserDefaults.h"
#include "platform/plist/PropertyList.h"
#include "support/BinaryPlistBuilder.h"
#include "support/CraftedPropertyLists.h"

using platform::PropertyList;

namespace {

constexpr qint64 kMiB = 1024 * 1024;

// Just within `size` bytes: the limit itself allows no more.
qint64 target(benchmark::State &state)
{
    return std::min<qint64>(state.range(0) * kMiB, PropertyList::kMaxFileSize) - 4096;
}

QVariantMap entry(int i)
{
    return {
        {"name", QStringLiteral("Application %1 <beta> & co").arg(i)},
        {"bundle", QStringLiteral("org.example.application%1").arg(i)},
        {"iconPath",
         QStringLiteral("/home/someone/.local/share/umbrato/AppIcons/org.example.application%1.png").arg(i)},
        {"count", qint64(i) * 7919},
        {"alpha", 0.8 + i},
        {"when", QDateTime(QDate(2024, 1, 1), QTime(0, 0), Qt::UTC).addSecs(i)},
        {"enabled", i % 2 == 0}};
}

// XML written by the program itself: {"blacklistedApps": [entries]}.
QByteArray makeSettingsXml(int count)
{
    QVariantList entries;
    for (int i = 0; i < count; ++i)
        entries << entry(i);
    return PropertyList::toXml(QVariantMap{{"blacklistedApps", entries}});
}

// The same entries as a binary list, with the keys shared as common writers share them.
QByteArray makeSettingsBinary(int count)
{
    BinaryPlistBuilder b;
    const int name = b.ascii("name"), bundle = b.ascii("bundle"), iconPath = b.ascii("iconPath"),
              number = b.ascii("count"), alpha = b.ascii("alpha"), when = b.ascii("when"),
              on = b.ascii("enabled");
    const int yes = b.boolean(true), no = b.boolean(false);
    QList<int> entries;
    for (int i = 0; i < count; ++i) {
        const QVariantMap e = entry(i);
        entries << b.dict({{name, b.ascii(e["name"].toString().toUtf8())},
                           {bundle, b.ascii(e["bundle"].toString().toUtf8())},
                           {iconPath, b.ascii(e["iconPath"].toString().toUtf8())},
                           {number, b.integer(e["count"].toLongLong())},
                           {alpha, b.real(e["alpha"].toDouble())},
                           {when, b.date(7.3e8 + i)},
                           {on, i % 2 == 0 ? yes : no}});
    }
    return b.build(b.dict({{b.ascii("blacklistedApps"), b.array(entries)}}));
}

// The most entries that `make` fits within `size` bytes, made once per size.
const QByteArray &fitted(QByteArray (*make)(int), qint64 size)
{
    static std::map<std::pair<QByteArray (*)(int), qint64>, QByteArray> made;
    QByteArray &data = made[{make, size}];
    if (data.isEmpty()) {
        int count = int(size * 1000 / make(1000).size());
        while ((data = make(count)).isEmpty() || data.size() > size)
            count = count * 99 / 100;
    }
    return data;
}

const QByteArray &entitiesXml(qint64 size)
{
    static std::map<qint64, QByteArray> made;
    QByteArray &xml = made[size];
    if (xml.isEmpty())
        xml = crafted::entityFlood((size - 200) / 4);
    return xml;
}

void read(benchmark::State &state, const QByteArray &data)
{
    for (auto _ : state) {
        const auto result = PropertyList::fromData(data);
        if (!result.ok()) {
            state.SkipWithError(qPrintable(result.error));
            break;
        }
        benchmark::DoNotOptimize(result.value);
    }
    state.SetBytesProcessed(state.iterations() * data.size());
    state.SetComplexityN(data.size());
    state.counters["file_MiB"] = double(data.size()) / kMiB;
}

void BM_ReadSettingsXml(benchmark::State &state)
{
    read(state, fitted(makeSettingsXml, target(state)));
}
void BM_ReadEntityFloodXml(benchmark::State &state)
{
    read(state, entitiesXml(target(state)));
}
void BM_ReadSettingsBinary(benchmark::State &state)
{
    read(state, fitted(makeSettingsBinary, target(state)));
}

void BM_StartStore(benchmark::State &state)
{
    const QByteArray &xml = fitted(makeSettingsXml, target(state));
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("settings.plist"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(xml) != xml.size()) {
        state.SkipWithError("cannot write the settings file");
        return;
    }
    file.close();
    for (auto _ : state) {
        platform::UserDefaults store(path);
        if (!store.movedAsideTo().isEmpty()) {
            state.SkipWithError("the store moved the file aside");
            break;
        }
        benchmark::DoNotOptimize(store.storedValues());
    }
    state.SetBytesProcessed(state.iterations() * xml.size());
    state.SetComplexityN(xml.size());
}

} // namespace

BENCHMARK(BM_ReadSettingsXml)
    ->Arg(1)
    ->Arg(4)
    ->Arg(16)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
BENCHMARK(BM_ReadEntityFloodXml)
    ->Arg(1)
    ->Arg(4)
    ->Arg(16)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
BENCHMARK(BM_ReadSettingsBinary)
    ->Arg(1)
    ->Arg(4)
    ->Arg(16)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
BENCHMARK(BM_StartStore)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
