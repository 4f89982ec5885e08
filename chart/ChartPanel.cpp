/*
 * Joins the sample log, the scroll bars and the colour labels to one chart. Log signals and moves
 * of the history bar lead to HistoryWindow::rebuildAround(), and the history window is built on
 * the same ChartCurves that the chart widget draws. The other bars set the axis ranges and then go
 * through scaleReset(), without which a new range would not come into sight. They are heard
 * through valueChanged, so code and user take the same path; the history bar is heard only through
 * actionTriggered, so code that sets it has to ask for the rebuild itself.
 */
#include "chart/ChartPanel.h"

#include "base/IniFile.h"
#include "base/SingleLineLabel.h"
#include "base/SteadyScrollBar.h"
#include "chart/ChartColor.h"
#include "chart/ChartCurves.h"
#include "chart/ChartPrompts.h"
#include "chart/ChartWidget.h"
#include "chart/HistoryWindow.h"
#include "samples/SampleLog.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QToolButton>

#include <algorithm>

namespace {

// The chart's view in section "ScrollBar"; the scroll bars keep their own values when a key
// is missing.
constexpr SettingKey<int> kGainYKey{u"ScrollBar", u"GainY"};
constexpr SettingKey<int> kPosYKey{u"ScrollBar", u"PosY"};
constexpr SettingKey<int> kXScaleKey{u"ScrollBar", u"XScale"};
// Kept as text, as typed, not as a number. The default is also the field's first text in
// buildControls().
constexpr SettingKey<QStringView> kHeatingOffsetKey{u"ScrollBar", u"OfsetNagreCurve", u"38"};
constexpr QStringView kColorSection = u"Color";

enum class ColorTarget { Curve, Background, Grid };

// The colour labels of Panel4: what each one colours and where its choice is kept.
struct ColorEntry {
    const char* name;
    /// Marked for the translations where it is a word.
    const char* caption;
    const char16_t* key;
    // In the order 0x00BBGGRR: 16711680 is 0xFF0000, so T2 starts out pure blue, not red.
    int defaultColor;
    ColorTarget target;
    // Index into ChartCurves; -1 for the background and the grid, where colorOf() and showColor()
    // do not read it.
    int curve;
};

// An entry's index is also its index in m_colorLabels, whose size of five is written out in the
// header: a new entry needs both sizes changed. The heating curve, index 3, has no entry, so its
// colour cannot be chosen here.
const std::array<ColorEntry, 5> kColors = {{
    {"LbColorT1", "T1", u"T1", 0, ColorTarget::Curve, 0},
    {"LbColorT2", "T2", u"T2", 16711680, ColorTarget::Curve, 1},
    {"LbColorT3", "T3", u"T3", 8421440, ColorTarget::Curve, 2},
    {"LbColorFon", QT_TRANSLATE_NOOP("ChartPanel", "Фон"), u"Fon", 16777215,
     ColorTarget::Background, -1},
    {"LbGirdColor", QT_TRANSLATE_NOOP("ChartPanel", "Сетка"), u"Gird", 12632256, ColorTarget::Grid,
     -1},
}};

SteadyScrollBar* makeBar(const char* name, Qt::Orientation orientation, int maximum, int position,
                         QWidget* parent)
{
    auto* bar = new SteadyScrollBar(orientation, parent);
    bar->setObjectName(QString::fromLatin1(name));
    // The range comes before the position because setValue() clamps: a new slider ends at 99, so a
    // start of 120 would become 99.
    bar->setRange(0, maximum);
    bar->setValue(position);
    bar->setSingleStep(1);
    bar->setPageStep(1);
    return bar;
}

QLabel* makeLabel(const char* name, const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

// Changes one role in a copy of the widget's palette, so its other colours stay as they are.
void setTextColor(QWidget* widget, int bgr)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, ChartColor::toQColor(bgr));
    widget->setPalette(palette);
}

} // namespace

