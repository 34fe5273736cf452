#include "ModalDriver.h"
#include "ProgramFolders.h"
#include "SingleInstance.h"
#include "ViewerFixture.h"

#include <QBuffer>
#include <QDialog>
#include <QFileInfo>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>

#include <unistd.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

// The program started a second time beside a running window: the real
// executable, copied into the test's program folder so that its settings
// file, and so the name it looks for, is the window's. The runtime folder is
// the test's own.
class HandOver : public ViewerFixture {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(runtime.isValid());
        if (qEnvironmentVariableIsSet("XDG_RUNTIME_DIR"))
            oldRuntime = qgetenv("XDG_RUNTIME_DIR");
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
        Defaults(false);
        shown = Jpeg("a.jpg", 40, 30);
        List({shown});
        // A link where the folders allow it: the copy is large.
        const std::string program = dir.File("tavrin");
        if (link(TAVRIN_PROGRAM, program.c_str()) != 0) {
            ASSERT_TRUE(QFile::copy(TAVRIN_PROGRAM, QString::fromStdString(program)));
        }
    }
    void TearDown() override
    {
        if (oldRuntime)
            qputenv("XDG_RUNTIME_DIR", *oldRuntime);
        else
            qunsetenv("XDG_RUNTIME_DIR");
    }

    // The name the program derives from where its settings are.
    QString Name() const
    {
        return TSingleInstance::NameFor(ChooseProgramFoldersForUser(dir.File("tavrin")).settingsFile);
    }

    // The running copy as the program's entry point makes it: listening,
    // and the window taking what is handed over.
    void Listen(TciMain* window)
    {
        instance = std::make_unique<TSingleInstance>(Name());
        ASSERT_EQ(instance->Start(""), TSingleInstance::TStart::Listening) << instance->Problem();
        if (window)
            QObject::connect(instance.get(), &TSingleInstance::PathReceived, window, &TciMain::HandOver);
        QObject::connect(instance.get(), &TSingleInstance::PathReceived,
                         [this](const std::string& path) { received.push_back(path); });
        instance->Serve();
    }

    struct Ended {
        bool finished = false;
        int exitCode = -1;
        QByteArray out;
        QByteArray err;
    };
    // Runs the program (or a shell that starts it) from the program folder
    // while this side's event loop goes on, and waits for it to end.
    Ended Run(const QString& program, const QStringList& arguments,
              const std::function<void(QProcessEnvironment&)>& environment = {})
    {
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        if (environment)
            environment(env);
        process.setProcessEnvironment(env);
        process.setWorkingDirectory(QString::fromStdString(dir.Path()));
        process.start(program, arguments);
        Ended ended;
        ended.finished = process.waitForStarted() &&
                         WaitUntil([&] { return process.state() == QProcess::NotRunning; }, 60000) &&
                         process.exitStatus() == QProcess::NormalExit;
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished();
        }
        ended.exitCode = process.exitCode();
        ended.out = process.readAllStandardOutput();
        ended.err = process.readAllStandardError();
        return ended;
    }
    Ended Tavrin(const QStringList& arguments, const std::function<void(QProcessEnvironment&)>& environment = {})
    {
        return Run(QString::fromStdString(dir.File("tavrin")), arguments, environment);
    }
    // Handed over at once: ended with 0, without a word on stderr (which
    // it has when the running copy did not answer).
    static void ExpectHandedOver(const Ended& ended)
    {
        EXPECT_TRUE(ended.finished) << "the later start did not end";
        EXPECT_EQ(ended.exitCode, 0);
        EXPECT_EQ(ended.err.toStdString(), "");
    }

    static std::string Current(TciMain& window)
    {
        const TView& list = window.Session().List();
        return list.IsValidIndex() ? list.Strings(list.GetIndex()) : std::string();
    }
    // Another window of the desktop has the focus, as when the person
    // starts the program again from a terminal or a file manager.
    static bool Activate(QWidget& other)
    {
        other.show();
        other.activateWindow();
        return QTest::qWaitForWindowActive(&other);
    }
    bool Shows(TciMain& window, const std::string& picture)
    {
        return WaitUntil([&] { return WaitForScan(window, 0) && Current(window) == picture; }, 20000);
    }

    QTemporaryDir runtime;
    std::optional<QByteArray> oldRuntime;
    std::string shown;
    std::unique_ptr<TSingleInstance> instance;
    std::vector<std::string> received;
};

