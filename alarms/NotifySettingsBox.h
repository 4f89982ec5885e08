#pragma once

#include "alarms/NotifySettings.h"

#include <QGroupBox>

#include <functional>

class PhoneNotifier;
class CheckRow;
class QLineEdit;
class QSpinBox;

/// The group "Уведомления на телефон" of the settings dialog: the incubator's name, the
/// Telegram bot's token and chat, the ntfy topic, the repeat interval, and "Проверить",
/// which sends a test message with the values shown and tells the answer below it. It
/// changes nothing itself: the dialog takes settings() when the user confirms.
class NotifySettingsBox : public QGroupBox {
    Q_OBJECT
public:
    /// Sends a test message with the given settings.
    using SendTest = std::function<void(const NotifySettings&)>;

    /// sendTest sends through the notifier, which tells the answer and must outlive the box.
    NotifySettingsBox(const PhoneNotifier& notifier, SendTest sendTest, QWidget* parent = nullptr);

    void setSettings(const NotifySettings& settings);

    /// The values as shown; keys without a field (the Bot API's address) as they were given.
    NotifySettings settings() const;

    /// "Проверить".
    void sendTest();

private:
    SendTest m_sendTest;
    NotifySettings m_given;
    QLineEdit* m_name = nullptr;
    QLineEdit* m_telegramToken = nullptr;
    QLineEdit* m_telegramChat = nullptr;
    QLineEdit* m_ntfyUrl = nullptr;
    QSpinBox* m_repeatMinutes = nullptr;
    CheckRow* m_testRow = nullptr;
};
