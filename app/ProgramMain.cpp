#include "app/ProgramMain.h"

#include "app/MainWindow.h"
#include "engine/EngineStartup.h"
#include "platform/controls/Application.h"

void StartProgram() {
  InitializeEngine();
  Application->Initialize();
  Application->SetMainFormOnTaskBar(true);
  Application->SetTitle("Marlox Pixolen");
  Application->CreateForm(mainvwer);
}

void ProgramMain() {
  StartProgram();
  Application->Run();
}
