/*
 * Runs the emulated screen and keyboard in an SDL window. SdlPlatform passes key and display calls
 * to its private Window and answers the clock calls itself. Events reach handleEvent from
 * pumpEvents and waitForKey; translated keys gather in typed_, then move to keys_, where pollKey
 * takes them. A picture goes from the FrameSource into frame_, the frame texture, an enlarged
 * texture when smoothing, and then the window, with flags telling which copies are current.
 * Window::open has to succeed before the other calls, and a closed window ends the run through a
 * Stopped exception thrown by pumpEvents.
 */
#include "platform/sdl/sdl_platform.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <vector>

#include "base/messages.h"
#include "platform/key_buffer.h"
#include "platform/key_translator.h"
#include "platform/presentation.h"
#include "platform/sdl/screenshot.h"
#include "platform/sdl/screenshot_folders.h"
#include "platform/sdl/sdl_handles.h"
#include "platform/sdl/title_notice.h"
#include "platform/sdl/window_icon.h"
#include "platform/sdl/window_manager.h"

namespace trenazher::platform::sdl {
namespace {

// The key translator takes SDL's scan codes and modifier bits as they come.
static_assert(SDL_SCANCODE_A == usage::kA && SDL_SCANCODE_Z == usage::kZ);
static_assert(SDL_SCANCODE_1 == usage::k1 && SDL_SCANCODE_0 == usage::k0);
static_assert(SDL_SCANCODE_RETURN == usage::kReturn && SDL_SCANCODE_SLASH == usage::kSlash);
static_assert(SDL_SCANCODE_F1 == usage::kF1 && SDL_SCANCODE_F12 == usage::kF12);
static_assert(SDL_SCANCODE_PRINTSCREEN == usage::kPrintScreen && SDL_SCANCODE_UP == usage::kUp);
static_assert(SDL_SCANCODE_NUMLOCKCLEAR == usage::kNumLock &&
              SDL_SCANCODE_KP_PERIOD == usage::kKeypadPeriod);
static_assert(SDL_SCANCODE_NONUSBACKSLASH == usage::kNonUsBackslash &&
              SDL_SCANCODE_APPLICATION == usage::kApplication);
static_assert(SDL_SCANCODE_RETURN2 == usage::kReturn2 && SDL_SCANCODE_LCTRL == usage::kLeftCtrl &&
              SDL_SCANCODE_RGUI == usage::kRightGui && SDL_SCANCODE_MODE == usage::kMode);
static_assert(KMOD_SHIFT == mod::kShift && KMOD_CTRL == mod::kCtrl && KMOD_ALT == mod::kAlt &&
              KMOD_LALT == mod::kLeftAlt && KMOD_RALT == mod::kRightAlt && KMOD_GUI == mod::kGui &&
              KMOD_NUM == mod::kNum && KMOD_MODE == mod::kMode);

// The window refreshes at most this often while the program draws without waiting.
constexpr Uint64 kRefreshMs = 16;
// The emulated screen the window is sized for before the first frame: the trainer's mode.
constexpr int kStartWidth = 640;
constexpr int kStartHeight = 350;
constexpr const char* kTitle = "trenazher";

// A variable set to an empty string counts as not set.
bool isSet(const char* variable) {
  const char* value = std::getenv(variable);
  return value != nullptr && *value != '\0';
}

// The video drivers that show a window someone can see: SDL would otherwise fall back to its
// offscreen driver and run the trainer where nobody sees it. SDL_VIDEODRIVER still overrides.
std::string visibleDrivers() {
  // SDL tries the listed drivers in order. With only DISPLAY set the list is "x11,KMSDRM"; with
  // neither variable it is KMSDRM alone.
  std::string drivers;
  if (isSet("DISPLAY")) drivers += "x11,";
  if (isSet("WAYLAND_DISPLAY")) drivers += "wayland,";
  return drivers + "KMSDRM";
}

// localtime_r fills the caller's own struct, not the static one that localtime shares between
// calls.
std::tm calendarTime(std::time_t t) {
  std::tm local{};
  localtime_r(&t, &local);
  return local;
}

}  // namespace

class SdlPlatform::Window {
 public:
  explicit Window(const WindowOptions& options) : options_(options) {}

  Status open();

