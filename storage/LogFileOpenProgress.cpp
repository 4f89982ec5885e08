#include "storage/LogFileOpenProgress.h"

#include "storage/LogFileOpener.h"

#include <QProgressDialog>

#include <algorithm>

namespace {

// The bar counts thousandths: a file of weeks has more bytes than an int counts.
constexpr int kSteps = 1000;
constexpr int kUpdateMs = 100;

} // namespace

LogFileOpenProgress::LogFileOpenProgress(LogFileOpener& opener, QWidget* dialogParent)
    : QObject(dialogParent)
    , m_opener(opener)
    , m_dialogParent(dialogParent)
{
    m_showTimer.setSingleShot(true);
    m_showTimer.setInterval(kShowAfterMs);
    m_updateTimer.setInterval(kUpdateMs);
    connect(&m_showTimer, &QTimer::timeout, this, &LogFileOpenProgress::showDialog);
    connect(&m_updateTimer, &QTimer::timeout, this, &LogFileOpenProgress::update);
    connect(&m_opener, &LogFileOpener::openStarted, this, [this] {
        end();
        m_showTimer.start();
    });
    connect(&m_opener, &LogFileOpener::openFinished, this, &LogFileOpenProgress::end);
}

LogFileOpenProgress::~LogFileOpenProgress()
{
    delete m_dialog;
}

void LogFileOpenProgress::showDialog()
{
    if (!m_opener.isOpening())
        return;
    m_dialog = new QProgressDialog(tr("Чтение файла..."), tr("Отмена"), 0, kSteps, m_dialogParent);
    m_dialog->setObjectName(QStringLiteral("OpenProgress"));
    m_dialog->setWindowTitle(tr("Открыть.."));
    m_dialog->setAutoClose(false);
    m_dialog->setAutoReset(false);
    m_dialog->setMinimumDuration(0);
    // While the file comes in, the log it will replace is not to be edited.
    m_dialog->setWindowModality(Qt::WindowModal);
    connect(m_dialog, &QProgressDialog::canceled, this, [this] {
        m_opener.cancel();
        end();
    });
    update();
    m_dialog->show();
    m_updateTimer.start();
}

void LogFileOpenProgress::update()
{
    if (!m_dialog)
        return;
    const qint64 total = m_opener.bytesTotal();
    if (total <= 0) {
        m_dialog->setRange(0, 0);
        return;
    }
    m_dialog->setValue(int(std::min<qint64>(kSteps, m_opener.bytesRead() * kSteps / total)));
}

void LogFileOpenProgress::end()
{
    m_showTimer.stop();
    m_updateTimer.stop();
    // Not deleted at once: the end may come from within the dialog's own signal or its setValue.
    if (m_dialog) {
        m_dialog->hide();
        m_dialog->deleteLater();
        m_dialog = nullptr;
    }
}
