#include "alarms/LimitEdit.h"

#include "alarms/LimitText.h"

#include <QFocusEvent>
#include <QKeyEvent>

LimitEdit::LimitEdit(const LimitField& field, QWidget* parent)
    : QLineEdit(parent)
    , m_kind(field.kind)
{
    setObjectName(QString::fromLatin1(field.editName));
}

void LimitEdit::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        Q_EMIT enterPressed();
        return;
    }
    // Only characters are filtered: shortcuts, moves and deletions work as in any edit.
    const QString typed = event->text();
    const bool character =
        typed.size() == 1 && (typed[0].isPrint() || typed[0] == LimitText::kBackspace);
    if (!character || (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    const std::optional<QChar> passed =
        m_kind == LimitKind::Temperature
            ? LimitText::filterTemperatureKey(text(), hasSelectedText(), typed[0])
            : LimitText::filterHumidityKey(typed[0]);
    if (!passed)
        return;
    if (*passed == LimitText::kBackspace) {
        backspace();
        return;
    }
    insert(QString(*passed));
}

void LimitEdit::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    // The window losing the focus (another window, a message box, a menu) is no leaving.
    const Qt::FocusReason reason = event->reason();
    if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason &&
        reason != Qt::MenuBarFocusReason)
        Q_EMIT left();
}