  std::optional<KeyEvent> pollKey();
  bool waitForKey(std::int32_t timeoutHundredths);
  void present(const FrameSource& source);
  void drawn(const FrameSource& source);
  void notice(std::string_view text);
  void setFirstWaitHandler(std::function<void()> handler) {
    firstWaitHandler_ = std::move(handler);
  }

 private:
  void pumpEvents();
  void handleEvent(const SDL_Event& event);
  void show(const FrameSource& source);
  void upload();
  void draw();
  SDL_Texture* prescaled(int w, int h);
  Borders borders();
  void fitDesktop();
  void toggleFullscreen();
  void coverDisplay(bool cover);
  void saveScreen();

  WindowOptions options_;
  // Members are destroyed in reverse order: textures, then renderer, then window, then the video
  // subsystem. Keep this order, since each needs the ones declared before it.
  VideoSubsystem video_;
  WindowHandle window_;
  RendererHandle renderer_;
  TextureHandle frameTexture_;
  TextureHandle prescaledTexture_;
  // Stays 0 when the renderer cannot draw into textures; prescaled then refuses every size and
  // draw stretches the frame texture directly.
  int maxTextureSize_ = 0;
  int scale_ = 1;

  Frame frame_;
  // Not owned. The last source given to present or drawn is read again by pollKey and saveScreen,
  // so it has to stay alive between calls.
  const FrameSource* source_ = nullptr;
  // The source's generation when frame_ was rendered; it means nothing until hasFrame_ is set.
  std::uint64_t shownGeneration_ = 0;
  bool hasFrame_ = false;
  bool textureCurrent_ = false;    // the frame texture holds frame_
  bool prescaledCurrent_ = false;  // the prescaled texture holds the frame texture, enlarged
  bool visible_ = false;
  bool fullscreen_ = false;
  // Set by events and cleared by draw, so a burst of resize and expose events costs one redraw at
  // the end of the pump.
  bool needsRedraw_ = false;
  bool closed_ = false;
  // The window is sized to the desktop until the user sizes it (or takes it to full screen),
  // again whenever the window manager tells another frame; fitted_ is the size it was given.
  bool autoFit_ = false;
  std::optional<Borders> fittedBorders_;
  Size fitted_;
  // Full screen made by covering the display, where the desktop does not make it: the window's
  // place before.
  std::optional<SDL_Rect> coveredFrom_;
  Uint64 lastPresentMs_ = 0;
  Uint64 lastPumpMs_ = 0;

  KeyTranslator translator_;
  // Holds the keys of the event being handled; handleEvent empties it into keys_ before returning.
  std::vector<KeyEvent> typed_;
  KeyBuffer keys_;
  std::function<void()> firstWaitHandler_;
  TitleNotice title_{kTitle};
};

Status SdlPlatform::Window::open() {
  // The variables that are set are added to SDL's message: with DISPLAY=:0 alone, the reason ends
  // in " (DISPLAY=:0)". The opening bracket comes with the first variable, the closing one at the
  // return.
  if (!video_.ok()) {
    std::string where;
    for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY"}) {
      if (!isSet(variable)) continue;
      where += (where.empty() ? " (" : ", ") + std::string(variable) + "=" + std::getenv(variable);
    }
    if (where.empty()) return failure("", tr("no display is set (DISPLAY is empty)"));
    return failure("", SDL_GetError() + where + ")");
  }
  scale_ = std::max(1, options_.scale);
  // The starting size uses a scale of at least 1, even when options_.scale is 0 and fitDesktop is
  // about to choose another.
  const Size size = windowSize(scale_, kStartWidth, kStartHeight, options_.monitorShape);
  window_.reset(
      SDL_CreateWindow(kTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.w, size.h,
                       SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI));
  if (!window_) return failure("", SDL_GetError());
  autoFit_ = options_.scale <= 0;
  if (autoFit_) fitDesktop();
  // A renderer that can draw into textures is wanted for the enlarged copy. Any other will still
  // do, at the cost of that step.
  renderer_.reset(SDL_CreateRenderer(window_.get(), -1, SDL_RENDERER_TARGETTEXTURE));
  if (!renderer_) renderer_.reset(SDL_CreateRenderer(window_.get(), -1, 0));
  if (!renderer_) return failure("", SDL_GetError());
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(renderer_.get(), &info) == 0 &&
      (info.flags & SDL_RENDERER_TARGETTEXTURE) != 0) {
    maxTextureSize_ = std::min(info.max_texture_width, info.max_texture_height);
    if (maxTextureSize_ == 0) maxTextureSize_ = 16384;  // the software renderer names no limit
  }
  if (SurfaceHandle icon = makeWindowIcon()) SDL_SetWindowIcon(window_.get(), icon.get());
  SDL_SetWindowMinimumSize(window_.get(), 160, 120);
  SDL_StartTextInput();
  return {};
}

