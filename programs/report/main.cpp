// incubator-report: the output event reports of the analysis window, from the command line,
// over statistics files of finished incubations.

#include "KeptReports.h"
#include "ReportOutput.h"
#include "analysis/EventReportRun.h"
#include "base/ByteLineFeed.h"
#include "base/CodePage1251.h"
#include "storage/CsvExport.h"
#include "translations/InterfaceLanguage.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QStringList>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <variant>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kUsageError = 2;

void writeOut(FILE* stream, const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
}

int fail(const QString& message)
{
    writeOut(stderr, QStringLiteral("incubator-report: ") + message + u'\n');
    return kUsageError;
}

QString helpText()
{
    QString text = QStringLiteral(
        "Использование: incubator-report [--report ОТЧЁТ] ФАЙЛ...\n"
        "               incubator-report --csv ФАЙЛ...\n"
        "Usage: incubator-report [--report NAME] FILE...\n"
        "       incubator-report --csv FILE...\n"
        "\n"
        "Печатает отчёты о включении и выключении выходов контроллера по файлам статистики\n"
        "(Windows-1251), взятым в данном порядке как один журнал. Без --report печатает все\n"
        "семь отчётов подряд, разделяя их пустой строкой.\n"
        "Prints the output event reports over statistics files (Windows-1251), taken in the\n"
        "order given as one log, in UTF-8. Without --report, all seven, one after another,\n"
        "separated by an empty line.\n"
        "\n"
        "С --csv печатает записи файлов как CSV для таблицы в русской локали (UTF-8 с BOM,\n"
        "\";\", десятичная запятая, CR LF); прочие строки пропускает и сообщает их число.\n"
        "With --csv, prints the samples of the files as CSV for a spreadsheet in a Russian\n"
        "locale (UTF-8 with a BOM, \";\", decimal comma, CR LF); other lines are left out and\n"
        "counted on standard error.\n"
        "\n"
        "Отчёты (буква или слово) / reports (letter or word):\n");
    for (Report report : Reports::all) {
        const ReportColumns& columns = Reports::columns(report);
        QStringList outputs;
        for (const auto& onWord : columns.onWords)
            outputs.append(QString::number(Outputs::position(onWord.first)));
        text += QStringLiteral("  %1  %2 %3 %4 (%5 %6)\n")
                    .arg(columns.selector)
                    .arg(columns.word, -9)
                    .arg(columns.menuText, -21)
                    .arg(columns.englishTitle,
                         outputs.size() > 1 ? QStringLiteral("outputs") : QStringLiteral("output"),
                         outputs.join(QStringLiteral(", ")));
    }
    text += QStringLiteral(
        "\n"
        "--version печатает версию программы / prints the program's version.\n"
        "\n"
        "Код выхода 2: неизвестный отчёт, неверные аргументы или файл не читается.\n"
        "Exit status 2: an unknown report, wrong arguments or a file that cannot be read.\n");
    return text;
}

struct Arguments {
    QList<Report> reports{Reports::all.begin(), Reports::all.end()};
    QStringList files;
    bool help = false;
    bool version = false;
    bool csv = false;
    /// The language of the headers and the event words; the source's, Russian, when empty.
    QString language;
};

// The arguments, or the message telling what is wrong with them. Parsed without an application
// object: nothing here reads a file or needs a display.
std::variant<Arguments, QString> parse(const QStringList& arguments)
{
    QCommandLineParser parser;
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    const QCommandLineOption version(QStringLiteral("version"));
    const QCommandLineOption csv(QStringLiteral("csv"));
    const QCommandLineOption report(QStringLiteral("report"), QString(), QStringLiteral("name"));
    const QCommandLineOption lang(QStringLiteral("lang"), QString(), QStringLiteral("language"));
    parser.addOptions({help, version, csv, report, lang});
    if (!parser.parse(QStringList{QStringLiteral("incubator-report")} + arguments)) {
        const QStringList unknown = parser.unknownOptionNames();
        // Only the last argument can lack its value.
        if (unknown.isEmpty() && arguments.last() == u"--lang")
            return QStringLiteral("--lang needs a language (%1)")
                .arg(InterfaceLanguage::available().join(QStringLiteral(", ")));
        if (unknown.isEmpty())
            return QStringLiteral("--report needs a report name (L, H, D, N, Z, O, A or a "
                                  "word; see --help)");
        const QString dashes =
            unknown.front().size() == 1 ? QStringLiteral("-") : QStringLiteral("--");
        return QStringLiteral("unknown option \"%1\" (see --help)").arg(dashes + unknown.front());
    }

    Arguments parsed;
    parsed.help = parser.isSet(help);
    parsed.version = parser.isSet(version);
    parsed.csv = parser.isSet(csv);
    parsed.files = parser.positionalArguments();
    if (parsed.help || parsed.version)
        return parsed;
    if (parser.isSet(report)) {
        const QString name = parser.value(report);
        const std::optional<Report> chosen = Reports::fromName(name);
        if (!chosen)
            return QStringLiteral("unknown report \"%1\" (see --help)").arg(name);
        if (parsed.csv)
            return QStringLiteral("--csv and --report do not go together (see --help)");
        parsed.reports = {*chosen};
    }
    if (parser.isSet(lang)) {
        parsed.language = parser.value(lang).toLower();
        const QStringList languages = InterfaceLanguage::available();
        if (!languages.contains(parsed.language))
            return QStringLiteral("unknown language \"%1\" (%2)")
                .arg(parser.value(lang), languages.join(QStringLiteral(", ")));
        if (parsed.csv)
            return QStringLiteral("--csv and --lang do not go together (see --help)");
    }
    if (parsed.files.isEmpty())
        return QStringLiteral("no file given (see --help)");
    return parsed;
}

