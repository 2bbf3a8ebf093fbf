// The word columns of a row: each takes exactly its words, read from the
// field's bytes alone, and refuses near misses with the column's message.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "calc_row.h"

namespace tolvo::calc {
namespace {

using namespace std::string_view_literals;

// Each case puts a word into the column its row names, so a word that is right for one column,
// such as "single" or "idle", is also checked against a column that must refuse it.
TEST(CalcRowWords, EachColumnTakesExactlyItsWords)
{
    struct Case {
        Column column;
        std::string_view text;
        bool ok;
    };
    // The refused words are the near misses: a changed letter case, a missing, extra or changed
    // byte, a trailing space, a doubled word, another column's word, and "yes\0"sv, whose literal
    // keeps the NUL so the view is four bytes long.
    const Case cases[] = {
        {Column::Status, "single", true},    {Column::Status, "married", true},
        {Column::Status, "widowed", true},   {Column::Status, "Single", false},
        {Column::Status, "singel", false},   {Column::Status, "singles", false},
        {Column::Status, "marrie", false},   {Column::Status, "marXied", false},
        {Column::Status, "widowed ", false}, {Column::Status, "idle", false},
        {Column::Status, "s", false},        {Column::Status, "widowedwidowed", false},
        {Column::Spouse, "idle", true},      {Column::Spouse, "working", true},
        {Column::Spouse, "idl", false},      {Column::Spouse, "workinG", false},
        {Column::Spouse, "single", false},   {Column::Mutual, "yes", true},
        {Column::Mutual, "no", true},        {Column::Mutual, "ye", false},
        {Column::Mutual, "yex", false},      {Column::Mutual, "nos", false},
        {Column::Mutual, "n", false},        {Column::Mutual, "on", false},
        {Column::Bonus, "yes", true},        {Column::Bonus, "no", true},
        {Column::Bonus, "YES", false},       {Column::Bonus, "yes\0"sv, false},
    };
    // Status takes the first message and Spouse the second; Mutual and Bonus share the last.
    const char* messages[] = {"expected single, married or widowed", "expected idle or working",
                              "expected yes or no"};
    for (const Case& c : cases) {
        // The field stands inside a longer line, as the reader hands it over:
        // the bytes after it must not count.
        const std::string line = std::string(c.text) + "yes,married\n";
        // The view covers only the word's own bytes, yet "yes,married\n" follows it in memory. For
        // "ye", the next byte is 'y', so a reader that went past the view would see "yeyes".
        const std::string_view field(line.data(), c.text.size());
        CalcRow row;
        RowError err;
        ASSERT_EQ(row.set(c.column, field, err), c.ok) << c.text;
        if (!c.ok) {
            // The error keeps the refused bytes exactly, including the NUL of "yes\0", because
            // string_view comparison checks the size as well as the bytes.
            EXPECT_EQ(err.value, c.text);
            // Any column other than Status and Spouse falls to the shared yes-or-no message.
            const std::string_view want = c.column == Column::Status   ? messages[0]
                                          : c.column == Column::Spouse ? messages[1]
                                                                       : messages[2];
            EXPECT_EQ(err.message, want) << c.text;
        }
    }
}

// The words land in row.in for status, spouse and mutual, but in row.bonus for the bonus column.
TEST(CalcRowWords, TheWordSetsTheInput)
{
    CalcRow row;
    RowError err;
    // The && chain stops at the first refused word, so the ASSERT fails if any one of the four
    // calls fails.
    ASSERT_TRUE(row.set(Column::Status, "widowed", err) &&
                row.set(Column::Spouse, "working", err) && row.set(Column::Mutual, "no", err) &&
                row.set(Column::Bonus, "yes", err));
    EXPECT_EQ(row.in.status, MaritalStatus::Widowed);
    EXPECT_EQ(row.in.spouse, SpouseWork::Working);
    EXPECT_FALSE(row.in.mutual);
    EXPECT_TRUE(row.bonus);
    // Each column is set a second time, to its other word, so the checks show that a later set
    // replaces the earlier value.
    ASSERT_TRUE(row.set(Column::Status, "married", err) && row.set(Column::Spouse, "idle", err) &&
                row.set(Column::Mutual, "yes", err) && row.set(Column::Bonus, "no", err));
    EXPECT_EQ(row.in.status, MaritalStatus::Married);
    EXPECT_EQ(row.in.spouse, SpouseWork::Idle);
    EXPECT_TRUE(row.in.mutual);
    EXPECT_FALSE(row.bonus);
    // This call covers the one status word the two passes above did not use.
    ASSERT_TRUE(row.set(Column::Status, "single", err));
    EXPECT_EQ(row.in.status, MaritalStatus::Single);
}

}  // namespace
}  // namespace tolvo::calc