Borders SdlPlatform::Window::borders() {
  Borders borders;
  if (SDL_GetWindowBordersSize(window_.get(), &borders.top, &borders.left, &borders.bottom,
                               &borders.right) != 0) {
    // A failed query may leave some values written, so all four go back to their defaults.
    borders = Borders{};
  }
  return borders;
}

void SdlPlatform::Window::fitDesktop() {
  // The desktop the window opened on, less its panels, and the frame the window manager tells
  // (which many tell only once the window is shown).
  const int display = std::max(0, SDL_GetWindowDisplayIndex(window_.get()));
  SDL_Rect usable{};
  // Leaving before fittedBorders_ is updated lets pumpEvents see a difference and try the fit
  // again later.
  if (SDL_GetDisplayUsableBounds(display, &usable) != 0) return;
  const Borders frame = borders();
  fittedBorders_ = frame;
  const Rect fit = fittingWindow({usable.x, usable.y, usable.w, usable.h}, frame, kStartWidth,
                                 kStartHeight, options_.monitorShape);
  // With square pixels the scale follows the width found: a fit 1280 wide gives 1280 / 640 = 2,
  // which show uses when the emulated screen changes size.
  if (!options_.monitorShape) scale_ = std::max(1, fit.w / kStartWidth);
  fitted_ = {fit.w, fit.h};
  int w = 0, h = 0, x = 0, y = 0;
  SDL_GetWindowSize(window_.get(), &w, &h);
  SDL_GetWindowPosition(window_.get(), &x, &y);
  // Size and position are sent only when they differ, so fitting again with the same result asks
  // nothing of the window manager.
  if (w != fit.w || h != fit.h) SDL_SetWindowSize(window_.get(), fit.w, fit.h);
  if (x != fit.x || y != fit.y) SDL_SetWindowPosition(window_.get(), fit.x, fit.y);
}

void SdlPlatform::Window::handleEvent(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT:
      // Only noted here; pumpEvents throws once the event queue has been emptied.
      closed_ = true;
      break;
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
          closed_ = true;
          break;
        case SDL_WINDOWEVENT_RESIZED:
          // Another size than the one given: the user's, which the window keeps.
          if (event.window.data1 != fitted_.w || event.window.data2 != fitted_.h) {
            autoFit_ = false;
          }
          needsRedraw_ = true;
          break;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_RESTORED:
          needsRedraw_ = true;
          break;
        default:
          break;
      }
      break;
    case SDL_KEYDOWN: {
      // Keys for the program are added to typed_, while an action meant for the window comes back
      // as the result and is carried out here.
      const WindowAction action = translator_.keyDown(
          event.key.keysym.scancode, event.key.keysym.mod, event.key.repeat != 0, typed_);
      if (action == WindowAction::kToggleFullscreen) toggleFullscreen();
      if (action == WindowAction::kSaveScreen) saveScreen();
      break;
    }
    case SDL_TEXTINPUT:
      translator_.text(event.text.text, typed_);
      break;
    case SDL_RENDER_DEVICE_RESET:
      // Every texture is gone with the device; the kept frame fills them again.
      frameTexture_.reset();
      prescaledTexture_.reset();
      textureCurrent_ = false;
      needsRedraw_ = true;
      break;
    case SDL_RENDER_TARGETS_RESET:
      // Only textures used as render targets lose their contents here. The frame texture is still
      // good, so draw just has to enlarge it again.
      prescaledCurrent_ = false;
      needsRedraw_ = true;
      break;
    default:
      break;
  }
  for (const KeyEvent& key : typed_) {
    keys_.push(key);
  }
  typed_.clear();
}