ChartPanel::ChartPanel(SampleLog& log, ChartPrompts& prompts, const QString& settingsPath,
                       QWidget* parent)
    : QWidget(parent)
    , m_log(log)
    , m_prompts(prompts)
    , m_settingsPath(settingsPath)
{
    setObjectName(QStringLiteral("ChartPanel"));
    // The curves come first, since the history window and, in buildControls(), the chart are built
    // on them. All are children of the panel, so Qt deletes them with it.
    m_curves = new ChartCurves(this);
    m_history = new HistoryWindow(log, *m_curves, this);
    buildControls();
    // Needs the labels and the chart that buildControls() makes.
    for (int entry = 0; entry < int(kColors.size()); ++entry)
        showColor(entry, kColors[size_t(entry)].defaultColor);

    connect(&m_log, &SampleLog::linesAppended, this, &ChartPanel::onLinesAppended);
    connect(&m_log, &SampleLog::logReset, this, &ChartPanel::onLogReset);
    connect(m_history, &HistoryWindow::labelsChanged, this, &ChartPanel::showLabels);
    // Unlike valueChanged, actionTriggered is not sent by setValue(), so following the log does
    // not come back here as a scroll. It also comes before the value changes, while the handler
    // can still correct the slider's position.
    connect(m_historyBar, &QScrollBar::actionTriggered, this, &ChartPanel::onHistoryScrolled);
    // Its hint names the line at its position, which moves with every packet: made when asked.
    m_historyBar->installEventFilter(this);
    // The bars got their first positions before these connections, so no handler has run for them:
    // the axes take them up in applyView() or at the first change.
    connect(m_gainY, &QScrollBar::valueChanged, this, &ChartPanel::onYBarsChanged);
    connect(m_posY, &QScrollBar::valueChanged, this, &ChartPanel::onYBarsChanged);
    connect(m_xScale, &QScrollBar::valueChanged, this, &ChartPanel::onXScaleChanged);
    connect(m_details, &QToolButton::clicked, this,
            [this] { m_chart->setDetails(!m_chart->details()); });
    connect(m_chart, &ChartWidget::mouseMoved, this, &ChartPanel::onMouseMoved);
    connect(m_offset, &QLineEdit::textChanged, m_history, &HistoryWindow::setOffsetText);
    m_chart->setXLabelSource(
        [this](double x, double step) { return m_history->timeLabel(x, step); });
}

ChartPanel::~ChartPanel() = default;

void ChartPanel::buildControls()
{
    m_chart = new ChartWidget(*m_curves, this);
    m_historyBar = makeBar("ScrollBarAllGraf", Qt::Horizontal, 0, 0, this);
    m_gainY = makeBar("ScrollBarGainY", Qt::Vertical, 240, 120, this);
    m_posY = makeBar("ScrollBarPosY", Qt::Vertical, 400, 200, this);
    m_xScale = makeBar("ScrollBarXScale", Qt::Horizontal, 5000, 100, this);
    m_xScale->setMinimumWidth(200);
    m_historyBar->setPageStep(m_xScale->value());

    m_details = new QToolButton(this);
    m_details->setObjectName(QStringLiteral("SpBtnDetails"));
    m_details->setText(tr("Тчк"));
    m_details->setCheckable(true);
    m_details->setToolTip(tr("Точки на графиках"));

    m_beginPoint = new SingleLineLabel(QStringLiteral("00:00:00"), this);
    m_beginPoint->setObjectName(QStringLiteral("LabelBeginPoint"));
    m_endPoint = new SingleLineLabel(QStringLiteral("00:00:00"), this);
    m_endPoint->setObjectName(QStringLiteral("LabelEndPoint"));
    // Filling their own background, the labels whose time changes as lines come ask none of the
    // widgets behind them to paint as well.
    for (QLabel* label : {m_beginPoint, m_endPoint})
        label->setAutoFillBackground(true);
    m_currentStr = makeLabel("LbCurrentStr", QString(55, u' '), this);
    m_currentStr->setIndent(16);
    // With its size hint ignored, a long readout cannot widen the panel; the label gets what the
    // stretched middle column has to give.
    m_currentStr->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);

    m_offset = new QLineEdit(kHeatingOffsetKey.defaultValue.toString(), this);
    m_offset->setObjectName(QStringLiteral("EdOfsetNagreCurve"));
    m_offset->setToolTip(tr("Смещение графика нагрева"));
    m_offset->setMaximumWidth(48);
    m_offset->installEventFilter(this);

    m_colorPanel = new QFrame(this);
    m_colorPanel->setObjectName(QStringLiteral("Panel4"));
    m_colorPanel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    // Without this the panel would not paint the Window colour that showColor() gives it for the
    // chart's background.
    m_colorPanel->setAutoFillBackground(true);
    auto* colors = new QHBoxLayout(m_colorPanel);
    colors->setContentsMargins(6, 2, 6, 2);
    colors->setSpacing(10);
    for (size_t entry = 0; entry < kColors.size(); ++entry) {
        QLabel* label = makeLabel(kColors[entry].name, tr(kColors[entry].caption), m_colorPanel);
        label->setCursor(Qt::PointingHandCursor);
        label->setToolTip(tr("Выбрать цвет"));
        QFont font = label->font();
        font.setBold(true);
        label->setFont(font);
        // A QLabel has no clicked signal: eventFilter() catches the mouse release and passes the
        // label's object name, the entry's name, to chooseColor().
        label->installEventFilter(this);
        colors->addWidget(label);
        m_colorLabels[entry] = label;
    }

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(2);
    grid->addWidget(m_chart, 0, 0, 1, 3);
    grid->addWidget(m_gainY, 0, 3);
    grid->addWidget(m_posY, 0, 4);
    grid->addWidget(m_historyBar, 1, 0, 1, 3);
    grid->addWidget(m_beginPoint, 2, 0);
    grid->addWidget(m_currentStr, 2, 1);
    grid->addWidget(m_endPoint, 2, 2, Qt::AlignRight);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(0, 1);

    auto* controls = new QHBoxLayout;
    controls->setSpacing(6);
    controls->addWidget(m_xScale, 1);
    controls->addWidget(m_details);
    controls->addWidget(m_offset);
    controls->addWidget(m_colorPanel);
    grid->addLayout(controls, 3, 0, 1, 5);
}

