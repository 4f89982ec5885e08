#pragma once

#include <QWidget>

/// The connection lamp beside the port's start button: green while the port is open.
class ComLed : public QWidget {
    Q_OBJECT

public:
    explicit ComLed(QWidget* parent = nullptr);

    void setLit(bool lit);
    bool isLit() const { return m_lit; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_lit = false;
};
