#include "base/CheckRow.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

CheckRow::CheckRow(const QString& buttonName, const QString& answerName, const QString& busyText,
                   std::function<void()> start, QWidget* parent)
    : QWidget(parent)
    , m_button(new QPushButton(tr("Проверить")))
    , m_answer(new QLabel)
    , m_busyText(busyText)
    , m_start(std::move(start))
{
    m_button->setObjectName(buttonName);
    m_answer->setObjectName(answerName);
    m_answer->setWordWrap(true);
    // Holds the focus while the disabled button cannot: given to the next control instead, it
    // would land on an edit whose whole text the next key overwrites.
    setFocusPolicy(Qt::ClickFocus);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(m_button);
    row->addWidget(m_answer, 1);
    connect(m_button, &QPushButton::clicked, this, &CheckRow::check);
}

void CheckRow::check()
{
    m_checking = true;
    if (m_button->hasFocus())
        setFocus();
    m_button->setEnabled(false);
    m_answer->setText(m_busyText);
    updateGeometry();
    Q_EMIT answerShown();
    m_start();
}

void CheckRow::showAnswer(const QString& answer)
{
    if (!m_checking)
        return;
    m_checking = false;
    m_button->setEnabled(true);
    if (hasFocus())
        m_button->setFocus();
    m_answer->setText(answer);
    // The group's layout is to know the new height now, when it is told.
    updateGeometry();
    Q_EMIT answerShown();
}
