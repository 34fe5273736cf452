#pragma once
#include <QObject>
#include <QString>

#include <cstdint>
#include <deque>
#include <string>

class QLocalServer;
class QLocalSocket;

// One running copy of the program per settings location, so that only one
// copy writes the settings file and the list file at exit. The first start
// listens on a local socket in the user's runtime folder ($XDG_RUNTIME_DIR,
// or Qt's fallback when it is unset); a later start with the same settings
// file hands its path to it and ends. The program's entry point owns one,
// made before the window; tests make their own with a name of their own.
//
// A message is a path's length (four bytes, most significant first) and the
// path's bytes as the file system has them, whatever their encoding; the
// running copy answers one byte once it holds the path. Anything else it is
// sent (a length over the limit, a relative path, a NUL in it, a client that
// stops halfway) is dropped without an answer, and never blocks it.
class TSingleInstance : public QObject {
    Q_OBJECT
public:
    enum class TStart {
        HandedOver,  // a running copy took the path: this start ends
        Listening,   // this is the running copy now
        Alone,       // no socket could be had: this copy runs on its own (Problem says why)
    };

    // The longest path a message carries; no file system takes one as long.
    static constexpr std::uint32_t kMaxPathBytes = 64 * 1024;
    // The byte the running copy answers once it holds a path.
    static constexpr char kTaken = 'T';

    // The socket's name for a settings file: "tavrin-" and a short hash of
    // the file's absolute path (its folder as the disk resolves it), so that
    // a portable copy or a test beside its own settings never reaches the
    // user's copy.
    static QString NameFor(const std::string& settingsFile);
    // A message that carries path.
    static QByteArray Message(const std::string& path);

    explicit TSingleInstance(QString name, QObject* parent = nullptr);
    // Stops listening.
    ~TSingleInstance() override;

    // Hands path to the copy listening on the name, else listens on the name
    // (replacing a socket a crashed copy left behind). A relative path is made
    // absolute against this process's working folder; an empty one asks the
    // running copy only to come to the front. A lock file beside the socket
    // keeps two starts at the same moment from both listening.
    TStart Start(const std::string& path);
    // Received paths reach PathReceived from now on; the ones that came
    // earlier (while the window was being built) first, in their order.
    void Serve();
    // Stops listening: a later start finds no running copy and becomes one.
    void Close();

    // The socket's file: the runtime folder and the name; empty until Start
    // has found the folder.
    const QString& SocketPath() const { return FSocketPath; }
    // What went wrong or is worth a word on stderr; empty when nothing.
    const std::string& Problem() const { return FProblem; }

signals:
    // A later start's path, absolute, or empty when it gave none.
    void PathReceived(const std::string& path);

private:
    enum class TAnswer { Taken, NotYet, NoCopy };
    TAnswer HandOver(const std::string& path);
    bool Listen();
    void Accept();
    void Read(QLocalSocket& client);
    void Drop(QLocalSocket& client);
    void Deliver(std::string path);

    // Clients read at once; more wait in the server's queue.
    static constexpr int kMaxClients = 8;
    // Paths held until Serve; the oldest give way.
    static constexpr std::size_t kMaxHeld = 16;

    QString FName;
    QString FSocketPath;
    std::string FProblem;
    QLocalServer* FServer = nullptr;
    int FClients = 0;
    bool FServing = false;
    std::deque<std::string> FHeld;
};
