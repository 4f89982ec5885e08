#include "shell/AboutBox.h"

#include "process/BuildInfo.h"

#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QMouseEvent>
#include <QUrl>

namespace {

const QSize kClientArea(298, 169);
// The home page's row, and the height the rows below it move up by when there is none.
constexpr int kHomePageRow = 28;
constexpr int kRowHeight = 20;

// The build's date, given as 2026-12-22, as the program writes dates.
QString buildDate()
{
    return QDate::fromString(QStringLiteral(INCUBATOR_BUILD_DATE), Qt::ISODate)
        .toString(QStringLiteral("dd.MM.yyyy"));
}

struct LabelRow {
    const char* name;
    QString text;
    QPoint place;
    bool link;
};

QList<LabelRow> labelRows(const QString& homePage)
{
    QList<LabelRow> rows = {
        {"Label10", QStringLiteral("V" INCUBATOR_VERSION "   ") + buildDate(), {100, 8}, false},
        {"Label1", AboutBox::tr("В программе использованны следующие компоненты"), {8, 52}, false},
        {"Label7", AboutBox::tr("2D графики"), {8, 72}, false},
        {"Label2", QStringLiteral("https://doc.qt.io/qt-6/paintsystem.html"), {88, 72}, true},
        {"Label6", QStringLiteral("Qt Serial Port"), {8, 88}, false},
        {"Label3",
         QStringLiteral("https://doc.qt.io/qt-6/qtserialport-index.html"),
         {88, 88},
         true},
        {"Label5", QStringLiteral("Qt"), {8, 104}, false},
        {"Label4", QStringLiteral("https://www.qt.io"), {88, 104}, true},
        {"Label11", QStringLiteral("libmosquitto"), {8, 120}, false},
        {"Label12", QStringLiteral("https://mosquitto.org"), {88, 120}, true},
    };
    // A build without a home page shows no row for it rather than an empty one.
    if (!homePage.isEmpty()) {
        rows.append({"Label8", AboutBox::tr("Домашняя страничка"), {8, 28}, false});
        rows.append({"Label9", homePage, {128, 28}, true});
    }
    return rows;
}

} // namespace

AboutBox::AboutBox(const QString& homePage, OpenUrl openUrl, QWidget* parent)
    : QDialog(parent)
    , m_openUrl(std::move(openUrl))
{
    setObjectName(QStringLiteral("fAbout"));
    setWindowTitle(tr("О программе"));
    setMouseTracking(true);

    // Without a home page its row leaves no gap.
    const int rise = homePage.isEmpty() ? kRowHeight : 0;
    QList<QLabel*> plain;
    for (const LabelRow& row : labelRows(homePage)) {
        auto* label = new QLabel(row.text, this);
        label->setObjectName(QString::fromLatin1(row.name));
        label->move(row.place - QPoint(0, row.place.y() > kHomePageRow ? rise : 0));
        label->adjustSize();
        if (!row.link) {
            plain.append(label);
            continue;
        }
        label->setCursor(Qt::PointingHandCursor);
        label->setMouseTracking(true);
        label->installEventFilter(this);
        m_links.append(label);
    }
    // The links of a column keep clear of the plain labels of their rows, however wide the
    // font makes them, and stay one column.
    QMap<int, int> columns;
    for (const QLabel* link : std::as_const(m_links)) {
        int& column = columns[link->x()];
        column = std::max(column, link->x());
        for (const QLabel* label : std::as_const(plain))
            if (label->y() == link->y())
                column = std::max(column, label->geometry().right() + 7);
    }
    for (QLabel* link : std::as_const(m_links))
        link->move(columns.value(link->x()), link->y());
    resetLinks();

    auto* edit = new QLineEdit(tr("Монитор инкубатора, лицензия MIT"), this);
    edit->setObjectName(QStringLiteral("Edit1"));
    edit->setReadOnly(true);
    edit->setFrame(false);
    edit->setGeometry(44, 144 - rise,
                      std::max(201, edit->fontMetrics().horizontalAdvance(edit->text()) + 8), 17);
    edit->setCursorPosition(0);
    QPalette face = edit->palette();
    face.setColor(QPalette::Base, palette().color(QPalette::Window));
    edit->setPalette(face);

    // The longest address may need more than the classic width; the box never cuts it.
    QSize size = kClientArea - QSize(0, rise);
    for (const QWidget* child : findChildren<QWidget*>())
        size.setWidth(std::max(size.width(), child->geometry().right() + 9));
    setFixedSize(size);
}

bool AboutBox::eventFilter(QObject* watched, QEvent* event)
{
    auto* link = qobject_cast<QLabel*>(watched);
    if (!m_links.contains(link))
        return QDialog::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseMove:
        highlight(link);
        return true;
    case QEvent::MouseButtonRelease:
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton &&
            link->rect().contains(static_cast<QMouseEvent*>(event)->position().toPoint()))
            m_openUrl(QUrl(link->text()));
        return true;
    default:
        return QDialog::eventFilter(watched, event);
    }
}

void AboutBox::mouseMoveEvent(QMouseEvent*)
{
    // Only the box and the links track the mouse: moves over the plain labels and the text
    // line never arrive here, so they keep a link lit.
    resetLinks();
}

void AboutBox::mouseReleaseEvent(QMouseEvent* event)
{
    // A click on a plain label is passed up to the box; only its bare surface closes it.
    if (event->button() == Qt::LeftButton && !childAt(event->position().toPoint()))
        accept();
}

void AboutBox::highlight(QLabel* link)
{
    QPalette palette = link->palette();
    palette.setColor(QPalette::WindowText, QColor(0, 0, 255));
    link->setPalette(palette);
    QFont font = link->font();
    font.setUnderline(true);
    link->setFont(font);
}

void AboutBox::resetLinks()
{
    for (QLabel* link : m_links) {
        QPalette palette = link->palette();
        palette.setColor(QPalette::WindowText, Qt::black);
        link->setPalette(palette);
        QFont font = link->font();
        font.setBold(false);
        font.setItalic(false);
        font.setUnderline(false);
        font.setStrikeOut(false);
        link->setFont(font);
    }
}

void AboutBox::showFolders(const QString& settingsPath, const QString& dataFolder)
{
    const QString text =
        tr("Файл настроек: %1\nФайлы статистики: %2/log").arg(settingsPath, dataFolder);
    auto* folders = new QLabel(text, this);
    folders->setObjectName(QStringLiteral("LabelFolders"));
    folders->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // A long path wraps after a "/" within the box's width; the hint has the whole of both.
    folders->setWordWrap(true);
    folders->setToolTip(text);
    const int room = width() - 16;
    folders->setGeometry(8, height(), room, folders->heightForWidth(room));
    setFixedSize(width(), folders->geometry().bottom() + 9);
}
