// Checks of the pty harness's terminal options against shell programs whose output is known: the
// environment a test names replaces the default one, a Latin-1 terminal reads each byte as one
// character, and reverse video is read as the cell's own attribute.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/pty_harness.h"

namespace {

using testing_support::PtyOptions;
using testing_support::PtySession;

PtyOptions shell(const std::string& script) {
  PtyOptions options;
  options.argv = {"/bin/sh", "-c", script};
  return options;
}

TEST(PtyHarnessOptions, NamedVariablesReplaceTheDefaults) {
  PtyOptions options =
      shell("printf '%s|%s|%s' \"$TERM\" \"$LANG\" \"$(env | grep -c '^TERM=')\"; read x");
  options.extraEnvironment = {{"TERM", "vt220"}, {"LANG", "C"}};
  PtySession session(options);
  ASSERT_TRUE(session.waitUntil([&] { return session.text(1, 1, 9) == "vt220|C|1"; }))
      << session.screenDump();
}

TEST(PtyHarnessOptions, ALatin1TerminalReadsEachByteAsOneCharacter) {
  // 0xAB is « in Latin-1; the UTF-8 of « (0xC2 0xAB) is two characters there.
  PtyOptions options = shell("printf 'a\\253b\\302\\253c'; read x");
  options.latin1Terminal = true;
  PtySession session(options);
  ASSERT_TRUE(session.waitUntil([&] { return session.text(1, 5, 1) == "\u00AB"; }))
      << session.screenDump();
  EXPECT_EQ(session.text(1, 1, 6), "a\u00ABb\u00C2\u00ABc");
}

TEST(PtyHarnessOptions, ReadsReverseVideo) {
  PtySession session(shell("printf 'a\\033[7mb\\033[27mc'; read x"));
  ASSERT_TRUE(session.waitUntil([&] { return session.text(1, 1, 3) == "abc"; }))
      << session.screenDump();
  EXPECT_FALSE(session.cell(1, 1).reverse);
  EXPECT_TRUE(session.cell(1, 2).reverse);
  EXPECT_FALSE(session.cell(1, 3).reverse);
}

}  // namespace
