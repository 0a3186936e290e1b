// The end-to-end programs' command channel: a thread reads lines from standard input and
// posts Message to the target window for each, so the commands run on the loop's thread.
// End of input counts as "quit".
#pragma once

#include <deque>
#include <iostream>
#include <mutex>
#include <string>
#include <thread>

#include "platform/controls/WinApi.h"

class TCommandReader {
 public:
  TCommandReader(HWND Target, UINT Message) : target_(Target), message_(Message), thread_([this] { Read(); }) {}
  ~TCommandReader() { thread_.join(); }

  bool Take(std::string& Command) {
    std::lock_guard<std::mutex> lock(lock_);
    if (commands_.empty()) return false;
    Command = std::move(commands_.front());
    commands_.pop_front();
    return true;
  }

 private:
  void Read() {
    std::string line;
    bool quit = false;
    while (!quit) {
      if (!std::getline(std::cin, line)) line = "quit";
      quit = line == "quit";
      {
        std::lock_guard<std::mutex> lock(lock_);
        commands_.push_back(line);
      }
      PostMessage(target_, message_, 0, 0);
    }
  }

  HWND target_;
  UINT message_;
  std::mutex lock_;
  std::deque<std::string> commands_;
  std::thread thread_;
};
