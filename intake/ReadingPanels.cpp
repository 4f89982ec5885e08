#include "intake/ReadingPanels.h"

#include "intake/ReadingPanel.h"
#include "intake/Readings.h"
#include "intake/SampleText.h"

ReadingPanels::ReadingPanels(QWidget* parent)
    : QObject(parent)
    , m_t1(new ReadingPanel(QStringLiteral("Panel1"), parent))
    , m_t2(new ReadingPanel(QStringLiteral("Panel2"), parent))
    , m_wetBulb(new ReadingPanel(QStringLiteral("Panel3"), parent))
{
    m_t1->setToolTip(QStringLiteral("Температура T1"));
    m_t2->setToolTip(QStringLiteral("Температура T2"));
    m_wetBulb->setToolTip(QStringLiteral("Температура T3 (влажный термометр) и влажность, %"));
}

void ReadingPanels::showReadings(const Readings& readings)
{
    m_t1->setText(temperaturePanelText(readings.t1));
    m_t2->setText(temperaturePanelText(readings.t2));
    m_wetBulb->setText(wetBulbPanelText(readings.t3, readings.hm));
    Q_EMIT readingsShown();
}

QString ReadingPanels::trayHint() const
{
    return QStringLiteral("T1=") + m_t1->text() + u'\r' + QStringLiteral("T2=") + m_t2->text() +
           u'\r' + QStringLiteral("T3=") + m_wetBulb->text();
}
