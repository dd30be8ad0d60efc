/*
 * Gives the program its keys, clock and screen from a browser page. The program calls WebPlatform,
 * which reaches the page through the EM_JS functions; the page calls back through the exported C
 * functions at the end, passing the address that the constructor gave it. A keydown is translated
 * into keys_, where pollKey and waitForKey find it, and waitForKey suspends the program so that
 * the page can run in between. Frames are rendered again only when the source's generation
 * changes, and screenshots are made from the same stored frame.
 */
#include "platform/web/web_platform.h"

#include <emscripten.h>

#include <ctime>
#include <string>

#include "platform/presentation.h"

// The page's side: page/platform-page.js's window.trenazherPlatformPage.
// clang-format off
EM_JS(void, trenazher_page_attach, (void* platform), {
  trenazherPlatformPage.attach(platform);
});
// Suspends the program until the page's next key or `timeoutMs` (negative: no limit).
EM_JS(void, trenazher_page_sleep, (int timeoutMs), {
  Asyncify.handleSleep(function(wakeUp) { trenazherPlatformPage.sleep(timeoutMs, wakeUp); });
});
// The browser's local date and time of day from one reading: year, month, day, hundredths.
EM_JS(void, trenazher_page_local_time, (int* out), {
  var now = new Date();
  HEAP32[out >> 2] = now.getFullYear();
  HEAP32[(out >> 2) + 1] = now.getMonth() + 1;
  HEAP32[(out >> 2) + 2] = now.getDate();
  HEAP32[(out >> 2) + 3] = ((now.getHours() * 60 + now.getMinutes()) * 60 + now.getSeconds()) * 100 +
                           Math.floor(now.getMilliseconds() / 10);
});
// The page gets a view of the program's memory, not a copy. It has to use or copy the bytes before
// returning, because the buffer is filled again for the next frame.
EM_JS(void, trenazher_page_show, (const void* rgba, int width, int height), {
  trenazherPlatformPage.show(HEAPU8.subarray(rgba, rgba + width * height * 4), width, height);
});
EM_JS(void, trenazher_page_typed, (int character, int scanCode), {
  trenazherPlatformPage.typed(character, scanCode);
});
EM_JS(void, trenazher_page_download, (const char* name, const void* rgba, int width, int height), {
  trenazherPlatformPage.download(UTF8ToString(name),
                                HEAPU8.subarray(rgba, rgba + width * height * 4), width, height);
});
// The length is passed because the text comes from a string_view, which need not end in a zero
// byte.
EM_JS(void, trenazher_page_notice, (const char* text, int length), {
  trenazherPlatformPage.notice(UTF8ToString(text, length));
});
// clang-format on