// A missing key leaves a bar where it is or gives a colour its default, and a position outside a
// bar's range is clamped by setValue(). A bar that ends up where it was sends no valueChanged, so
// its handler does not run; applyView() makes up for that.
void ChartPanel::loadSettings(const IniFile& settings)
{
    m_gainY->setValue(settings.read(kGainYKey, m_gainY->value()));
    m_posY->setValue(settings.read(kPosYKey, m_posY->value()));
    m_xScale->setValue(settings.read(kXScaleKey, m_xScale->value()));
    for (int entry = 0; entry < int(kColors.size()); ++entry) {
        const ColorEntry& color = kColors[size_t(entry)];
        showColor(entry, settings.readInteger(kColorSection, color.key, color.defaultColor));
    }
    m_offset->setText(settings.read(kHeatingOffsetKey));
}

void ChartPanel::applyView()
{
    m_chart->setMaxXValue(m_xScale->value() + HistoryWindow::kMinWindowLength);
    onYBarsChanged();
}

// Colours are not written here: chooseColor() writes each one when it is chosen.
Result ChartPanel::storeSettings(IniFile& settings) const
{
    settings.write(kGainYKey, m_gainY->value());
    settings.write(kPosYKey, m_posY->value());
    settings.write(kXScaleKey, m_xScale->value());
    settings.write(kHeatingOffsetKey, m_offset->text());
    return settings.writeStatus();
}

void ChartPanel::clear()
{
    m_history->clear();
    m_currentStr->clear();
}

void ChartPanel::onLinesAppended()
{
    // The newest line's index, -1 for an empty log.
    const qsizetype last = m_log.lineCount() - 1;
    if (last >= 1) {
        // The maximum first, or setValue() would clamp the new position to the old end.
        m_historyBar->setMaximum(int(last));
        m_historyBar->setValue(int(last));
    }
    // On the intake path a line that is not a number only ends this rebuild.
    m_history->rebuildAround(last);
}

void ChartPanel::onLogReset()
{
    const qsizetype last = m_log.lineCount() - 1;
    const Result built = m_history->rebuildAround(last);
    if (last >= 1) {
        m_historyBar->setMaximum(int(last));
        m_historyBar->setValue(int(last));
    }
    // After the rebuild, because at 100 percent new points widen the x range and it never shrinks
    // by itself: this brings it back to the window length.
    m_chart->setMaxXValue(m_xScale->value() + HistoryWindow::kMinWindowLength);
    scaleReset();
    // Told once the command that replaced the log has finished, not in its middle.
    if (!built) {
        // The lambda carries its own copy of the result, as the local is gone when the queue runs.
        // With the panel as context, the call is dropped if the panel is destroyed first.
        QMetaObject::invokeMethod(
            this, [this, built] { showError(built); }, Qt::QueuedConnection);
    }
}

