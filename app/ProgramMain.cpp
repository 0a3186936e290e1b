#include "app/ProgramMain.h"

#include "app/AppResources.h"
#include "app/InfoBox.h"
#include "app/JpegDialog.h"
#include "app/MainWindow.h"
#include "app/OptionsDialog.h"
#include "engine/EngineStartup.h"
#include "platform/controls/Application.h"
#include "platform/rtl/Resources.h"

namespace {
// The sizes of the program's icon in the hicolor theme (app/icons), built in as MAINICON16 ...
constexpr int kIconSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};
}  // namespace

void StartProgram() {
  InitializeEngine();
  Application->Initialize();
  Application->SetMainFormOnTaskBar(true);
  Application->SetTitle("Marlox Pixolen");
  // The program's icon at every size for every window it shows.
  std::vector<TIconImage> icon;
  for (int size : kIconSizes) {
    const std::string name = "MAINICON" + std::to_string(size);
    if (FindResource(HInstance, name, RT_RCDATA)) icon.push_back(AppIconImage(name));
  }
  Application->SetIcon(icon);
  Application->CreateForm(mainvwer);
  Application->CreateForm(fexptjpg);
  Application->CreateForm(foptn);
  Application->CreateForm(finfo);
}

void ProgramMain() {
  StartProgram();
  Application->Run();
}

std::vector<std::string_view> ProgramIconPngs() {
  std::vector<std::string_view> pngs;
  for (int size : kIconSizes) {
    if (HRSRC icon = FindResource(HInstance, "MAINICON" + std::to_string(size), RT_RCDATA))
      pngs.emplace_back(reinterpret_cast<const char*>(icon->Data), icon->Size);
  }
  return pngs;
}
