/*
 * Makes short-lived keys and certificates by running the openssl program in the test's folder. The
 * authority comes first: the server's certificate is signed with the .key and .crt files that
 * makeAuthority() left in the same folder under the same name. Both functions report success only
 * when each openssl run ended with exit code 0.
 */
#include "tests/mqtt/TestCertificates.h"

#include <QFile>
#include <QProcess>
#include <QStringList>

namespace {

bool runOpenssl(const QString& folder, const QStringList& arguments)
{
    QProcess openssl;
    openssl.setWorkingDirectory(folder);
    // With the channels merged, readAll() below also holds what openssl wrote to its error output.
    openssl.setProcessChannelMode(QProcess::MergedChannels);
    openssl.start(QStringLiteral("openssl"), arguments);
    // False also when openssl could not be started or took longer than 30 seconds.
    const bool made = openssl.waitForFinished(30000) &&
                      openssl.exitStatus() == QProcess::NormalExit && openssl.exitCode() == 0;
    if (!made)
        qWarning("%s", openssl.readAll().constData());
    return made;
}

} // namespace

namespace TestCertificates {

bool makeAuthority(const QString& folder, const QString& name)
{
    // The file names are relative and land in the folder, which is the process's working
    // directory. With -nodes the key is not encrypted, so nothing asks for a passphrase.
    return runOpenssl(
        folder, {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                 QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
                 QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"),
                 QStringLiteral("-keyout"), name + QStringLiteral(".key"), QStringLiteral("-out"),
                 name + QStringLiteral(".crt"), QStringLiteral("-days"), QStringLiteral("2"),
                 QStringLiteral("-subj"), QStringLiteral("/CN=") + name, QStringLiteral("-addext"),
                 QStringLiteral("basicConstraints=critical,CA:TRUE"), QStringLiteral("-addext"),
                 QStringLiteral("keyUsage=critical,keyCertSign,cRLSign")});
}

bool makeServerCertificate(const QString& folder, const QString& authority, const QString& name)
{
    QFile extensions(folder + QStringLiteral("/server.ext"));
    if (!extensions.open(QIODevice::WriteOnly))
        return false;
    extensions.write("subjectAltName=" + name.toLatin1() + '\n');
    // Closing writes out the buffer before openssl reads the file.
    extensions.close();
    // First a key and a signing request, then the authority's signature; the second run is skipped
    // when the first fails. The output names are fixed, so another call in the same folder
    // replaces the server's files.
    return runOpenssl(folder,
                      {QStringLiteral("req"), QStringLiteral("-newkey"), QStringLiteral("ec"),
                       QStringLiteral("-pkeyopt"), QStringLiteral("ec_paramgen_curve:prime256v1"),
                       QStringLiteral("-nodes"), QStringLiteral("-keyout"),
                       QStringLiteral("server.key"), QStringLiteral("-out"),
                       QStringLiteral("server.csr"), QStringLiteral("-subj"),
                       QStringLiteral("/CN=broker")}) &&
           runOpenssl(folder,
                      {QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"),
                       QStringLiteral("server.csr"), QStringLiteral("-CA"),
                       authority + QStringLiteral(".crt"), QStringLiteral("-CAkey"),
                       authority + QStringLiteral(".key"), QStringLiteral("-CAcreateserial"),
                       QStringLiteral("-out"), QStringLiteral("server.crt"),
                       QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-extfile"),
                       QStringLiteral("server.ext")});
}

} // namespace TestCertificates
