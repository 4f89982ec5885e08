#include "mqtt/MqttTopic.h"

namespace {

// The longest part the monitor puts after a root: a discovery config's component, node id and
// object ("/binary_sensor/<node>/alarm_humidity/config"), with room to spare.
constexpr qsizetype kLongestSuffix = 160;
constexpr qsizetype kShown = 40;

} // namespace

namespace MqttTopic {

Result check(const QString& what, const QString& topic)
{
    // A long topic is shown by its start; a NUL would end the text where it is shown.
    QString shown = topic.size() > kShown ? topic.left(kShown) + u'…' : topic;
    shown.replace(QChar(0), u'?');
    const auto refused = [&](const QString& why) {
        return Result::failure(what + QStringLiteral(" «") + shown +
                               QStringLiteral("» не годится: ") + why);
    };
    if (topic.isEmpty())
        return Result::failure(what + QStringLiteral(" не указана"));
    if (topic.contains(u'+') || topic.contains(u'#'))
        return refused(QStringLiteral("знаки «+» и «#» бывают только в подписке"));
    if (topic.contains(QChar(0)))
        return refused(QStringLiteral("в ней нулевой символ"));
    if (topic.startsWith(u'$'))
        return refused(QStringLiteral("темы на «$» принадлежат брокеру"));
    if (topic.toUtf8().size() + kLongestSuffix > kMaxBytes)
        return refused(QStringLiteral("она длиннее %1 байт").arg(kMaxBytes - kLongestSuffix));
    return {};
}

} // namespace MqttTopic
