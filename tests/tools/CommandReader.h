// The end-to-end programs' command channel: a thread reads lines from standard input and
// posts Message to the target window for each, so the commands run on the loop's thread.
// End of input counts as "quit".
#pragma once

#include <cstdio>
#include <deque>
#include <functional>
#include <iostream>
#include <mutex>
#include <string>
#include <thread>

#include "platform/backend/gtk/GtkBackend.h"
#include "platform/controls/Application.h"
#include "platform/controls/Form.h"
#include "platform/controls/Messages.h"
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

// The loop's side of the channel, the form's window procedure for as long as it lives.
// "sync": what the X server has sent goes into the queue ahead of the answer (handled there,
// a click that opens a modal loop, a menu or a dialog, would hold the answer until that loop
// ended; queued, the answer comes from inside that loop); when the answer's turn comes,
// everything is painted and drawn, and Answer's line is printed. "quit" closes the form; any
// other command goes to OnCommand.
class TCommandLoop {
 public:
  TCommandLoop(TForm* Form, TGtkBackend& Backend, std::function<std::string()> Answer,
               std::function<void(const std::string&)> OnCommand = nullptr)
      : form_(Form), backend_(Backend), answer_(std::move(Answer)), onCommand_(std::move(OnCommand)),
        reader_(Form->Handle(), CommandMessage), formProc_(Form->WindowProc) {
    form_->WindowProc = [this](TMessage& m) { Handle(m); };
  }
  ~TCommandLoop() { form_->WindowProc = formProc_; }
  TCommandLoop(const TCommandLoop&) = delete;
  TCommandLoop& operator=(const TCommandLoop&) = delete;

 private:
  static constexpr UINT CommandMessage = WM_USER + 1;
  static constexpr UINT SyncAnswerMessage = WM_USER + 2;

  void Handle(TMessage& m) {
    if (m.Msg == SyncAnswerMessage) {
      // The events queued ahead of this message have been handled; now paint.
      Application->ProcessMessages();
      backend_.Sync();
      std::fputs((answer_() + "\n").c_str(), stdout);
      std::fflush(stdout);
      return;
    }
    if (m.Msg != CommandMessage) {
      formProc_(m);
      return;
    }
    for (std::string command; reader_.Take(command);) {
      if (command == "sync") {
        backend_.Sync();
        backend_.PollEvents();
        PostMessage(form_->Handle(), SyncAnswerMessage, 0, 0);
      } else if (command == "quit") {
        form_->Close();
      } else if (onCommand_) {
        onCommand_(command);
      }
    }
  }

  TForm* form_;
  TGtkBackend& backend_;
  std::function<std::string()> answer_;
  std::function<void(const std::string&)> onCommand_;
  TCommandReader reader_;
  std::function<void(TMessage&)> formProc_;
};
