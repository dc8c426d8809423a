/*
 * Runs whole searches over temporary trees and compares the report and the counts they leave with
 * what is expected. Each test builds a tree, lists volumes in a SearchHarness with an answer for
 * each, sets any hook on the sink, and then calls search(), which has finished by the time it
 * returns. The checks read what the run left in the harness: the sink's lines, the volumes asked,
 * the store's rows, the progress counters and the run's options. Volumes and hooks must therefore
 * be in place before search() is called.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sched.h>

#include <QRegularExpression>
#include <set>

#include "QtPrinting.h"
#include "SearchHarness.h"
#include "SearchReport.h"
#include "TestTree.h"

namespace lumbrix::test {
namespace {

constexpr std::uint64_t kMB = 1 << 20;

// The report with its two time stamps replaced by placeholders, since only their form is fixed.
QStringList withoutTimes(const QStringList& lines) {
    // The form itself is checked here: a stamp line whose dashes, brackets or space between the
    // two parts differ does not match, stays as it is and fails the comparison. The closing stamp
    // becomes "[検索終了]", which keeps it apart from the plain "検索終了" line just before it.
    static const QRegularExpression stamp(
        QStringLiteral("^------ (検索開始|検索終了)\\(.+ .+\\) -----$"));
    QStringList result;
    for (const QString& line : lines) {
        const auto match = stamp.match(line);
        result.append(match.hasMatch() ? QStringLiteral("[") + match.captured(1) + u']' : line);
    }
    return result;
}

// The volumes are reported in the order they were added, except the unreadable one, which gets no
// line. Only the fixed and the network volume add to the closing counts: fixed/big, fixed/sub/big
// and network/big make 3 files, and fixed/sub makes the 1 folder, since a volume's root is not
// counted. The 2, 6, 7 and 8 MB files lie on volumes that must not be walked, so a wrongly walked
// one would show in the file count.
TEST(SearchRun, WholeComputerReportsEveryVolumeByItsType) {
    TestTree tree;
    tree.sparse("removable/big", 2 * kMB);
    tree.sparse("fixed/big", 3 * kMB);
    tree.sparse("fixed/sub/big", 4 * kMB);
    tree.sparse("network/big", 5 * kMB);
    tree.sparse("cdrom/big", 6 * kMB);
    tree.sparse("ram/big", 7 * kMB);
    tree.sparse("unreadable/big", 8 * kMB);
    SearchHarness search;
    search.volumes.add(tree / "removable", VolumeInfo{"vfat", VolumeType::Removable});
    search.volumes.add(tree / "fixed", VolumeInfo{"NTFS", VolumeType::Fixed});
    search.volumes.add(tree / "unreadable", std::nullopt);
    search.volumes.add(tree / "network", VolumeInfo{"nfs4", VolumeType::Network});
    search.volumes.add(tree / "silent", VolumeInfo{"nfs4", VolumeType::Network}, false);
    search.volumes.add(tree / "cdrom", VolumeInfo{"iso9660", VolumeType::CdRom});
    // A volume is shown before the first call on it, which may never come back.
    std::vector<std::string> askedBeforeEntering;
    std::set<std::string> entered;
    search.sink.onEnter = [&](std::string_view path) {
        // Only the first entry of a path counts, because later ones rightly come after the volume
        // was asked. If the path is already among the asked volumes at its first entry, the call
        // came before the volume was shown.
        if (entered.emplace(path).second && search.volumes.asked.contains(std::string(path)))
            askedBeforeEntering.emplace_back(path);
    };
    search.volumes.add(tree / "ram", VolumeInfo{"tmpfs", VolumeType::RamDisk});
    // This folder is not in the tree, so a listed volume that cannot be opened must give an error
    // line and let the run go on to its normal end.
    search.volumes.add(tree / "gone", VolumeInfo{"ext4", VolumeType::Fixed});
    SearchSettings settings;
    settings.target = SearchSettings::Computer{"\\\\PC01"};
    // Adds the last line of the report, the count by compressed size; without it the report ends
    // with the count by file size.
    settings.wantCompressed = true;
    settings.searchNetwork = true;
    search.search(settings);

    // The lines spelled out here pin the wording itself; those built by SearchReport pin only
    // their place and arguments, since a changed wording would change both sides alike.
    EXPECT_EQ(
        withoutTimes(search.sink.lines),
        QStringList({QStringLiteral("[検索開始]"), QStringLiteral("検索ｺﾝﾋﾟｭｰﾀは \\\\PC01 です"),
                     SearchReport::driveLine(tree / "removable", "vfat"),
                     QStringLiteral("  ｽｷｯﾌﾟしました"),
                     QStringLiteral("検索ﾄﾞﾗｲﾌﾞは %1 です(NTFSﾌｫｰﾏｯﾄ)")
                         .arg(QString::fromStdString(tree / "fixed")),
                     SearchReport::driveLine(tree / "network", "nfs4"),
                     SearchReport::driveLine(tree / "silent", "nfs4"),
                     QStringLiteral("  検索ｴﾗｰ ") + QString::fromStdString(tree / "silent"),
                     SearchReport::driveLine(tree / "cdrom", "iso9660"), SearchReport::skipLine(),
                     // Named, not searched: its counts say so.
                     SearchReport::driveLine(tree / "ram", "tmpfs"),
                     QStringLiteral("0ﾌｫﾙﾀﾞ, 0ﾌｧｲﾙを検索しました"),
                     SearchReport::driveLine(tree / "gone", "ext4"),
                     QStringLiteral("  検索ｴﾗｰ ") + QString::fromStdString(tree / "gone"),
                     QStringLiteral("検索終了"), QStringLiteral("[検索終了]"), QString(),
                     QStringLiteral("1ﾌｫﾙﾀﾞ, 3ﾌｧｲﾙを検索しました"),
                     QStringLiteral("  ﾌｧｲﾙｻｲｽﾞ:      3ﾌｧｲﾙを抽出しました"),
                     QStringLiteral("  圧縮ｻｲｽﾞ :      0ﾌｧｲﾙを抽出しました")}));
    EXPECT_EQ(search.sink.finishedCalls, 1);
    EXPECT_FALSE(search.sink.cancelled);
    EXPECT_THAT(askedBeforeEntering, ::testing::IsEmpty());
}

// The run is cancelled on entering first/a, so that folder is counted but its file is not: 1
// folder, 0 files. The second volume is not even named, and the line for an interrupted search
// stands where the finish line would be, while the closing stamp and the counts still follow.
TEST(SearchRun, CancelStopsTheVolumeLoopAndKeepsTheClosingLines) {
    TestTree tree;
    tree.sparse("first/a/big", 2 * kMB);
    tree.sparse("second/big", 2 * kMB);
    SearchHarness search;
    search.volumes.add(tree / "first", VolumeInfo{"ext4", VolumeType::Fixed});
    search.volumes.add(tree / "second", VolumeInfo{"ext4", VolumeType::Fixed});
    search.sink.onEnter = [&](std::string_view path) {
        // Cancelling from inside the sink's callback fixes the point in the walk where it happens,
        // so the expected counts do not depend on timing.
        if (path.ends_with("/a")) search.run.token().cancel();
    };
    SearchSettings settings;
    settings.target = SearchSettings::Computer{"\\\\PC01"};
    search.search(settings);
    EXPECT_EQ(withoutTimes(search.sink.lines),
              QStringList({QStringLiteral("[検索開始]"), SearchReport::computerLine("\\\\PC01"),
                           SearchReport::driveLine(tree / "first", "ext4"),
                           QStringLiteral("検索は中断されました"), QStringLiteral("[検索終了]"),
                           QString(), QStringLiteral("1ﾌｫﾙﾀﾞ, 0ﾌｧｲﾙを検索しました"),
                           SearchReport::sizeCountLine(0)}));
    EXPECT_TRUE(search.sink.cancelled);
}

TEST(SearchRun, SingleFolderReportsItsVolumeAndErrors) {
    TestTree tree;
    SearchHarness missing;
    // A folder that does not exist still gets its folder line with the format of the volume
    // holding it; the error comes after that, from the walk.
    missing.search(SearchHarness::folderSettings(tree / "no-such-folder"));
    EXPECT_EQ(withoutTimes(missing.sink.lines),
              QStringList({QStringLiteral("[検索開始]"),
                           QStringLiteral("検索ﾌｫﾙﾀﾞは %1 です(ext4ﾌｫｰﾏｯﾄ)")
                               .arg(QString::fromStdString(tree / "no-such-folder")),
                           SearchReport::searchErrorLine(tree / "no-such-folder"),
                           SearchReport::finishLine(), QStringLiteral("[検索終了]"), QString(),
                           SearchReport::totalsLine(0, 0), SearchReport::sizeCountLine(0)}));

    // Where the folder's volume cannot be read, nothing is searched and no folder line is written.
    SearchHarness unreadable;
    unreadable.volumes.holding = std::nullopt;
    unreadable.search(SearchHarness::folderSettings(tree.path()));
    EXPECT_EQ(withoutTimes(unreadable.sink.lines),
              QStringList({QStringLiteral("[検索開始]"), SearchReport::finishLine(),
                           QStringLiteral("[検索終了]"), QString(), SearchReport::totalsLine(0, 0),
                           SearchReport::sizeCountLine(0)}));
}

// A volume the run will not walk is judged by the volume list alone: a dead network share costs no
// call while network volumes are off.
TEST(SearchRun, VolumesNotSearchedAreNeverAsked) {
    TestTree tree;
    tree.sparse("fixed/big", 3 * kMB);
    SearchHarness search;
    search.volumes.add(tree / "dead-share", VolumeInfo{"nfs4", VolumeType::Network}, false);
    search.volumes.add(tree / "fixed", VolumeInfo{"ext4", VolumeType::Fixed});
    search.volumes.add(tree / "ram", VolumeInfo{"tmpfs", VolumeType::RamDisk}, false);
    SearchSettings settings;
    settings.target = SearchSettings::Computer{"\\\\PC01"};
    search.search(settings);
    EXPECT_EQ(search.volumes.asked, std::set<std::string>{tree / "fixed"});
    // Skips the start stamp and the computer line, then takes the four volume lines. The network
    // share is followed by a skip line; the RAM disk is named too, though it was not asked.
    EXPECT_EQ(
        withoutTimes(search.sink.lines).mid(2, 4),
        QStringList({SearchReport::driveLine(tree / "dead-share", "nfs4"), SearchReport::skipLine(),
                     SearchReport::driveLine(tree / "fixed", "ext4"),
                     SearchReport::driveLine(tree / "ram", "tmpfs")}));
    EXPECT_EQ(search.store.rowCount(), 1u);
}

TEST(SearchRun, ASecondRunCountsFromNothing) {
    TestTree tree;
    tree.sparse("big", 2 * kMB);
    SearchHarness search;
    search.search(SearchHarness::folderSettings(tree.path()));
    search.search(SearchHarness::folderSettings(tree.path()));
    // The second run finds the same single file, so counters carried over from the first would
    // give 2. The starting folder itself is not counted, hence 0 folders.
    EXPECT_EQ(search.run.progress().FileCount.value(), 1);
    EXPECT_EQ(search.run.progress().FolderCount.value(), 0);
}

// Held to one processor (by its affinity, as a container or taskset holds it), a run with the
// default number of workers reads with one thread: more would only take turns on it.
TEST(SearchRun, DefaultWorkersAreTheProcessorsTheRunMayUse) {
    cpu_set_t allowed;
    ASSERT_EQ(sched_getaffinity(0, sizeof allowed, &allowed), 0);
    // Takes the lowest processor this thread may use, since processor 0 may be outside the mask:
    // with 2 and 3 allowed, first becomes 2. The loop ends because the mask the kernel returns
    // holds at least one processor.
    int first = 0;
    while (!CPU_ISSET(first, &allowed)) ++first;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(first, &one);
    // Process id 0 means the calling thread, and threads it starts later inherit the mask. It has
    // to be narrowed before the search, which works out its number of workers from it.
    ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
    TestTree tree;
    tree.sparse("sub/big", 2 * kMB);
    SearchHarness search;
    search.search(SearchHarness::folderSettings(tree.path()));
    // Restored before the checks, so that later tests in this process get all their processors
    // back whatever the checks find.
    sched_setaffinity(0, sizeof allowed, &allowed);
    EXPECT_EQ(search.run.options().workers, 1);
    // The threads that wait on the disk are not cut down to the processor count.
    EXPECT_EQ(search.run.options().diskWorkers, 2);
    EXPECT_EQ(search.store.rowCount(), 1u);
}

}  // namespace
}  // namespace lumbrix::test
