#pragma once
// What a listener should be told, in the screen's own words: the screens say it through the
// console as they draw it, so a surface that speaks (the web page's log) never reads it back from
// the grid, and one with no use for it (a terminal) ignores it.

#include <string>

namespace console {

struct Announcement {
  enum class Kind {
    // A new drink's name, "Margarita (Drink)"; its lines stay on the screen to be read.
    drink,
    // One record of the list, "Alabama, Montgomery".
    record,
    // Where the list stopped when a key stopped it, "Stopped at Colorado, Denver".
    stop,
    // A question with its options, "Montgomery: 1 Alabama, 2 Texas, 3 Ohio".
    question,
    // Its answer, "Answer: 1 Alabama".
    answer,
    // What the learner may press now: a menu, a prompt, a message waiting for a key.
    prompt,
  };
  Kind kind;
  std::string text;

  bool operator==(const Announcement&) const = default;
};

}  // namespace console
