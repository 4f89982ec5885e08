/*
 * Shows one period of daily files as a chart, a status line and a list of gaps, and reads it off
 * the window's thread. readPeriod() puts the dates in order, starts OverviewReader::read through
 * QtConcurrent and returns; when m_watcher reports the end, showOverview() stores the result in
 * m_overview and fills the views from it. A request made during a reading only sets m_readAgain,
 * and showOverview() then starts over instead of showing the old result. The task works on copies
 * of its arguments, so the members need no lock.
 */
#include "overview/OverviewWindow.h"

#include "base/Clock.h"
#include "overview/OverviewChart.h"
#include "overview/OverviewReader.h"

#include <QDateEdit>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>
#include <QtConcurrent>

namespace {

// Rounds to the nearest minute, then picks the units by size: 150 s gives 3 min, 2879 min is still
// "47 ч 59 мин", and from 2880 min on days are used and the minutes dropped, so 3030 min gives "2
// сут 2 ч".
QString duration(qint64 seconds)
{
    const qint64 minutes = (seconds + 30) / 60;
    if (minutes < 60)
        return OverviewWindow::tr("%1 мин").arg(minutes);
    if (minutes < 48 * 60)
        return OverviewWindow::tr("%1 ч %2 мин").arg(minutes / 60).arg(minutes % 60);
    return OverviewWindow::tr("%1 сут %2 ч").arg(minutes / 1440).arg(minutes % 1440 / 60);
}

// Thousands apart by a blank, as a Russian reader expects.
QString grouped(qsizetype value)
{
    QString digits = QString::number(value);
    // Works from the right, so an inserted blank does not move the places still to come: 1234567
    // gets one at 4, then at 1, and becomes "1 234 567". Three digits or fewer start at 0 or below
    // and stay whole.
    for (qsizetype at = digits.size() - 3; at > 0; at -= 3)
        digits.insert(at, u' ');
    return digits;
}

} // namespace

OverviewWindow::OverviewWindow(const QString& logFolder, const Clock& clock, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , m_logFolder(logFolder)
    , m_clock(clock)
{
    setObjectName(QStringLiteral("FormOverview"));
    setWindowTitle(tr("Обзор инкубации"));
    resize(1180, 680);

    const QDate today = m_clock.now().date();
    const auto dateEdit = [this](const QString& name, QDate date) {
        auto* edit = new QDateEdit(date, this);
        edit->setObjectName(name);
        edit->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
        edit->setCalendarPopup(true);
        return edit;
    };
    // Both ends count, so 21 days start 20 days before today.
    m_from = dateEdit(QStringLiteral("DateFrom"), today.addDays(1 - kDefaultDays));
    m_to = dateEdit(QStringLiteral("DateTo"), today);
    m_show = new QPushButton(tr("Показать"), this);
    m_show->setObjectName(QStringLiteral("ButtonShow"));
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("LabelStatus"));
    m_status->setWordWrap(true);
    m_chart = new OverviewChart(this);
    m_chart->setObjectName(QStringLiteral("OverviewChart"));
    m_gaps = new QListWidget(this);
    m_gaps->setObjectName(QStringLiteral("ListGaps"));
    // A long line wraps rather than hiding behind a scroll bar.
    m_gaps->setWordWrap(true);
    m_gaps->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_gaps->setResizeMode(QListView::Adjust);

    auto* period = new QHBoxLayout;
    period->addWidget(new QLabel(tr("Период с"), this));
    period->addWidget(m_from);
    period->addWidget(new QLabel(tr("по"), this));
    period->addWidget(m_to);
    period->addWidget(m_show);
    period->addStretch(1);

    auto* gapsPanel = new QWidget(this);
    auto* gapsLayout = new QVBoxLayout(gapsPanel);
    gapsLayout->setContentsMargins(0, 0, 0, 0);
    gapsLayout->addWidget(new QLabel(tr("Пропуски (без записей 2 мин и более):"), this));
    gapsLayout->addWidget(m_gaps);

    auto* splitter = new QSplitter(this);
    splitter->addWidget(m_chart);
    splitter->addWidget(gapsPanel);
    splitter->setStretchFactor(0, 1);
    splitter->setSizes({860, 320});

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(period);
    layout->addWidget(splitter, 1);
    // The summary at the bottom, where its text says it is.
    layout->addWidget(m_status);

    connect(m_show, &QPushButton::clicked, this, &OverviewWindow::readPeriod);
    connect(&m_watcher, &QFutureWatcher<IncubationOverview>::finished, this,
            &OverviewWindow::showOverview);
    connect(m_chart, &OverviewChart::dayDoubleClicked, this, [this](QDate day, QTime time) {
        Q_EMIT dayFileRequested(QDir(m_logFolder).filePath(OverviewReader::fileName(day)),
                                QDateTime(day, time));
    });
    // Comes after the connections, so that the end of the first reading finds showOverview(). The
    // watcher reports through the event loop, so a caller can still connect to overviewShown()
    // right after construction.
    readPeriod();
}

