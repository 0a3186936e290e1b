// The loop of an end-to-end program shown in a GTK window: commands from standard input (see
// CommandReader.h) reach the form through the loop, so they run on its thread.
//   sync   handles every event the X server has sent, paints, waits until the X server has
//          drawn it all, and prints "synced " and what answer() tells of the program's state
//   quit   closes the form, which ends the loop
#pragma once

#include <cstdio>
#include <functional>
#include <string>

#include "platform/backend/gtk/GtkBackend.h"
#include "platform/controls/Application.h"
#include "platform/controls/Form.h"
#include "platform/controls/Messages.h"
#include "platform/controls/WinApi.h"
#include "tests/tools/CommandReader.h"

inline void RunCommandLoop(TGtkBackend& backend, TCustomForm* form, const std::function<std::string()>& answer) {
  constexpr UINT kCommandMessage = WM_USER + 1;
  constexpr UINT kSyncAnswerMessage = WM_USER + 2;
  TCommandReader reader(form->Handle(), kCommandMessage);
  auto formProc = form->WindowProc;
  form->WindowProc = [&](TMessage& m) {
    if (m.Msg == kSyncAnswerMessage) {
      // The events queued ahead of this message have been handled; now paint.
      Application->ProcessMessages();
      backend.Sync();
      std::printf("synced %s\n", answer().c_str());
      std::fflush(stdout);
      return;
    }
    if (m.Msg != kCommandMessage) {
      formProc(m);
      return;
    }
    for (std::string command; reader.Take(command);) {
      if (command == "sync") {
        // What the X server has sent goes into the queue ahead of the answer. Handled here, a
        // click that opens a modal loop (a menu, a dialog) would hold the answer until that
        // loop ended; queued, the answer comes from inside that loop.
        backend.Sync();
        backend.PollEvents();
        PostMessage(form->Handle(), kSyncAnswerMessage, 0, 0);
      } else if (command == "quit") {
        form->Close();
      }
    }
  };
  Application->Run();
  form->WindowProc = formProc;
}
