/*
 * Shows serial line settings in a form and turns the form back into a ComPortSettings value.
 * choiceBox() fills a drop-down from a table of names or labels, storing an entry's value as its
 * item data, and choice() reads that value back, so the visible text never decides a setting. The
 * constructor loads the widgets, settings() reads them, and between the two the widgets alone hold
 * what the user has chosen. Two slots keep the dependent widgets in step: the custom rate with the
 * rate list, the access advice with the port's name.
 */
#include "intake/ComSetupDialog.h"

#include "intake/ComPortNames.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QSerialPortInfo>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// What the user reads, marked for the translations; the settings file keeps the names of
// ComPortSettings.h.
template <typename T> struct Label {
    // Source text, translated only when shown() asks for it, so the tables can stay constexpr.
    const char* text;
    T value;
};
// The context given here must stay the class name: shown() looks the labels up through
// ComSetupDialog::tr().
constexpr std::array<Label<QSerialPort::Parity>, 5> kParityLabels{{
    {QT_TRANSLATE_NOOP("ComSetupDialog", "Нет"), QSerialPort::NoParity},
    {QT_TRANSLATE_NOOP("ComSetupDialog", "Нечёт"), QSerialPort::OddParity},
    {QT_TRANSLATE_NOOP("ComSetupDialog", "Чёт"), QSerialPort::EvenParity},
    {QT_TRANSLATE_NOOP("ComSetupDialog", "Маркер"), QSerialPort::MarkParity},
    {QT_TRANSLATE_NOOP("ComSetupDialog", "Пробел"), QSerialPort::SpaceParity},
}};
// "Нет" also stands in the parity table; with the same context and text, both share one
// translation.
constexpr std::array<Label<QSerialPort::FlowControl>, 3> kFlowControlLabels{{
    {QT_TRANSLATE_NOOP("ComSetupDialog", "Аппаратное (RTS/CTS)"), QSerialPort::HardwareControl},
    {QT_TRANSLATE_NOOP("ComSetupDialog", "Программное (XON/XOFF)"), QSerialPort::SoftwareControl},
    {QT_TRANSLATE_NOOP("ComSetupDialog", "Нет"), QSerialPort::NoFlowControl},
}};

// The two overloads let choiceBox() take either kind of table: names from the settings side appear
// as they are, labels are translated.
template <typename T> QString shown(const ComPortName<T>& entry)
{
    return entry.name.toString();
}

template <typename T> QString shown(const Label<T>& entry)
{
    return ComSetupDialog::tr(entry.text);
}

/// A drop-down list of the table's names or labels, the value showing.
template <typename Entry, std::size_t N, typename T>
QComboBox* choiceBox(QWidget* parent, const QString& name, const std::array<Entry, N>& entries,
                     T value)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(name);
    for (const Entry& entry : entries) {
        // Stored as a plain int so that findData() below compares int with int, whatever enum the
        // table holds.
        box->addItem(shown(entry), QVariant::fromValue(static_cast<int>(entry.value)));
    }
    // The value must be in the table: otherwise findData() gives -1 and the box shows no
    // selection.
    box->setCurrentIndex(box->findData(static_cast<int>(value)));
    return box;
}

// The reverse of choiceBox(): casts the current item's int back to T. With no selection the data
// is an invalid QVariant, which reads as 0.
template <typename T> T choice(const QComboBox* box)
{
    return static_cast<T>(box->currentData().toInt());
}

} // namespace

