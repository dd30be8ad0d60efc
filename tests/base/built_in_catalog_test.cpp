// The catalog built into the web page's workshop (po/built_in_catalog.py) against gettext's own
// reading of the same po/ru.po: every message, every plural form, translated alike.
#include <gtest/gtest.h>
#include <libintl.h>

#include <clocale>
#include <cstdlib>
#include <string>

#include "base/messages.h"

// A const object at namespace scope is local to its file by default; `extern` makes this name
// refer to the table defined elsewhere and linked into the test.
extern const trenazher::BuiltInCatalog kRussianMessages;

namespace {

TEST(BuiltInCatalog, EveryMessageAsGettextGivesIt) {
  ::setenv("LC_ALL", "ru_RU.UTF-8", 1);
  ::setenv("TRENAZHER_LOCALEDIR", TRENAZHER_BINARY_DIR "/locale", 1);
  trenazher::useSystemLanguage();
  // dgettext returns its own argument when it finds no translation, so getting the English back
  // means no Russian catalog is loaded, and comparing against it would prove nothing.
  if (std::string(dgettext("trenazher", "out of memory")) == "out of memory") {
    GTEST_SKIP() << "the locale ru_RU.UTF-8 is missing: scripts/test generates it";
  }
  // Without a lower bound an empty table would pass, since the loop below would never run.
  ASSERT_GT(kRussianMessages.count, 100u);
  for (std::size_t i = 0; i < kRussianMessages.count; ++i) {
    const trenazher::BuiltInMessage& message = kRussianMessages.messages[i];
    if (i > 0) {
      // Strictly less: the ids must be in ascending byte order, and a duplicate id fails too.
      EXPECT_LT(std::string(kRussianMessages.messages[i - 1].id), message.id);
    }
    if (message.formCount == 1) {
      EXPECT_EQ(dgettext("trenazher", message.id), std::string(message.forms[0])) << message.id;
      continue;
    }
    // The counts cover the three Russian forms and their exceptions: 1 and 21 take the first, 2, 4
    // and 22 the second, the others the third, among them 11, 12 and 111 in spite of their last
    // digits.
    for (unsigned long count : {0ul, 1ul, 2ul, 4ul, 5ul, 11ul, 12ul, 21ul, 22ul, 25ul, 111ul}) {
      const unsigned long form = kRussianMessages.pluralForm(count);
      // ASSERT rather than EXPECT, because `form` indexes `forms` in the next check and must not
      // run past it.
      ASSERT_LT(form, message.formCount) << message.id;
      // The English plural is not needed to find the translation: the singular is the key.
      EXPECT_EQ(dngettext("trenazher", message.id, "-", count), std::string(message.forms[form]))
          << message.id << " for " << count;
    }
  }
}

TEST(BuiltInCatalog, TranslatesOnceInUse) {
  trenazher::useBuiltInCatalog(kRussianMessages);
  EXPECT_EQ(trenazher::tr("out of memory"), "не хватает памяти");
  EXPECT_EQ(trenazher::tr(""), "");
  EXPECT_EQ(trenazher::tr("a message no catalog has, {1}", 7), "a message no catalog has, 7");
  EXPECT_EQ(trenazher::trn("{1} question", "{1} questions", 1, 1), "1 вопрос");
  EXPECT_EQ(trenazher::trn("{1} question", "{1} questions", 3, 3), "3 вопроса");
  EXPECT_EQ(trenazher::trn("{1} question", "{1} questions", 11, 11), "11 вопросов");
  EXPECT_EQ(trenazher::trn("no such {1}", "no such {1}s", 2, 2), "no such 2s");
}

}  // namespace
