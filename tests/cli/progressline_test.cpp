// The progress line a terminal redraws: never wider than the terminal leaves room for.
#include "cli/printing/progressline.h"

#include <gtest/gtest.h>

TEST(ProgressLineTest, TheBarNarrowsBeforeAnythingIsCut)
{
    const wxString figures = "  3.4 KiB/s  0:09 left";
    const struct
    {
        size_t columns;
        const char* line;
    } cases[] = {
        {200, "  [###############...............]  2048/4096 bytes  3.4 KiB/s  0:09 left"},
        {60, "  [########.........]  2048/4096 bytes  3.4 KiB/s  0:09 left"},
        // Down to the narrowest bar; then the figures are cut at the edge.
        {40, "  [####....]  2048/4096 bytes  3.4 KiB/s"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.columns);
        const wxString line = progressBarLine(2048, 4096, figures, c.columns);
        EXPECT_EQ(std::string(line.utf8_str()), c.line);
        EXPECT_LE(line.length(), c.columns);
    }
    EXPECT_EQ(std::string(progressBarLine(5000, 4096, "", 80).utf8_str()), "  [##############################]  5000/4096 bytes")
        << "a bar never overflows";
}

TEST(ProgressLineTest, ALineStopsOneColumnShortOfTheTerminalsEdge)
{
    EXPECT_EQ(usableColumns(80), 79u);
    EXPECT_EQ(usableColumns(0), kAssumedColumns - 1) << "width unknown";
    EXPECT_EQ(fitToColumns("COM10:  waiting for the card", 12), wxString("COM10:  wait"));
    EXPECT_EQ(fitToColumns("short", 12), wxString("short"));
}
