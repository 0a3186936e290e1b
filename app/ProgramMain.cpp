#include "app/ProgramMain.h"

#include "app/JpegDialog.h"
#include "app/MainWindow.h"
#include "app/OptionsDialog.h"
#include "engine/EngineStartup.h"
#include "platform/controls/Application.h"
#include "platform/rtl/Resources.h"

void StartProgram() {
  InitializeEngine();
  Application->Initialize();
  Application->SetMainFormOnTaskBar(true);
  Application->SetTitle("Marlox Pixolen");
  Application->CreateForm(mainvwer);
  Application->CreateForm(fexptjpg);
  Application->CreateForm(foptn);
}

void ProgramMain() {
  StartProgram();
  Application->Run();
}

std::vector<std::string_view> ProgramIconPngs() {
  std::vector<std::string_view> pngs;
  for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
    if (HRSRC icon = FindResource(HInstance, "MAINICON" + std::to_string(size), RT_RCDATA))
      pngs.emplace_back(reinterpret_cast<const char*>(icon->Data), icon->Size);
  }
  return pngs;
}
