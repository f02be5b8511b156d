// The page's side of each call is a function of editions/web/page.js (orvelindPage). A wait
// suspends the program (Asyncify) until the page's promise is settled; the key-down handler runs
// meanwhile, as a plain call into the module that only maps the key and keeps it.

#include "editions/web/page_terminal.h"

#include <emscripten.h>

#include <utility>

// The changed cells go to the page as two 32-bit words each, written once here and read by
// orvelindPage.draw: first the place and colours, bits 0-11 the place (row * 80 + column, from 0),
// 12-15 the foreground (0-15), 16-19 the background (0-7), 20 the blink; then the glyph's Unicode
// code point.
// clang-format off
EM_JS(void, pageDraw, (const std::uint32_t* words, int count), {
  orvelindPage.draw(HEAPU32, words >> 2, count);
});

// What a listener is told: its kind (console::Announcement::Kind as a number) and its text, UTF-8.
EM_JS(void, pageAnnounce, (int kind, const char* text), {
  orvelindPage.announce(kind, UTF8ToString(text));
});

EM_ASYNC_JS(int, pageWait, (double deadlineMilliseconds), {
  return await orvelindPage.wait(deadlineMilliseconds);
});

EM_ASYNC_JS(void, pageEnded, (int status), {
  await orvelindPage.ended(status);
});
// clang-format on

namespace console::web {

namespace {

// The terminal the page's key-downs go to: there is one page, and one terminal on it.
PageTerminal* keyTarget = nullptr;

// What the page's wait ended by: see orvelindPage.wait.
constexpr int pageShownAgain = 2;

}  // namespace

PageTerminal::PageTerminal(clocks::WallClock& clock) : clock_(clock) {
  keyTarget = this;
}

PageTerminal::~PageTerminal() {
  if (keyTarget == this) keyTarget = nullptr;
}

void PageTerminal::present(Screen& screen) {
  const std::vector<CellChange> changes = shown_.takeChanges(screen);
  if (changes.empty()) return;
  std::vector<std::uint32_t> words;
  words.reserve(changes.size() * 2);
  for (const CellChange& change : changes) {
    words.push_back(std::uint32_t{change.row} * screenColumns + change.column |
                    std::uint32_t{change.foreground} << 12 |
                    std::uint32_t{change.background} << 16 | std::uint32_t{change.blink} << 20);
    words.push_back(static_cast<std::uint32_t>(change.glyph));
  }
  pageDraw(words.data(), static_cast<int>(changes.size()));
}

void PageTerminal::announce(const Announcement& announcement) {
  pageAnnounce(static_cast<int>(announcement.kind), announcement.text.c_str());
}

std::vector<KeyPress> PageTerminal::waitForKeys(std::optional<std::int64_t> deadline) {
  // The page waits for the deadline itself, on the same clock (performance.now, in
  // milliseconds), so the time the program takes to call it is not added to the wait.
  while (arrived_.empty()) {
    double deadlineMilliseconds = -1;  // no limit
    if (deadline) {
      if (*deadline <= clock_.monotonicMicroseconds()) break;
      deadlineMilliseconds = static_cast<double>(*deadline) / 1000.0;
    }
    if (pageWait(deadlineMilliseconds) == pageShownAgain) break;
  }
  return std::exchange(arrived_, {});
}

PageTerminal::KeyDownTaken PageTerminal::keyDown(const BrowserKey& key) {
  const auto press = keyPressOfBrowserKey(key);
  if (press) arrived_.push_back(*press);
  return {programTakesBrowserKey(key), press.has_value()};
}

void PageTerminal::awaitNewStart(int status) {
  pageEnded(status);
  arrived_.clear();
}

}  // namespace console::web

// Called by the page's key-down handler. Bit 0: the program reads the key; bit 1: a key press
// arrived, so a wait ends.
extern "C" EMSCRIPTEN_KEEPALIVE int orvelind_key_down(const char* key, const char* code,
                                                      int modifiers) {
  if (console::web::keyTarget == nullptr) return 0;
  const console::web::BrowserKey browserKey{key,
                                            code,
                                            (modifiers & 1) != 0,
                                            (modifiers & 2) != 0,
                                            (modifiers & 4) != 0,
                                            (modifiers & 8) != 0};
  const auto taken = console::web::keyTarget->keyDown(browserKey);
  return (taken.byProgram ? 1 : 0) | (taken.arrived ? 2 : 0);
}
