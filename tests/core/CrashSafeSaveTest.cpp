// Every kind of user file survives its writer being killed at any moment: the
// file on disk is then the whole old content or the whole new content, and
// the next successful save clears away the temporary files the kills left.
#include "TempDir.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <ostream>
#include <random>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

struct SaveKind {
    const char* Kind;
    const char* File;  // below the writer's folder
};

void PrintTo(const SaveKind& kind, std::ostream* out)
{
    *out << kind.Kind;
}

// Runs the writer; with loop, returns once it reports that it is saving, and
// leaves it running.
pid_t StartWriter(const SaveKind& kind, const std::string& folder, const char* mode, int* readyPipe = nullptr)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    int fds[2] = {-1, -1};
    if (readyPipe) {
        if (pipe(fds) != 0)
            throw std::runtime_error("pipe failed");
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        posix_spawn_file_actions_addclose(&actions, fds[1]);
    }
    const char* argv[] = {TAVRIN_CRASH_WRITER, kind.Kind, folder.c_str(), mode, nullptr};
    pid_t pid = 0;
    const int error = posix_spawn(&pid, TAVRIN_CRASH_WRITER, &actions, nullptr, const_cast<char**>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0)
        throw std::runtime_error("cannot start " TAVRIN_CRASH_WRITER);
    if (readyPipe) {
        close(fds[1]);
        *readyPipe = fds[0];
    }
    return pid;
}

int RunWriter(const SaveKind& kind, const std::string& folder, const char* mode)
{
    int status = 0;
    waitpid(StartWriter(kind, folder, mode), &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::vector<std::string> TempFilesIn(const std::string& folder)
{
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().filename().string().find(".tavrin-tmp-") != std::string::npos)
            found.push_back(entry.path().filename().string());
    return found;
}

class CrashSafeSave : public ::testing::TestWithParam<SaveKind> {};

TEST_P(CrashSafeSave, KilledWriterLeavesOldOrNewFileAndNextSaveCleansUp)
{
    const SaveKind& kind = GetParam();
    TempDir folder;
    const std::string refA = folder.MakeDir("ref-a"), refB = folder.MakeDir("ref-b"), work = folder.MakeDir("work");
    ASSERT_EQ(RunWriter(kind, refA, "a"), 0);
    ASSERT_EQ(RunWriter(kind, refB, "b"), 0);
    const std::string contentA = ReadFileBytes(refA + "/" + kind.File);
    const std::string contentB = ReadFileBytes(refB + "/" + kind.File);
    ASSERT_FALSE(contentA.empty());
    ASSERT_NE(contentA, contentB);
    ASSERT_EQ(RunWriter(kind, work, "a"), 0);
    const std::string target = work + "/" + kind.File;
    const std::string folderOfTarget = std::filesystem::path(target).parent_path().string();

    // How long one save takes in this build on this machine, so that the kills
    // spread over whole saves and the moments between them.
    std::chrono::microseconds saveTime{};
    {
        int ready = -1;
        const pid_t pid = StartWriter(kind, work, "loop", &ready);
        char bytes[5] = {};
        ASSERT_EQ(read(ready, bytes, 1), 1);
        const auto start = std::chrono::steady_clock::now();
        for (int got = 0; got < 4;) {
            const ssize_t n = read(ready, bytes, 4 - got);
            ASSERT_GT(n, 0) << "the writer stopped while saving";
            got += static_cast<int>(n);
        }
        saveTime = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start) / 4;
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        close(ready);
    }

    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    std::uniform_int_distribution<long> delayMicroseconds(0, std::max<long>(1000, 2 * saveTime.count()));
    // Slow builds (sanitizers) spend most of a diary save serialising the
    // entry, before its temporary file exists: they get longer to land a
    // kill inside the file's write as well.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(6);
    const auto lastChance = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    int kills = 0;
    bool killedInsideSave = false;
    // A loaded machine starts writers slowly: the kills go on past the six
    // seconds until there are enough of them to prove something.
    const auto goOn = [&] {
        const auto now = std::chrono::steady_clock::now();
        return now < deadline || ((!killedInsideSave || kills < 20) && now < lastChance);
    };
    while (kills < 400 && goOn()) {
        int ready = -1;
        const pid_t pid = StartWriter(kind, work, "loop", &ready);
        char byte = 0;
        const bool started = read(ready, &byte, 1) == 1;
        std::this_thread::sleep_for(std::chrono::microseconds(delayMicroseconds(random)));
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        // Open until the kill, so that the writer never dies of a closed pipe.
        close(ready);
        ASSERT_TRUE(started) << "the writer stopped before saving";
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer ended by itself, status " << status;
        ++kills;
        const std::string now = ReadFileBytes(target);
        ASSERT_TRUE(now == contentA || now == contentB)
            << "after kill " << kills << " the file holds " << now.size() << " bytes, neither the " << contentA.size()
            << " old nor the " << contentB.size() << " new ones";
        killedInsideSave = killedInsideSave || !TempFilesIn(folderOfTarget).empty();
    }
    EXPECT_GE(kills, 20);
    std::printf("%d kills, one save takes %ld us\n", kills, static_cast<long>(saveTime.count()));
    // A kill inside a save leaves its temporary file: without any, the kills proved little.
    EXPECT_TRUE(killedInsideSave) << "no kill landed inside a save in " << kills << " kills";

    ASSERT_EQ(RunWriter(kind, work, "a"), 0);
    EXPECT_EQ(ReadFileBytes(target), contentA);
    EXPECT_EQ(TempFilesIn(folderOfTarget), std::vector<std::string>());
}

INSTANTIATE_TEST_SUITE_P(Files, CrashSafeSave,
                         ::testing::Values(SaveKind{"diary", "entry.doc"}, SaveKind{"settings", "tavrin.ini"},
                                           SaveKind{"list", "ScanFiles.ini"},
                                           SaveKind{"picture", "pictures/saved.bmp"}),
                         [](const auto& info) { return std::string(info.param.Kind); });

}  // namespace
