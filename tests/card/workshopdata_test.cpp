/*
 * Runs the reading and writing of the workshop fields over a port whose other end is a scripted
 * card. CardPeer answers from the ScriptedCard and records the frames it receives, so a test can
 * compare what was sent, what the card holds and what the caller was told. The application link
 * must be open before a field is read or written, which the fixture sees to.
 */
#include "card/workshopdata.h"
#include "tests/card/cardpeer.h"
#include "tests/serial/porttest.h"

#include <functional>

namespace {

struct Recorded : WorkshopReadSink
{
    void identified(const wxString& m, const wxString& s) override
    {
        model = m.utf8_string();
        serial = s.utf8_string();
    }
    void fieldRead(size_t index, const wxString& value) override
    {
        // The size follows the latest index, so comparing the whole vector also checks the order:
        // a field reported out of turn would cut off later ones or leave gaps.
        fields.resize(index + 1);
        fields[index] = value.utf8_string();
    }
    std::string model;
    std::string serial;
    std::vector<std::string> fields;
};

class WorkshopDataTest : public PortTest
{
protected:
    void SetUp() override
    {
        PortTest::SetUp();
        // A fatal failure here makes the test body be skipped, so no test waits on a link that did
        // not open.
        ASSERT_TRUE(openApplicationLink());
    }
    ScriptedCard card;
    // Holds a reference to card, so card must be declared first: it is then built earlier and
    // destroyed later. Without std::ref a copy would answer, and changes to card.silentFrom would
    // have no effect.
    CardPeer peerCard{peer, std::ref(card)};
};

}  // namespace

TEST_F(WorkshopDataTest, ReadsIdentificationThenTheEightFieldsInCardOrder)
{
    Recorded got;
    ASSERT_TRUE(readWorkshopFields(port, got));
    EXPECT_EQ(got.model, "HT-900");
    EXPECT_EQ(got.serial, "A1234567");
    EXPECT_EQ(got.fields, (std::vector<std::string>{"Officina Rossi", "Via Roma 1", "20100 Milano", "Italia",
                                                    "Tel 02 123456", "Fax 02 654321", "www.rossi.it",
                                                    "info@rossi.it"}));
    EXPECT_EQ(peerCard.frames(), (std::vector<std::string>{"MDLR", "SRNR", "OF0R", "OF1R", "OF2R", "OF3R",
                                                           "OF4R", "OF5R", "OF6R", "OF7R"}));
}

TEST_F(WorkshopDataTest, ReadStopsAtTheFirstFieldNotAnswered)
{
    peerCard.withScript([&] { card.silentFrom = "OF3"; });
    Recorded got;
    EXPECT_FALSE(readWorkshopFields(port, got));
    EXPECT_EQ(got.model, "HT-900");
    // OF0, OF1 and OF2 were answered. OF3R being the last frame shows that no later field was
    // asked for.
    EXPECT_EQ(got.fields.size(), 3U);
    EXPECT_EQ(peerCard.frames().back(), "OF3R");
}

TEST_F(WorkshopDataTest, WritesTheGivenFieldsThenReadsThemBack)
{
    WorkshopValues values;
    values[0] = "Autofficina Bianchi";
    // An empty string is a value and goes out as OF6W with nothing after it, which clears the
    // field. Entries left unset send no frame.
    values[6] = wxString();
    // 99 is no field index, so finding it afterwards shows that a successful write leaves failedAt
    // alone.
    size_t failedAt = 99;
    ASSERT_TRUE(writeWorkshopFields(port, values, failedAt));
    EXPECT_EQ(failedAt, 99U);
    EXPECT_EQ(port.notifyOnReceive, 1);
    EXPECT_EQ(peerCard.frames(), (std::vector<std::string>{"OF0WAutofficina Bianchi", "OF6W"}));

    Recorded got;
    ASSERT_TRUE(readWorkshopFields(port, got));
    EXPECT_EQ(got.fields[0], "Autofficina Bianchi");
    EXPECT_EQ(got.fields[1], "Via Roma 1");
    EXPECT_EQ(got.fields[6], "");
}

TEST_F(WorkshopDataTest, WriteStopsAtTheFirstFieldNotAcknowledged)
{
    peerCard.withScript([&] { card.silentFrom = "OF5"; });
    WorkshopValues values;
    for (size_t i = 0; i < kWorkshopFieldCount; ++i)
        values[i] = wxString::Format("new %zu", i);
    size_t failedAt = 99;
    EXPECT_FALSE(writeWorkshopFields(port, values, failedAt));
    EXPECT_EQ(failedAt, 5U);
    peerCard.withScript([&] {
        EXPECT_EQ(card.fields["OF4"], "new 4");
        EXPECT_EQ(card.fields["OF5"], "Fax 02 654321");
    });
    // One frame each for OF0 to OF4, then three for OF5: an unacknowledged write is sent three
    // times in all before the function gives up.
    EXPECT_EQ(peerCard.frames().size(), 5U + 3U);
}

TEST(WorkshopFieldNames, MatchTheCodesInCardOrder)
{
    EXPECT_EQ(workshopFieldCode(0), "OF0");
    EXPECT_EQ(workshopFieldCode(7), "OF7");
    EXPECT_EQ(workshopFieldIndex("address5"), 5U);
    EXPECT_EQ(workshopFieldIndex("internet2"), 7U);
    EXPECT_FALSE(workshopFieldIndex("model"));
}
