#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

/// A real mosquitto on 127.0.0.1, on a free port, with a configuration file of its own in a
/// folder the test gives. It keeps its sessions and retained messages across a stop and a
/// start, as a broker that is restarted does, and logs everything to a file.
class MosquittoBroker {
public:
    struct Options {
        /// A mosquitto_passwd file; set, anonymous clients are refused.
        QString passwordFile;
        /// A second listener with TLS, given the server's certificate and key.
        QString certFile;
        QString keyFile;
    };

    /// The broker's program; empty when mosquitto is not installed.
    static QString program();

    MosquittoBroker(const QString& folder, const Options& options);
    /// Stops the broker.
    ~MosquittoBroker();

    /// Starts the broker and waits until it listens; false when it did not. A restart keeps
    /// the ports.
    bool start();
    /// Ends the broker as a service manager would, and waits for it.
    void stop();

    /// Sends the broker a signal (SIGSTOP freezes it); false when it is not running.
    bool signal(int number);

    /// The plain listener's port.
    int port() const { return m_port; }
    /// The TLS listener's port; 0 without one.
    int tlsPort() const { return m_tlsPort; }

    /// What the broker logged so far.
    QString log() const;

private:
    QString m_folder;
    Options m_options;
    int m_port = 0;
    int m_tlsPort = 0;
    QProcess m_process;
};
