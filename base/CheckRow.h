#pragma once

#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;

/// "Проверить" and the line its answer goes to, for a settings group whose values can be tried
/// before they are put in force. The button stays disabled while a check is under way, and
/// has the focus back with its answer when it had it; an answer that comes while none is
/// (one started elsewhere) is not this row's. The answer wraps: its group is told by
/// answerShown() to make room for it.
class CheckRow : public QWidget {
    Q_OBJECT
public:
    /// The button and the answer take the given objectNames; start runs the check with the
    /// values shown, and is told its answer through showAnswer().
    CheckRow(const QString& buttonName, const QString& answerName, const QString& busyText,
             std::function<void()> start, QWidget* parent = nullptr);

    /// Presses the button.
    void check();

    void showAnswer(const QString& answer);

Q_SIGNALS:
    /// The answer line holds a new text, which may take more lines than the one before.
    void answerShown();

private:
    QPushButton* m_button;
    QLabel* m_answer;
    QString m_busyText;
    std::function<void()> m_start;
    bool m_checking = false;
};