namespace trenazher::platform::web {
namespace {

// Canvas byte order is red, green, blue, alpha. The pixel's top byte is dropped and alpha is
// always full: 0x00FF5533 becomes FF 55 33 FF.
void toRgba(const Frame& frame, std::vector<std::uint8_t>& rgba) {
  rgba.resize(frame.pixels.size() * 4);
  std::size_t i = 0;
  for (const std::uint32_t pixel : frame.pixels) {
    rgba[i++] = static_cast<std::uint8_t>(pixel >> 16);
    rgba[i++] = static_cast<std::uint8_t>(pixel >> 8);
    rgba[i++] = static_cast<std::uint8_t>(pixel);
    rgba[i++] = 0xFF;
  }
}

}  // namespace

WebPlatform::WebPlatform() {
  trenazher_page_attach(this);
}

WebPlatform::~WebPlatform() {
  // The object is about to go, so the page is handed null in place of its address; the exported
  // functions that take a platform do nothing with null.
  trenazher_page_attach(nullptr);
}

std::optional<KeyEvent> WebPlatform::pollKey() {
  // Checked before the queue, so keys still waiting in it are not delivered once the run is
  // stopped.
  if (stopped_) throw Stopped{StopReason::pageStopped};
  return keys_.pop();
}

bool WebPlatform::waitForKey(std::int32_t timeoutHundredths) {
  if (stopped_) throw Stopped{StopReason::pageStopped};
  if (!keys_.empty()) return true;
  // Hundredths become milliseconds, 50 giving 500, and any negative timeout becomes -1, no limit.
  trenazher_page_sleep(timeoutHundredths < 0 ? -1 : timeoutHundredths * 10);
  // The page runs during the sleep and may have stopped the run, so the check above has to be made
  // again.
  if (stopped_) throw Stopped{StopReason::pageStopped};
  return !keys_.empty();
}

LocalTime WebPlatform::localTime() {
  int now[4] = {};
  trenazher_page_local_time(now);
  // Keeps the time within one day, 0 to kHundredthsPerDay - 1, whatever the page returned.
  // 01:02:03.45 arrives as 372345.
  const std::int32_t time = now[3] < 0                    ? 0
                            : now[3] >= kHundredthsPerDay ? kHundredthsPerDay - 1
                                                          : now[3];
  return {CivilDate{now[0], now[1], now[2]}, time};
}

std::int32_t WebPlatform::timeOfDayHundredths() {
  return localTime().timeOfDayHundredths;
}

void WebPlatform::present(const FrameSource& source) {
  // Set before the early return, so saveScreen can later ask this source for changes not yet
  // presented. Only the address is kept: the source must outlive its use there.
  source_ = &source;
  // hasFrame_ is needed because shownGeneration_ means nothing until a first frame has been
  // rendered.
  if (hasFrame_ && source.generation() == shownGeneration_) return;
  show(source);
}

void WebPlatform::show(const FrameSource& source) {
  source.render(frame_);
  shownGeneration_ = source.generation();
  hasFrame_ = true;
  toRgba(frame_, rgba_);
  trenazher_page_show(rgba_.data(), frame_.width, frame_.height);
}

void WebPlatform::notice(std::string_view text) {
  trenazher_page_notice(text.data(), static_cast<int>(text.size()));
}

int WebPlatform::keyDown(const BrowserKey& key) {
  // The translator appends to the list, so keys of the previous event must go first.
  typed_.clear();
  const WindowAction action = translateBrowserKey(translator_, key, typed_);
  // 0 leaves the key to the browser. A full-screen action with no typed key gives 1 | 2 = 3, a
  // saved screen 1 | 4 = 5.
  int result = typed_.empty() ? 0 : kPageHoldBack;
  for (const KeyEvent& typed : typed_) {
    keys_.push(typed);
    trenazher_page_typed(typed.character, typed.scanCode);
  }
  if (action == WindowAction::kToggleFullscreen) result |= kPageHoldBack | kPageFullscreen;
  if (action == WindowAction::kSaveScreen) {
    saveScreen();
    result |= kPageHoldBack | kPageSaveScreen;
  }
  return result;
}

void WebPlatform::saveScreen() {
  // The source may have moved on since the last present; showing it first makes the picture
  // current, on the page as well as in the file.
  if (source_ != nullptr && source_->generation() != shownGeneration_) show(*source_);
  if (!hasFrame_) return;
  const Frame shaped = aspectCorrected(frame_);
  const bool differs = shaped.width != frame_.width || shaped.height != frame_.height;
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  const auto names = screenshotNames(local, differs);
  std::vector<std::uint8_t> rgba;
  // The first name goes with the emulated pixels, the second with the shaped ones. Both rounds
  // fill the same buffer, so the page must take its copy within each call.
  for (std::size_t i = 0; i < names.size(); ++i) {
    const Frame& frame = i == 0 ? frame_ : shaped;
    toRgba(frame, rgba);
    trenazher_page_download(names[i].c_str(), rgba.data(), frame.width, frame.height);
  }
}

}  // namespace trenazher::platform::web

// The functions the page calls. `platform` is the address the page was given by attach.
extern "C" {

// Both strings must be non-null and end in a zero byte, and must last for the whole call, since
// BrowserKey holds views of them.
EMSCRIPTEN_KEEPALIVE int trenazher_web_key(void* platform, const char* code, const char* key,
                                           int flags) {
  using namespace trenazher::platform::web;
  if (platform == nullptr) return 0;
  BrowserKey browserKey;
  browserKey.code = code;
  browserKey.key = key;
  // The values follow the order of BrowserModifiers' fields; reordering those would silently swap
  // modifiers. Flags of 5 mean Shift and Alt.
  browserKey.modifiers = {(flags & kKeyShift) != 0, (flags & kKeyControl) != 0,
                          (flags & kKeyAlt) != 0,   (flags & kKeyAltGraph) != 0,
                          (flags & kKeyMeta) != 0,  (flags & kKeyNumLock) != 0};
  browserKey.repeat = (flags & kKeyRepeat) != 0;
  return static_cast<WebPlatform*>(platform)->keyDown(browserKey);
}

EMSCRIPTEN_KEEPALIVE void trenazher_web_save_screen(void* platform) {
  if (platform != nullptr)
    static_cast<trenazher::platform::web::WebPlatform*>(platform)->saveScreen();
}

EMSCRIPTEN_KEEPALIVE void trenazher_web_stop(void* platform) {
  if (platform != nullptr) static_cast<trenazher::platform::web::WebPlatform*>(platform)->stop();
}

// Where the screen goes in an output of `outputWidth` x `outputHeight` device pixels.
EMSCRIPTEN_KEEPALIVE void trenazher_web_presentation(
    int frameWidth, int frameHeight, int outputWidth, int outputHeight, int monitorShape,
    trenazher::platform::web::PagePresentation* out) {
  // Needs no platform, so the page may ask at any time. `out` must have room for the seven ints of
  // PagePresentation.
  const auto p = trenazher::platform::presentationFor(frameWidth, frameHeight, outputWidth,
                                                      outputHeight, monitorShape != 0);
  *out = {p.prescaleX, p.prescaleY, p.target.x,      p.target.y,
          p.target.w,  p.target.h,  p.smooth ? 1 : 0};
}
}
