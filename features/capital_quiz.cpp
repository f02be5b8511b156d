#include "features/capital_quiz.h"

#include <array>
#include <string>
#include <utility>

#include "clock/time_format.h"
#include "console/colors.h"
#include "context/centre_column.h"
#include "context/header_and_menu.h"

namespace features {

namespace color = console::color;

namespace {

// The quiz's prompt, shown on row 22 and said as one.
constexpr const char* numberPrompt = "Touch The Number For Correct State";
constexpr const char* exitPrompt = "Touch 4 To Exit";

constexpr int questionCount = 50;
constexpr std::array<const char*, 3> optionLabels = {"1 > ", "2 > ", "3 > "};

// The quiz clock at row 4, column 65; leaves the colours at yellow on black.
void showQuizClock(context::Context& ctx) {
  console::TextConsole& con = ctx.console;
  con.setCursor(4, 65);
  con.setColors(color::yellow, color::black);
  con.printLine(clocks::formatTimestamp(clocks::now(ctx.clock), "hh:mm AM/PM", ctx.settings));
}

void drawQuizScreen(context::Context& ctx) {
  console::TextConsole& con = ctx.console;
  // The whole screen, also when the list's window of rows 7-21 was in force.
  con.resetViewport();
  con.clearScreen();
  context::drawHeader(ctx);
  showQuizClock(ctx);
  con.setCursor(22, 1);
  con.printLine(ctx.values.blankRow);
  con.setCursor(22, 6);
  con.printText(numberPrompt);
  con.tabTo(50);
  con.printLine(exitPrompt);
  con.announce(console::Announcement::Kind::prompt, std::string(numberPrompt) + ", " + exitPrompt);
  con.setColors(color::brightWhite, color::black);
}

// Record R of the table, R drawn from 1 to 50: rewind, then read R records.
content::StateRecord drawPick(context::Context& ctx) {
  console::TextConsole& con = ctx.console;
  ctx.states.rewindStates();
  con.checkKeyTraps();
  const auto position = static_cast<int>(ctx.random.pickOneTo(content::stateCount));
  con.checkKeyTraps();
  content::StateRecord record;
  for (int read = 1; read <= position; ++read) {
    record = ctx.states.readNextState();
    con.checkKeyTraps();
  }
  return record;
}

enum class QuestionEnd { answered, repeatedPick };

QuestionEnd askQuestion(context::Context& ctx) {
  console::TextConsole& con = ctx.console;
  for (int row = 8; row <= 11; ++row) {
    con.setCursor(row, 1);
    con.printLine(ctx.values.blankRow);
  }

  std::array<content::StateRecord, 3> picks;
  for (content::StateRecord& pick : picks) pick = drawPick(ctx);
  // No two records share a capital, so equal capitals mean the same record twice.
  const bool repeated = picks[0].capital == picks[1].capital ||
                        picks[0].capital == picks[2].capital ||
                        picks[1].capital == picks[2].capital;
  con.checkKeyTraps();
  if (repeated) return QuestionEnd::repeatedPick;

  con.setCursor(8, 1);
  con.printLine(ctx.values.blankRow);
  const auto correctOption = static_cast<int>(ctx.random.pickOneTo(3));
  con.checkKeyTraps();
  const content::StateRecord& answer = picks[static_cast<std::size_t>(correctOption - 1)];

  con.setCursor(8, context::centreColumn(answer.capital));
  con.printLine(answer.capital);
  // Said "Montgomery: 1 Alabama, 2 Texas, 3 Ohio": the options without their arrows.
  std::string question = answer.capital + ":";
  for (int n = 1; n <= 3; ++n) {
    const std::string& state = picks[static_cast<std::size_t>(n - 1)].state;
    con.setCursor(8 + n, 45);
    con.printText(optionLabels[static_cast<std::size_t>(n - 1)]);
    con.printLine(state);
    question += (n == 1 ? " " : ", ") + std::to_string(n) + " " + state;
  }
  con.announce(console::Announcement::Kind::question, std::move(question));
  showQuizClock(ctx);

  con.sleepSeconds(5);
  const bool leave = con.readKey() == "4";
  con.checkKeyTraps();
  if (leave) con.restartProgram();

  // The right option again, blinking in light green.
  con.setColors(color::blinking(color::lightGreen), color::black);
  con.setCursor(8 + correctOption, 45);
  con.printText(optionLabels[static_cast<std::size_t>(correctOption - 1)]);
  con.printLine(answer.state);
  con.announce(console::Announcement::Kind::answer,
               "Answer: " + std::to_string(correctOption) + " " + answer.state);
  con.sleepSeconds(5);
  con.sleepSeconds(5);
  con.setColors(color::brightWhite, color::black);
  return QuestionEnd::answered;
}

}  // namespace

void CapitalQuiz(context::Context& ctx) {
  // A question that repeats a record starts the quiz over: a loop, so a thousand start-overs
  // leave the stack as deep as one.
  for (;;) {
    drawQuizScreen(ctx);
    bool startOver = false;
    for (int question = 1; question <= questionCount && !startOver; ++question) {
      startOver = askQuestion(ctx) == QuestionEnd::repeatedPick;
    }
    if (!startOver) ctx.console.restartProgram();
  }
}

}  // namespace features
