/*
 * Builds three group boxes with two limit edits each and keeps the limits parsed from their texts.
 * A text change, whether typed or set by this code, runs readLimits, which parses all six texts
 * into m_limits and signals only a real difference. Leaving an edit rewrites its text and so takes
 * the same path. The order of kLimitFields ties an edit's index to its text, its kind and its
 * limit.
 */
#include "alarms/AlarmLimitEdits.h"

#include "alarms/LimitEdit.h"
#include "alarms/LimitText.h"

#include <QGroupBox>
#include <QLabel>

namespace {

struct BoxDesign {
    const char* name;
    const char* title;
};

// Same order as the pairs in kLimitFields, and as the indices that t1Box, t2Box and humidityBox
// return.
const BoxDesign kBoxes[] = {
    {"GroupBox1", QT_TRANSLATE_NOOP("AlarmLimitEdits", "Т1 Тревога")},
    {"GroupBox2", QT_TRANSLATE_NOOP("AlarmLimitEdits", "Т2 Тревога")},
    {"GroupBox3", QT_TRANSLATE_NOOP("AlarmLimitEdits", "Влажность")},
};

// Places inside a 97 by 73 group box: the high limit above the low one.
const QRect kLabelPlaces[] = {QRect(8, 21, 36, 17), QRect(8, 46, 36, 17)};
const QRect kEditPlaces[] = {QRect(48, 19, 41, 21), QRect(48, 44, 41, 21)};
const char* const kLabels[] = {QT_TRANSLATE_NOOP("AlarmLimitEdits", "Выше"),
                               QT_TRANSLATE_NOOP("AlarmLimitEdits", "Ниже")};

// The texts the edits have until the stored limits are shown.
const char* const kDesignTexts[] = {"39,0", "39,0", "39,0", "39,0", "90", "40"};

} // namespace

AlarmLimitEdits::AlarmLimitEdits(QWidget* parent)
    : QObject(parent)
{
    for (std::size_t box = 0; box < m_boxes.size(); ++box) {
        m_boxes[box] = new QGroupBox(tr(kBoxes[box].title), parent);
        m_boxes[box]->setObjectName(QString::fromLatin1(kBoxes[box].name));
        for (std::size_t row = 0; row < 2; ++row) {
            auto* label = new QLabel(tr(kLabels[row]), m_boxes[box]);
            label->setGeometry(kLabelPlaces[row]);
            // Row 0 is the high limit and row 1 the low one: box 2, row 1 gives 5, which is
            // T3_LOW.
            const std::size_t i = box * 2 + row;
            auto* edit = new LimitEdit(kLimitFields[i], m_boxes[box]);
            edit->setGeometry(kEditPlaces[row]);
            edit->setText(QString::fromLatin1(kDesignTexts[i]));
            label->setBuddy(edit);
            m_edits[i] = edit;
        }
    }
    // Connected only once all six edits exist and have their design texts: readLimits goes through
    // the whole of m_edits and would meet null pointers if a setText above already called it.
    for (LimitEdit* edit : m_edits) {
        connect(edit, &QLineEdit::textChanged, this, &AlarmLimitEdits::readLimits);
        connect(edit, &LimitEdit::left, this, [this, edit] { leave(edit); });
        connect(edit, &LimitEdit::enterPressed, this, [this, edit] { focusNext(edit); });
    }
    // Until the stored limits are shown, the limits hold 0.
    m_limits = AlarmLimits{0, 0, 0, 0, 0, 0};
}

void AlarmLimitEdits::loadSettings(const IniFile& settings)
{
    const AlarmLimits stored = AlarmLimits::fromSettings(settings);
    for (std::size_t i = 0; i < m_edits.size(); ++i) {
        const int value = stored.*kLimitFields[i].value;
        // A text that differs from the shown one runs readLimits at once, so limitsChanged can go
        // out with some limits new and others old until the last edit is filled.
        m_edits[i]->setText(kLimitFields[i].kind == LimitKind::Temperature
                                ? LimitText::temperatureText(value)
                                : LimitText::humidityText(value));
    }
    // Also where a stored text equals the design text, which sets no text and reads nothing.
    readLimits();
}

void AlarmLimitEdits::readLimits()
{
    std::array<QString, 6> texts;
    for (std::size_t i = 0; i < m_edits.size(); ++i)
        texts[i] = m_edits[i]->text();
    // parseLimits writes into m_limits itself, so this copy is needed to see whether anything
    // changed.
    const AlarmLimits before = m_limits;
    LimitText::parseLimits(texts, m_limits);
    if (m_limits != before)
        Q_EMIT limitsChanged(m_limits);
}

void AlarmLimitEdits::leave(LimitEdit* edit)
{
    const bool temperature = edit->kind() == LimitKind::Temperature;
    const LimitText::LeaveOutcome outcome = temperature ? LimitText::leaveTemperature(edit->text())
                                                        : LimitText::leaveHumidity(edit->text());
    // Set before the refusal is told, so the edit shows this text while a directly connected
    // receiver runs; the reset text replaces it afterwards.
    edit->setText(outcome.text);
    if (outcome.refusal.isEmpty())
        return;
    Q_EMIT valueRefused(outcome.refusal);
    edit->setText(temperature ? LimitText::kTemperatureReset : LimitText::kHumidityReset);
}

void AlarmLimitEdits::focusNext(LimitEdit* edit)
{
    // The edit is always found, since only members of m_edits are connected to this method. From
    // index 5 the next position is the end, so the focus goes to index 0.
    const auto at = std::find(m_edits.begin(), m_edits.end(), edit);
    const auto next = std::next(at) == m_edits.end() ? m_edits.begin() : std::next(at);
    (*next)->setFocus(Qt::TabFocusReason);
}
