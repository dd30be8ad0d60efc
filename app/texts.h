/*
 * Holds the wording that the session and the notices put on the screen, converted to CP866 as
 * constants. One byte is one character in that code page, so a text's size is also its width in
 * columns. Some entries are fragments that the session joins with numbers or with each other, and
 * their blanks at the ends keep the words apart.
 */
#pragma once
// The trainer's own texts, in CP866.

#include <string_view>

#include "base/cp866.h"

namespace trenazher::app::texts {

using namespace base::literals;

inline constexpr std::string_view kTitle = "Система   Т Р Е Н А Ж Е Р"_cp866;
inline constexpr std::string_view kModeTesting = "Режим : ТЕСТИРОВАНИЕ"_cp866;
inline constexpr std::string_view kModeTraining = "Режим : ОБУЧЕНИЕ"_cp866;
// Shown in tests only, with the number padded to two characters, so the line is equally long for
// question 7 and question 12.
inline constexpr std::string_view kQuestionNumber = "Вопрос : "_cp866;
inline constexpr std::string_view kVariants = "ВАРИАНТЫ ОТВЕТОВ :"_cp866;
inline constexpr std::string_view kPrompt = "ВВЕДИТЕ НОМЕР ПРАВИЛЬНОГО ОТВЕТА:"_cp866;
inline constexpr std::string_view kHelpTesting =
    "ESC - окончание тестирования и возврат в основное меню"_cp866;
// Follows the down-arrow glyph, code 25.
inline constexpr std::string_view kHelpTraining =
    " - переход к следующему вопросу,  ESC - возврат в основное меню"_cp866;
// showVerdict wipes this message with a fixed run of blanks, so a longer text must still fit under
// it.
inline constexpr std::string_view kInvalidAnswer =
    "Недопустимый вариант ответа. Исправьте значение."_cp866;
inline constexpr std::string_view kWrong = "ОТВЕТ НЕПРАВИЛЬНЫЙ"_cp866;
inline constexpr std::string_view kRight = "ОТВЕТ ПРАВИЛЬНЫЙ"_cp866;
inline constexpr std::string_view kContinueTesting =
    "Для продолжения нажмите любую клавишу, ESC - окончание тестирования"_cp866;
inline constexpr std::string_view kContinueTraining =
    "Для продолжения нажмите любую клавишу, ESC - возврат в основное меню"_cp866;
// Joined with the next two into "Сеанс тестирования закончен."
inline constexpr std::string_view kSession = "Сеанс "_cp866;
inline constexpr std::string_view kTesting = "тестирования"_cp866;
inline constexpr std::string_view kEnded = " закончен."_cp866;
// With the two counts trimmed, the line reads "Вы ответили правильно на 7 из 10 вопросов ."
inline constexpr std::string_view kAnsweredRight = "Вы ответили правильно на "_cp866;
inline constexpr std::string_view kOutOf = " из "_cp866;
inline constexpr std::string_view kQuestions = " вопросов ."_cp866;
inline constexpr std::string_view kToMenu =
    "Для выхода в основное меню нажмите любую клавишу."_cp866;

// The notice box: two lines of 18 characters, each starting and ending with a blank.
inline constexpr std::string_view kNoticeName = " ТРЕНАЖЕР "_cp866;  // the version follows
// Fills its 18 characters exactly; the name above takes 10 and leaves 8 for the version and the
// closing blank.
inline constexpr std::string_view kNoticeYear = " Выпуск 2026 года "_cp866;

// What the trainer says where it cannot go on.
inline constexpr std::string_view kEmptyTable = "В таблице вопросов нет ни одного вопроса."_cp866;
// Centred by its length: 22 characters start at column (80 - 22) / 2 = 29.
inline constexpr std::string_view kPressAnyKey = "Нажмите любую клавишу."_cp866;
inline constexpr std::string_view kNoGraphicsMode =
    "Адаптер не поддерживает графический режим 640 x 350, 16 цветов."_cp866;
inline constexpr std::string_view kNeedsEgaOrVga =
    "Нужен адаптер VGA или EGA с цветным монитором высокого разрешения."_cp866;

}  // namespace trenazher::app::texts
