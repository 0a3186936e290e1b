/*
 * Holds the dialog texts in a per-language table kept in a function-local static. SetEngineMessage
 * fills the table and GetEngineMessage reads it. For msSystem, the reader maps the environment's
 * locale to a row through LanguageOfLocale.
 */
#include "engine/base/MessageTable.h"

#include <array>
#include <cstdlib>
#include <string_view>

namespace {

std::array<std::array<std::string, EngineMessageCount>, EngineMessageLanguages>& Table() {
  static std::array<std::array<std::string, EngineMessageCount>, EngineMessageLanguages> table;
  return table;
}

std::string UserLocale() {
  // The first non-empty variable wins, in POSIX precedence order.
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* v = std::getenv(name);
    if (v && *v) return v;
  }
  return {};
}

}  // namespace

void SetEngineMessage(TMsgLanguage Language, Integer Index, const std::string& Text) {
  // TMsgLanguage is an unsigned Byte, so only the upper bound needs a test.
  if (Language >= EngineMessageLanguages || Index < 0 || Index >= EngineMessageCount) return;
  Table()[Language][std::size_t(Index)] = Text;
}

TMsgLanguage LanguageOfLocale(const std::string& Locale) {
  std::string_view loc = Locale;
  // The language part ends at the first '_', '.' or '@': "de_DE.UTF-8" gives "de", and "C" gives
  // "C".
  std::string_view lang = loc.substr(0, loc.find_first_of("_.@"));
  if (lang == "zh") {
    // "zh_TW.UTF-8" gives the region "TW"; a plain "zh" has no region and gives msSystem.
    std::string_view region = loc.size() >= 5 && loc[2] == '_' ? loc.substr(3, 2) : "";
    if (region == "TW") return msChineseTraditional;
    if (region == "CN") return msChinese;
    return msSystem;
  }
  static constexpr std::pair<std::string_view, TMsgLanguage> Languages[] = {
      {"cs", msCzech},   {"da", msDanish},   {"de", msGerman},  {"el", msGreek},       {"es", msSpanish},
      {"fi", msFinnish}, {"fr", msFrench},   {"it", msItalian}, {"ja", msJapanese},    {"nl", msDutch},
      {"pl", msPolish},  {"pt", msPortuguese}, {"ru", msRussian}, {"sv", msSwedish}, {"fa", msFarsi}};
  for (const auto& [code, language] : Languages)
    if (lang == code) return language;
  // Any unlisted language, including "C", "POSIX" and an empty locale, falls to msEnglish.
  return msEnglish;
}

std::string GetEngineMessage(Integer Index, TMsgLanguage Language) {
  if (Language >= EngineMessageLanguages || Index < 0 || Index >= EngineMessageCount) return {};
  const auto& table = Table();
  if (Language == msSystem) {
    TMsgLanguage row = LanguageOfLocale(UserLocale());
    // A Chinese locale without a row gives empty text, and an empty entry of the chosen row stays
    // empty.
    return row == msSystem ? std::string() : table[row][std::size_t(Index)];
  }
  const std::string& text = table[Language][std::size_t(Index)];
  return text.empty() ? table[msEnglish][std::size_t(Index)] : text;
}
