/*
 * Serves an in-memory map of paths to bodies over HTTP on a loopback port the system picks, and
 * builds an update manifest that names an installer together with its SHA-256 hash. Each request
 * is looked up in files_ by the second space-separated token of its request line. It is answered
 * with 200 and the body, or with 404, and the socket is then closed. Tests fill files_ after
 * construction and build request addresses with Url.
 */
#pragma once
// A small HTTP server on 127.0.0.1 (a free port) that serves fixed files,
// for the program update's tests; and the manifest that offers a file.
#include <QByteArray>
#include <QCryptographicHash>
#include <QTcpServer>
#include <QTcpSocket>
#include <map>
#include <string>

// A small HTTP server on 127.0.0.1 that serves fixed files.
class TFileServer {
public:
    TFileServer() {
        // Port 0 lets the system choose a free port; Url reads the chosen one back with
        // serverPort.
        server_.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server_, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* socket = server_.nextPendingConnection()) {
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    const QByteArray request = socket->readAll();
                    // For "GET /setup.run HTTP/1.1" this gives "/setup.run"; a request without a
                    // space gives an empty path, which finds nothing and gets the 404.
                    const QByteArray path = request.split(' ').value(1);
                    const auto found = files_.find(path.toStdString());
                    QByteArray answer;
                    if (found == files_.end()) {
                        answer = "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
                    } else {
                        answer = "HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(found->second.size()) +
                                 "\r\nConnection: close\r\n\r\n" + found->second;
                    }
                    socket->write(answer);
                    // Each connection carries one answer: Connection: close in the header, then
                    // disconnectFromHost, which writes the queued answer before closing.
                    socket->disconnectFromHost();
                });
            }
        });
    }
    std::string Url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(server_.serverPort()) + path;
    }
    std::map<std::string, QByteArray> files_;

private:
    QTcpServer server_;
};

inline QByteArray UpdateManifest(const std::string& version, const QByteArray& installer) {
    const QByteArray sha = QCryptographicHash::hash(installer, QCryptographicHash::Sha256).toHex();
    // The hex SHA-256 of installer becomes the SHA256 value; File is always setup.run, and lines
    // end in CRLF.
    return "[SIGNCOMPOSER]\r\nVersion=" + QByteArray::fromStdString(version) +
           "\r\nFile=setup.run\r\nSHA256=" + sha + "\r\n";
}
