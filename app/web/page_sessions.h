#pragma once
// The sessions of a run in a web page: each one that ends goes to the page (scorm.js reports a
// test to the learning platform), and to the journal when the page keeps one.

#include <string>

#include "app/journal.h"
#include "app/session_observer.h"

namespace trenazher::app::web {

class PageSessions final : public SessionObserver {
 public:
  // `journal` may be null: a run inside a learning platform keeps none in the browser.
  explicit PageSessions(Journal* journal) : journal_(journal) {}

  void runStarted() override;
  void sessionEnded(const SessionRecord& session) override;

 private:
  Journal* journal_;
};

// What the page is handed, as JSON: {"training": false, "chosenByKey": true, "asked": 3,
// "right": 2, "questions": [{"record": 17, "answer": 2, "rightAnswer": 1, "verdict": "wrong",
// "shownMsAgo": 5230, "answeredMsAgo": 3210, "text": "..."}]}, the times counted back from the
// session's end, the question's text in UTF-8.
std::string sessionJson(const SessionRecord& session);

}  // namespace trenazher::app::web
