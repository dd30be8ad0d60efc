#pragma once
// The platform in a web page (Emscripten): keys from the page's keyboard events, the time of day
// (and the date) from the browser, and the emulated screen in the page's canvas #screen.
//
// A wait suspends the program (Asyncify) and returns to the browser, which wakes it again when a
// key arrives or the wait's deadline passes; nothing runs in between. The page
// (page/platform-page.js) sends its keydown events in through the exported functions below, which
// reach this object through the address the page was given when it was made.

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/key_buffer.h"
#include "platform/key_translator.h"
#include "platform/platform.h"
#include "platform/stop.h"
#include "platform/web/browser_keys.h"
#include "platform/web/page_contract.h"

namespace trenazher::platform::web {

// Once the page has asked the run to stop (another bank was chosen), a wait or a poll stops it
// (StopReason::pageStopped).
class WebPlatform final : public KeySource, public Clock, public Display {
 public:
  WebPlatform();
  ~WebPlatform() override;
  WebPlatform(const WebPlatform&) = delete;
  WebPlatform& operator=(const WebPlatform&) = delete;

  std::optional<KeyEvent> pollKey() override;
  bool waitForKey(std::int32_t timeoutHundredths) override;
  std::int32_t timeOfDayHundredths() override;
  LocalTime localTime() override;
  void present(const FrameSource& source) override;
  // The page shows it in its status line for a few seconds.
  void notice(std::string_view text) override;

  // The page's keydown event; returns kPage... bits (page_contract.h).
  int keyDown(const BrowserKey& key);
  // Print Screen or the page's button: the screen as PNG downloads, in both shapes.
  void saveScreen();
  // The run ends at its next wait or poll.
  void stop() { stopped_ = true; }

 private:
  void show(const FrameSource& source);

  KeyTranslator translator_;
  std::vector<KeyEvent> typed_;
  KeyBuffer keys_;
  const FrameSource* source_ = nullptr;
  Frame frame_;
  std::vector<std::uint8_t> rgba_;
  std::uint64_t shownGeneration_ = 0;
  bool hasFrame_ = false;
  bool stopped_ = false;
};

}  // namespace trenazher::platform::web
