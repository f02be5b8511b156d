// The SVG picture of an emulated screen, from a small shell program whose screen is known.
//
// The picture must place every run of text on its cells (x from the column, the run stretched to
// exactly its cells), keep the characters XML cannot hold as they are escaped, draw backgrounds
// other than the default as rectangles, and mark bold and blinking text.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "tests/support/pty_harness.h"
#include "tests/support/screen_picture.h"

namespace {

using testing_support::PtyOptions;
using testing_support::PtySession;
using testing_support::screenPicture;

int countOf(const std::string& text, const std::string& part) {
  int count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
    ++count;
  }
  return count;
}

TEST(ScreenPictureE2e, DrawsEachRunOnItsCells) {
  // Row 2 from column 3: "a<&>b" white; then two blanks and a blinking bold "Go" in yellow on
  // blue. Row 4 from column 1: "ab  cd e" in the default colours, two pieces. Row 5 from column
  // 1: a full block, whose text is UTF-8.
  PtyOptions options;
  options.argv = {"/bin/sh", "-c",
                  "printf '\\033[2;3H\\033[38;5;231ma<&>b\\033[0m  \\033[1;5;38;5;227;48;5;19mGo"
                  "\\033[0m\\033[4;1Hab  cd e\\033[5;1H\\342\\226\\210'; read x"};
  PtySession session(options);
  ASSERT_TRUE(session.waitUntil([&] { return session.text(5, 1, 1) == "\u2588"; }))
      << session.screenDump();
  const std::string svg = screenPicture(session, "A <small> test");

  EXPECT_EQ(svg.rfind("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"820\" height=\"520\"", 0),
            0u)
      << svg;
  EXPECT_NE(svg.find("<title>A &lt;small&gt; test</title>"), std::string::npos);
  EXPECT_EQ(svg.substr(svg.size() - 7), "</svg>\n");

  // Column 3 starts at 10 + 2 * 10; row 2's baseline lies in its cell (y 30 to 50).
  EXPECT_NE(svg.find("<text x=\"30\" y=\"46\" textLength=\"50\" lengthAdjust=\"spacingAndGlyphs\" "
                     "xml:space=\"preserve\" fill=\"#ffffff\">a&lt;&amp;&gt;b</text>"),
            std::string::npos)
      << svg;
  // "Go" at column 10, bold and blinking, on a blue rectangle of two cells.
  const std::regex go(
      R"re(<text x="100" y="46" textLength="20" [^>]* fill="#ffff5f" class="b k">Go</text>)re");
  EXPECT_TRUE(std::regex_search(svg, go)) << svg;
  EXPECT_NE(svg.find("<rect x=\"100\" y=\"30\" width=\"20\" height=\"20\" fill=\"#0000af\"/>"),
            std::string::npos)
      << svg;
  EXPECT_NE(svg.find("<text x=\"10\" y=\"106\" textLength=\"10\" lengthAdjust=\"spacingAndGlyphs\" "
                     "xml:space=\"preserve\" fill=\"#c0c0c0\">\u2588</text>"),
            std::string::npos)
      << svg;

  // Two blanks split a run; one does not.
  EXPECT_NE(svg.find("<text x=\"10\" y=\"86\" textLength=\"20\" "), std::string::npos) << svg;
  EXPECT_NE(svg.find("<text x=\"50\" y=\"86\" textLength=\"40\" "), std::string::npos) << svg;
  EXPECT_NE(svg.find(">cd e</text>"), std::string::npos) << svg;

  // Five pieces of text in all: the blanks between and around them draw nothing.
  EXPECT_EQ(countOf(svg, "<text "), 5) << svg;
  EXPECT_EQ(countOf(svg, "<rect "), 2) << "the page and the blue cells only\n" << svg;
}

}  // namespace
