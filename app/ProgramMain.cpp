#include "app/ProgramMain.h"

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
  Application->CreateForm(mainvwer);
  Application->CreateForm(fexptjpg);
  Application->CreateForm(foptn);
}

void ProgramMain() {
  StartProgram();
  Application->Run();
}
