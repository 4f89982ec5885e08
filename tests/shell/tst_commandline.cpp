#include "shell/CommandLine.h"
#include "shell/ProgramFolders.h"

#include <QTest>

using Action = CommandLine::Action;

class TestCommandLine : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void parse_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<Action>("action");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("error");
        const auto args = [](std::initializer_list<const char*> list) {
            QStringList result{QStringLiteral("incubator-monitor")};
            for (const char* argument : list)
                result.append(QString::fromUtf8(argument));
            return result;
        };
        QTest::newRow("nothing") << args({}) << Action::Run << QString() << QString();
        QTest::newRow("a file") << args({"log/2024-12-21.txt"}) << Action::Run
                                << QStringLiteral("log/2024-12-21.txt") << QString();
        QTest::newRow("help wins")
            << args({"a.txt", "--help"}) << Action::ShowHelp << QString() << QString();
        QTest::newRow("short help") << args({"-h"}) << Action::ShowHelp << QString() << QString();
        QTest::newRow("version") << args({"--version"}) << Action::ShowVersion << QString()
                                 << QString();
        QTest::newRow("unknown option")
            << args({"--verbose"}) << Action::Fail << QString()
            << QStringLiteral("Неизвестный параметр / unknown option: --verbose");
        QTest::newRow("two files")
            << args({"a.txt", "b.txt"}) << Action::Fail << QStringLiteral("a.txt")
            << QStringLiteral("Можно открыть только один файл / only one "
                              "file can be opened: b.txt");
        QTest::newRow("a file named like an option after --")
            << args({"--", "-odd.txt"}) << Action::Run << QStringLiteral("-odd.txt") << QString();
        QTest::newRow("a lone dash is a file")
            << args({"-"}) << Action::Run << QStringLiteral("-") << QString();
    }

    void parse()
    {
        QFETCH(QStringList, arguments);
        QFETCH(Action, action);
        QFETCH(QString, file);
        QFETCH(QString, error);
        const CommandLine parsed = CommandLine::parse(arguments);
        QCOMPARE(parsed.action, action);
        QCOMPARE(parsed.file, file);
        QCOMPARE(parsed.error, error);
    }

    void helpNamesTheFoldersInUse()
    {
        const QString help = CommandLine::helpText(
            {QStringLiteral("/home/u/.config/incubator-monitor/incubator-monitor.ini"),
             QStringLiteral("/home/u/.local/share/incubator-monitor")});
        QVERIFY(help.contains(QStringLiteral(
            "settings file: /home/u/.config/incubator-monitor/incubator-monitor.ini\n")));
        QVERIFY(help.contains(QStringLiteral(
            "daily statistics files: /home/u/.local/share/incubator-monitor/log\n")));
    }
};

QTEST_MAIN(TestCommandLine)
#include "tst_commandline.moc"
