#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <future>
#include <memory>
#include <thread>

#include "DeadMount.h"
#include "FakeVolumes.h"
#include "LeavableTask.h"
#include "MountTable.h"
#include "SearchHarness.h"
#include "SearchReport.h"
#include "SearchWorker.h"
#include "TestTree.h"

namespace lumbrix::test {
namespace {

constexpr std::uint64_t kMB = 1 << 20;
// Far longer than any of these searches takes, short enough for a hung one to fail the test.
constexpr auto kPatience = std::chrono::seconds(20);

// A network mount whose server stopped answering, below the folder searched: the walk must not
// touch it, with or without workers reading ahead.
TEST(DeadMount, AFolderHoldingOneIsSearchedWithoutTouchingIt) {
    TestTree tree;
    tree.sparse("home/big", 2 * kMB);
    tree.sparse("home/docs/bigger", 3 * kMB);
    tree.folder("home/remote");
    DeadMount dead(tree / "home/remote");
    if (!dead.mounted()) GTEST_SKIP() << dead.failure();

    for (int workers : {1, 4}) {
        SearchHarness search;
        search.volumes.points = MountTable().mountPoints();
        SearchSettings settings = SearchHarness::folderSettings(tree / "home");
        settings.workers = workers;
        auto done = std::async(std::launch::async, [&] { search.search(settings); });
        if (done.wait_for(kPatience) != std::future_status::ready) {
            dead.release();
            FAIL() << "the search touched the dead mount (" << workers << " workers)";
        }
        EXPECT_THAT(search.sizeRows(),
                    ::testing::UnorderedElementsAre("big 2097152 " + (tree / "home"),
                                                    "bigger 3145728 " + (tree / "home/docs")));
        EXPECT_EQ(search.run.progress().FolderCount.value(), 2) << "the mount counts as a folder";
        EXPECT_FALSE(search.sink.lines.join(u'\n').contains(QStringLiteral("検索ｴﾗｰ")));
    }
}

// Reads what `fd` gives until `text` has come (with no `text`, to its end), for at most kPatience.
std::string readUntil(int fd, const std::string& text) {
    std::string out;
    const auto end = std::chrono::steady_clock::now() + kPatience;
    char buffer[4096];
    while ((text.empty() || out.find(text) == std::string::npos) &&
           std::chrono::steady_clock::now() < end) {
        pollfd ready{fd, POLLIN, 0};
        if (poll(&ready, 1, 100) <= 0) continue;
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n <= 0) break;
        out.append(buffer, std::size_t(n));
    }
    return out;
}

// Whether the process `pid` holds SIGINT blocked, as the scanner does once it waits for Ctrl+C.
bool blocksInterrupt(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.starts_with("SigBlk:"))
            return (std::stoull(line.substr(7), nullptr, 16) >> (SIGINT - 1)) & 1;
    return false;
}

// A program started as a child process: `body`, its standard output going to the test. It holds
// no other descriptor of the test's (the mount's release least of all), and never returns into
// the test.
struct Child {
    pid_t pid = -1;
    int output = -1;

    explicit Child(const std::function<void()>& body) {
        int channel[2];
        if (pipe2(channel, O_CLOEXEC) != 0) return;
        pid = fork();
        if (pid == 0) {
            dup2(channel[1], STDOUT_FILENO);
            close_range(STDERR_FILENO + 1, ~0U, 0);
            body();
            _exit(127);
        }
        close(channel[1]);
        output = channel[0];
    }
    // Waits for its end after `release`; its wait status.
    int wait(DeadMount& release) {
        release.release();
        int status = 0;
        waitpid(pid, &status, 0);
        close(output);
        return status;
    }
};

// The process that does the scanner's work: the child of the one started, which only relays.
pid_t workingChild(pid_t started) {
    const std::string task = std::to_string(started);
    std::ifstream children("/proc/" + task + "/task/" + task + "/children");
    pid_t child = 0;
    return children >> child ? child : 0;
}

