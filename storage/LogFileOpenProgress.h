#pragma once

#include <QObject>
#include <QPointer>
#include <QProgressDialog>
#include <QTimer>

class LogFileOpener;
class QWidget;

/// The progress of a long open: a dialog with "Отмена" once an open has taken half a second,
/// gone when the open ends. "Отмена" gives the open up, which leaves the log as it was.
class LogFileOpenProgress : public QObject {
    Q_OBJECT
public:
    /// How long an open runs before its dialog shows.
    static constexpr int kShowAfterMs = 500;

    LogFileOpenProgress(LogFileOpener& opener, QWidget* dialogParent);
    ~LogFileOpenProgress() override;

    /// The dialog of the open under way once it shows; null before and after.
    QProgressDialog* dialog() const { return m_dialog; }

private:
    void showDialog();
    void update();
    void end();

    LogFileOpener& m_opener;
    QWidget* m_dialogParent;
    QPointer<QProgressDialog> m_dialog;
    QTimer m_showTimer;
    QTimer m_updateTimer;
};
