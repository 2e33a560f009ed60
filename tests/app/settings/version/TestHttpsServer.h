#pragma once

#include <QByteArray>
#include <QList>
#include <QSslCertificate>
#include <QSslServer>
#include <QString>

#include <filesystem>
#include <memory>

namespace orv::settings::test {

// Certificates made for one test run with openssl: an authority, and server certificates it
// signed for localhost and for another name.
class TestCertificates {
public:
    explicit TestCertificates(const std::filesystem::path& folder);

    QSslCertificate authority;
    QSslCertificate localhost;
    QSslCertificate otherName;
    QByteArray localhostKey;
    QByteArray otherNameKey;
};

// An HTTPS server on 127.0.0.1 that answers every request the same way.
class TestHttpsServer {
public:
    enum class Answer { Body, Silence, Redirect };

    TestHttpsServer(const QSslCertificate& certificate, const QByteArray& key);

    void answerWith(QByteArray body) { answer_ = Answer::Body, body_ = std::move(body); }
    void answerNothing() { answer_ = Answer::Silence; }
    void redirectTo(QString location) { answer_ = Answer::Redirect, location_ = std::move(location); }
    quint16 port() const { return server_->serverPort(); }
    int requests() const { return requests_; }

private:
    void respond(QSslSocket* socket);

    std::unique_ptr<QSslServer> server_;
    Answer answer_ = Answer::Body;
    QByteArray body_;
    QString location_;
    int requests_ = 0;
};

}  // namespace orv::settings::test
