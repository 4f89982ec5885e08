/*
 * Shows the notification settings in a form and hands them back as edited. setSettings() keeps the
 * given values in m_given and fills the inputs; settings() lays the inputs over a copy of m_given.
 * The test button passes the current inputs to the callback, and the notifier's testAnswered()
 * signal brings the answer back to the same row.
 */
#include "alarms/NotifySettingsBox.h"

#include "alarms/PhoneNotifier.h"
#include "base/CheckRow.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QSpinBox>

namespace {

QLineEdit* addEdit(QFormLayout* form, const QString& label, const QString& name)
{
    auto* edit = new QLineEdit;
    edit->setObjectName(name);
    // The form is already installed on the group box, so addRow() makes the box the parent and
    // owner of the edit.
    form->addRow(label, edit);
    return edit;
}

} // namespace

NotifySettingsBox::NotifySettingsBox(const PhoneNotifier& notifier, SendTest sendTest,
                                     QWidget* parent)
    : QGroupBox(tr("Уведомления на телефон"), parent)
    , m_sendTest(std::move(sendTest))
{
    setObjectName(QStringLiteral("GroupBoxNotify"));
    auto* form = new QFormLayout(this);
    m_name = addEdit(form, tr("Название:"), QStringLiteral("EditNotifyName"));
    m_telegramToken =
        addEdit(form, tr("Telegram, токен бота:"), QStringLiteral("EditTelegramToken"));
    // The token is a password: it is not shown to whoever looks at the screen.
    m_telegramToken->setEchoMode(QLineEdit::Password);
    m_telegramChat = addEdit(form, tr("Telegram, чат:"), QStringLiteral("EditTelegramChat"));
    m_ntfyUrl = addEdit(form, tr("ntfy, адрес темы:"), QStringLiteral("EditNtfyUrl"));
    m_ntfyUrl->setPlaceholderText(QStringLiteral("https://ntfy.sh/..."));

    m_repeatMinutes = new QSpinBox;
    m_repeatMinutes->setObjectName(QStringLiteral("UpDwRepeatMinutes"));
    // Set before any value is, because a spin box clamps setValue() to its range.
    m_repeatMinutes->setRange(PhoneNotifier::kRepeatMinutesKey.minimum,
                              PhoneNotifier::kRepeatMinutesKey.maximum);
    // Qt shows this text in place of the range's lowest value.
    m_repeatMinutes->setSpecialValueText(tr("не повторять"));
    form->addRow(tr("Повтор, мин:"), m_repeatMinutes);

    // settings() is called when the test is sent, so it uses what the edits hold then, even if
    // that was not applied yet.
    m_testRow = new CheckRow(QStringLiteral("BtnNotifyTest"), QStringLiteral("LbNotifyAnswer"),
                             tr("Отправляю…"), [this] { m_sendTest(settings()); });
    form->addRow(m_testRow);
    connect(&notifier, &PhoneNotifier::testAnswered, m_testRow, &CheckRow::showAnswer);
    // Comes last, since it writes to every input made above.
    setSettings(m_given);
}

void NotifySettingsBox::setSettings(const NotifySettings& settings)
{
    m_given = settings;
    m_name->setText(settings.name);
    m_telegramToken->setText(settings.telegramToken);
    m_telegramChat->setText(settings.telegramChat);
    m_ntfyUrl->setText(settings.ntfyUrl);
    m_repeatMinutes->setValue(settings.repeatMinutes);
}

NotifySettings NotifySettingsBox::settings() const
{
    // Starts from the given settings so that a value without an input here, telegramApi, comes
    // back unchanged.
    NotifySettings settings = m_given;
    settings.name = m_name->text().trimmed();
    // Trimming drops blanks pasted along with a token, and a field of blanks alone becomes empty,
    // which leaves its channel off.
    settings.telegramToken = m_telegramToken->text().trimmed();
    settings.telegramChat = m_telegramChat->text().trimmed();
    settings.ntfyUrl = m_ntfyUrl->text().trimmed();
    settings.repeatMinutes = m_repeatMinutes->value();
    return settings;
}

void NotifySettingsBox::sendTest()
{
    m_testRow->check();
}
