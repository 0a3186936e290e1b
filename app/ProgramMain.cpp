#include "app/ProgramMain.h"

#include "app/AppResources.h"
#include "app/InfoBox.h"
#include "app/JpegDialog.h"
#include "app/MainWindow.h"
#include "app/OptionsDialog.h"
#include "engine/EngineStartup.h"
#include "platform/controls/Application.h"

void StartProgram() {
  InitializeEngine();
  Application->Initialize();
  Application->SetMainFormOnTaskBar(true);
  Application->SetTitle("Marlox Pixolen");
  // The program's icon for every window it shows.
  Application->SetIcon({AppIconImage("MAINICON")});
  Application->CreateForm(mainvwer);
  Application->CreateForm(fexptjpg);
  Application->CreateForm(foptn);
  Application->CreateForm(finfo);
}

void ProgramMain() {
  StartProgram();
  Application->Run();
}
