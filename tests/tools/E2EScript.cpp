/*
 * Reads an end-to-end script into actions: each line's first word must be a known verb with
 * exactly its count of words, and two-blank-indented lines are attached to the last unindented
 * action.
 */
#include "tests/tools/E2EScript.h"

#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>

namespace {
// How many words each verb takes.
const std::map<std::string, std::size_t> kVerbs = {
    {"grab", 1},    {"grabpopup", 1}, {"grabwindow", 1}, {"click", 2}, {"rclick", 2}, {"dblclick", 2},
    {"move", 2},    {"drag", 4},
    {"wheel", 3},   {"type", 1},      {"key", 1},   {"keypad", 1}, {"leave", 0},
    {"dialog", 1},  {"windowsize", 2}, {"settle", 0}, {"hold", 2},   {"wait", 1},   {"choose", 1},
    {"save", 1},    {"replace", 1}, {"box", 1},     {"clickwindow", 2}, {"hover", 2},
};
}  // namespace

std::vector<TE2EAction> ReadE2EActions(const std::string& fileName) {
  std::ifstream in(fileName);
  if (!in) throw std::runtime_error("cannot read " + fileName);
  std::vector<TE2EAction> actions;
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    // Cutting at the first '#' drops the rest of the line, so comment-only or blank lines are
    // skipped below.
    if (std::size_t hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    // Indentation is judged on the raw line; deeper indentation still attaches to the last
    // top-level action, so nesting is one level.
    bool inside = line.rfind("  ", 0) == 0;
    std::istringstream words(line);
    TE2EAction a;
    if (!(words >> a.Verb)) continue;
    for (std::string w; words >> w;) a.Args.push_back(w);
    auto verb = kVerbs.find(a.Verb);
    // "click 10" gives one word where click takes two, so it fails naming file and line, as does
    // an indented line with nothing above it.
    if (verb == kVerbs.end() || verb->second != a.Args.size() || (inside && actions.empty()))
      throw std::runtime_error(fileName + ":" + std::to_string(number) + ": cannot read this action");
    if (inside) {
      actions.back().Inside.push_back(std::move(a));
    } else {
      actions.push_back(std::move(a));
    }
  }
  return actions;
}
