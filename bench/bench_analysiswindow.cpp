// The analysis window showing a report over a day of samples: the report and the text area
// taking it, as the user waits for it, in a window shown already and in one opened for it.
// A day of the usual switching, and the worst day, one whose heating changes on every line.
#include "ReportLog.h"

#include "analysis/AnalysisWindow.h"
#include "analysis/EventReport.h"
#include "analysis/FontPrompt.h"
#include "analysis/ReportSelector.h"
#include "samples/SampleLog.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QTemporaryDir>

#include <memory>

#include <benchmark/benchmark.h>

namespace {

class NoFonts final : public FontPrompt {
public:
    std::optional<QFont> chooseFont(QWidget*, const QFont&) override { return std::nullopt; }
};

void fillDay(SampleLog& log, bool everyLine)
{
    for (qsizetype s = 0; s < kDay; ++s) {
        QString line = reportSampleLine(s);
        // Position 2 of the outputs field, the same column on every line of ReportLog.
        if (everyLine)
            line[39] = s % 2 ? u'2' : u'_';
        log.appendLine(line);
    }
}

const char* label(bool everyLine)
{
    return everyLine ? "heating changing every line" : "heating as usual";
}

void reportAlone(benchmark::State& state)
{
    const bool everyLine = state.range(0) != 0;
    SampleLog log;
    fillDay(log, everyLine);
    for (auto _ : state) {
        const SampleLines lines = EventReport::run(log, Report::Heating);
        benchmark::DoNotOptimize(&lines);
    }
    state.SetLabel(label(everyLine));
}
BENCHMARK(reportAlone)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

/// What a window over a day of samples needs: the log, the heating report selected, settings
/// in a directory of their own.
struct WindowInputs {
    explicit WindowInputs(bool everyLine)
    {
        fillDay(log, everyLine);
        selector.select(Report::Heating);
    }

    std::unique_ptr<AnalysisWindow> makeWindow()
    {
        return std::make_unique<AnalysisWindow>(log, selector,
                                                dir.filePath(QStringLiteral("bench.ini")), fonts);
    }

    SampleLog log;
    QTemporaryDir dir;
    ReportSelector selector;
    NoFonts fonts;
};

void showReport(benchmark::State& state)
{
    const bool everyLine = state.range(0) != 0;
    WindowInputs inputs(everyLine);
    const std::unique_ptr<AnalysisWindow> form = inputs.makeWindow();
    form->show();
    for (auto _ : state) {
        form->showReport();
        QApplication::processEvents();
    }
    state.SetLabel(label(everyLine));
}
BENCHMARK(showReport)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

/// The window as the user opens it: made, running its report, shown and painted; it is made
/// for one showing.
void openWindow(benchmark::State& state)
{
    const bool everyLine = state.range(0) != 0;
    WindowInputs inputs(everyLine);
    for (auto _ : state) {
        std::unique_ptr<AnalysisWindow> form = inputs.makeWindow();
        form->show();
        QApplication::processEvents();
        state.PauseTiming();
        form.reset();
        QApplication::processEvents();
        state.ResumeTiming();
    }
    state.SetLabel(label(everyLine));
}
BENCHMARK(openWindow)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

/// The anchor: the same report's lines into a shown QPlainTextEdit with one setPlainText, as the
/// window took them before it used the log's view.
void plainTextEditShowsTheReport(benchmark::State& state)
{
    const bool everyLine = state.range(0) != 0;
    SampleLog log;
    fillDay(log, everyLine);
    QPlainTextEdit edit;
    edit.setLineWrapMode(QPlainTextEdit::NoWrap);
    edit.resize(543, 455);
    edit.show();
    for (auto _ : state) {
        const SampleLines lines = EventReport::run(log, Report::Heating);
        QString text;
        for (qsizetype i = 0; i < lines.size(); ++i) {
            text += lines.line(i);
            text += u'\n';
        }
        text.chop(1);
        edit.setPlainText(text);
        QApplication::processEvents();
    }
    state.SetLabel(label(everyLine));
}
BENCHMARK(plainTextEditShowsTheReport)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