// The widgets are children of the dialog, which deletes them; user is copied, so the default
// temporary may go. Initial values are set before the signals are connected, which is why
// showAccess() and showCustomRate() are each called once by hand.
ComSetupDialog::ComSetupDialog(const ComPortSettings& settings, QWidget* parent,
                               const PortUser& user)
    : QDialog(parent)
    , m_user(user)
    , m_port(new QComboBox(this))
    , m_baudRate(choiceBox(this, QStringLiteral("baudRate"), comBaudRateNames, settings.baudRate))
    , m_customBaudRate(new QSpinBox(this))
    , m_dataBits(choiceBox(this, QStringLiteral("dataBits"), comDataBitsNames, settings.dataBits))
    , m_stopBits(choiceBox(this, QStringLiteral("stopBits"), comStopBitsNames, settings.stopBits))
    , m_parity(choiceBox(this, QStringLiteral("parity"), kParityLabels, settings.parity))
    , m_flowControl(
          choiceBox(this, QStringLiteral("flowControl"), kFlowControlLabels, settings.flowControl))
    , m_access(new QLabel(this))
{
    setWindowTitle(tr("Настройка порта"));

    // Only the text changes; the item's data stays CustomBaudRate, which showCustomRate() and
    // settings() rely on.
    m_baudRate->setItemText(m_baudRate->findData(ComPortSettings::CustomBaudRate), tr("Другая"));

    m_port->setObjectName(QStringLiteral("port"));
    // Editable, so that a port the system does not list, such as "/dev/pts/3", can be typed in.
    m_port->setEditable(true);
    const auto ports = QSerialPortInfo::availablePorts();
    for (const QSerialPortInfo& info : ports) {
        m_port->addItem(info.portName());
    }
    // After the items, because adding the first one to an empty box selects it and would replace
    // the text. A saved port that is not plugged in still shows.
    m_port->setEditText(settings.port);
    m_access->setObjectName(QStringLiteral("portAccess"));
    m_access->setWordWrap(true);
    m_access->setTextInteractionFlags(Qt::TextSelectableByMouse);
    showAccess();
    connect(m_port, &QComboBox::currentTextChanged, this, &ComSetupDialog::showAccess);

    m_customBaudRate->setObjectName(QStringLiteral("customBaudRate"));
    // Before setValue(): a spin box starts with the range 0 to 99 and would cut 9600 down to 99.
    // Values outside the new range are clamped too, so 0 becomes 1.
    m_customBaudRate->setRange(1, 4000000);
    m_customBaudRate->setValue(settings.customBaudRate);
    showCustomRate();
    connect(m_baudRate, &QComboBox::currentIndexChanged, this, &ComSetupDialog::showCustomRate);

    auto* rate = new QHBoxLayout;
    rate->addWidget(m_baudRate);
    rate->addWidget(m_customBaudRate);

    auto* form = new QFormLayout;
    form->addRow(tr("Порт"), m_port);
    form->addRow(QString(), m_access);
    form->addRow(tr("Скорость"), rate);
    form->addRow(tr("Биты данных"), m_dataBits);
    form->addRow(tr("Стоповые биты"), m_stopBits);
    form->addRow(tr("Чётность"), m_parity);
    form->addRow(tr("Управление потоком"), m_flowControl);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    // Made the dialog's own layout; the nested layouts pass to it as they are added.
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

std::optional<ComPortSettings> ComSetupDialog::ask(QWidget* parent, const ComPortSettings& settings)
{
    // Lives on the stack, so the settings are copied out before it is destroyed.
    ComSetupDialog dialog(settings, parent);
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    return dialog.settings();
}

ComPortSettings ComSetupDialog::settings() const
{
    ComPortSettings s;
    // Blanks typed around the name would otherwise become part of it.
    s.port = m_port->currentText().trimmed();
    // For the custom entry this is 0, not a rate; the rate itself travels in customBaudRate.
    s.baudRate = choice<qint32>(m_baudRate);
    // Taken even while the field is disabled, so a custom rate survives a switch to a listed one:
    // 4800 chosen over a custom 9600 returns both.
    s.customBaudRate = m_customBaudRate->value();
    s.dataBits = choice<QSerialPort::DataBits>(m_dataBits);
    s.stopBits = choice<QSerialPort::StopBits>(m_stopBits);
    s.parity = choice<QSerialPort::Parity>(m_parity);
    s.flowControl = choice<QSerialPort::FlowControl>(m_flowControl);
    return s;
}

void ComSetupDialog::showCustomRate()
{
    // With 4800 selected the field is greyed out but keeps its number; with the custom entry,
    // whose data is 0, it can be edited.
    m_customBaudRate->setEnabled(choice<qint32>(m_baudRate) == ComPortSettings::CustomBaudRate);
}

void ComSetupDialog::showAccess()
{
    // Runs at every change of the text, so half-typed names get here too; they give no advice
    // unless such a device exists.
    const std::optional<QString> advice = portAccessAdvice(m_port->currentText(), m_user);
    m_access->setText(advice.value_or(QString()));
    // Hidden rather than left empty when there is nothing to tell.
    m_access->setVisible(advice.has_value());
}
