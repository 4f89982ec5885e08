#pragma once

#include <QLabel>

/// A label for one short line of plain text that changes often, such as a time that moves on
/// every second. QLabel lays its text out into lines at every paint, which costs far more than
/// drawing it; this label draws its text as a single run where QLabel would put it, as QLabel
/// would colour it. Its font lays text out without OpenType shaping where the script needs
/// none (QFont::PreferNoShaping): shaping costs more than the rest of such a paint, and digits
/// and their separators look the same without it. Multi-line text, rich text, word wrap and a
/// frame are not for this label.
class SingleLineLabel : public QLabel {
    Q_OBJECT

public:
    explicit SingleLineLabel(const QString& text, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};