void ChartPanel::onHistoryScrolled(int)
{
    // Reads sliderPosition(), not value(): during the action the position has moved already and
    // the value has not.
    const HistoryWindow::ScrollOutcome outcome =
        m_history->scrolled(m_historyBar->sliderPosition(), m_historyBar->maximum());
    // The history window may answer with another position than asked for; set here, inside the
    // action, it is the one the bar's value takes.
    if (outcome.position != m_historyBar->sliderPosition())
        m_historyBar->setSliderPosition(outcome.position);
    if (!outcome.rebuildAt)
        return;
    const Result built = m_history->rebuildAround(*outcome.rebuildAt);
    if (built)
        return;
    // A box opened inside the action would take the mouse's release while the arrow's repeat
    // went on under it, a box and a line further each time: the repeat ends here, and the box
    // comes once the action is over.
    m_historyBar->stopRepeat();
    QMetaObject::invokeMethod(
        this, [this, built] { showError(built); }, Qt::QueuedConnection);
}

void ChartPanel::showLine(qsizetype line)
{
    const qsizetype newest = std::min(line + m_history->windowLength() / 2, m_log.lineCount() - 1);
    m_historyBar->setValue(int(newest));
    // setValue() sends no action, so the handler is called directly; it does not use its argument.
    onHistoryScrolled(QAbstractSlider::SliderMove);
}

// Turns the two bars into the y range, in tenths of a unit. A vertical bar has its minimum at the
// top, so the position is reversed: moving it up raises the range. The span is 50 - g/5, from 50
// down to 2, so it cannot collapse. At the starting positions g is 120 and d is 200, which gives
// 12 to 38.
void ChartPanel::onYBarsChanged()
{
    const double g = m_gainY->value();
    const double d = m_posY->maximum() - m_posY->value();
    m_chart->setMinYValue(d / 10 - 20 + g / 10);
    m_chart->setMaxYValue(d / 10 + 30 - g / 10);
    scaleReset();
}

void ChartPanel::onXScaleChanged()
{
    const int length = m_xScale->value() + HistoryWindow::kMinWindowLength;
    m_history->setWindowLength(length);
    // The new range has to be in place before scaleReset(), which works out the visible part from
    // it.
    m_chart->setMaxXValue(length);
    scaleReset();
    // The page step also sets the size of the history bar's handle, which thus grows with the
    // window length.
    m_historyBar->setPageStep(m_xScale->value());
}

// Brings a changed axis range into sight and drops the user's zoom. Above 100 percent the visible
// part stays put until the percentage changes, and setting 101 again would do nothing, hence the
// step through 100. It ends at 101, not 100, because at 100 the chart widens its ranges to the
// data and would override the bars; 101 shows about 99 percent of each range. No paint comes in
// between, as update() only schedules one.
void ChartPanel::scaleReset()
{
    m_chart->setScale(100);
    m_chart->setScale(101);
}

void ChartPanel::onMouseMoved(QPoint pixel)
{
    const HistoryWindow::Readout readout = m_history->readout(m_chart->valueAtPoint(pixel));
    // Off a value the tooltip keeps its last text, while the label below shows the readout either
    // way.
    if (readout.isValue)
        m_chart->setToolTip(readout.text);
    m_currentStr->setText(readout.text);
}

// The end labels are told with every packet and change about once a second. Of fixed size, a
// label asks for no new layout at each new text; it grows when a text needs more room and does
// not shrink back, so the chart beside it stays still. A text of the same shape as the one
// fitted last is as wide and is not measured again: with the font's digits all of one width,
// the shape is the text with its digits as zeros. Whether they are is asked once per font.
void ChartPanel::showFitting(QLabel* label, const QString& text, FittedShape& fitted)
{
    if (label->text() == text)
        return;
    label->setText(text);
    // At the first call the stored font is empty, which counts as different, so the digits are
    // measured then too.
    if (label->font() != fitted.font) {
        fitted.font = label->font();
        const QFontMetrics metrics = label->fontMetrics();
        const int zero = metrics.horizontalAdvance(u'0');
        fitted.digitsOfOneWidth = true;
        for (char16_t digit = u'1'; digit <= u'9'; ++digit)
            fitted.digitsOfOneWidth =
                fitted.digitsOfOneWidth && metrics.horizontalAdvance(QChar(digit)) == zero;
        // Forgetting the shape makes the text be measured again in the new font, even if its shape
        // is the same.
        fitted.text.clear();
    }
    // "12:34:56" and "12:35:07" both become "00:00:00", so the second one ends at the comparison
    // below.
    QString shape = text;
    if (fitted.digitsOfOneWidth) {
        for (QChar& c : shape) {
            if (c.isDigit())
                c = u'0';
        }
    }
    if (shape == fitted.text)
        return;
    fitted.text = shape;
    const QSize needed = label->sizeHint();
    // A fixed size is also the minimum size, so the minimum holds the largest size fitted so far.
    // Each side grows on its own: 50x16 needed against 60x14 gives 60x16.
    if (needed.width() > label->minimumWidth() || needed.height() > label->minimumHeight())
        label->setFixedSize(needed.expandedTo(label->minimumSize()));
}

