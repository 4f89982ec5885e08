/*
 * Creates the three reading panels, fills them from a packet's readings and passes alarm colours
 * and double clicks between them and the rest of the program. panel() maps a Panel value to its
 * widget for the colour calls and the signal connections.
 */
#include "intake/ReadingPanels.h"

#include "intake/ReadingPanel.h"
#include "intake/Readings.h"
#include "intake/SampleText.h"

// The panels belong to parent, not to this object. Each connection captures its Panel value by
// copy, so one signal can tell which panel was clicked.
ReadingPanels::ReadingPanels(QWidget* parent)
    : QObject(parent)
    , m_t1(new ReadingPanel(QStringLiteral("Panel1"), parent))
    , m_t2(new ReadingPanel(QStringLiteral("Panel2"), parent))
    , m_wetBulb(new ReadingPanel(QStringLiteral("Panel3"), parent))
{
    m_t1->setToolTip(tr("Температура T1"));
    m_t2->setToolTip(tr("Температура T2"));
    m_wetBulb->setToolTip(tr("Температура T3 (влажный термометр) и влажность, %"));
    for (Panel which : {Panel::T1, Panel::T2, Panel::WetBulb})
        connect(panel(which), &ReadingPanel::doubleClicked, this,
                [this, which] { Q_EMIT doubleClicked(which); });
}

void ReadingPanels::showReadings(const Readings& readings)
{
    m_t1->setText(temperaturePanelText(readings.t1));
    m_t2->setText(temperaturePanelText(readings.t2));
    // The wet bulb's temperature and the humidity share one panel.
    m_wetBulb->setText(wetBulbPanelText(readings.t3, readings.hm));
}

void ReadingPanels::setAlarmColour(Panel which, bool red)
{
    panel(which)->setAlarmColour(red);
}

bool ReadingPanels::hasAlarmColour(Panel which) const
{
    return panel(which)->hasAlarmColour();
}

// Callers use the result unchecked, so a new Panel value needs its case here.
ReadingPanel* ReadingPanels::panel(Panel which) const
{
    switch (which) {
    case Panel::T1:
        return m_t1;
    case Panel::T2:
        return m_t2;
    case Panel::WetBulb:
        return m_wetBulb;
    }
    return nullptr;
}