// The file at path opened for reading, or the message telling why it cannot be read. Only a
// regular file is taken, opened without blocking, so that a FIFO cannot hold the program
// before it is refused.
std::variant<int, QString> openFile(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return QStringLiteral("%1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno)));
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return S_ISDIR(info.st_mode) ? QStringLiteral("%1: is a folder, not a file").arg(path)
                                     : QStringLiteral("%1: not a regular file").arg(path);
    }
    return fd;
}

// Gives every line of the files, in the order given, to take: one log. A file's last line
// ends with the file, whether a line break follows or not. Every file is opened once before
// any is read, so that a missing one is told before a line is written. Read in pieces of a
// fixed size with read(): a file truncated meanwhile just ends sooner, and a line longer than
// keepBytes is given as its start, so memory follows the report, not the file.
std::optional<QString> readFiles(const QStringList& paths, qsizetype keepBytes,
                                 const ByteLineFeed::Take& take)
{
    for (const QString& path : paths) {
        const std::variant<int, QString> opened = openFile(path);
        if (const QString* message = std::get_if<QString>(&opened))
            return *message;
        ::close(std::get<int>(opened));
    }
    constexpr qsizetype kPiece = 64 * 1024;
    QByteArray piece(kPiece, Qt::Uninitialized);
    for (const QString& path : paths) {
        const std::variant<int, QString> opened = openFile(path);
        if (const QString* message = std::get_if<QString>(&opened))
            return *message;
        const int fd = std::get<int>(opened);
        ByteLineFeed feed(take, keepBytes);
        for (;;) {
            const ssize_t got = ::read(fd, piece.data(), size_t(kPiece));
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0) {
                const int error = errno;
                ::close(fd);
                return QStringLiteral("%1: %2").arg(path,
                                                    QString::fromLocal8Bit(std::strerror(error)));
            }
            if (got == 0)
                break;
            feed.add(QByteArrayView(piece.constData(), got));
        }
        feed.finish();
        ::close(fd);
    }
    return std::nullopt;
}

bool writeBytes(const QByteArray& bytes)
{
    return std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout) == size_t(bytes.size());
}

int writeCsv(const QStringList& files)
{
    // A whole incubation comes to a hundred megabytes of CSV: written as it is made.
    constexpr qsizetype kChunk = 1 << 20;
    QByteArray chunk = CsvExport::header();
    CsvExport::Counts counts;
    bool written = true;
    // A sample line is under 100 bytes: a line that reaches the bound is none.
    constexpr qsizetype kKeep = 1 << 20;
    const std::optional<QString> message = readFiles(files, kKeep, [&](QByteArrayView line, bool) {
        if (line.size() < kKeep)
            CsvExport::appendLine(chunk, line, counts);
        else
            ++counts.leftOut;
        if (chunk.size() >= kChunk) {
            written = written && writeBytes(chunk);
            chunk.resize(0);
        }
    });
    if (message)
        return fail(*message);
    if (!writeBytes(chunk) || !written || std::fflush(stdout) != 0)
        return fail(QStringLiteral("cannot write the CSV"));
    if (counts.leftOut > 0)
        writeOut(stderr,
                 QStringLiteral("incubator-report: %1 lines that are not samples left out\n")
                     .arg(counts.leftOut));
    return 0;
}

int writeReports(const Arguments& args)
{
    ReportOutput out(ReportOutput::isTerminal());
    // The first report is written as its lines are found; the others wait for their turn.
    KeptReports kept(args.reports.size());
    QByteArray encoded;
    EventReportRun run(args.reports, [&](qsizetype report, QStringView line) {
        if (report == 0) {
            out.line(line);
            return;
        }
        encoded.resize(0);
        out.encode(encoded, line);
        kept.append(report, encoded);
    });
    // One buffer for every line: an ASCII line is widened into it without an allocation.
    QString text;
    const auto take = [&run, &text](QByteArrayView line, bool ascii) {
        if (ascii)
            text = QLatin1StringView(line);
        else
            text = CodePage1251::decode(line);
        run.addLine(text);
    };
    if (const std::optional<QString> message =
            readFiles(args.files, EventReportRun::kReadPrefix, take))
        return fail(*message);

    for (qsizetype report = 1; report < args.reports.size(); ++report) {
        out.bytes("\n");
        const Result read = kept.read(report, [&out](QByteArrayView bytes) { out.bytes(bytes); });
        if (!read)
            return fail(read.message());
    }
    if (!out.finish())
        return fail(QStringLiteral("cannot write the report"));
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));

    const std::variant<Arguments, QString> parsed = parse(arguments);
    if (const QString* message = std::get_if<QString>(&parsed))
        return fail(*message);
    const Arguments& args = std::get<Arguments>(parsed);
    if (args.help || args.version) {
        writeOut(stdout, args.help ? helpText()
                                   : QStringLiteral("incubator-report " INCUBATOR_VERSION "\n"));
        return std::fflush(stdout) == 0 ? 0 : kUsageError;
    }

    if (args.csv)
        return writeCsv(args.files);

    if (args.language.isEmpty())
        return writeReports(args);
    // The translations need an application to be installed into.
    const QCoreApplication application(argc, argv);
    const InterfaceLanguage language(args.language);
    return writeReports(args);
}
