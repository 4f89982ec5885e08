/*
 * Runs one check at a time: check() disables the button and shows the busy text, the caller's
 * start does the work, and showAnswer() enables the button again and puts the answer in the label.
 */
#include "base/CheckRow.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

CheckRow::CheckRow(const QString& buttonName, const QString& answerName, const QString& busyText,
                   std::function<void()> start, QWidget* parent)
    : QWidget(parent)
    , m_button(new QPushButton(QStringLiteral("Проверить")))
    , m_answer(new QLabel)
    , m_busyText(busyText)
    , m_start(std::move(start))
{
    m_button->setObjectName(buttonName);
    m_answer->setObjectName(answerName);
    m_answer->setWordWrap(true);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(m_button);
    row->addWidget(m_answer, 1);
    connect(m_button, &QPushButton::clicked, this, &CheckRow::check);
}

void CheckRow::check()
{
    // Set before m_start(), so that an answer given from within that call is accepted.
    m_checking = true;
    m_button->setEnabled(false);
    m_answer->setText(m_busyText);
    m_start();
}

void CheckRow::showAnswer(const QString& answer)
{
    if (!m_checking)
        return;
    m_checking = false;
    m_button->setEnabled(true);
    m_answer->setText(answer);
}
