#pragma once
// Names and printing for the rows of table tests. A row's description becomes its test
// name in CamelCase ("'?' to the erase" runs as .../QuestionMarkToTheErase), and the
// printer shows the description where GoogleTest would dump the row's bytes.
#include <gtest/gtest.h>

#include <cctype>
#include <string>

inline std::string rowTestName(const std::string& description)
{
    std::string name;
    bool wordStart = true;
    for (const char c : description) {
        if (std::isalnum(static_cast<unsigned char>(c))) {
            name += wordStart ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c;
            wordStart = false;
        } else {
            if (c == '?')
                name += "QuestionMark";
            wordStart = true;
        }
    }
    return name;
}

// For INSTANTIATE_TEST_SUITE_P over rows that carry their description in `name`.
struct RowName
{
    template <typename Row>
    std::string operator()(const ::testing::TestParamInfo<Row>& info) const
    {
        return rowTestName(info.param.name);
    }
};
