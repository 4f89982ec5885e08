/*
 * Builds a form from a set of port settings and reads the choices back as a new set, leaving the
 * caller's own untouched. Each drop-down carries the setting's number as item data beside its
 * label, so choiceBox() and choice() convert both ways whatever the label's language. Two slots
 * keep the form consistent while it is edited: one enables the custom rate field, the other shows
 * advice on access to the port named. Both are also called once during construction, for the
 * initial values.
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

// What the user reads; the settings file keeps the names of ComPortSettings.h.
constexpr std::array<ComPortName<QSerialPort::Parity>, 5> kParityLabels{{
    {u"Нет", QSerialPort::NoParity},
    {u"Нечёт", QSerialPort::OddParity},
    {u"Чёт", QSerialPort::EvenParity},
    {u"Маркер", QSerialPort::MarkParity},
    {u"Пробел", QSerialPort::SpaceParity},
}};
// These values must match those of comFlowControlNames, which names them in the settings file;
// only the texts differ.
constexpr std::array<ComPortName<QSerialPort::FlowControl>, 3> kFlowControlLabels{{
    {u"Аппаратное (RTS/CTS)", QSerialPort::HardwareControl},
    {u"Программное (XON/XOFF)", QSerialPort::SoftwareControl},
    {u"Нет", QSerialPort::NoFlowControl},
}};

/// A drop-down list of the table's names, the value showing.
template <typename T, std::size_t N>
QComboBox* choiceBox(QWidget* parent, const QString& name,
                     const std::array<ComPortName<T>, N>& names, T value)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(name);
    for (const auto& entry : names) {
        // Stored as a plain int, so that findData() can compare it and choice() can cast it back
        // to the setting's type.
        box->addItem(entry.name.toString(), QVariant::fromValue(static_cast<int>(entry.value)));
    }
    // The value should be one the table holds: findData() gives -1 for any other, and the box then
    // shows no entry.
    box->setCurrentIndex(box->findData(static_cast<int>(value)));
    return box;
}

// T must be the type whose values choiceBox() put into this box, since the stored int does not
// record it.
template <typename T> T choice(const QComboBox* box)
{
    return static_cast<T>(box->currentData().toInt());
}

} // namespace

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
    setWindowTitle(QStringLiteral("Настройка порта"));

    // The shared table calls this entry "Custom", as the file does. Only the shown text changes;
    // the entry is found by its data, so its place in the table does not matter.
    m_baudRate->setItemText(m_baudRate->findData(ComPortSettings::CustomBaudRate),
                            QStringLiteral("Другая"));

    m_port->setObjectName(QStringLiteral("port"));
    // Editable, so that a port the system does not list, such as "/dev/pts/3", can be typed in.
    m_port->setEditable(true);
    const auto ports = QSerialPortInfo::availablePorts();
    for (const QSerialPortInfo& info : ports) {
        m_port->addItem(info.portName());
    }
    // Set after the list is filled, because the first item added to an empty box becomes current
    // and would replace this text.
    m_port->setEditText(settings.port);
    m_access->setObjectName(QStringLiteral("portAccess"));
    m_access->setWordWrap(true);
    m_access->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Called by hand because the signal is connected only on the next line, after the initial text
    // was set.
    showAccess();
    connect(m_port, &QComboBox::currentTextChanged, this, &ComSetupDialog::showAccess);

    m_customBaudRate->setObjectName(QStringLiteral("customBaudRate"));
    // The range must come before the value: a spin box starts with 0 to 99 and would cut 9600 down
    // to 99. A rate outside the new range is clamped too, so 0 becomes 1.
    m_customBaudRate->setRange(1, 4000000);
    m_customBaudRate->setValue(settings.customBaudRate);
    showCustomRate();
    connect(m_baudRate, &QComboBox::currentIndexChanged, this, &ComSetupDialog::showCustomRate);

    auto* rate = new QHBoxLayout;
    rate->addWidget(m_baudRate);
    rate->addWidget(m_customBaudRate);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Порт"), m_port);
    form->addRow(QString(), m_access);
    form->addRow(QStringLiteral("Скорость"), rate);
    form->addRow(QStringLiteral("Биты данных"), m_dataBits);
    form->addRow(QStringLiteral("Стоповые биты"), m_stopBits);
    form->addRow(QStringLiteral("Чётность"), m_parity);
    form->addRow(QStringLiteral("Управление потоком"), m_flowControl);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

std::optional<ComPortSettings> ComSetupDialog::ask(QWidget* parent, const ComPortSettings& settings)
{
    ComSetupDialog dialog(settings, parent);
    // The dialog object outlives exec(), so its widgets can still be read after the window has
    // closed.
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    return dialog.settings();
}

ComPortSettings ComSetupDialog::settings() const
{
    ComPortSettings s;
    // Spaces typed around the name are dropped, as they would become part of the port name.
    s.port = m_port->currentText().trimmed();
    s.baudRate = choice<qint32>(m_baudRate);
    // Returned whichever rate is chosen; lineBaudRate() uses it only when baudRate is
    // CustomBaudRate.
    s.customBaudRate = m_customBaudRate->value();
    s.dataBits = choice<QSerialPort::DataBits>(m_dataBits);
    s.stopBits = choice<QSerialPort::StopBits>(m_stopBits);
    s.parity = choice<QSerialPort::Parity>(m_parity);
    s.flowControl = choice<QSerialPort::FlowControl>(m_flowControl);
    return s;
}

void ComSetupDialog::showCustomRate()
{
    // The field is disabled, not cleared, so its number is still there when the user returns to
    // the custom rate.
    m_customBaudRate->setEnabled(choice<qint32>(m_baudRate) == ComPortSettings::CustomBaudRate);
}

void ComSetupDialog::showAccess()
{
    const std::optional<QString> advice = portAccessAdvice(m_port->currentText(), m_user);
    // Without advice the label is emptied and hidden; this runs again at each change of the port
    // text.
    m_access->setText(advice.value_or(QString()));
    m_access->setVisible(advice.has_value());
}
