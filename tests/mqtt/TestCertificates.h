#pragma once

#include <QString>

/// Certificates made by openssl for a test's TLS broker, in a folder the test gives.
namespace TestCertificates {

/// NAME.key and NAME.crt: a certificate authority of the test's own.
bool makeAuthority(const QString& folder, const QString& name);

/// server.key and server.crt, signed by the authority NAME, for the subject's alternative
/// name (for example "IP:127.0.0.1").
bool makeServerCertificate(const QString& folder, const QString& authority, const QString& name);

} // namespace TestCertificates
