// The end-to-end programs' commands on a shown form, read by TCommandReader:
//   sync   what the X server has sent goes into the queue ahead of an answer;
//          the answer, once reached, paints, waits until the X server has drawn
//          it all and prints "synced " followed by what status() says
//   quit   closes the form, which ends the program
// Any other command goes to the optional OnCommand handler.
// Queued rather than handled at once, the answer to a click that opened a
// modal loop (a menu, a dialog) comes from inside that loop.
#pragma once

#include <cstdio>
#include <functional>
#include <string>

#include "platform/backend/gtk/GtkBackend.h"
#include "platform/controls/Application.h"
#include "platform/controls/Form.h"
#include "platform/controls/WinApi.h"
#include "tests/tools/CommandReader.h"

class TCommandLoop {
 public:
  TCommandLoop(TGtkBackend& backend, TCustomForm* form, std::function<std::string()> status,
               std::function<void(const std::string&)> onCommand = nullptr)
      : backend_(backend), form_(form), status_(std::move(status)), onCommand_(std::move(onCommand)),
        formProc_(form->WindowProc), reader_(form->Handle(), kCommandMessage) {
    form_->WindowProc = [this](TMessage& m) { WndProc(m); };
  }
  ~TCommandLoop() { form_->WindowProc = formProc_; }
  TCommandLoop(const TCommandLoop&) = delete;
  TCommandLoop& operator=(const TCommandLoop&) = delete;

 private:
  static constexpr UINT kCommandMessage = WM_USER + 1;
  static constexpr UINT kSyncAnswerMessage = WM_USER + 2;

  void WndProc(TMessage& m) {
    if (m.Msg == kSyncAnswerMessage) {
      // The events queued ahead of this message have been handled; now paint.
      Application->ProcessMessages();
      backend_.Sync();
      std::printf("synced %s\n", status_().c_str());
      std::fflush(stdout);
      return;
    }
    if (m.Msg != kCommandMessage) {
      formProc_(m);
      return;
    }
    for (std::string command; reader_.Take(command);) {
      if (command == "sync") {
        backend_.Sync();
        backend_.PollEvents();
        PostMessage(form_->Handle(), kSyncAnswerMessage, 0, 0);
      } else if (command == "quit") {
        form_->Close();
      } else if (onCommand_) {
        onCommand_(command);
      }
    }
  }

  TGtkBackend& backend_;
  TCustomForm* form_;
  std::function<std::string()> status_;
  std::function<void(const std::string&)> onCommand_;
  std::function<void(TMessage&)> formProc_;
  TCommandReader reader_;
};
