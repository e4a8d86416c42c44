// Costs of the configuration layer and of scaled style sheets: a sheet is
// re-read and re-scaled on every screen change of every window.
#include "helpers/configutils.h"
#include "helpers/generalutils.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QWidget>

#include <benchmark/benchmark.h>

using kx_app::helpers::CConfigUtils;
using kx_app::helpers::CGeneralUtils;

namespace {

// Times loading, saving and reading an INI file through CConfigUtils, then scaling one style line
// and a whole sheet through CGeneralUtils. The INI benchmarks each get a fresh file from
// configFile(), 5 sections of 40 keys, in a temporary folder that lasts as long as the benchmark
// function.
QString configFile(const QTemporaryDir &dir)
{
    const QString path = dir.filePath("config.ini");
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    for (int s = 0; s < 5; ++s) {
        f.write(QByteArray("[Section") + QByteArray::number(s) + "]\n");
        for (int k = 0; k < 40; ++k)
            f.write("Key" + QByteArray::number(k) + "=value of some length " + QByteArray::number(k) + "\n");
    }
    // The destructor of f closes the file on return, so callers read it complete.
    return path;
}

void BM_IniLoad200Keys(benchmark::State &state)
{
    QTemporaryDir dir;
    const QByteArray path = QFile::encodeName(configFile(dir));
    for (auto _ : state) {
        // A new object per pass makes every load start from empty; its construction and
        // destruction are timed too.
        CConfigUtils ini;
        benchmark::DoNotOptimize(ini.load(path.constData()));
    }
}
BENCHMARK(BM_IniLoad200Keys);

void BM_IniSetAndSave200Keys(benchmark::State &state)
{
    QTemporaryDir dir;
    const QByteArray path = QFile::encodeName(configFile(dir));
    CConfigUtils ini;
    ini.load(path.constData());
    int i = 0;
    for (auto _ : state) {
        // The value changes on every pass, so each save has a real change to write.
        ini.setInt("Section2", "Key7", ++i);
        benchmark::DoNotOptimize(ini.save());
    }
}
BENCHMARK(BM_IniSetAndSave200Keys);

void BM_IniGetString(benchmark::State &state)
{
    QTemporaryDir dir;
    const QByteArray path = QFile::encodeName(configFile(dir));
    CConfigUtils ini;
    ini.load(path.constData());
    // Section3 and Key31 exist in the generated file, so this times a hit and not the fallback to
    // the default.
    for (auto _ : state)
        benchmark::DoNotOptimize(ini.getString("Section3", "Key31", ""));
}
BENCHMARK(BM_IniGetString);

void BM_ScaleStyleLine(benchmark::State &state)
{
    const QString line = QStringLiteral("    $border: 1px solid #e1e1e1; border-radius: 4px 4px 0px 0px;");
    for (auto _ : state)
        benchmark::DoNotOptimize(CGeneralUtils::scaleStyleLine(line, 1.5));
}
BENCHMARK(BM_ScaleStyleLine);

void BM_SetScaledStyle100Lines(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("sheet.qss");
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    // Each rule takes 4 lines, so 25 rules make the 100 lines.
    for (int i = 0; i < 25; ++i)
        f.write("QLabel#l" + QByteArray::number(i) + " {\n  $font-size: 14px;\n  color: #313131;\n}\n");
    // The loop reads the sheet by its path, so buffered text must reach the disk first.
    f.close();
    QWidget w;
    for (auto _ : state)
        CGeneralUtils::setScaledStyle(&w, path, 1.25);
}
BENCHMARK(BM_SetScaledStyle100Lines);

} // namespace

int main(int argc, char **argv)
{
    // Has to come before the application object, which picks its platform plugin when constructed;
    // no display is needed then.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
