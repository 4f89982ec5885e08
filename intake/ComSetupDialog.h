#pragma once

#include "intake/ComPortSettings.h"
#include "intake/PortAccess.h"

#include <QDialog>

#include <optional>

class QComboBox;
class QLabel;
class QSpinBox;

/// "Настройка порта": the user picks the port and its line settings. The dialog only
/// collects them; the caller applies the result to the port and the settings file. Beside a
/// port the user may not open, it tells why and what to do.
class ComSetupDialog : public QDialog {
    Q_OBJECT

public:
    ComSetupDialog(const ComPortSettings& settings, QWidget* parent = nullptr,
                   const PortUser& user = PortUser::current());

    /// Shows the dialog modally; the chosen settings on OK, nothing on Cancel.
    static std::optional<ComPortSettings> ask(QWidget* parent, const ComPortSettings& settings);

    /// The settings as the dialog shows them now.
    ComPortSettings settings() const;

private:
    void showCustomRate();
    void showAccess();

    PortUser m_user;
    QComboBox* m_port;
    QComboBox* m_baudRate;
    QSpinBox* m_customBaudRate;
    QComboBox* m_dataBits;
    QComboBox* m_stopBits;
    QComboBox* m_parity;
    QComboBox* m_flowControl;
    QLabel* m_access;
};
