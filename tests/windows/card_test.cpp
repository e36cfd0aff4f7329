// The card's field protocol over com_win32, against the simulated card.
#include "card/cardprotocol.h"
#include "sim/conventions.h"
#include "tests/windows/simport.h"

#include <gtest/gtest.h>

// One open port serves the whole test: the card's defaults are read first, then OF5 is written and
// read back to show that the write arrived.
TEST(CardOverComWin32, ReadsWritesAndIdentifies)
{
    com_win32 port(nullptr);
    ASSERT_TRUE(openApplication(port, simulatedCardPort()));
    wxString text;
    ASSERT_TRUE(readCardField(port, "MDL", text, 1000, 1));
    EXPECT_EQ(text, varnosim::kDefaultModel);
    ASSERT_TRUE(readCardField(port, "SRN", text, 1000, 1));
    EXPECT_EQ(text, varnosim::kDefaultSerial);

    ASSERT_TRUE(writeCardField(port, "OF5", wxString::FromUTF8("Officina Wine")));
    ASSERT_TRUE(readCardField(port, "OF5", text, 1000, 1));
    EXPECT_EQ(text, wxString::FromUTF8("Officina Wine"));

    // Starting at 0, rfind can match only at the beginning, so this checks the prefix.
    EXPECT_EQ(getCardId(&port).rfind("VRNAPP ", 0), 0u);
}