TEST_F(HandOver, ALaterStartHandsItsPathToTheRunningWindowAndEnds)
{
    const std::string two = Jpeg("trip/two.jpg", 50, 20);
    Jpeg("trip/one.jpg", 40, 30);
    auto window = Start();
    Listen(window.get());
    QWidget other;
    ASSERT_TRUE(Activate(other));
    window->showMinimized();

    // Relative to where the later start was made.
    ExpectHandedOver(Tavrin({"trip/two.jpg"}));
    EXPECT_EQ(received, std::vector<std::string>{two});
    EXPECT_FALSE(window->windowState() & Qt::WindowMinimized);
    EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
    ASSERT_TRUE(Shows(*window, two));
    EXPECT_EQ(window->Session().Settings().GetScanPath(), dir.File("trip"));
    EXPECT_EQ(StatusText(*window, 3), "50x20");
    EXPECT_TRUE(boxes.Calls().empty());
}

TEST_F(HandOver, ALaterStartWithoutAPathOnlyBringsTheWindowToTheFront)
{
    auto window = Start();
    Listen(window.get());
    QWidget other;
    ASSERT_TRUE(Activate(other));

    ExpectHandedOver(Tavrin({}));
    ASSERT_TRUE(WaitUntil([&] { return !received.empty(); }));
    EXPECT_EQ(received, std::vector<std::string>{""});
    EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
    EXPECT_TRUE(WaitForScan(*window, 0));
    EXPECT_EQ(Current(*window), shown);
    EXPECT_NE(StatusText(*window, 5), "Scaning");
    EXPECT_TRUE(boxes.Calls().empty());
}