// Every path that handles input comes through here, and the order matters: the whole queue is
// handled first, then closing, fitting and drawing are settled once for the batch.
void SdlPlatform::Window::pumpEvents() {
  lastPumpMs_ = SDL_GetTicks64();
  if (auto plain = title_.expired(lastPumpMs_)) SDL_SetWindowTitle(window_.get(), plain->c_str());
  SDL_Event event;
  while (SDL_PollEvent(&event)) handleEvent(event);
  translator_.endOfBatch();
  // closed_ is never cleared, so each later pump throws again, even if the first exception was
  // caught.
  if (closed_) throw Stopped{StopReason::windowClosed};
  // An unset fittedBorders_ compares unequal to any borders, so a window never fitted is fitted
  // here as soon as it is visible.
  if (autoFit_ && visible_ && borders() != fittedBorders_) fitDesktop();
  if (needsRedraw_ && hasFrame_) draw();
}

std::optional<KeyEvent> SdlPlatform::Window::pollKey() {
  pumpEvents();
  // A program that only polls still gets its screen refreshed, from the source it last handed
  // over.
  if (source_ != nullptr) drawn(*source_);
  return keys_.pop();
}

// A negative timeout waits without limit, and 0 handles the pending events once and returns. Other
// values are hundredths of a second: 50 gives a limit of 500 ms. Closing the window leaves the
// wait by exception.
bool SdlPlatform::Window::waitForKey(std::int32_t timeoutHundredths) {
  if (firstWaitHandler_ && hasFrame_) {
    firstWaitHandler_();
    // Cleared after the call, so the handler runs once; waits before the first frame leave it in
    // place.
    firstWaitHandler_ = nullptr;
  }
  const Uint64 start = SDL_GetTicks64();
  const Uint64 limitMs = timeoutHundredths < 0 ? 0 : Uint64(timeoutHundredths) * 10;
  for (;;) {
    pumpEvents();
    // Keys are checked before the time limit, so one that arrived just as time ran out is still
    // reported.
    if (!keys_.empty()) return true;
    int waitMs = -1;
    if (timeoutHundredths >= 0) {
      const Uint64 elapsed = SDL_GetTicks64() - start;
      if (elapsed >= limitMs) return false;
      // The rest is counted from the start of the wait, so events that wake it do not lengthen it:
      // 120 ms into a 500 ms limit leaves 380 ms.
      waitMs = static_cast<int>(limitMs - elapsed);
    }
    // A message in the title ends on time: the wait wakes for it once.
    waitMs = title_.waitMs(waitMs, SDL_GetTicks64());
    SDL_Event event;
    // The wait takes the event off the queue, so it has to be handled here. Its redraw or closing
    // takes effect in pumpEvents at the top of the loop.
    if (SDL_WaitEventTimeout(&event, waitMs)) handleEvent(event);
  }
}

// Shows the source now, without the rate limit of drawn and without handling events.
void SdlPlatform::Window::present(const FrameSource& source) {
  source_ = &source;
  show(source);
}

// May be called after every small drawing step, since both the pump and the redraw are limited by
// kRefreshMs. It can throw Stopped through pumpEvents.
void SdlPlatform::Window::drawn(const FrameSource& source) {
  source_ = &source;
  const Uint64 now = SDL_GetTicks64();
  // Keeps the window answering while the program computes and draws without asking for keys.
  if (now - lastPumpMs_ >= kRefreshMs) pumpEvents();
  // The window opens with the first screen the program waits on, not with the blank one it
  // starts drawing on.
  if (visible_ && now - lastPresentMs_ >= kRefreshMs && source.generation() != shownGeneration_) {
    show(source);
  }
}

void SdlPlatform::Window::notice(std::string_view text) {
  // With a message already showing, queue returns nothing and the text waits its turn; pumpEvents
  // puts it in the title later.
  if (auto title = title_.queue(std::string(text), SDL_GetTicks64())) {
    SDL_SetWindowTitle(window_.get(), title->c_str());
  }
}