// Waits up to kPatience for `pid` to end; true with its `status` when it did.
bool ended(pid_t pid, int& status) {
    const auto end = std::chrono::steady_clock::now() + kPatience;
    while (std::chrono::steady_clock::now() < end) {
        if (waitpid(pid, &status, WNOHANG) == pid) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

// Ctrl+C while the scanner is blocked on the mount prints the report so far at once, and the
// command ends with it, the output's end included, while the mount still does not answer.
TEST(DeadMount, ScannerAnswersCtrlCWhileBlocked) {
    TestTree tree;
    tree.folder("remote");
    DeadMount dead(tree / "remote");
    if (!dead.mounted()) GTEST_SKIP() << dead.failure();

    Child scanner([&] {
        execl(LUMBRIX_SCAN, LUMBRIX_SCAN, (tree / "remote").c_str(), static_cast<char*>(nullptr));
    });
    ASSERT_GT(scanner.pid, 0);
    pid_t working = 0;
    for (int i = 0; i < 400 && !(working = workingChild(scanner.pid)); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    for (int i = 0; i < 400 && !blocksInterrupt(working); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));  // into the blocked call
    kill(scanner.pid, SIGINT);
    const std::string out = readUntil(scanner.output, {});
    int status = 0;
    const bool endedWhileDead = ended(scanner.pid, status);
    dead.release();
    if (!endedWhileDead) waitpid(scanner.pid, &status, 0);
    close(scanner.output);

    EXPECT_TRUE(endedWhileDead) << "the command waited for the mount";

    EXPECT_THAT(out, ::testing::HasSubstr(SearchReport::cancelLine().toStdString() + '\n'));
    EXPECT_THAT(out, ::testing::HasSubstr(SearchReport::totalsLine(0, 0).toStdString() + '\n'));
    EXPECT_THAT(out, ::testing::Not(::testing::HasSubstr(
                         '\n' + SearchReport::finishLine().toStdString() + '\n')));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 130) << status;
}

// A run left behind on the mount hands over what it had found as a value of its own: a copy of
// its rows without totals, so that the totals its thread had given the folders already, and
// whatever it does once the mount answers, reach no page.
TEST(DeadMount, ARunLeftBehindHandsOverACopyWithoutTotals) {
    TestTree tree;
    tree.sparse("local/big", 3 * kMB);
    tree.folder("remote");
    DeadMount dead(tree / "remote");
    if (!dead.mounted()) GTEST_SKIP() << dead.failure();

    // The local volume first, then the dead one, which the walk enters as a volume of its own.
    auto volumes = std::make_shared<FakeVolumes>();
    volumes->add(tree / "local", VolumeInfo{"ext4", VolumeType::Fixed});
    volumes->add(tree / "remote", VolumeInfo{"ext4", VolumeType::Fixed});
    SearchWorker worker(volumes, std::make_shared<RecordingSink>());
    SearchSettings settings;
    settings.target = SearchSettings::Computer{"\\\\PC01"};
    settings.workers = 1;
    ASSERT_TRUE(worker.start(settings, [] {}));
    const std::shared_ptr<const ResultStore> live = worker.store();
    // Once the local volume's row is stored, its folder gets its totals and the run blocks on the
    // dead one.
    const auto end = std::chrono::steady_clock::now() + kPatience;
    while (live->rowCount() == 0 && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_EQ(live->rowCount(), 1u);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));  // into the blocked call
    worker.cancel();
    ASSERT_FALSE(worker.waitEnded(LeavableTask::kGrace)) << "the run was not blocked";
    ASSERT_TRUE(worker.onDisk());
    worker.abandon();

    const RunOutcome outcome = worker.takeOutcome();
    EXPECT_FALSE(outcome.complete);
    EXPECT_FALSE(outcome.hasTotals);
    ASSERT_TRUE(outcome.store && outcome.tree);
    EXPECT_NE(outcome.store, live) << "the store its thread writes is handed to no one";
    EXPECT_FALSE(outcome.store->hasFolderTotals());
    ASSERT_EQ(outcome.store->rowCount(), 1u);
    EXPECT_EQ(outcome.store->filePath(0), tree / "local/big");
    EXPECT_EQ(outcome.order.sizeList, std::vector<RowId>{0});
    ASSERT_EQ(outcome.tree->roots().size(), 1u);
    EXPECT_EQ(outcome.tree->rows(outcome.tree->roots()[0]).size(), 1u);
    const QStringList closing = worker.closingLines(outcome);
    EXPECT_EQ(closing.first(), SearchReport::cancelLine());

    dead.release();
    for (auto wait = std::chrono::steady_clock::now() + kPatience;
         LeavableTask::alive() > 0 && std::chrono::steady_clock::now() < wait;)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(LeavableTask::alive(), 0);
    EXPECT_EQ(outcome.store->rowCount(), 1u);
    EXPECT_EQ(outcome.store->folderCount(), 1u);
    EXPECT_FALSE(outcome.store->hasFolderTotals());
}

// Quitting while a search is blocked on the mount, as both programs' main() does it: the run's
// owner goes, and the program ends with its status and everything it printed, without waiting for
// the thread left behind in the kernel (the process is gone for good once the kernel lets the
// thread go, when the mount answers).
TEST(DeadMount, QuittingWhileBlockedEndsAtOnce) {
    TestTree tree;
    tree.folder("remote");
    DeadMount dead(tree / "remote");
    if (!dead.mounted()) GTEST_SKIP() << dead.failure();

    Child program([&] {
        {
            SearchWorker worker(std::make_shared<MountTable>(), std::make_shared<RecordingSink>());
            worker.start(SearchHarness::folderSettings(tree / "remote"), [] {});
            std::this_thread::sleep_for(std::chrono::milliseconds(300));  // into the blocked call
        }
        std::printf("left behind: %d\n", LeavableTask::alive());
        std::exit(LeavableTask::endProgram(7));
    });
    ASSERT_GT(program.pid, 0);
    const std::string out = readUntil(program.output, "\n");
    const int status = program.wait(dead);

    EXPECT_EQ(out, "left behind: 1\n");
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 7) << status;
}

}  // namespace
}  // namespace lumbrix::test
