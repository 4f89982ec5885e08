/*
 * Times one integer read and one integer write through IniFile, each on its own settings file,
 * made in a temporary directory ahead of the timed loop so that the set-up is not measured.
 */
#include "base/IniFile.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// A settings file as the program leaves it after a few sessions: 60 keys in its sections.
constexpr char kSettings[] =
    "[Form]\r\nLeft=120\r\nTop=80\r\nWidth=1024\r\nHeight=700\r\nMaximized=0\r\n"
    "Caption=\xC8\xED\xEA\xF3\xE1\xE0\xF2\xEE\xF0 1\r\nSplitter=320\r\nChartHours=24\r\n\r\n"
    "[ScrollBar]\r\nPosition=0\r\nVisible=1\r\nStep=10\r\nPage=60\r\nMin=0\r\nMax=1000\r\n\r\n"
    "[Alarm]\r\nT1_hi=380\r\nT1_lo=370\r\nT2_hi=380\r\nT2_lo=370\r\nH_hi=650\r\nH_lo=500\r\n"
    "Enabled=1\r\nSound=C:\\Windows\\Media\\Windows XP - \xEE\xF8\xE8\xE1\xEA\xE0.wav\r\n"
    "Repeat=30\r\nDelay=5\r\nBlink=1\r\n\r\n"
    "[ComPort1]\r\nPort=COM3\r\nBaudRate=9600\r\nDataBits=8\r\nParity=0\r\nStopBits=1\r\n"
    "FlowControl=0\r\nTimeout=1000\r\nAutoConnect=1\r\n\r\n"
    "[Color]\r\nBack=0x00FFFFFF\r\nGrid=0x00C0C0C0\r\nT1=0x000000FF\r\nT2=0x0000FF00\r\n"
    "H=0x00FF0000\r\nAlarmBack=0x000000FF\r\nText=0\r\nAxis=0x00808080\r\nMarker=0x0000FFFF\r\n\r\n"
    "[Font]\r\nName=Arial\r\nSize=10\r\nPanelSize=28\r\nBold=0\r\nChartSize=8\r\n"
    "Charset=204\r\nItalic=0\r\n\r\n"
    "[LogFile]\r\nEnabled=1\r\nPath=C:\\Incubator\\log\r\nPeriod=60\r\nMaxSize=1048576\r\n"
    "Columns=7\r\nSeparator=;\r\nDecimal=,\r\nAppend=1\r\nHeader=1\r\nRotate=0\r\nKeepDays=30\r\n";

struct SettingsFile {
    SettingsFile()
        : ini(dir.filePath(QStringLiteral("settings.ini")))
    {
        QFile file(ini.path());
        if (!file.open(QIODevice::WriteOnly))
            return;
        // sizeof counts the literal's closing NUL, which must not reach the file.
        file.write(kSettings, sizeof kSettings - 1);
    }

    // Must stay above ini: members are built in the order declared, and the path given to ini
    // comes from dir.
    QTemporaryDir dir;
    IniFile ini;
};

void readOneKey(benchmark::State& state)
{
    const SettingsFile settings;
    for (auto _ : state)
        benchmark::DoNotOptimize(settings.ini.readInteger(u"LogFile", u"KeepDays", 0));
    // The default 0 differs from the stored 30, so a file that could not be opened ends as an
    // error and not as a time.
    if (settings.ini.readInteger(u"LogFile", u"KeepDays", 0) != 30)
        state.SkipWithError("the key was not read");
}
BENCHMARK(readOneKey);

void writeOneKey(benchmark::State& state)
{
    SettingsFile settings;
    int value = 0;
    // Runs 371, 372 up to 385, then 370 and round again, so no write repeats the value before it.
    for (auto _ : state)
        settings.ini.writeInteger(u"Alarm", u"T1_hi", 370 + (++value & 15));
}
BENCHMARK(writeOneKey);

} // namespace

BENCHMARK_MAIN();
