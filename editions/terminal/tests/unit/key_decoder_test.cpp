// Key decoding from a table: bytes fed in chunks, whether the escape delay then runs out, and the
// key-downs expected. Every case is also fed one byte at a time, which must not change the keys.
// Chunks come a microsecond apart; the delay is checked to run out exactly at its deadline.

#include "editions/terminal/key_decoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace console::tty {

// Readable failures: "ext 60" rather than raw bytes.
void PrintTo(const KeyPress& key, std::ostream* out) {
  // Ordinary and extended keys print their code, as a number through int{}; the other kinds carry
  // nothing worth printing but their name.
  switch (key.kind) {
    case KeyPress::Kind::ordinary:
      *out << "ord " << int{key.code};
      break;
    case KeyPress::Kind::extended:
      *out << "ext " << int{key.code};
      break;
    case KeyPress::Kind::shiftType:
      *out << "shift";
      break;
    case KeyPress::Kind::breakKey:
      *out << "break";
      break;
    case KeyPress::Kind::pauseKey:
      *out << "pause";
      break;
  }
}

namespace {

using Keys = std::vector<KeyPress>;
using Extras = std::vector<std::pair<std::string, KeyPress>>;

// Takes an int so that a row can give a character or a number, ord('a') or ord(27). The cast keeps
// the low eight bits, so a value above 255 would quietly become another key.
KeyPress ord(int byte) {
  return KeyPress::ordinaryKey(static_cast<std::uint8_t>(byte));
}
// Scan codes may be given as numbers or as scan:: names; the rows use both for the same keys, such
// as 60 and scan::f2.
KeyPress ext(int scanCode) {
  return KeyPress::extendedKey(static_cast<std::uint8_t>(scanCode));
}
const KeyPress breakKey{KeyPress::Kind::breakKey, 0};
const KeyPress pauseKey{KeyPress::Kind::pauseKey, 0};

// The choice also says what must be left over: runsOut expects bytes still held after the last
// chunk, notReached expects none held and no deadline set.
enum class Delay { notReached, runsOut };

// Rows fill this by position, so a new field belongs at the end with a default, as extras has, or
// every row must change.
struct Case {
  // Becomes part of the test's name, so it must be unique and made of letters and digits alone, or
  // GoogleTest rejects it.
  std::string name;
  // Each string goes to the decoder in one feed, so where a row splits its bytes is part of what
  // it tests.
  std::vector<std::string> chunks;
  Delay delay;  // the escape delay runs out after the last chunk
  // An empty list means that the bytes are dropped without giving a key.
  Keys expected;
  Extras extras = {};
};

// Test names stay short in listings: a case prints as its name.
void PrintTo(const Case& c, std::ostream* os) {
  *os << c.name;
}

// Must stand before cases, whose rows copy it while the file's constants are initialised in order.
// The third entry begins with the built-in Up sequence, ESC [ A. With this table those three bytes
// have to wait: an x makes them F4, while another byte or the end of the delay makes them Up.
const Extras vt100FunctionKeys = {
    {"\033Ow", ext(scan::f9)},    // a keypad code elsewhere
    {"\033[[26", ext(scan::f2)},  // outside the CSI grammar
    {"\033[Ax", ext(scan::f4)},   // longer than a built-in sequence
};

const Delay no = Delay::notReached;
const Delay yes = Delay::runsOut;

// Mind the escapes when adding rows. An octal escape ends after three digits, so "\0331" is ESC
// and then '1'. A hex escape takes every hex digit that follows, so control and high bytes
// standing before a letter from a to f are written in octal, as in "a\003b". A string holding a
// NUL needs its length given, or it would end at the NUL. Where a sequence is cut short, the
// expected keys show how the held bytes are read again: ESC ESC [ becomes Esc and then Alt+[,
// which is ord(27), ext(26).
const std::vector<Case> cases = {
    // Ordinary bytes
    {"LettersAndDigitsKeepCase", {"aZ09"}, no, {ord('a'), ord('Z'), ord('0'), ord('9')}},
    {"EnterTabBackspace", {"\r\t\b"}, no, {ord(13), ord(9), ord(8)}},
    {"DeleteReadsAsBackspace", {"\x7f"}, no, {ord(8)}},
    {"CtrlCIsBreak", {"a\003b"}, no, {ord('a'), breakKey, ord('b')}},
    {"CtrlSIsPause", {"\x13"}, no, {pauseKey}},
    {"NulIsDropped", {std::string("a\0b", 3)}, no, {ord('a'), ord('b')}},

    // Esc and Alt
    {"LoneEscAfterDelay", {"\033"}, yes, {ord(27)}},
    {"EscXIsAltX", {"\033x"}, no, {ext(45)}},
    {"EscUpperXIsAltX", {"\033X"}, no, {ext(45)}},
    {"EscThenXInLaterFeed", {"\033", "x"}, no, {ext(45)}},
    {"AltLetterRows",
     {"\033q\033p\033a\033l\033z\033m"},
     no,
     {ext(16), ext(25), ext(30), ext(38), ext(44), ext(50)}},
    {"AltDigitsAndPunctuation",
     {"\0331\0330\033-\033=\033]\033;\033'\033`\033\\\033,\033.\033/"},
     no,
     {ext(120), ext(129), ext(130), ext(131), ext(27), ext(39), ext(40), ext(41), ext(43), ext(51),
      ext(52), ext(53)}},
    {"AltBackspaceEnterTab",
     {"\033\x7f\033\b\033\r\033\t"},
     no,
     {ext(14), ext(14), ext(28), ext(165)}},
    {"AltWithoutScanCodeDropsPair", {"\033!a"}, no, {ord('a')}},
    {"EscEscWaitsThenIsTwoEscs", {"\033\033"}, yes, {ord(27), ord(27)}},
    {"EscEscX", {"\033\033x"}, no, {ord(27), ext(45)}},
    {"AltFunctionKeysWithEscPrefix",
     {"\033\033[12~\033\033OS\033\033[20~\033\033[1;5Q\033\033[24$"},
     no,
     {ext(scan::f2), ext(scan::f4), ext(scan::f9), ext(scan::f2), ext(scan::f12)}},
    {"AltArrowWithEscPrefix", {"\033\033[A\033\033Ob"}, no, {ext(scan::up), ext(scan::down)}},
    {"EscPrefixOnUnknownSequenceIsEsc", {"\033\033[99~x"}, no, {ord(27), ord('x')}},
    {"EscEscBracketCutShort", {"\033\033["}, yes, {ord(27), ext(26)}},
    {"EscEscBracketCutShortByEnter", {"\033\033[\r"}, no, {ord(27), ext(26), ord(13)}},
    {"EscThenCtrlCIsBreak", {"\033\003"}, no, {breakKey}},
    {"EscThenCtrlSIsPause", {"\033\023"}, no, {pauseKey}},
    {"EscEscThenCtrlC", {"\033\033\003"}, no, {ord(27), breakKey}},
    {"EscBracketAloneIsAltBracket", {"\033["}, yes, {ext(26)}},
    {"EscOAloneIsAltO", {"\033O"}, yes, {ext(24)}},
    {"EscBracketCutShortByEnter", {"\033[\r"}, no, {ext(26), ord(13)}},
    {"EscOCutShortBySpace", {"\033O "}, no, {ext(24), ord(' ')}},

    // Function keys, plain
    {"F1ToF4Ss3", {"\033OP\033OQ\033OR\033OS"}, no, {ext(59), ext(60), ext(61), ext(62)}},
    {"F5ToF12Xterm",
     {"\033[15~\033[17~\033[18~\033[19~\033[20~\033[21~\033[23~\033[24~"},
     no,
     {ext(63), ext(64), ext(65), ext(66), ext(67), ext(68), ext(133), ext(134)}},
    {"F1ToF5Rxvt",
     {"\033[11~\033[12~\033[13~\033[14~\033[15~"},
     no,
     {ext(59), ext(60), ext(61), ext(62), ext(63)}},
    {"F1ToF5LinuxConsole",
     {"\033[[A\033[[B\033[[C\033[[D\033[[E"},
     no,
     {ext(59), ext(60), ext(61), ext(62), ext(63)}},

    // Function keys with Shift, Ctrl, Alt: all F2
    {"ModifiedF2Xterm",
     {"\033[1;2Q\033[1;5Q\033[1;3Q\033[1;8Q"},
     no,
     {ext(60), ext(60), ext(60), ext(60)}},
    {"ModifiedF2Ss3", {"\033O2Q\033O5Q"}, no, {ext(60), ext(60)}},
    {"ModifiedF2Numbered", {"\033[12;2~\033[12;5~\033[12;3~"}, no, {ext(60), ext(60), ext(60)}},
    {"ModifiedF2Rxvt", {"\033[12^\033[12@\033[12$"}, no, {ext(60), ext(60), ext(60)}},
    {"ModifiedF9F11F12",
     {"\033[20;2~\033[23$\033[24^\033[24;6~"},
     no,
     {ext(67), ext(133), ext(134), ext(134)}},
    {"RxvtShiftedF3ToF10",
     {"\033[25~\033[26~\033[28~\033[29~\033[31~\033[32~\033[33~\033[34~"},
     no,
     {ext(61), ext(62), ext(63), ext(64), ext(65), ext(66), ext(67), ext(68)}},

    // Arrows and editing keys
    {"ArrowsCsi", {"\033[A\033[B\033[C\033[D"}, no, {ext(72), ext(80), ext(77), ext(75)}},
    {"ArrowsSs3", {"\033OA\033OB\033OC\033OD"}, no, {ext(72), ext(80), ext(77), ext(75)}},
    {"ArrowsModified",
     {"\033[1;5A\033[1;2B\033[1;3C\033[5D\033O5A"},
     no,
     {ext(72), ext(80), ext(77), ext(75), ext(72)}},
    {"ArrowsRxvtShiftAndCtrl",
     {"\033[a\033[d\033Ob\033Oc"},
     no,
     {ext(72), ext(75), ext(80), ext(77)}},
    {"HomeEnd",
     {"\033[H\033[F\033OH\033OF\033[1~\033[4~\033[7~\033[8~\033[1;5H"},
     no,
     {ext(71), ext(79), ext(71), ext(79), ext(71), ext(79), ext(71), ext(79), ext(71)}},
    {"InsDelPages",
     {"\033[2~\033[3~\033[5~\033[6~\033[3;5~\033[5$"},
     no,
     {ext(82), ext(83), ext(73), ext(81), ext(83), ext(73)}},
    {"ShiftTab", {"\033[Z"}, no, {ext(15)}},
    {"KeypadApplicationMode",
     {"\033Ot\033Op\033Oy\033OM\033Ok"},
     no,
     {ord('4'), ord('0'), ord('9'), ord(13), ord('+')}},
    {"PauseKeyProtocol", {"\033[57362u"}, no, {pauseKey}},

    // Unknown and broken sequences
    {"UnknownCsiDroppedWhole", {"\033[99~x"}, no, {ord('x')}},
    {"MouseAndFocusDropped", {"\033[<0;12;5M\033[I\033[O\033[?1;2ca"}, no, {ord('a')}},
    {"OtherCsiUDropped", {"\033[97;5u"}, no, {}},
    {"BadModifierDropped", {"\033[1;99A\033[1;2;3A\033[2;5A"}, no, {}},
    {"UnknownSs3Dropped", {"\033Oz\033O2zb"}, no, {ord('b')}},
    {"UnknownLinuxFormDropped", {"\033[[Zc"}, no, {ord('c')}},
    {"IncompleteCsiDroppedAtDelay", {"\033[1;"}, yes, {}},
    {"CsiCutShortByCtrlC", {"\033[1\003"}, no, {breakKey}},
    {"CsiCutShortByEsc", {"\033[1;5\033[B"}, no, {ext(80)}},

    // Chunking
    {"SplitByteByByte", {"\033", "[", "1", ";", "5", "Q"}, no, {ext(60)}},
    {"SplitAfterEsc", {"\033", "OP"}, no, {ext(59)}},
    {"TwoSequencesBackToBack", {"\033[A\033[B"}, no, {ext(72), ext(80)}},
    {"SequencesAcrossChunks",
     {"\033OP\033[2", "4~a\033"},
     yes,
     {ext(59), ext(134), ord('a'), ord(27)}},
    {"Paste", {"ab\033[Acd"}, no, {ord('a'), ord('b'), ext(72), ord('c'), ord('d')}},

    // Terminal's own sequences
    {"ExtraBeatsKeypadCode", {"\033Ow\033Ox"}, no, {ext(scan::f9), ord('8')}, vt100FunctionKeys},
    {"ExtraOutsideCsiGrammar", {"\033[[26"}, no, {ext(scan::f2)}, vt100FunctionKeys},
    {"ExtraWaitsForItsLongerForm", {"\033[A", "x"}, no, {ext(scan::f4)}, vt100FunctionKeys},
    {"ExtraPrefixFallsBackAtDelay", {"\033[A"}, yes, {ext(scan::up)}, vt100FunctionKeys},
    {"ExtraPrefixThenOtherByte", {"\033[Ay"}, no, {ext(scan::up), ord('y')}, vt100FunctionKeys},

    // UTF-8
    {"Utf8ToCodePage",
     {"\xc3\xa9\xc2\xab\xc2\xbd\xc2\xa0"},
     no,
     {ord(130), ord(174), ord(171), ord(255)}},
    {"Utf8SplitAcrossFeeds", {"\xc3", "\xa9", "\xe2\x96", "\x91"}, no, {ord(130), ord(176)}},
    {"Utf8WithoutCodePageByteDropped", {"\342\202\254a\360\237\230\200"}, no, {ord('a')}},
    {"Utf8GlyphOfControlByteDropped", {"\xe2\x99\xa5\xe2\x86\x90"}, no, {}},
    {"StrayHighBytesDropped", {"\351a\200\377"}, no, {ord('a')}},
    {"BrokenUtf8KeepsNextByte", {"\xc3x\xe2\x82y"}, no, {ord('x'), ord('y')}},
    {"OverlongAndSurrogateDropped", {"\xc0\xaf\xed\xa0\x80\xe0\x80\xaf"}, no, {}},
    {"IncompleteUtf8DroppedAtDelay", {"\xe2\x82"}, yes, {}},
};

// Plays one case on a fresh decoder and gathers the keys from all feeds, and from the expiry if
// there is one, in order. The chunks are a parameter of their own so that both table tests can
// share this with different splits. The checks inside are EXPECT because GoogleTest's ASSERT
// macros cannot be used in a function that returns a value.
Keys run(const Case& c, const std::vector<std::string>& chunks, bool& leftWaiting) {
  KeyDecoder decoder(c.extras);
  Keys keys;
  std::int64_t now = 1000;
  for (const std::string& chunk : chunks) {
    // The clock moves before each feed: the first chunk arrives at 1001 and a third would arrive
    // at 1003. Afterwards now is still the time of the last chunk, which the deadline check below
    // relies on.
    for (const KeyPress& key : decoder.feed(chunk, ++now)) keys.push_back(key);
  }
  // Must be read before the expiry below, which empties the decoder and would make this false for
  // every case.
  leftWaiting = decoder.waiting();
  if (c.delay == Delay::runsOut) {
    EXPECT_EQ(decoder.escapeDeadline(), now + escapeDelayMicroseconds);
    // Asking too early must also leave the held bytes alone, or the next call would come back
    // without the keys the case expects.
    EXPECT_TRUE(decoder.expire(now + escapeDelayMicroseconds - 1).empty()) << "too early";
    for (const KeyPress& key : decoder.expire(now + escapeDelayMicroseconds)) keys.push_back(key);
    // Holds for dropped bytes too: ESC [ 1 ; gives no key at the deadline, yet nothing of it may
    // remain.
    EXPECT_FALSE(decoder.waiting());
  } else {
    EXPECT_EQ(decoder.escapeDeadline(), std::nullopt);
  }
  return keys;
}

// Has no state of its own; each test gets its row from GetParam and run makes the decoder.
class KeyDecoderTable : public testing::TestWithParam<Case> {};

TEST_P(KeyDecoderTable, GivesExpectedKeys) {
  const Case& c = GetParam();
  bool leftWaiting = false;
  EXPECT_EQ(run(c, c.chunks, leftWaiting), c.expected);
  // Only bytes that could still be a sequence are held; the delay is needed exactly then.
  EXPECT_EQ(leftWaiting, c.delay == Delay::runsOut);
}

TEST_P(KeyDecoderTable, SameKeysFedOneByteAtATime) {
  const Case& c = GetParam();
  std::vector<std::string> bytes;
  for (const std::string& chunk : c.chunks) {
    // Builds a string of one character from a count and a byte, so the NUL in NulIsDropped is
    // passed on as well.
    for (const char b : chunk) bytes.emplace_back(1, b);
  }
  // Needed for the call but not compared here; run itself still checks the deadline, which now
  // counts from the last single byte.
  bool leftWaiting = false;
  EXPECT_EQ(run(c, bytes, leftWaiting), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Keys, KeyDecoderTable, testing::ValuesIn(cases),
                         [](const testing::TestParamInfo<Case>& param) {
                           // Makes failures easy to find, as in
                           // Keys/KeyDecoderTable.GivesExpectedKeys/LoneEscAfterDelay.
                           return param.param.name;
                         });

TEST(KeyDecoder, LoneEscIsHeldUntilTheDelayRunsOut) {
  KeyDecoder decoder;
  EXPECT_TRUE(decoder.feed("\033", 100).empty());
  EXPECT_TRUE(decoder.waiting());
  // Nothing read does not start the delay again.
  EXPECT_TRUE(decoder.feed("", 20'000).empty());
  EXPECT_EQ(decoder.escapeDeadline(), 100 + escapeDelayMicroseconds);
  EXPECT_TRUE(decoder.expire(99 + escapeDelayMicroseconds).empty());
  EXPECT_TRUE(decoder.waiting());
  EXPECT_EQ(decoder.expire(100 + escapeDelayMicroseconds), Keys{ord(27)});
  EXPECT_FALSE(decoder.waiting());
  // The Esc has already been given out, so a later expiry must not repeat it.
  EXPECT_TRUE(decoder.expire(1'000'000).empty());
}

TEST(KeyDecoder, EachFurtherByteOfASequenceGivesTheRestAFullDelay) {
  KeyDecoder decoder;
  EXPECT_TRUE(decoder.feed("\033", 0).empty());
  EXPECT_TRUE(decoder.feed("[", 20'000).empty());
  // This is when the delay counted from the ESC would have run out; the [ at 20'000 has moved the
  // deadline on, so nothing comes out yet.
  EXPECT_TRUE(decoder.expire(escapeDelayMicroseconds).empty());
  EXPECT_EQ(decoder.escapeDeadline(), 20'000 + escapeDelayMicroseconds);
  EXPECT_EQ(decoder.expire(20'000 + escapeDelayMicroseconds), Keys{ext(26)});  // Alt+[
}

TEST(KeyDecoder, AFloodOfParameterBytesIsCutAtTheLimitAndHoldsLittle) {
  // 1004 bytes in all: ESC [, a thousand digits, then the tilde that would end the sequence, and
  // an ordinary letter.
  const std::string flood = "\033[" + std::string(1000, '1') + "~a";
  Keys whole;
  {
    KeyDecoder decoder;
    // Time stands still at 0 in both passes, so whatever comes out is due to the limit on held
    // bytes and not to the delay.
    whole = decoder.feed(flood, 0);
    EXPECT_FALSE(decoder.waiting());
  }
  Keys byteByByte;
  KeyDecoder decoder;
  std::size_t mostHeld = 0;
  for (const char c : flood) {
    const Keys keys = decoder.feed(std::string(1, c), 0);
    byteByByte.insert(byteByByte.end(), keys.begin(), keys.end());
    // Measured after each feed, so this is the most the decoder keeps from one read to the next.
    mostHeld = std::max(mostHeld, decoder.heldBytes());
  }
  EXPECT_EQ(byteByByte, whole);
  EXPECT_LE(mostHeld, decoder.heldLimit());
  EXPECT_LE(decoder.heldLimit(), 64u);
  // The cut-off part is dropped; what follows it is only digits, a tilde and the a.
  ASSERT_GE(whole.size(), 2u);
  // With nothing dropped, the digits alone would make 1000 keys.
  EXPECT_LT(whole.size(), 1000u);
  EXPECT_EQ(whole.back(), ord('a'));
  // The tilde comes out as a plain character because its sequence was given up before it arrived.
  EXPECT_EQ(whole[whole.size() - 2], ord('~'));
}

TEST(KeyDecoder, KeysBeforeAPartialSequenceComeOutAtOnce) {
  KeyDecoder decoder;
  // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
  EXPECT_EQ(decoder.feed("ab\033[1;", 0), (Keys{ord('a'), ord('b')}));
  EXPECT_TRUE(decoder.waiting());
  // Joined to the held ESC [ 1 ; this completes ESC [ 1 ; 2 Q, a modified F2, hence the single key
  // 60.
  EXPECT_EQ(decoder.feed("2Q", 1), Keys{ext(60)});
  EXPECT_FALSE(decoder.waiting());
}

}  // namespace
}  // namespace console::tty
