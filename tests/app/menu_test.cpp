/*
 * Checks, over tables of plain values, the move a key makes in the menu, whether a typed answer
 * number is refused, and the column that centres a question.
 */
#include "app/menu.h"

#include <gtest/gtest.h>

#include "app/session.h"

namespace trenazher::app {
namespace {

TEST(MenuKey, Table) {
  const struct {
    const char* name;
    int code, item, count;
    bool wrap;
    // The item to highlight next, then the item chosen: {2, {}} goes on waiting on item 2, {2, 2}
    // takes it, and {2, 0} is Esc, which takes none.
    MenuMove move;
  } cases[] = {
      {"down", 24, 1, 3, false, {2, {}}},
      {"right as down", 4, 2, 3, false, {3, {}}},
      {"down stops at the end", 24, 3, 3, false, {3, {}}},
      {"down wraps", 24, 3, 3, true, {1, {}}},
      {"up", 5, 3, 3, false, {2, {}}},
      {"left as up", 19, 2, 3, true, {1, {}}},
      {"up stops at the start", 5, 1, 3, false, {1, {}}},
      {"up wraps", 5, 1, 3, true, {3, {}}},
      {"pgup", 18, 3, 3, false, {1, {}}},
      {"home", 1, 2, 3, true, {1, {}}},
      {"pgdn", 3, 1, 3, false, {3, {}}},
      {"end", 6, 1, 3, true, {3, {}}},
      {"esc", 27, 2, 3, true, {2, 0}},
      {"enter", 13, 2, 3, true, {2, 2}},
      {"other key", 'x', 2, 3, true, {2, {}}},
      {"ctrl-x as down", 24, 2, 3, false, {3, {}}},
  };
  for (const auto& c : cases) EXPECT_EQ(menuKey(c.code, c.item, c.count, c.wrap), c.move) << c.name;
}

// A number from 1 to NMX is taken, fractions included. Code 27 passes whatever the number is; code
// 24 passes with 0 only in training, where Up (5) still needs a number.
TEST(AnswerEntry, RejectionRule) {
  const struct {
    const char* name;
    double N;
    int NMX, LK1;
    bool training, rejected;
  } cases[] = {
      {"zero with enter", 0, 2, 13, false, true},
      {"in range", 2, 2, 13, false, false},
      {"three of two", 3, 2, 13, false, true},
      {"three of three", 3, 3, 13, false, false},
      {"esc always taken", 0, 2, 27, false, false},
      {"down in training taken with 0", 0, 2, 24, true, false},
      {"down in a test needs a number", 0, 2, 24, false, true},
      {"up in training needs a number", 0, 2, 5, true, true},
      {"up in training with a number", 1, 2, 5, true, false},
      {"fraction in range", 1.5, 2, 13, false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(entryRejected(c.N, c.NMX, c.LK1, c.training), c.rejected) << c.name;
  }
}

// The column is (80 - length) / 2 with the half kept, after the outer blanks are dropped: 77
// characters give 1.5. For 78 the quotient would be 1, yet column 0 is expected.
TEST(QuestionColumn, CentredByExactQuotient) {
  EXPECT_EQ(questionColumn("abcde"), 37.5);
  EXPECT_EQ(questionColumn(std::string(77, 'x')), 1.5);
  EXPECT_EQ(questionColumn(std::string(78, 'x')), 0);
  EXPECT_EQ(questionColumn(" \t abc   "), 38.5) << "leading tab and blanks, trailing blanks";
  EXPECT_EQ(questionColumn("   "), 40);
}

}  // namespace
}  // namespace trenazher::app
