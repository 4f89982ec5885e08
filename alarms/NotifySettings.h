#pragma once

#include "base/IncubatorName.h"

#include <QString>

/// Where alarm messages go besides the window: a Telegram bot's chat and an ntfy topic. A
/// channel is on when its keys are filled; with neither on, nothing is ever sent.
struct NotifySettings {
    /// The incubator's name, the first word of every message.
    QString name = IncubatorName::defaultName();
    /// The bot's token from BotFather; a secret, never shown in a message or a log.
    QString telegramToken;
    /// The chat the bot writes to: a number, or "@name" of a channel.
    QString telegramChat;
    /// The Bot API's address; the bot's requests go to "{api}/bot{token}/sendMessage".
    QString telegramApi = QStringLiteral("https://api.telegram.org");
    /// The topic's full address ("https://ntfy.sh/my-incubator").
    QString ntfyUrl;
    /// Minutes between repeats of a message whose cause persists; 0 sends it once.
    int repeatMinutes = 30;

    bool telegramOn() const { return !telegramToken.isEmpty() && !telegramChat.isEmpty(); }
    bool ntfyOn() const { return !ntfyUrl.isEmpty(); }
    /// True when any value differs from its default: the file that keeps them is then readable
    /// by its owner alone. A topic's address or a chat may be all that guards the alerts, so
    /// no value is judged harmless.
    bool holdsSecret() const { return *this != NotifySettings{}; }

    bool operator==(const NotifySettings&) const = default;
};
