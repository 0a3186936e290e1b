// The command line of the real-window test programs: "geometry" prints the places the script
// needs, "reference FOLDER" draws the headless pictures, "show" runs the window under commands.
// A mode left empty is not offered.
#pragma once

#include <cstdio>
#include <exception>
#include <functional>
#include <string>

struct TE2EModes {
  std::function<int()> Geometry;
  std::function<int(const std::string&)> Reference;
  std::function<int()> Show;
};

inline int RunE2EProgram(const char* Name, int argc, char** argv, const TE2EModes& Modes) {
  try {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "geometry" && Modes.Geometry) return Modes.Geometry();
    if (mode == "reference" && argc == 3 && Modes.Reference) return Modes.Reference(argv[2]);
    if (mode == "show" && Modes.Show) return Modes.Show();
    std::fprintf(stderr, "usage: %s %sreference FOLDER | show\n", Name, Modes.Geometry ? "geometry | " : "");
    return 2;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s: %s\n", Name, e.what());
    return 1;
  }
}
