/*
 * Shows one event report as text in a dialog and lets its menus switch, copy and restyle it. A
 * menu choice travels through the shared selector: the item stores the report there and
 * showReport() reads it back, runs it over the log and puts the lines into m_shown, which the view
 * displays. The font travels the other way, since storeSettings() takes it from the view, so the
 * view must be changed before saving. The constructor relies on its order: view, layout, menus,
 * settings, then the first report.
 */
#include "analysis/AnalysisWindow.h"

#include "analysis/EventReport.h"
#include "analysis/FontPrompt.h"
#include "analysis/ReportSelector.h"
#include "base/IniFile.h"
#include "base/TextLines.h"
#include "samples/SampleLogView.h"

#include <QApplication>
#include <QClipboard>
#include <QMenuBar>
#include <QStatusBar>
#include <QVBoxLayout>

namespace {

constexpr SettingKey<QStringView> kFontNameKey{u"Font", u"NameLog"};
constexpr SettingKey<int> kFontSizeKey{u"Font", u"SizeLog"};

const QSize kSize(543, 455);
// Largest size loadSettings() takes from the file: 200 is applied, while 201 leaves the view's
// size as it was.
constexpr int kMaxFontSize = 200;

// The menu owns the returned action, so callers only connect it.
QAction* addItem(QMenu* menu, const QString& text, const QString& name)
{
    QAction* action = menu->addAction(text);
    action->setObjectName(name);
    return action;
}

} // namespace

AnalysisWindow::AnalysisWindow(const SampleLog& log, ReportSelector& selector,
                               const QString& settingsPath, FontPrompt& fonts, QWidget* parent)
    : QDialog(parent)
    , m_log(log)
    , m_selector(selector)
    , m_settingsPath(settingsPath)
    , m_fonts(fonts)
{
    setObjectName(QStringLiteral("FormLog"));
    setWindowTitle(tr("Данные"));
    setFont(QFont(QStringLiteral("MS Sans Serif"), 8));

    m_logView = new SampleLogView(m_shown, this);
    m_logView->setObjectName(QStringLiteral("Memo1"));
    m_logView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_logView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    m_statusBar1 = new QStatusBar(this);
    m_statusBar1->setObjectName(QStringLiteral("StatusBar1"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_logView);
    layout->addWidget(m_statusBar1);
    // Comes after the layout is installed, because buildMenus() hangs the menu bar on layout().
    buildMenus();

    resize(kSize);
    loadSettings(IniFile(m_settingsPath));
    showReport();
}

void AnalysisWindow::buildMenus()
{
    auto* menuBar = new QMenuBar(this);
    menuBar->setObjectName(QStringLiteral("MainMenu1"));
    layout()->setMenuBar(menuBar);

    QMenu* analysis = menuBar->addMenu(tr("Анализ"));
    // Names follow the order of Reports::all: the first report's item becomes N2 and the seventh
    // N8.
    int number = 2;
    for (Report report : Reports::all) {
        QAction* item = addItem(analysis, Reports::translated(Reports::columns(report).menuText),
                                QStringLiteral("N") + QString::number(number++));
        // The report is captured by value, as the loop variable is gone when the item is
        // triggered. It must be selected before showReport(), which takes no argument and asks the
        // selector.
        connect(item, &QAction::triggered, this, [this, report] {
            m_selector.select(report);
            showReport();
        });
    }
    analysis->addSeparator();
    connect(addItem(analysis, tr("Выход"), QStringLiteral("N10")), &QAction::triggered, this,
            &QDialog::close);

    QMenu* edit = menuBar->addMenu(tr("Правка"));
    connect(addItem(edit, tr("Копировать все"), QStringLiteral("N12")), &QAction::triggered, this,
            &AnalysisWindow::copyAll);
    edit->addSeparator();
    connect(addItem(edit, tr("Шрифт"), QStringLiteral("N13")), &QAction::triggered, this,
            &AnalysisWindow::chooseFont);
}

void AnalysisWindow::showReport()
{
    const std::optional<Report> report = m_selector.current();
    if (!report)
        return;
    // Replaced at once: the view paints once, and only the lines in sight.
    m_shown.adoptLines(EventReport::run(m_log, *report));
}

void AnalysisWindow::copyAll()
{
    // The selection is only what the user sees; the clipboard text is built from m_shown below.
    // Two lines "a" and "b" give "a", CR LF, "b", CR LF, and no lines give an empty text.
    m_logView->selectAll();
    // As the column copies: CR LF after every line, the last one too.
    QString text;
    for (qsizetype i = 0; i < m_shown.lineCount(); ++i) {
        text += m_shown.line(i);
        text += TextLines::kCrLf;
    }
    QApplication::clipboard()->setText(text);
}

void AnalysisWindow::chooseFont()
{
    const std::optional<QFont> chosen = m_fonts.chooseFont(this, m_logView->font());
    if (!chosen)
        return;
    // Starts from the view's own font and takes over family and size alone, the two values the
    // settings keep, so a bold or italic choice in the dialog has no effect.
    QFont font = m_logView->font();
    font.setFamily(chosen->family());
    // pointSize() is -1 for a font sized in pixels, and setPointSize() needs a positive number;
    // the old size then stays.
    if (chosen->pointSize() > 0)
        font.setPointSize(chosen->pointSize());
    m_logView->setFont(font);

    IniFile settings(m_settingsPath);
    const Result stored = storeSettings(settings);
    m_statusBar1->showMessage(stored.message());
}

void AnalysisWindow::loadSettings(const IniFile& settings)
{
    // The view's current font supplies the defaults for both reads, so each missing key leaves its
    // own part unchanged.
    QFont font = m_logView->font();
    font.setFamily(settings.read(kFontNameKey, font.family()));
    // Far beyond any readable size, font metrics turn negative and the text could not be used.
    const int size = settings.read(kFontSizeKey, font.pointSize());
    if (size >= 1 && size <= kMaxFontSize)
        font.setPointSize(size);
    m_logView->setFont(font);
}

Result AnalysisWindow::storeSettings(IniFile& settings) const
{
    const QFont font = m_logView->font();
    settings.write(kFontNameKey, font.family());
    settings.write(kFontSizeKey, font.pointSize());
    // Asked after both writes, so that the caller gets one result to show.
    return settings.writeStatus();
}