// Renders the source only when its generation has changed, and draws when there is a new frame, a
// pending redraw or a window still hidden.
void SdlPlatform::Window::show(const FrameSource& source) {
  const bool changed = !hasFrame_ || source.generation() != shownGeneration_;
  if (changed) {
    // The old size is kept aside because render overwrites frame_. Before the first frame it is
    // that of an empty Frame.
    const int oldWidth = frame_.width, oldHeight = frame_.height;
    source.render(frame_);
    shownGeneration_ = source.generation();
    hasFrame_ = true;
    textureCurrent_ = false;
    if (!options_.monitorShape && !fullscreen_ &&
        (frame_.width != oldWidth || frame_.height != oldHeight)) {
      // Square pixels follow the emulated screen's size.
      const Size size = windowSize(scale_, frame_.width, frame_.height, false);
      SDL_SetWindowSize(window_.get(), size.w, size.h);
    }
  }
  if (!changed && !needsRedraw_ && visible_) return;
  if (!visible_) {
    SDL_ShowWindow(window_.get());
    visible_ = true;
    // Many window managers tell the frame only once the window is shown: SDL reads it from
    // the events that follow.
    SDL_PumpEvents();
    // Fits a second time, now that the real frame may be known; open could only fit the hidden
    // window.
    if (autoFit_) fitDesktop();
  }
  draw();
}

void SdlPlatform::Window::upload() {
  int w = 0, h = 0;
  // The texture is kept from frame to frame and made anew only when the emulated screen changes
  // size or the device was reset.
  if (frameTexture_) SDL_QueryTexture(frameTexture_.get(), nullptr, nullptr, &w, &h);
  if (!frameTexture_ || w != frame_.width || h != frame_.height) {
    frameTexture_.reset(SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_RGB888,
                                          SDL_TEXTUREACCESS_STREAMING, frame_.width,
                                          frame_.height));
    // textureCurrent_ stays false, so the next draw tries again.
    if (!frameTexture_) return;
    SDL_SetTextureBlendMode(frameTexture_.get(), SDL_BLENDMODE_NONE);
    SDL_SetTextureScaleMode(frameTexture_.get(), SDL_ScaleModeNearest);
  }
  // The last argument is the length of a row in bytes: 640 pixels of 4 bytes make 2560.
  SDL_UpdateTexture(frameTexture_.get(), nullptr, frame_.pixels.data(),
                    frame_.width * static_cast<int>(sizeof(std::uint32_t)));
  textureCurrent_ = true;
  // The enlarged copy still shows the previous frame and has to be made again.
  prescaledCurrent_ = false;
}

// Returns a render target of exactly this size, or null when it is too large or cannot be made.
// Its contents are valid only while prescaledCurrent_ is set.
SDL_Texture* SdlPlatform::Window::prescaled(int w, int h) {
  if (w > maxTextureSize_ || h > maxTextureSize_) return nullptr;
  int haveW = 0, haveH = 0;
  if (prescaledTexture_)
    SDL_QueryTexture(prescaledTexture_.get(), nullptr, nullptr, &haveW, &haveH);
  if (!prescaledTexture_ || haveW != w || haveH != h) {
    // In the window's own format the last step is a plain stretch for SDL's renderer.
    Uint32 format = SDL_GetWindowPixelFormat(window_.get());
    // Palette formats and those without 4 bytes a pixel are replaced by ARGB8888.
    if (SDL_BYTESPERPIXEL(format) != 4 || SDL_ISPIXELFORMAT_INDEXED(format)) {
      format = SDL_PIXELFORMAT_ARGB8888;
    }
    prescaledTexture_.reset(
        SDL_CreateTexture(renderer_.get(), format, SDL_TEXTUREACCESS_TARGET, w, h));
    if (!prescaledTexture_) return nullptr;
    SDL_SetTextureBlendMode(prescaledTexture_.get(), SDL_BLENDMODE_NONE);
    SDL_SetTextureScaleMode(prescaledTexture_.get(), SDL_ScaleModeLinear);
    prescaledCurrent_ = false;
  }
  return prescaledTexture_.get();
}

