/*
 * Makes a throwaway certificate authority and two server certificates by running the openssl
 * command line in a folder, then loads them into Qt objects. It also runs an HTTPS server on the
 * loopback address that answers each complete request with a fixed body, a redirect, or nothing at
 * all. The authority must exist before makeServer runs, because each server certificate is signed
 * with ca.crt and ca.key from the same folder. The server listens on a port the system picks. Each
 * accepted socket collects its bytes until the header's blank line arrives, and only then does
 * respond count the request and answer it.
 */
#include "TestHttpsServer.h"

#include <QFile>
#include <QHostAddress>
#include <QProcess>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslSocket>

#include <stdexcept>

namespace orv::settings::test {

namespace {

namespace fs = std::filesystem;

// Runs openssl with the folder as its working directory, so the relative file names in the
// arguments land there. It throws with openssl's error output if the process does not finish
// within 60 seconds, crashes, or exits with a non-zero code.
void openssl(const fs::path& folder, const QStringList& arguments)
{
    QProcess process;
    process.setWorkingDirectory(QString::fromStdString(folder.string()));
    process.start(QStringLiteral("openssl"), arguments);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        throw std::runtime_error("openssl " + arguments.join(' ').toStdString() + ": " +
                                 process.readAllStandardError().toStdString());
}

QByteArray contentOf(const fs::path& file)
{
    QFile in(QString::fromStdString(file.string()));
    // A missing or unreadable file throws rather than yielding an empty certificate that would
    // fail later and less clearly.
    if (!in.open(QIODevice::ReadOnly)) throw std::runtime_error("cannot read " + file.string());
    return in.readAll();
}

// These are the arguments shared by both req calls: a new P-256 elliptic-curve key, written
// without a passphrase (-nodes) so it can be loaded without a password.
const QStringList kEllipticKey = {"-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes"};

// A key and a certificate for `names` (subjectAltName entries) signed by the authority.
void makeServer(const fs::path& folder, const QString& stem, const QString& names)
{
    openssl(folder, QStringList{"req"} + kEllipticKey +
                        QStringList{"-keyout", stem + ".key", "-out", stem + ".csr", "-subj", "/CN=" + stem});
    // x509 -req reads extensions only from a file, so the subjectAltName list is written to
    // <stem>.ext next to the request.
    QFile extensions(QString::fromStdString((folder / (stem.toStdString() + ".ext")).string()));
    if (!extensions.open(QIODevice::WriteOnly)) throw std::runtime_error("cannot write the extensions");
    extensions.write(("subjectAltName=" + names + "\n").toUtf8());
    extensions.close();
    openssl(folder, {"x509", "-req", "-in", stem + ".csr", "-CA", "ca.crt", "-CAkey", "ca.key", "-CAcreateserial",
                     "-days", "2", "-out", stem + ".crt", "-extfile", stem + ".ext"});
}

}  // namespace

TestCertificates::TestCertificates(const fs::path& folder)
{
    // This self-signed authority has to come first, because the two makeServer calls below sign
    // with ca.crt and ca.key.
    openssl(folder, QStringList{"req", "-x509"} + kEllipticKey +
                        QStringList{"-keyout", "ca.key", "-out", "ca.crt", "-days", "2", "-subj", "/CN=Orvane test authority"});
    // The localhost certificate names both the DNS name and 127.0.0.1. The other certificate names
    // only other.example, so a client that connects to localhost must reject it.
    makeServer(folder, "localhost", "DNS:localhost,IP:127.0.0.1");
    makeServer(folder, "other", "DNS:other.example");
    authority = QSslCertificate(contentOf(folder / "ca.crt"));
    localhost = QSslCertificate(contentOf(folder / "localhost.crt"));
    otherName = QSslCertificate(contentOf(folder / "other.crt"));
    // Keys are kept as raw PEM bytes, and TestHttpsServer parses them as elliptic-curve keys.
    localhostKey = contentOf(folder / "localhost.key");
    otherNameKey = contentOf(folder / "other.key");
}

TestHttpsServer::TestHttpsServer(const QSslCertificate& certificate, const QByteArray& key)
    : server_(std::make_unique<QSslServer>())
{
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setLocalCertificate(certificate);
    tls.setPrivateKey(QSslKey(key, QSsl::Ec));
    tls.setPeerVerifyMode(QSslSocket::VerifyNone);  // the server asks no certificate of the client
    server_->setSslConfiguration(tls);
    // Port 0 lets the system choose a free port, which port() reports.
    if (!server_->listen(QHostAddress::LocalHost, 0)) throw std::runtime_error("the test server cannot listen");
    QObject::connect(server_.get(), &QTcpServer::pendingConnectionAvailable, server_.get(), [this] {
        // The loop drains every pending connection, since one signal can stand for several. Each
        // socket deletes itself on disconnect and answers on readyRead.
        while (auto* socket = static_cast<QSslSocket*>(server_->nextPendingConnection())) {
            QObject::connect(socket, &QSslSocket::disconnected, socket, &QObject::deleteLater);
            QObject::connect(socket, &QSslSocket::readyRead, socket, [this, socket] { respond(socket); });
        }
    });
}

void TestHttpsServer::respond(QSslSocket* socket)
{
    // TLS data can arrive in pieces, so the bytes build up in a socket property across readyRead
    // calls. Nothing is answered until the blank line that ends the headers has arrived, and any
    // body is ignored.
    auto request = socket->property("request").toByteArray() + socket->readAll();
    socket->setProperty("request", request);
    if (!request.contains("\r\n\r\n")) return;
    // The count is raised before the switch, so a silent server still counts the requests it never
    // answers.
    ++requests_;
    QByteArray response;
    switch (answer_) {
    case Answer::Silence:
        // The server neither writes nor disconnects, so the client is left waiting until its own
        // time-out.
        return;
    case Answer::Body:
        response = "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: " + QByteArray::number(body_.size()) +
                   "\r\nConnection: close\r\n\r\n" + body_;
        break;
    case Answer::Redirect:
        response = "HTTP/1.1 302 Found\r\nLocation: " + location_.toUtf8() +
                   "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
        break;
    }
    socket->write(response);
    socket->disconnectFromHost();
}

}  // namespace orv::settings::test
