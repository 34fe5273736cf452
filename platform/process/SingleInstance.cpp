#include "SingleInstance.h"

#include "Paths.h"

#include <QCryptographicHash>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>
#include <QTimer>
#include <QtEndian>

#include <cerrno>
#include <cstring>
#include <optional>
#include <utility>

namespace {

constexpr qint64 kHeaderBytes = 4;
// A running copy answers from its event loop: at once unless it is busy
// with something long, when the path waits in its queue all the same.
constexpr int kConnectMs = 2000;
constexpr int kAnswerMs = 5000;
// Another start deciding at the same moment holds the lock for at most a
// connect and an answer.
constexpr int kLockWaitMs = 2 * (kConnectMs + kAnswerMs);
// A client that has not sent its whole message by then is dropped.
constexpr int kClientMs = 5000;

// What a message may carry: nothing, or an absolute path; a NUL ends any
// path the system is given, so a message holding one is not a path.
bool IsHandedPath(const std::string& path)
{
    return path.empty() || (path.front() == '/' && path.find('\0') == std::string::npos);
}

}  // namespace

QString TSingleInstance::NameFor(const std::string& settingsFile)
{
    std::string path = AbsolutePath(settingsFile).value_or(settingsFile);
    if (const std::optional<std::string> folder = ResolvedPath(DirectoryPart(path)))
        path = (*folder == "/" ? "" : *folder) + "/" + FileNamePart(path);
    const QByteArray hash = QCryptographicHash::hash(QByteArray::fromStdString(path), QCryptographicHash::Sha256);
    return QStringLiteral("tavrin-") + QString::fromLatin1(hash.toHex().left(16));
}

QByteArray TSingleInstance::Message(const std::string& path)
{
    QByteArray message(kHeaderBytes, '\0');
    qToBigEndian(static_cast<quint32>(path.size()), message.data());
    message.append(path.data(), static_cast<qsizetype>(path.size()));
    return message;
}

TSingleInstance::TSingleInstance(QString name, QObject* parent) : QObject(parent), FName(std::move(name)) {}

TSingleInstance::~TSingleInstance()
{
    Close();
}

TSingleInstance::TStart TSingleInstance::Start(const std::string& path)
{
    FProblem.clear();
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty()) {
        FProblem = "no runtime folder for this user: a later start opens a window of its own";
        return TStart::Alone;
    }
    FSocketPath = folder + QLatin1Char('/') + FName;
    QLockFile lock(FSocketPath + QStringLiteral(".lock"));
    if (!lock.tryLock(kLockWaitMs)) {
        FProblem = "Cannot lock \"" + PathFromQString(FSocketPath) + ".lock\": " +
                   (lock.error() == QLockFile::LockFailedError ? "another start holds it" : "the folder refuses it") +
                   "; this copy runs on its own";
        return TStart::Alone;
    }

    std::optional<std::string> handed = AbsolutePath(path);
    if (!handed) {
        // The path leads nowhere from here: the running copy still comes to
        // the front.
        FProblem = "Cannot open \"" + path + "\": " + std::strerror(errno);
        handed = std::string();
    } else if (handed->size() > kMaxPathBytes || !IsHandedPath(*handed)) {
        FProblem = "Cannot open \"" + path + "\": " + std::strerror(ENAMETOOLONG);
        handed = std::string();
    }
    switch (HandOver(*handed)) {
    case TAnswer::Taken:
        return TStart::HandedOver;
    case TAnswer::NotYet:
        if (FProblem.empty())
            FProblem = "the running copy is busy: what this start handed over waits until it is free";
        return TStart::HandedOver;
    case TAnswer::NoCopy:
        break;
    }
    // The path is this copy's own to open; only a failure to listen is worth a word.
    FProblem.clear();
    return Listen() ? TStart::Listening : TStart::Alone;
}

