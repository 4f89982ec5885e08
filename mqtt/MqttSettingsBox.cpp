/*
 * Lays out the broker's settings as a form and carries them between an MqttSettings and the
 * widgets. setSettings() fills the fields and settings() reads them back, so the widgets
 * themselves are the only store of what the user has typed. A check hands the values shown at that
 * moment to the callback given at construction, and the outcome comes back through the publisher's
 * checkAnswered signal to the row that shows it.
 */
#include "mqtt/MqttSettingsBox.h"

#include "base/CheckRow.h"
#include "mqtt/MqttPublisher.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QSpinBox>

namespace {

// The edit is made without a parent; addRow() places it under the widget the form lays out, which
// then deletes it.
QLineEdit* addEdit(QFormLayout* form, const QString& label, const QString& name)
{
    auto* edit = new QLineEdit;
    edit->setObjectName(name);
    form->addRow(label, edit);
    return edit;
}

// Added without a label of its own, as the box carries its text, so the row spans both columns.
QCheckBox* addCheck(QFormLayout* form, const QString& text, const QString& name)
{
    auto* check = new QCheckBox(text);
    check->setObjectName(name);
    form->addRow(check);
    return check;
}

} // namespace

MqttSettingsBox::MqttSettingsBox(const MqttPublisher& publisher, Check check, QWidget* parent)
    : QGroupBox(QStringLiteral("MQTT"), parent)
    , m_check(std::move(check))
{
    setObjectName(QStringLiteral("GroupBoxMqtt"));
    auto* form = new QFormLayout(this);
    m_host = addEdit(form, tr("Брокер:"), QStringLiteral("EditMqttHost"));
    m_host->setPlaceholderText(tr("пусто: не публиковать"));
    m_port = new QSpinBox;
    m_port->setObjectName(QStringLiteral("UpDwMqttPort"));
    // Must come before any setValue(): a spin box ends at 99 by default and would cut 1883 down to
    // that.
    m_port->setRange(1, 65535);
    form->addRow(tr("Порт:"), m_port);
    m_user = addEdit(form, tr("Пользователь:"), QStringLiteral("EditMqttUser"));
    m_password = addEdit(form, tr("Пароль:"), QStringLiteral("EditMqttPassword"));
    // Not shown to whoever looks at the screen.
    m_password->setEchoMode(QLineEdit::Password);
    m_tls = addCheck(form, QStringLiteral("TLS"), QStringLiteral("CheckMqttTls"));
    m_caFile = addEdit(form, tr("Сертификат CA:"), QStringLiteral("EditMqttCaFile"));
    m_caFile->setPlaceholderText(tr("пусто: сертификаты системы"));
    m_topic = addEdit(form, tr("Тема:"), QStringLiteral("EditMqttTopic"));
    m_discovery =
        addCheck(form, tr("Обнаружение в Home Assistant"), QStringLiteral("CheckMqttDiscovery"));
    m_discoveryPrefix =
        addEdit(form, tr("Префикс обнаружения:"), QStringLiteral("EditMqttDiscoveryPrefix"));
    // What a broker refuses to publish under cannot be typed; an empty topic is refused when
    // the dialog is confirmed.
    static const QRegularExpression publishable(QStringLiteral("[^$+#\\x{0}][^+#\\x{0}]*"));
    // Validators hold back typing only, while setText() passes them by, so setSettings() can still
    // show a stored topic that does not match. "a$b" can be typed, "$SYS" is stopped at its first
    // character.
    for (QLineEdit* edit : {m_topic, m_discoveryPrefix})
        edit->setValidator(new QRegularExpressionValidator(publishable, edit));
    m_commands = addCheck(form, tr("Команды из Home Assistant: «Сброс тревоги»"),
                          QStringLiteral("CheckMqttCommands"));
    m_commands->setToolTip(tr("Тревогу сможет сбросить любой, кто может публиковать "
                              "на брокере: разрешите это в брокере только "
                              "Home Assistant."));

    // settings() is called when the check runs, not here, so values not yet confirmed are the ones
    // tried.
    m_checkRow = new CheckRow(QStringLiteral("BtnMqttCheck"), QStringLiteral("LbMqttAnswer"),
                              tr("Соединяюсь…"), [this] { m_check(settings()); });
    form->addRow(m_checkRow);

    connect(m_tls, &QCheckBox::toggled, m_caFile, &QWidget::setEnabled);
    connect(m_discovery, &QCheckBox::toggled, m_discoveryPrefix, &QWidget::setEnabled);
    connect(&publisher, &MqttPublisher::checkAnswered, m_checkRow, &CheckRow::showAnswer);
    // Comes last, when every widget it touches exists.
    setSettings(MqttSettings{});
}

void MqttSettingsBox::setSettings(const MqttSettings& settings)
{
    m_host->setText(settings.host);
    m_port->setValue(settings.port);
    m_user->setText(settings.user);
    m_password->setText(settings.password);
    m_tls->setChecked(settings.tls);
    m_caFile->setText(settings.caFile);
    // Set directly, because toggled comes only when the state changes: a new box is unchecked
    // already, so setting TLS to false sends no signal and would leave the field enabled.
    m_caFile->setEnabled(settings.tls);
    m_topic->setText(settings.topic);
    m_discovery->setChecked(settings.discovery);
    m_discoveryPrefix->setText(settings.discoveryPrefix);
    m_discoveryPrefix->setEnabled(settings.discovery);
    m_commands->setChecked(settings.commands);
}

// Blanks around the text fields are dropped, so a host of blanks alone becomes empty and switches
// publishing off. The CA file and the prefix are read even while their fields are disabled, so
// switching TLS or discovery off does not lose them.
MqttSettings MqttSettingsBox::settings() const
{
    MqttSettings settings;
    settings.host = m_host->text().trimmed();
    settings.port = m_port->value();
    settings.user = m_user->text().trimmed();
    // A password may begin or end with a blank.
    settings.password = m_password->text();
    settings.tls = m_tls->isChecked();
    settings.caFile = m_caFile->text().trimmed();
    settings.topic = m_topic->text().trimmed();
    settings.discovery = m_discovery->isChecked();
    settings.discoveryPrefix = m_discoveryPrefix->text().trimmed();
    settings.commands = m_commands->isChecked();
    return settings;
}

// Goes through the row, whose callback reads the fields, so they must be filled before this is
// called.
void MqttSettingsBox::check()
{
    m_checkRow->check();
}
