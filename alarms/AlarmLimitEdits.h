#pragma once

#include "intake/AlarmLimits.h"

#include <QObject>

#include <array>

class IniFile;
class LimitEdit;
class QGroupBox;
class QWidget;

/// The six limit edits in their group boxes "Т1 Тревога", "Т2 Тревога" and "Влажность",
/// and the limits they hold.
///
/// Every change of any edit's text reads all six again; leaving an edit puts its text right
/// and refuses a value out of range; Enter moves to the next edit, from the last to the
/// first.
class AlarmLimitEdits : public QObject {
    Q_OBJECT
public:
    /// The group boxes are children of parent; the caller places them.
    explicit AlarmLimitEdits(QWidget* parent);

    QGroupBox* t1Box() const { return m_boxes[0]; }
    QGroupBox* t2Box() const { return m_boxes[1]; }
    QGroupBox* humidityBox() const { return m_boxes[2]; }

    /// The limits as last read from the edits.
    const AlarmLimits& limits() const { return m_limits; }

    /// Shows the stored limits (section "Alarm") in the edits, which reads them.
    void loadSettings(const IniFile& settings);

Q_SIGNALS:
    /// The edits were read again and give other limits than before.
    void limitsChanged(const AlarmLimits& limits);

    /// A value was refused on leaving its edit: the message to show the user. Emitted before
    /// the edit is reset, so a modal box connected here is answered first.
    void valueRefused(const QString& message);

private:
    void readLimits();
    void leave(LimitEdit* edit);
    void focusNext(LimitEdit* edit);

    std::array<QGroupBox*, 3> m_boxes{};
    std::array<LimitEdit*, 6> m_edits{};
    AlarmLimits m_limits;
};