// A name that is not UTF-8 reaches the running window as the bytes it is,
// through the program's command line and the socket.
TEST_F(HandOver, ANameThatIsNotUtf8SurvivesTheHandOver)
{
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    QImage image(30, 20, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    ASSERT_TRUE(image.save(&buffer, "JPG"));
    const std::string latin1 = dir.Write("caf\xE9.jpg", jpeg.toStdString());
    auto window = Start();
    Listen(window.get());

    const QString command = QStringLiteral(R"sh(exec "$0" "$(printf 'caf\351.jpg')")sh");
    ExpectHandedOver(Run("/bin/sh", {"-c", command, QString::fromStdString(dir.File("tavrin"))}));
    EXPECT_EQ(received, std::vector<std::string>{latin1});
    EXPECT_TRUE(Shows(*window, latin1));
    EXPECT_TRUE(boxes.Calls().empty());
}

// Nothing changes behind an open question: the handed-over path waits for
// the answer, then opens.
TEST_F(HandOver, APathHandedOverDuringAQuestionWaitsForTheAnswer)
{
    const std::string two = Jpeg("trip/two.jpg", 50, 20);
    const std::string three = Jpeg("more/three.jpg", 60, 20);
    auto window = Start();
    Listen(window.get());

    const struct {
        const char* name;
        std::string path;
        std::function<void(TciMain&, const std::function<void()>&)> ask;
    } kCases[] = {
        {"a message box", two,
         [this](TciMain& w, const std::function<void()>& whileOpen) {
             boxes.WhileOpen(whileOpen);
             w.OpenPath(dir.File("nowhere"));
             boxes.WhileOpen({});
             EXPECT_EQ(boxes.Calls().size(), 1u);
         }},
        {"the Options dialog", three,
         [](TciMain& w, const std::function<void()>& whileOpen) {
             WhenModal<QDialog>([whileOpen](QDialog* dialog) {
                 whileOpen();
                 dialog->reject();
             });
             Command(w, "tbnOption")->trigger();
         }},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        received.clear();
        boxes.Clear();
        const std::string before = Current(*window);
        const QString status = StatusText(*window, 5);
        bool heldBack = false;
        c.ask(*window, [&] {
            ExpectHandedOver(Tavrin({QString::fromStdString(c.path)}));
            ASSERT_TRUE(WaitUntil([&] { return !received.empty(); }));
            // A few rounds of looking whether the question is still open.
            QTest::qWait(200);
            heldBack = WaitForScan(*window, 0) && Current(*window) == before && StatusText(*window, 5) == status;
        });
        EXPECT_TRUE(heldBack) << "the path was opened behind the open question";
        EXPECT_TRUE(Shows(*window, c.path));
    }
}

// A copy killed outright leaves its socket behind: the next start finds
// nobody answering there, listens in its place, and is handed paths.
TEST_F(HandOver, TheNextStartReplacesTheSocketOfAKilledCopy)
{
    const QString socketPath = runtime.path() + "/" + Name();
    QProcess crashed;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    crashed.setProcessEnvironment(env);
    crashed.start(QString::fromStdString(dir.File("tavrin")), {});
    ASSERT_TRUE(crashed.waitForStarted());
    const bool listened = WaitUntil(
        [&] {
            QLocalSocket probe;
            probe.connectToServer(socketPath);
            return probe.waitForConnected(100);
        },
        60000);
    crashed.kill();
    crashed.waitForFinished();
    ASSERT_TRUE(listened) << "the first copy never listened";
    ASSERT_TRUE(QFileInfo::exists(socketPath));

    const std::string two = Jpeg("trip/two.jpg", 50, 20);
    auto window = Start();
    Listen(window.get());
    ExpectHandedOver(Tavrin({QString::fromStdString(two)}));
    EXPECT_EQ(received, std::vector<std::string>{two});
    EXPECT_TRUE(Shows(*window, two));
}

// --help and --version answer on their own, without a display, and a bad
// command line is refused, whether or not a copy runs: none of them reaches
// the running copy.
TEST_F(HandOver, HelpVersionAndABadCommandLineAnswerWhileACopyRuns)
{
    Listen(nullptr);
    const std::function<void(QProcessEnvironment&)> noDisplay = [](QProcessEnvironment& env) {
        env.insert("QT_QPA_PLATFORM", "xcb");
        env.insert("DISPLAY", "");
        env.insert("WAYLAND_DISPLAY", "");
    };
    const struct {
        const char* argument;
        int exitCode;
        const char* out;
        const char* err;
    } kCases[] = {
        {"--version", 0, "Tavrin ", ""},
        {"--help", 0, "Usage: tavrin [PATH]\n", ""},
        {"--frobnicate", 2, "", "tavrin: unknown option --frobnicate\nUsage: tavrin [PATH]\n"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.argument);
        const Ended ended = Tavrin({c.argument}, c.exitCode == 0 ? noDisplay : nullptr);
        EXPECT_TRUE(ended.finished);
        EXPECT_EQ(ended.exitCode, c.exitCode);
        EXPECT_TRUE(ended.out.startsWith(c.out)) << ended.out.toStdString();
        EXPECT_TRUE(ended.err.startsWith(c.err)) << ended.err.toStdString();
    }
    QTest::qWait(20);
    EXPECT_TRUE(received.empty());
}

// With no runtime folder at all (none named, and none Qt can make in the
// temporary folder) the program says so and runs as it always did.
TEST_F(HandOver, WithoutARuntimeFolderTheProgramStillRuns)
{
    const std::string notAFolder = dir.Write("not-a-folder", "");
    const std::string cache = dir.MakeDir("cache");
    QProcess alone;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.remove("XDG_RUNTIME_DIR");
    env.insert("TMPDIR", QString::fromStdString(notAFolder));
    env.insert("XDG_CACHE_HOME", QString::fromStdString(cache));
    alone.setProcessEnvironment(env);
    alone.start(QString::fromStdString(dir.File("tavrin")), {});
    ASSERT_TRUE(alone.waitForStarted());
    QByteArray err;
    // The window's session makes its cache folder as it is created.
    const bool windowMade = WaitUntil(
        [&] {
            err += alone.readAllStandardError();
            return QFileInfo::exists(QString::fromStdString(cache + "/Tavrin")) ||
                   alone.state() == QProcess::NotRunning;
        },
        60000);
    const bool running = alone.state() == QProcess::Running;
    alone.kill();
    alone.waitForFinished();
    err += alone.readAllStandardError();
    EXPECT_TRUE(windowMade);
    EXPECT_TRUE(running) << "the program ended: " << err.toStdString();
    EXPECT_TRUE(err.contains("tavrin: no runtime folder")) << err.toStdString();
}

}  // namespace
