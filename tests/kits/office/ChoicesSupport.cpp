#include "tests/kits/office/ChoicesSupport.h"

#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/controls/Application.h"
#include "platform/graphics/GraphicsObjects.h"

TForm* ChoicesForm(int width, int height) {
  TForm* f = NewForm<TForm>(Application);
  f->SetBorderStyle(fbsNone);
  f->SetBounds(0, 0, width, height);
  f->SetColor(clBtnFace);
  f->Font()->SetName("Tahoma");
  f->Font()->SetHeight(-11);
  f->Show();
  return f;
}

namespace {
std::string PathWith(const std::string& folder) {
  const char* path = std::getenv("PATH");
  return folder + ":" + (path ? path : "/usr/bin:/bin");
}
}  // namespace

TFakeOpener::TFakeOpener() : path_("PATH", PathWith(dir_.Path())) {
  const std::string script = dir_.File("xdg-open");
  std::ofstream(script) << "#!/bin/sh\n"
                           "for a in \"$@\"; do printf '%s\\n' \"$a\"; done >> \"$(dirname \"$0\")/log\"\n";
  chmod(script.c_str(), 0755);
}

std::string TFakeOpener::Opened(int waitMs) const {
  std::string text;
  for (int i = 0; i <= waitMs / 10 && text.empty(); ++i) {
    std::ifstream in(dir_.File("log"));
    std::stringstream all;
    all << in.rdbuf();
    text = all.str();
    if (text.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return text;
}
