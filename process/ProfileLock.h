#pragma once

#include <QCoreApplication>
#include <QLockFile>
#include <QString>

/// One monitor per settings file: a second one on the same file and log folder would replay
/// the first one's live journal into the daily file and save its lines twice. The lock is
/// the file "<settings file>.lock" beside the settings file, held while the program runs;
/// one left by a monitor that was killed (its process gone) is taken over.
class ProfileLock {
    Q_DECLARE_TR_FUNCTIONS(ProfileLock)

public:
    explicit ProfileLock(const QString& settingsPath);

    /// Takes the lock. False only when another running monitor holds it; a folder where no
    /// lock can be made does not stop the program (it is logged).
    bool take();

    /// What the user is told when take() refused, in the interface's language.
    QString refusal() const;

private:
    QString m_settingsPath;
    QLockFile m_lock;
};