// A socket nobody listens on (a copy that crashed left it) refuses the
// connection; one whose copy is closing drops it without an answer. Both
// leave the name to this start.
TSingleInstance::TAnswer TSingleInstance::HandOver(const std::string& path)
{
    QLocalSocket socket;
    socket.connectToServer(FSocketPath);
    if (!socket.waitForConnected(kConnectMs))
        return TAnswer::NoCopy;
    socket.write(Message(path));
    socket.waitForBytesWritten(kConnectMs);
    if (socket.waitForReadyRead(kAnswerMs))
        return socket.read(1) == QByteArray(1, kTaken) ? TAnswer::Taken : TAnswer::NoCopy;
    return socket.state() == QLocalSocket::ConnectedState ? TAnswer::NotYet : TAnswer::NoCopy;
}

bool TSingleInstance::Listen()
{
    QLocalServer::removeServer(FSocketPath);
    FServer = new QLocalServer(this);
    FServer->setSocketOptions(QLocalServer::UserAccessOption);
    if (!FServer->listen(FSocketPath)) {
        FProblem = "Cannot listen on \"" + PathFromQString(FSocketPath) +
                   "\": " + FServer->errorString().toStdString() + "; a later start opens a window of its own";
        delete std::exchange(FServer, nullptr);
        return false;
    }
    connect(FServer, &QLocalServer::newConnection, this, [this] { Accept(); });
    return true;
}

void TSingleInstance::Serve()
{
    FServing = true;
    while (!FHeld.empty()) {
        const std::string path = std::move(FHeld.front());
        FHeld.pop_front();
        emit PathReceived(path);
    }
}

void TSingleInstance::Close()
{
    if (!FServer)
        return;
    // The clients go with the server; none is taken from its queue any more.
    QLocalServer* server = std::exchange(FServer, nullptr);
    server->close();
    delete server;
}

// A few clients at a time; the others wait in the server's queue (and, when
// that is full, in the system's) until one is done.
void TSingleInstance::Accept()
{
    while (FServer && FClients < kMaxClients && FServer->hasPendingConnections()) {
        QLocalSocket* client = FServer->nextPendingConnection();
        ++FClients;
        connect(client, &QObject::destroyed, this, [this] {
            --FClients;
            Accept();
        });
        client->setReadBufferSize(kHeaderBytes + kMaxPathBytes);
        connect(client, &QLocalSocket::readyRead, this, [this, client] { Read(*client); });
        connect(client, &QLocalSocket::disconnected, client, &QObject::deleteLater);
        QTimer::singleShot(kClientMs, client, [this, client] { Drop(*client); });
        Read(*client);
    }
}

void TSingleInstance::Read(QLocalSocket& client)
{
    if (client.bytesAvailable() < kHeaderBytes)
        return;
    const quint32 length = qFromBigEndian<quint32>(client.peek(kHeaderBytes).constData());
    if (length > kMaxPathBytes) {
        Drop(client);
        return;
    }
    if (client.bytesAvailable() < kHeaderBytes + length)
        return;
    client.skip(kHeaderBytes);
    std::string path = client.read(length).toStdString();
    if (!IsHandedPath(path)) {
        Drop(client);
        return;
    }
    // One message a connection: whatever follows is not read.
    disconnect(&client, &QLocalSocket::readyRead, this, nullptr);
    client.write(&kTaken, 1);
    client.disconnectFromServer();
    // Delivered from the event loop, not from inside the socket's signal: the
    // receiver may open a box and run an event loop of its own.
    QTimer::singleShot(0, this, [this, path = std::move(path)]() mutable { Deliver(std::move(path)); });
}

void TSingleInstance::Drop(QLocalSocket& client)
{
    disconnect(&client, &QLocalSocket::readyRead, this, nullptr);
    client.abort();
    client.deleteLater();
}

void TSingleInstance::Deliver(std::string path)
{
    if (FServing) {
        emit PathReceived(path);
        return;
    }
    if (FHeld.size() == kMaxHeld)
        FHeld.pop_front();
    FHeld.push_back(std::move(path));
}
