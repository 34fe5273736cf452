/*
 * Runs PruneAcScans over small JPEG streams encoded in memory and checks the stream, the counts
 * and the Clean flag it returns. The arguments are the stream, the ids of the components that keep
 * only their DC scans, and a limit on the number of scans. MarkerOffsets finds the places to cut
 * or spoil a stream and counts the scans left in a result.
 */
#include "JpegScanPruner.h"
#include "JpegFixtures.h"

#include <gtest/gtest.h>

namespace {

// libjpeg's standard progression for three components: a DC scan, then AC
// scans for luma (ids 1) and chroma (2 and 3), refinements last; ten scans.
TEST(JpegScanPruner, DropsOnlyTheAcScansOfTheListedComponents)
{
    const std::string progressive = EncodeJpeg(PhotoLike(64, 48), {.Progressive = true});
    const std::string baseline = EncodeJpeg(PhotoLike(64, 48));
    const struct {
        const char* Name;
        const std::string& Jpeg;
        std::vector<int> DcOnly;
        int Scans, Dropped;
    } cases[] = {
        {"luma", progressive, {1}, 10, 4},       {"all", progressive, {1, 2, 3}, 10, 8},
        {"none", progressive, {}, 10, 0},        {"unknown id", progressive, {7}, 10, 0},
        {"baseline", baseline, {1, 2, 3}, 1, 0},
    };
    for (const auto& c : cases) {
        const TPrunedJpeg pruned = PruneAcScans(c.Jpeg, c.DcOnly, 100);
        EXPECT_TRUE(pruned.Clean) << c.Name;
        EXPECT_EQ(pruned.Scans, c.Scans) << c.Name;
        EXPECT_EQ(pruned.Dropped, c.Dropped) << c.Name;
        // Scans counts the input's scans, dropped ones included: ten less eight leaves the two DC
        // scans.
        EXPECT_EQ(MarkerOffsets(pruned.Stream, kJpegSos).size(), static_cast<size_t>(c.Scans - c.Dropped)) << c.Name;
        if (c.Dropped == 0) {
            EXPECT_EQ(pruned.Stream, c.Jpeg) << c.Name;
        }
    }
}

TEST(JpegScanPruner, CopiesATruncatedStreamAsFarAsItGoes)
{
    const std::string jpeg = EncodeJpeg(PhotoLike(64, 48), {.Progressive = true});
    const std::vector<size_t> scans = MarkerOffsets(jpeg, kJpegSos);
    // Cut inside the first (kept) DC scan and inside the second (dropped) scan.
    for (const size_t cut : {scans[0] + 15, scans[1] + 15}) {
        const TPrunedJpeg pruned = PruneAcScans(std::string_view(jpeg).substr(0, cut), {1}, 100);
        EXPECT_TRUE(pruned.Clean);
        // A dropped scan goes from its SOS marker on, so tables in front of it stay, and no end
        // marker is added.
        EXPECT_EQ(pruned.Stream, jpeg.substr(0, std::min(cut, scans[1])));
    }
}

TEST(JpegScanPruner, GivesUpOnWhatItDoesNotUnderstand)
{
    const std::string jpeg = EncodeJpeg(PhotoLike(64, 48), {.Progressive = true});
    const size_t secondScan = MarkerOffsets(jpeg, kJpegSos).at(1);
    const std::string strayBytes = jpeg.substr(0, secondScan) + "xyz" + jpeg.substr(secondScan);
    EXPECT_FALSE(PruneAcScans(strayBytes, {1}, 100).Clean);
    EXPECT_FALSE(PruneAcScans("not a JPEG", {1}, 100).Clean);

    // The scan that breaks the limit is still counted, so a limit of 5 reports 6.
    const TPrunedJpeg tooMany = PruneAcScans(jpeg, {1}, 5);
    EXPECT_FALSE(tooMany.Clean);
    EXPECT_EQ(tooMany.Scans, 6);
}

}  // namespace
