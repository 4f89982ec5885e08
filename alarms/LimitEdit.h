#pragma once

#include "intake/AlarmLimits.h"

#include <QLineEdit>

/// One limit edit: filters the characters typed into it by its kind, and tells when the
/// user leaves it for another control and when Enter is pressed in it.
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

private:
    LimitKind m_kind;
};
