#include "engine/base/LogFile.h"

#include <memory>
#include <mutex>

#include "platform/rtl/Clock.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/Types.h"

namespace {

struct TLogState {
  std::mutex Lock;
  std::string Name;
  std::unique_ptr<TFileStream> File;
};

TLogState& Log() {
  static TLogState state;
  return state;
}

}  // namespace

void SetLogFileName(const std::string& Name) {
  TLogState& log = Log();
  std::lock_guard<std::mutex> hold(log.Lock);
  log.File.reset();
  log.Name = Name;
}

std::string LogFileName() {
  TLogState& log = Log();
  std::lock_guard<std::mutex> hold(log.Lock);
  return log.Name;
}

void AppendToLogFile(const std::string& Message) {
  TLogState& log = Log();
  std::lock_guard<std::mutex> hold(log.Lock);
  if (log.Name.empty()) return;
  // Opened afresh for every line, so a file moved or removed meanwhile is made again.
  log.File.reset();
  log.File = std::make_unique<TFileStream>(log.Name, FileExists(log.Name) ? fmOpenWrite : fmCreate);
  log.File->Seek(0, soEnd);
  const TLocalTimeText now = NowText();
  const std::string line = std::string(now.Date) + " " + now.Time + " : " + Message + "\n";
  // The stream writes straight to the file: nothing waits in a buffer.
  log.File->WriteBuffer(line.data(), Int64(line.size()));
}