void SdlPlatform::Window::draw() {
  // Cleared first, so a draw that gives up below is not repeated until something asks for it
  // again.
  needsRedraw_ = false;
  if (!textureCurrent_) upload();
  if (!frameTexture_) return;
  int outputWidth = 0, outputHeight = 0;
  // The window allows high DPI, so the output in pixels can be larger than the window size SDL
  // reports.
  SDL_GetRendererOutputSize(renderer_.get(), &outputWidth, &outputHeight);
  const Presentation p = presentationFor(frame_.width, frame_.height, outputWidth, outputHeight,
                                         options_.monitorShape);
  SDL_Renderer* renderer = renderer_.get();
  SDL_Texture* picture = frameTexture_.get();
  SDL_ScaleMode lastStep = SDL_ScaleModeNearest;
  if (p.smooth) {
    lastStep = SDL_ScaleModeLinear;
    // The picture is enlarged with hard pixel edges first, then stretched smoothly to its final
    // size, which blurs less than one smooth stretch. A 640 x 350 frame with factors 2 and 3 goes
    // through a 1280 x 1050 texture.
    if (SDL_Texture* target = prescaled(frame_.width * p.prescaleX, frame_.height * p.prescaleY);
        target != nullptr) {
      if (!prescaledCurrent_ && SDL_SetRenderTarget(renderer, target) == 0) {
        SDL_RenderCopy(renderer, picture, nullptr, nullptr);
        // Drawing has to return to the window, or the clear and copy below would land in the
        // texture.
        SDL_SetRenderTarget(renderer, nullptr);
        prescaledCurrent_ = true;
      }
      // If the enlarged copy could not be made, picture is still the frame texture and is
      // stretched in one step.
      if (prescaledCurrent_) picture = target;
    }
  }
  if (picture == frameTexture_.get()) SDL_SetTextureScaleMode(picture, lastStep);
  // Clearing to black fills whatever part of the window the picture's rectangle leaves free.
  SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
  SDL_RenderClear(renderer);
  const SDL_Rect target{p.target.x, p.target.y, p.target.w, p.target.h};
  SDL_RenderCopy(renderer, picture, nullptr, &target);
  SDL_RenderPresent(renderer);
  // The next enlargement copies from this texture and relies on nearest scaling for its hard
  // edges.
  SDL_SetTextureScaleMode(frameTexture_.get(), SDL_ScaleModeNearest);
  lastPresentMs_ = SDL_GetTicks64();
}

void SdlPlatform::Window::toggleFullscreen() {
  fullscreen_ = !fullscreen_;
  // Nothing turns automatic fitting on again, so the window keeps its size after full screen.
  autoFit_ = false;
  // A covered window has to be uncovered the same way, so coveredFrom_ decides on the way back,
  // whatever the desktop supports by then.
  if (coveredFrom_ || (fullscreen_ && !desktopMakesFullscreen(window_.get()))) {
    coverDisplay(fullscreen_);
  } else {
    SDL_SetWindowFullscreen(window_.get(), fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  }
  // Reads fullscreen_ again because coverDisplay clears it when the display's bounds cannot be
  // had; the cursor then stays visible.
  SDL_ShowCursor(fullscreen_ ? SDL_DISABLE : SDL_ENABLE);
  needsRedraw_ = true;
}

// Uncovering needs coveredFrom_ to be set; toggleFullscreen calls it with false only in that case.
void SdlPlatform::Window::coverDisplay(bool cover) {
  SDL_Window* window = window_.get();
  if (!cover) {
    SDL_SetWindowSize(window, coveredFrom_->w, coveredFrom_->h);
    SDL_SetWindowPosition(window, coveredFrom_->x, coveredFrom_->y);
    SDL_SetWindowBordered(window, SDL_TRUE);
    coveredFrom_.reset();
    return;
  }
  SDL_Rect bounds{};
  if (SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(window)), &bounds) != 0) {
    fullscreen_ = false;
    return;
  }
  SDL_Rect from{};
  // Place and size are read before the border goes and the window moves, as they are what
  // uncovering restores.
  SDL_GetWindowPosition(window, &from.x, &from.y);
  SDL_GetWindowSize(window, &from.w, &from.h);
  coveredFrom_ = from;
  SDL_SetWindowBordered(window, SDL_FALSE);
  SDL_SetWindowPosition(window, bounds.x, bounds.y);
  SDL_SetWindowSize(window, bounds.w, bounds.h);
}

