#include "alarms/LimitEdit.h"

#include "alarms/LimitText.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMenu>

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
    // What these type is a control character (3, 22, 24), refused like any other.
    if (event->matches(QKeySequence::Paste) || event->matches(QKeySequence::Cut) ||
        event->matches(QKeySequence::Copy))
        return;
    // Only characters are filtered: other shortcuts, moves and deletions work as in any edit.
    const QString typed = event->text();
    const bool character =
        typed.size() == 1 && (typed[0].isPrint() || typed[0] == LimitText::kBackspace);
    if (!character || (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    typeIn(typed[0]);
}

void LimitEdit::typeIn(QChar typed)
{
    const std::optional<QChar> passed =
        m_kind == LimitKind::Temperature
            ? LimitText::filterTemperatureKey(text(), hasSelectedText(), typed)
            : LimitText::filterHumidityKey(typed);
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

void LimitEdit::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu* menu = createStandardContextMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // Qt's own item, in Qt's translation: the context is held apart so that the program's
    // translations do not take the text for one of theirs.
    static constexpr const char* kQtContext = "QLineEdit";
    const QString paste = QCoreApplication::translate(kQtContext, "&Paste");
    for (QAction* action : menu->actions()) {
        if (!action->text().startsWith(paste))
            continue;
        action->disconnect(this);
        connect(action, &QAction::triggered, this, &LimitEdit::pasteThroughTheFilter);
    }
    menu->popup(event->globalPos());
}

void LimitEdit::pasteThroughTheFilter()
{
    // A column copy holds a value a line; the edit takes one.
    const QString copied = QApplication::clipboard()->text();
    const QStringView firstLine = QStringView(copied).first(
        copied.indexOf(u'\n') < 0 ? copied.size() : copied.indexOf(u'\n'));
    for (const QChar c : firstLine)
        if (c.isPrint())
            typeIn(c);
}
