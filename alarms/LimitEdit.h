#pragma once

#include "alarms/AlarmLimits.h"

#include <QLineEdit>

/// One limit edit: filters the characters typed into it by its kind, and tells when the
/// user leaves it for another control and when Enter is pressed in it. The clipboard's
/// shortcuts type control characters, which the filter refuses; a paste from the edit's menu
/// types the clipboard's first line through the same filter.
class LimitEdit : public QLineEdit {
    Q_OBJECT
public:
    LimitEdit(const LimitField& field, QWidget* parent = nullptr);

    LimitKind kind() const { return m_kind; }

Q_SIGNALS:
    /// The focus moved from this edit to another control of the window.
    void left();
    void enterPressed();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void typeIn(QChar typed);
    void pasteThroughTheFilter();

    LimitKind m_kind;
};
