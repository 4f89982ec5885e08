#include "mqtt/MqttTopic.h"

#include <QCoreApplication>

namespace {

// The context of the reasons in the translations.
constexpr const char* kContext = "MqttTopic";

// The longest part the monitor puts after a root: a discovery config's component, node id and
// object ("/binary_sensor/<node>/alarm_humidity/config"), with room to spare.
constexpr qsizetype kLongestSuffix = 160;
constexpr qsizetype kShown = 40;

QString translated(const char* text)
{
    return QCoreApplication::translate(kContext, text);
}

} // namespace

namespace MqttTopic {

Result check(const QString& what, const QString& topic)
{
    // A long topic is shown by its start; a NUL would end the text where it is shown.
    QString shown = topic.size() > kShown ? topic.left(kShown) + u'…' : topic;
    shown.replace(QChar(0), u'?');
    const auto refused = [&](const QString& why) {
        return Result::failure(translated(QT_TRANSLATE_NOOP("MqttTopic", "%1 «%2» не годится: %3"))
                                   .arg(what, shown, why));
    };
    if (topic.isEmpty())
        return Result::failure(
            translated(QT_TRANSLATE_NOOP("MqttTopic", "%1 не указана")).arg(what));
    if (topic.contains(u'+') || topic.contains(u'#'))
        return refused(
            translated(QT_TRANSLATE_NOOP("MqttTopic", "знаки «+» и «#» бывают только в подписке")));
    if (topic.contains(QChar(0)))
        return refused(translated(QT_TRANSLATE_NOOP("MqttTopic", "в ней нулевой символ")));
    if (topic.startsWith(u'$'))
        return refused(
            translated(QT_TRANSLATE_NOOP("MqttTopic", "темы на «$» принадлежат брокеру")));
    if (topic.toUtf8().size() + kLongestSuffix > kMaxBytes)
        return refused(translated(QT_TRANSLATE_NOOP("MqttTopic", "она длиннее %1 байт"))
                           .arg(kMaxBytes - kLongestSuffix));
    return {};
}

} // namespace MqttTopic
