// pixolen [IMAGE]: the viewer on the desktop's window system.
#include <cstdio>
#include <memory>

#include "app/PictureReadAhead.h"
#include "app/ProgramMain.h"
#include "platform/backend/gtk/GtkBackend.h"
#include "platform/controls/Application.h"
#include "platform/rtl/CommandLine.h"
#include "platform/rtl/Exceptions.h"

int main(int argc, char** argv) {
  SetCommandLine(argc, argv);
  // The environment changes only while this is the only thread: the read below asks it.
  PrepareGtkEnvironment();
  // Decoding the picture takes longest of the start: it runs beside the window system's.
  TCommandLinePicture picture;
  std::unique_ptr<TGtkBackend> backend;
  try {
    backend = std::make_unique<TGtkBackend>(TGtkProgram{kProgramName, kProgramClass, ProgramIconPngs()});
  } catch (const Exception& e) {
    std::fprintf(stderr, "pixolen: %s\n", e.Message().c_str());
    return 1;
  }
  TControlsSession session(*backend);
  ProgramMain();
  return 0;
}