void ChartPanel::showLabels()
{
    const HistoryWindow::EndLabel begin = m_history->beginLabel();
    const HistoryWindow::EndLabel end = m_history->endLabel();
    showFitting(m_beginPoint, begin.caption, m_beginShape);
    showFitting(m_endPoint, end.caption, m_endShape);
    // A new hint is an event to the label; the dates change once a day.
    if (m_beginPoint->toolTip() != begin.hint)
        m_beginPoint->setToolTip(begin.hint);
    if (m_endPoint->toolTip() != end.hint)
        m_endPoint->setToolTip(end.hint);
}

// Does nothing on success, so a caller can pass a result on without checking it.
void ChartPanel::showError(const Result& result)
{
    if (!result)
        m_prompts.error(this, window()->windowTitle(), result.message());
}

// Reads the colour back from the curves or the chart, which hold the only copy, so the dialog
// opens on what is drawn.
int ChartPanel::colorOf(int entry) const
{
    const ColorEntry& color = kColors[size_t(entry)];
    switch (color.target) {
    case ColorTarget::Curve:
        return m_curves->colorGraph(color.curve);
    case ColorTarget::Background:
        return m_chart->color();
    case ColorTarget::Grid:
        return m_chart->colorGrid();
    }
    return 0;
}

// Applies a colour to the chart and to its label but does not save it, so it serves defaults,
// loading and a new choice alike.
void ChartPanel::showColor(int entry, int bgr)
{
    const ColorEntry& color = kColors[size_t(entry)];
    switch (color.target) {
    case ColorTarget::Curve:
        setTextColor(m_colorLabels[size_t(entry)], bgr);
        m_curves->setColorGraph(color.curve, bgr);
        break;
    // The panel behind the labels takes the colour, not the label's text, so the curve and grid
    // colours are seen against the chart's real background.
    case ColorTarget::Background: {
        QPalette palette = m_colorPanel->palette();
        palette.setColor(QPalette::Window, ChartColor::toQColor(bgr));
        m_colorPanel->setPalette(palette);
        m_chart->setColor(bgr);
        break;
    }
    case ColorTarget::Grid:
        setTextColor(m_colorLabels[size_t(entry)], bgr);
        m_chart->setColorGrid(bgr);
        break;
    }
}

// A name that matches no entry does nothing, and a cancelled dialog changes neither the chart nor
// the file.
void ChartPanel::chooseColor(const QString& labelName)
{
    for (int entry = 0; entry < int(kColors.size()); ++entry) {
        const ColorEntry& color = kColors[size_t(entry)];
        if (labelName != QLatin1StringView(color.name))
            continue;
        const std::optional<QColor> chosen =
            m_prompts.color(this, ChartColor::toQColor(colorOf(entry)));
        if (!chosen)
            return;
        const int bgr = ChartColor::fromQColor(*chosen);
        showColor(entry, bgr);
        IniFile settings(m_settingsPath);
        // The colour is already applied, so after a failed write it stays for this run and the
        // user is told.
        showError(settings.writeInteger(kColorSection, color.key, bgr));
        return;
    }
}

bool ChartPanel::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_historyBar && event->type() == QEvent::ToolTip) {
        const std::optional<QString> hint =
            m_history->barHint(m_historyBar->value(), m_historyBar->maximum());
        if (hint)
            m_historyBar->setToolTip(*hint);
        // Not consumed: the bar goes on to show the tooltip itself, with the text just set.
        return false;
    }
    // Turns a typed point into the decimal comma: typing "37.5" gives "37,5". insert() replaces a
    // selection as the key would have, and the key itself is swallowed so that the point does not
    // follow. Pasted text does not pass through here.
    if (watched == m_offset && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->text() == QStringLiteral(".")) {
        m_offset->insert(QStringLiteral(","));
        return true;
    }
    if (event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        for (QLabel* label : m_colorLabels) {
            if (watched == label) {
                chooseColor(label->objectName());
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}
