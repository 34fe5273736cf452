#include "SingleInstance.h"
#include "Paths.h"
#include "TempDir.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <future>
#include <optional>
#include <string>
#include <vector>

namespace {

bool WaitUntil(const std::function<bool()>& condition, int ms = 20000)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition() && clock.elapsed() < ms)
        QTest::qWait(5);
    return condition();
}

// An environment variable set for one test and put back after it.
class ScopedEnv {
public:
    ScopedEnv(const char* name, std::optional<QByteArray> value)
        : FName(name), FOld(qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt)
    {
        Set(value);
    }
    ~ScopedEnv() { Set(FOld); }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    void Set(const std::optional<QByteArray>& value)
    {
        if (value)
            qputenv(FName, *value);
        else
            qunsetenv(FName);
    }
    const char* FName;
    std::optional<QByteArray> FOld;
};

// A runtime folder of the test's own and a settings location of its own, so
// that nothing here reaches the user's running copy or another test's.
class SingleInstance : public ::testing::Test {
protected:
    SingleInstance() : runtimeEnv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path())) {}
    void SetUp() override { ASSERT_TRUE(runtime.isValid()); }

    QString Name() const { return TSingleInstance::NameFor(dir.File("tavrin.ini")); }
    QString SocketPath() const { return runtime.path() + "/" + Name(); }

    // The first copy: listening, and serving what it is handed.
    std::unique_ptr<TSingleInstance> Listener()
    {
        auto listener = std::make_unique<TSingleInstance>(Name());
        EXPECT_EQ(listener->Start(""), TSingleInstance::TStart::Listening) << listener->Problem();
        QObject::connect(listener.get(), &TSingleInstance::PathReceived,
                         [this](const std::string& path) { received.push_back(path); });
        return listener;
    }

    // A later start, as the program makes it, on a thread of its own: it
    // waits for the answer while this thread's event loop serves it.
    TSingleInstance::TStart LaterStart(const std::string& path, std::string* problem = nullptr)
    {
        auto start = std::async(std::launch::async, [name = Name(), path] {
            TSingleInstance later(name);
            const TSingleInstance::TStart result = later.Start(path);
            return std::make_pair(result, later.Problem());
        });
        EXPECT_TRUE(
            WaitUntil([&] { return start.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }, 60000));
        const auto [result, said] = start.get();
        if (problem)
            *problem = said;
        return result;
    }

    QTemporaryDir runtime;
    ScopedEnv runtimeEnv;
    TempDir dir;
    std::vector<std::string> received;
};

TEST_F(SingleInstance, TheNameFollowsTheSettingsFilesPlace)
{
    dir.MakeDir("portable");
    const std::string settings = dir.File("tavrin.ini");
    const QString name = TSingleInstance::NameFor(settings);
    EXPECT_TRUE(QRegularExpression("^tavrin-[0-9a-f]{16}$").match(name).hasMatch()) << name.toStdString();
    // The same place however it is written: with a detour, or through a link
    // to its folder.
    ASSERT_EQ(symlink(dir.Path().c_str(), dir.File("link").c_str()), 0);
    EXPECT_EQ(TSingleInstance::NameFor(dir.File("portable/../tavrin.ini")), name);
    EXPECT_EQ(TSingleInstance::NameFor(dir.File("link/tavrin.ini")), name);
    // Another settings file, or the same name in another folder, is another copy.
    EXPECT_NE(TSingleInstance::NameFor(dir.File("other.ini")), name);
    EXPECT_NE(TSingleInstance::NameFor(dir.File("portable/tavrin.ini")), name);
}

TEST_F(SingleInstance, ALaterStartHandsItsPathOverAndTheRunningCopyGetsItsBytes)
{
    auto listener = Listener();
    EXPECT_EQ(listener->SocketPath(), SocketPath());
    listener->Serve();

    std::string everyByte = "/";
    for (int c = 1; c < 256; ++c)
        everyByte += static_cast<char>(c);
    const char* relative = "pics/caf\xE9.jpg";
    const struct {
        const char* name;
        std::string given;
        std::string expected;
    } kCases[] = {
        {"a picture", "/pics/a.jpg", "/pics/a.jpg"},
        {"not UTF-8", "/pics/caf\xE9/\xFF\xFE.jpg", "/pics/caf\xE9/\xFF\xFE.jpg"},
        {"every byte a name may hold", everyByte, everyByte},
        {"relative to the later start's folder", relative, *AbsolutePath(relative)},
        {"no path: the window only comes to the front", "", ""},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        received.clear();
        std::string problem;
        EXPECT_EQ(LaterStart(c.given, &problem), TSingleInstance::TStart::HandedOver);
        EXPECT_EQ(problem, "");
        ASSERT_TRUE(WaitUntil([&] { return !received.empty(); }));
        EXPECT_EQ(received, std::vector<std::string>{c.expected});
    }
}