void SdlPlatform::Window::saveScreen() {
  // Drawing held back by the refresh limit is brought in first, so the saved picture matches the
  // program's screen at the key press.
  if (source_ != nullptr && source_->generation() != shownGeneration_) show(*source_);
  if (!hasFrame_) return;
  // The current folder first; a desktop entry may start the trainer where it cannot write.
  std::vector<std::filesystem::path> folders;
  std::error_code error;
  // The error_code forms do not throw: a current folder that cannot be named is left out, and a
  // fallback that is missing or unreadable is passed over.
  if (auto current = std::filesystem::current_path(error); !error) folders.push_back(current);
  for (auto& folder : fallbackFolders(userFoldersOfThisUser())) {
    if (std::filesystem::is_directory(folder, error)) folders.push_back(std::move(folder));
  }
  const auto now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  const auto attempts = saveScreenInFirst(folders, frame_, calendarTime(now));
  for (const auto& attempt : attempts) {
    if (!attempt.saved) {
      // A failed attempt is reported and the loop goes on, as a later folder may have worked.
      std::cerr << "trenazher: " << attempt.saved.error().message() << '\n';
      continue;
    }
    for (const auto& file : *attempt.saved) {
      std::cerr << "trenazher: " << tr("saved {1}", file) << '\n';
    }
  }
  const std::string notice = screenshotNotice(attempts);
  // With no folder to try, the loop above printed nothing, so the notice goes to the error output
  // as well.
  if (attempts.empty()) std::cerr << "trenazher: " << notice << '\n';
  // Uses show, not queue: the answer to the key replaces the message on display, and waiting
  // messages follow it.
  SDL_SetWindowTitle(window_.get(), title_.show(notice, SDL_GetTicks64()).c_str());
}

SdlPlatform::SdlPlatform(std::unique_ptr<Window> window) : window_(std::move(window)) {}
SdlPlatform::~SdlPlatform() = default;

// The hints come before the Window is made, because its VideoSubsystem member starts SDL's video
// in the constructor, and the driver is chosen then.
Result<std::unique_ptr<SdlPlatform>> SdlPlatform::open(const WindowOptions& options) {
  // A trainer sits and waits: let the screen saver and the desktop's compositor work.
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  SDL_SetHint(SDL_HINT_APP_NAME, "trenazher");
  SDL_SetHint(SDL_HINT_VIDEODRIVER, visibleDrivers().c_str());
  // SDL's own renderer draws this small screen in a few milliseconds and starts at once, where
  // an OpenGL context can take a tenth of a second to make; SDL falls back to the others.
  SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  auto window = std::make_unique<Window>(options);
  // On failure the unique_ptr destroys the half-opened Window, which releases what it had made and
  // shuts SDL down.
  if (const Status opened = window->open(); !opened) return opened.error();
  // The constructor is private, which make_unique could not reach.
  return std::unique_ptr<SdlPlatform>(new SdlPlatform(std::move(window)));
}

std::optional<KeyEvent> SdlPlatform::pollKey() {
  return window_->pollKey();
}
bool SdlPlatform::waitForKey(std::int32_t timeoutHundredths) {
  return window_->waitForKey(timeoutHundredths);
}
void SdlPlatform::present(const FrameSource& source) {
  window_->present(source);
}
void SdlPlatform::drawn(const FrameSource& source) {
  window_->drawn(source);
}
void SdlPlatform::notice(std::string_view text) {
  window_->notice(text);
}
void SdlPlatform::setFirstWaitHandler(std::function<void()> handler) {
  window_->setFirstWaitHandler(std::move(handler));
}

std::int32_t SdlPlatform::timeOfDayHundredths() {
  return localTime().timeOfDayHundredths;
}

// Date, time and hundredths all come from one reading of the clock, so they cannot fall on
// different sides of midnight.
LocalTime SdlPlatform::localTime() {
  using namespace std::chrono;
  const auto now = system_clock::now();
  const std::tm local = calendarTime(system_clock::to_time_t(now));
  // Takes the milliseconds within the second and drops the last digit: 234 ms gives 23 hundredths.
  const auto hundredths = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000 / 10;
  // Seconds since local midnight by the clock's face: 13:05:09 gives 46800 + 300 + 9 = 47109.
  const std::int64_t seconds = local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec;
  // tm counts years from 1900 and months from 0. The cap matters for a leap second: 23:59:60 makes
  // 86400 seconds, which would pass the end of the day.
  return {CivilDate{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday},
          static_cast<std::int32_t>(
              std::min<std::int64_t>(seconds * 100 + hundredths, kHundredthsPerDay - 1))};
}

}  // namespace trenazher::platform::sdl
