#include "intake/ComSetupDialog.h"
#include "intake/PortAccess.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Someone who neither owns the test's files nor is in their group.
const PortUser kStranger{54321, {54321}};

} // namespace

class TestPortAccess : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;

    // A stand-in for a device file, owned by this process's user and group, with this mode.
    QString device(const QString& name, mode_t mode)
    {
        const QString path = m_dir.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return {};
        file.close();
        ::chmod(QFile::encodeName(path).constData(), mode);
        return path;
    }

    static QString ownGroup()
    {
        const group* entry = ::getgrgid(::getegid());
        return entry ? QString::fromLocal8Bit(entry->gr_name) : QString::number(::getegid());
    }

private Q_SLOTS:
    void devicePaths_data()
    {
        QTest::addColumn<QString>("port");
        QTest::addColumn<QString>("path");
        QTest::newRow("bare name") << QStringLiteral("ttyUSB0") << QStringLiteral("/dev/ttyUSB0");
        QTest::newRow("path") << QStringLiteral("/dev/ttyS0") << QStringLiteral("/dev/ttyS0");
        QTest::newRow("relative path") << QStringLiteral("./pty") << QStringLiteral("./pty");
    }

    void devicePaths()
    {
        QFETCH(QString, port);
        QTEST(portDevicePath(port), "path");
    }

    void whoMayOpen_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("owner");
        QTest::addColumn<bool>("inGroup");
        QTest::addColumn<bool>("refused");
        // A serial device as udev makes it: root's, the dialout group's, nobody else's.
        QTest::newRow("group member") << 0660 << false << true << false;
        QTest::newRow("outside the group") << 0660 << false << false << true;
        QTest::newRow("group may only read") << 0640 << false << true << true;
        QTest::newRow("open to all") << 0666 << false << false << false;
        QTest::newRow("owner") << 0600 << true << false << false;
        // The owner's bits decide for the owner, even where the group's would let in.
        QTest::newRow("owner shut out") << 0060 << true << true << true;
    }

    void whoMayOpen()
    {
        QFETCH(int, mode);
        QFETCH(bool, owner);
        QFETCH(bool, inGroup);
        QFETCH(bool, refused);
        const QString path = device(QStringLiteral("ttyUSB9"), mode_t(mode));
        // Root opens every device: as root, the file goes to an owner of its own.
        uint ownerUid = ::geteuid();
        if (ownerUid == 0) {
            ownerUid = 4242;
            QCOMPARE(::chown(QFile::encodeName(path).constData(), ownerUid, gid_t(-1)), 0);
        }
        PortUser user{owner ? ownerUid : 54321u, {54321}};
        if (inGroup)
            user.groups.append(::getegid());
        const std::optional<QString> advice = portAccessAdvice(path, user);
        QCOMPARE(advice.has_value(), refused);
        if (refused)
            QCOMPARE(*advice, QStringLiteral("нет доступа: %1 открывают члены группы %2. Выполните "
                                             "«sudo adduser $USER %2», затем выйдите из системы и "
                                             "войдите снова.")
                                  .arg(path, ownGroup()));
    }

    void nothingToSayWithoutADevice()
    {
        QVERIFY(!portAccessAdvice(m_dir.filePath(QStringLiteral("ttyNone")), kStranger));
        QVERIFY(!portAccessAdvice(QString(), kStranger));
        QVERIFY(!portAccessAdvice(device(QStringLiteral("ttyRoot"), 0600), PortUser{0, {0}}));
    }

    // The advice follows the port as the user picks or types it.
    void dialogTellsBesideThePort()
    {
        const QString closed = device(QStringLiteral("ttyUSB1"), 0660);
        const QString open = device(QStringLiteral("ttyUSB2"), 0666);
        ComPortSettings settings;
        settings.port = closed;
        ComSetupDialog dialog(settings, nullptr, kStranger);
        auto* access = dialog.findChild<QLabel*>(QStringLiteral("portAccess"));
        QVERIFY(access);
        QVERIFY(access->text().startsWith(QStringLiteral("нет доступа: ") + closed));
        QVERIFY(access->text().contains(QStringLiteral("sudo adduser $USER ") + ownGroup()));
        QVERIFY(!access->isHidden());

        dialog.findChild<QComboBox*>(QStringLiteral("port"))->setEditText(open);
        QCOMPARE(access->text(), QString());
        QVERIFY(access->isHidden());
        // The port chosen is the user's, told or not.
        QCOMPARE(dialog.settings().port, open);
    }
};

QTEST_MAIN(TestPortAccess)
#include "tst_portaccess.moc"
