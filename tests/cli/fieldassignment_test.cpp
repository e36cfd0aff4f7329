/*
 * Checks how one name=value argument is read into the workshop values, by its verdict and error
 * text: for address1, 24 characters fit and 25 do not.
 */
#include "cli/workshopjson/fieldassignment.h"

#include <gtest/gtest.h>

TEST(FieldAssignment, AcceptsKnownFieldsUpToTheCardsLength)
{
    const struct
    {
        const char* argument;
        bool ok;
    } cases[] = {
        {"name=Officina Rossi", true},
        {"internet2=", true},
        {"address3=a=b", true},
        {"address1=123456789012345678901234", true},
        {"address1=1234567890123456789012345", false},
        {"model=HT-900", false},
        {"name", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.argument);
        WorkshopValues values;
        wxString error;
        EXPECT_EQ(parseFieldAssignment(c.argument, values, error), c.ok);
        EXPECT_EQ(error.empty(), c.ok);
    }
    WorkshopValues values;
    wxString error;
    ASSERT_TRUE(parseFieldAssignment("address3=a=b", values, error));
    // The first '=' alone separates, so the value keeps the second one; index 0, never assigned,
    // stays unset.
    EXPECT_EQ(values[3], wxString("a=b"));
    EXPECT_FALSE(values[0]);
}
