#pragma once

#include <QString>

/// The outcome of an operation whose failure the user is told about: success, or a failure
/// with the message to show. Every such operation of the program answers with one.
class Result {
public:
    /// Success.
    Result() = default;

    /// A failure; the message is what the user is shown.
    static Result failure(const QString& message) { return Result(message); }

    bool isOk() const { return m_ok; }
    explicit operator bool() const { return m_ok; }

    /// Empty on success.
    QString message() const { return m_message; }

private:
    explicit Result(const QString& message)
        : m_ok(false)
        , m_message(message)
    {}

    bool m_ok = true;
    QString m_message;
};
