// The engine's log: lines of the local date, a blank, the time, " : " and a message, appended
// to the file LogFileName names. Nothing in the system names one, so by default nothing is
// logged.
#pragma once

#include <string>

// An empty name stops logging; the file named before is closed.
void SetLogFileName(const std::string& Name);
std::string LogFileName();
// Nothing while no file is named. Otherwise the line goes to the end of the file, which is made
// when it does not exist yet; it is written through at once and the file stays open. A file
// that cannot be opened or made raises the platform's file-stream error. Any thread may log.
void AppendToLogFile(const std::string& Message);