// The window is built between listening and serving: what comes meanwhile
// is answered at once and waits, in its order.
TEST_F(SingleInstance, PathsHandedOverBeforeServingWaitForIt)
{
    auto listener = Listener();
    EXPECT_EQ(LaterStart("/first"), TSingleInstance::TStart::HandedOver);
    EXPECT_EQ(LaterStart("/second"), TSingleInstance::TStart::HandedOver);
    QTest::qWait(20);
    EXPECT_TRUE(received.empty());
    listener->Serve();
    EXPECT_EQ(received, (std::vector<std::string>{"/first", "/second"}));
    EXPECT_EQ(LaterStart("/third"), TSingleInstance::TStart::HandedOver);
    ASSERT_TRUE(WaitUntil([&] { return received.size() == 3; }));
    EXPECT_EQ(received.back(), "/third");
}

// A copy killed outright leaves its socket file behind; nobody answers on it.
TEST_F(SingleInstance, ASocketLeftByACrashedCopyIsReplaced)
{
    const QByteArray path = QFile::encodeName(SocketPath());
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ASSERT_LT(static_cast<size_t>(path.size()), sizeof address.sun_path);
    std::memcpy(address.sun_path, path.constData(), static_cast<size_t>(path.size()));
    ASSERT_EQ(bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(listen(fd, 1), 0);
    close(fd);
    ASSERT_TRUE(QFileInfo::exists(SocketPath()));

    auto listener = Listener();
    listener->Serve();
    EXPECT_EQ(listener->Problem(), "");
    EXPECT_EQ(LaterStart("/pics"), TSingleInstance::TStart::HandedOver);
    ASSERT_TRUE(WaitUntil([&] { return !received.empty(); }));
    EXPECT_EQ(received, std::vector<std::string>{"/pics"});
}

TEST_F(SingleInstance, AClosedCopyLeavesTheNameToTheNextStart)
{
    auto listener = Listener();
    listener->Close();
    EXPECT_FALSE(QFileInfo::exists(SocketPath()));
    TSingleInstance next(Name());
    EXPECT_EQ(next.Start("/pics"), TSingleInstance::TStart::Listening);
    EXPECT_EQ(next.Problem(), "");
}

// Two starts at the same moment: the second waits for the first to decide,
// and hands its path to it instead of listening beside it. The first is
// played by hand here: it holds the lock while it listens.
TEST_F(SingleInstance, ALaterStartWaitsWhileAnotherDecides)
{
    QLockFile lock(SocketPath() + ".lock");
    ASSERT_TRUE(lock.tryLock(0));
    auto later = std::async(std::launch::async, [name = Name()] { return TSingleInstance(name).Start("/pics"); });
    // Long enough for a start that ignores the lock to find no copy.
    QTest::qWait(200);
    QLocalServer first;
    ASSERT_TRUE(first.listen(SocketPath()));
    QByteArray message;
    QObject::connect(&first, &QLocalServer::newConnection, [&] {
        QLocalSocket* client = first.nextPendingConnection();
        QObject::connect(client, &QLocalSocket::readyRead, [&, client] {
            message += client->readAll();
            if (message == TSingleInstance::Message("/pics"))
                client->write(QByteArray(1, TSingleInstance::kTaken));
        });
    });
    lock.unlock();
    ASSERT_TRUE(WaitUntil([&] { return later.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }, 60000));
    EXPECT_EQ(later.get(), TSingleInstance::TStart::HandedOver);
    EXPECT_EQ(message, TSingleInstance::Message("/pics"));
}

// What is not a message from a later start is dropped unanswered, and the
// running copy goes on serving.
TEST_F(SingleInstance, GarbageIsDroppedWithoutAnAnswer)
{
    auto listener = Listener();
    listener->Serve();
    const std::string longest = "/" + std::string(TSingleInstance::kMaxPathBytes - 1, 'a');
    QByteArray overLimit = TSingleInstance::Message(longest + "a");
    const struct {
        const char* name;
        QByteArray bytes;
        bool taken;
    } kCases[] = {
        {"a length over the limit, and that much", overLimit, false},
        {"a length of four gigabytes", QByteArray(4, '\xFF') + "/pics", false},
        {"text instead of a length", "hello, is anybody there?", false},
        {"a relative path", TSingleInstance::Message("pics/a.jpg"), false},
        {"a NUL in the path", TSingleInstance::Message(std::string("/pics\0/a.jpg", 12)), false},
        {"the longest path there may be", TSingleInstance::Message(longest), true},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        received.clear();
        QLocalSocket client;
        QByteArray answer;
        QObject::connect(&client, &QLocalSocket::readyRead, [&] { answer += client.readAll(); });
        client.connectToServer(SocketPath());
        ASSERT_TRUE(WaitUntil([&] { return client.state() == QLocalSocket::ConnectedState; }));
        client.write(c.bytes);
        ASSERT_TRUE(WaitUntil([&] { return client.state() == QLocalSocket::UnconnectedState; }))
            << "the running copy kept the connection";
        if (c.taken) {
            EXPECT_EQ(answer, QByteArray(1, TSingleInstance::kTaken));
            ASSERT_TRUE(WaitUntil([&] { return !received.empty(); }));
            EXPECT_TRUE(received == std::vector<std::string>{longest});
        } else {
            EXPECT_EQ(answer, "");
            QTest::qWait(20);
            EXPECT_TRUE(received.empty());
        }
    }
    received.clear();
    EXPECT_EQ(LaterStart("/pics"), TSingleInstance::TStart::HandedOver);
    ASSERT_TRUE(WaitUntil([&] { return !received.empty(); }));
    EXPECT_EQ(received, std::vector<std::string>{"/pics"});
}

// Clients that connect and say nothing, or stop halfway, more of them than
// are read at once: each is dropped in time, and a later start behind them
// still reaches the running copy.
TEST_F(SingleInstance, ClientsThatSayNothingDoNotBlockTheRunningCopy)
{
    auto listener = Listener();
    listener->Serve();
    std::vector<std::unique_ptr<QLocalSocket>> silent;
    for (int i = 0; i < 12; ++i) {
        silent.push_back(std::make_unique<QLocalSocket>());
        silent.back()->connectToServer(SocketPath());
        if (i % 2)
            silent.back()->write(TSingleInstance::Message("/halfway").left(8));
    }
    EXPECT_EQ(LaterStart("/pics"), TSingleInstance::TStart::HandedOver);
    ASSERT_TRUE(WaitUntil([&] { return !received.empty(); }));
    EXPECT_EQ(received, std::vector<std::string>{"/pics"});
    for (const auto& client : silent)
        EXPECT_TRUE(WaitUntil([&] { return client->state() == QLocalSocket::UnconnectedState; }));
}

// Without $XDG_RUNTIME_DIR Qt makes a folder of its own in the temporary
// folder; when even that cannot be had, the program runs on its own.
TEST_F(SingleInstance, WithoutARuntimeFolderQtsFallbackServesOrTheCopyRunsAlone)
{
    const ScopedEnv unset("XDG_RUNTIME_DIR", std::nullopt);
    {
        const ScopedEnv temp("TMPDIR", QFile::encodeName(QString::fromStdString(dir.Path())));
        auto listener = Listener();
        EXPECT_TRUE(listener->SocketPath().startsWith(QString::fromStdString(dir.File("runtime-"))))
            << listener->SocketPath().toStdString();
        listener->Serve();
        EXPECT_EQ(LaterStart("/pics"), TSingleInstance::TStart::HandedOver);
        ASSERT_TRUE(WaitUntil([&] { return !received.empty(); }));
    }
    {
        const ScopedEnv temp("TMPDIR", QFile::encodeName(QString::fromStdString(dir.Write("not-a-folder", ""))));
        TSingleInstance alone(Name());
        EXPECT_EQ(alone.Start("/pics"), TSingleInstance::TStart::Alone);
        EXPECT_NE(alone.Problem().find("no runtime folder"), std::string::npos) << alone.Problem();
        alone.Serve();
        alone.Close();
    }
}

}  // namespace
