/*
 * Turns each ended session into JSON and hands it to the page's script. sessionEnded gives the
 * record to the journal first, if there is one, then sends the text that sessionJson builds with
 * the helpers for numbers, strings and verdicts. The start of a run goes to the journal alone.
 */
#include "app/web/page_sessions.h"

#include <cstdio>

#include "base/cp866.h"

#include <emscripten.h>

// clang-format off
EM_JS(void, trenazher_page_session_ended, (const char* json), {
  trenazher.program.sessionEnded(JSON.parse(UTF8ToString(json)));
});
// clang-format on

namespace trenazher::app::web {
namespace {

std::string number(double value) {
  char buffer[32];
  // Up to 15 significant digits without trailing zeros, so that 2.0 is written as 2 and 0.5 as
  // 0.5.
  std::snprintf(buffer, sizeof buffer, "%.15g", value);
  return buffer;
}

std::string jsonString(std::string_view text) {
  std::string out = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned char>(c));
      out += escaped;
    } else {
      out += c;
    }
  }
  return out + '"';
}

const char* verdictName(Verdict verdict) {
  switch (verdict) {
    case Verdict::Right:
      return "right";
    case Verdict::Wrong:
      return "wrong";
    case Verdict::Forward:
      return "forward";
    case Verdict::Back:
      return "back";
  }
  return "";
}

}  // namespace

std::string sessionJson(const SessionRecord& session) {
  const std::int64_t now = session.endedAt;
  const SessionResult& result = session.result;
  std::string json = std::string("{\"training\": ") + (session.training ? "true" : "false") +
                     ", \"chosenByKey\": " + (session.chosenByKey ? "true" : "false") +
                     ", \"asked\": " + std::to_string(result.SCORE) +
                     ", \"right\": " + std::to_string(result.RSCORE) + ", \"questions\": [";
  for (std::size_t i = 0; i < result.asked.size(); ++i) {
    const AskedQuestion& question = result.asked[i];
    // The clock counts hundredths, hence the factor 10: shown at 1000 and ended at 1523 gives 5230
    // ms.
    json += std::string(i == 0 ? "" : ", ") + "{\"record\": " + std::to_string(question.record) +
            ", \"answer\": " + number(question.answer) +
            ", \"rightAnswer\": " + number(question.rightAnswer) + ", \"verdict\": \"" +
            verdictName(question.verdict) +
            "\", \"shownMsAgo\": " + std::to_string((now - question.shownAt) * 10) +
            ", \"answeredMsAgo\": " + std::to_string((now - question.answeredAt) * 10) +
            ", \"text\": " + jsonString(base::cp866ToUtf8(question.question)) + "}";
  }
  return json + "]}";
}

void PageSessions::runStarted() {
  if (journal_ != nullptr) journal_->runStarted();
}

void PageSessions::sessionEnded(const SessionRecord& session) {
  if (journal_ != nullptr) journal_->sessionEnded(session);
  // The temporary string lives until the call returns, and the script has copied and parsed it by
  // then.
  trenazher_page_session_ended(sessionJson(session).c_str());
}

}  // namespace trenazher::app::web
