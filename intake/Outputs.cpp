/*
 * Gives the controller's outputs their names and help lines, and reads an outputs field back into
 * flags. An output's position drives it all: the number in the help, the index into the field and
 * the bit in the byte. name() supplies the Russian source text, which helpText() then uses as the
 * key for the translation.
 */
#include "intake/Outputs.h"

#include <QCoreApplication>
#include <QStringList>

namespace Outputs {

namespace {

// The context of the names in the translations.
constexpr const char* kContext = "Outputs";

// A name, in Russian, marked for the translations.
QString marked(const char* name)
{
    return QString::fromUtf8(name);
}

} // namespace

// The switch has no default, so a compiler can warn when a new output lacks its name.
QString name(Output output)
{
    switch (output) {
    case Output::SoundAlarm:
        return marked(QT_TRANSLATE_NOOP("Outputs", "Звуковая сигнализация"));
    case Output::Heating:
        return marked(QT_TRANSLATE_NOOP("Outputs", "Включение вывода НАГРЕВ"));
    case Output::DifferenceT1T2:
        return marked(QT_TRANSLATE_NOOP("Outputs", "Разность между Т1 и Т2"));
    case Output::Humidifier:
        return marked(QT_TRANSLATE_NOOP("Outputs", "Увлажнение включено"));
    case Output::TrayMovement:
        return marked(QT_TRANSLATE_NOOP("Outputs", "Движение"));
    case Output::TrayReverse:
        return marked(QT_TRANSLATE_NOOP("Outputs", "Реверс"));
    case Output::EmergencyCooling:
        return marked(QT_TRANSLATE_NOOP("Outputs", "Включение вывода аварийного охлаждения"));
    case Output::EmergencyRelay:
        return marked(QT_TRANSLATE_NOOP("Outputs", "Включение вывода аварийного реле"));
    }
    // Reached only by a value outside the enumeration.
    return {};
}

QString helpText(Output output)
{
    // The name must match the marked source text exactly to be found; without a translation
    // translate() returns it unchanged, so Heating reads "2 - Включение вывода НАГРЕВ".
    return QString::number(position(output)) + QStringLiteral(" - ") +
           QCoreApplication::translate(kContext, name(output).toUtf8().constData());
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
    const qsizetype index = position(output) - 1;
    // The digit must stand at its own position: in "_2__5___" index 1 holds '2', so Heating is on,
    // while a '2' anywhere else counts for nothing.
    return index < outputsField.size() && outputsField[index] == QChar(digit(output));
}

quint8 bits(QStringView outputsField)
{
    // "_2__5___" sets 0x02 and 0x10, giving 0x12.
    quint8 on = 0;
    for (const Output output : all) {
        if (isOn(outputsField, output))
            on |= bit(output);
    }
    return on;
}

} // namespace Outputs