OverviewWindow::~OverviewWindow()
{
    // The reading refers to nothing of the window, but its end must not reach a window gone.
    m_watcher.disconnect(this);
    // Blocks until a running reading is done, as a plain QtConcurrent::run task cannot be
    // cancelled.
    m_watcher.waitForFinished();
}

void OverviewWindow::setLimits(const AlarmLimits& limits)
{
    m_chart->setLimits(limits);
}

void OverviewWindow::readPeriod()
{
    // Several requests during one reading leave one flag, and the dates are taken from the fields
    // only when the next reading starts, so the latest choice counts.
    if (m_watcher.isRunning()) {
        m_readAgain = true;
        return;
    }
    QDate first = std::min(m_from->date(), m_to->date());
    QDate last = std::max(m_from->date(), m_to->date());
    // Keeps the end and moves the start: 1 January and 30 April of a common year are 119 days
    // apart, so first becomes 28 January, 92 days before last, which makes 93 days with both ends.
    if (first.daysTo(last) >= OverviewReader::kMaxDays)
        first = last.addDays(1 - OverviewReader::kMaxDays);
    m_from->setDate(first);
    m_to->setDate(last);

    m_status->setText(tr("Чтение файлов…"));
    m_watcher.setFuture(
        QtConcurrent::run(&OverviewReader::read, m_logFolder, first, last, m_clock.now()));
}

void OverviewWindow::showOverview()
{
    if (m_readAgain) {
        // Cleared before the new start; left set, it would throw away that reading's result too.
        m_readAgain = false;
        readPeriod();
        return;
    }
    // Must be set before showStatus() and listGaps(), which read it without a null check. Whoever
    // kept the former pointer from overview() still holds a whole, unchanged overview.
    m_overview = std::make_shared<const IncubationOverview>(m_watcher.result());
    m_chart->setOverview(m_overview);
    showStatus();
    listGaps();
    Q_EMIT overviewShown();
}

void OverviewWindow::showStatus()
{
    const IncubationOverview::Counts& counts = m_overview->counts();
    QString text = tr("Записей: %1, пропусков: %2")
                       .arg(grouped(counts.sampleLines))
                       .arg(m_overview->gaps().size());
    if (counts.textLines > 0)
        text += tr(", прочих строк: %1").arg(grouped(counts.textLines));
    if (!counts.missingDays.isEmpty())
        text += tr(", нет файла за %n дн.", nullptr, int(counts.missingDays.size()));
    if (!counts.unreadableFiles.isEmpty())
        text += tr(", не читаются файлы: %1").arg(counts.unreadableFiles.size());
    m_status->setText(text);
}

void OverviewWindow::listGaps()
{
    m_gaps->clear();
    for (const IncubationOverview::Gap& gap : m_overview->gaps()) {
        const QDateTime from = m_overview->timeAt(gap.start);
        const QDateTime to = m_overview->timeAt(gap.end);
        // The end's date only when it differs, so that the line fits the list.
        m_gaps->addItem(
            QStringLiteral("%1 — %2 (%3)")
                .arg(from.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss")),
                     to.toString(from.date() == to.date() ? QStringLiteral("hh:mm:ss")
                                                          : QStringLiteral("dd.MM.yyyy hh:mm:ss")),
                     duration(gap.end - gap.start)));
    }
    for (const QDate day : m_overview->counts().missingDays)
        m_gaps->addItem(tr("Нет файла %1").arg(OverviewReader::fileName(day)));
    for (const QString& file : m_overview->counts().unreadableFiles)
        m_gaps->addItem(tr("Не читается %1").arg(file));
}
