/*
 * Gives the controller's outputs their Russian names and reads their states from the text field of
 * a sample. helpText() and help() build the legend on name(); bits() asks isOn() about each output
 * and gathers the answers into flags.
 */
#include "intake/Outputs.h"

#include <QStringList>

namespace Outputs {

QString name(Output output)
{
    switch (output) {
    case Output::SoundAlarm:
        return QStringLiteral("Звуковая сигнализация");
    case Output::Heating:
        return QStringLiteral("Включение вывода НАГРЕВ");
    case Output::DifferenceT1T2:
        return QStringLiteral("Разность между Т1 и Т2");
    case Output::Humidifier:
        return QStringLiteral("Увлажнение включено");
    case Output::TrayMovement:
        return QStringLiteral("Движение");
    case Output::TrayReverse:
        return QStringLiteral("Реверс");
    case Output::EmergencyCooling:
        return QStringLiteral("Включение вывода аварийного охлаждения");
    case Output::EmergencyRelay:
        return QStringLiteral("Включение вывода аварийного реле");
    }
    // Reached only by a value outside the enumeration. The switch has no default, so a compiler
    // can warn when a new output lacks a name.
    return {};
}

QString helpText(Output output)
{
    return QString::number(position(output)) + QStringLiteral(" - ") + name(output);
}

QString help()
{
    QStringList lines;
    for (const Output output : all)
        lines.append(helpText(output));
    return lines.join(QStringLiteral("\r\n"));
}

bool isOn(QStringView outputsField, Output output)
{
    // Positions count from 1 and indexes from 0: position 2 looks at index 1, where "_2__5___"
    // holds its digit. A field too short to reach the position counts as off.
    const qsizetype index = position(output) - 1;
    return index < outputsField.size() && outputsField[index] == QChar(digit(output));
}

quint8 bits(QStringView outputsField)
{
    quint8 on = 0;
    for (const Output output : all) {
        if (isOn(outputsField, output))
            on |= bit(output);
    }
    return on;
}

} // namespace Outputs
