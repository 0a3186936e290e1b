// The table of texts the engine's dialogs show, one row per language.
#pragma once

#include <string>

#include "platform/rtl/Types.h"

enum TMsgLanguage : Byte {
  msSystem = 0,
  msEnglish,
  msChinese,
  msChineseTraditional,
  msCzech,
  msDanish,
  msDutch,
  msFarsi,
  msFinnish,
  msFrench,
  msGerman,
  msGreek,
  msItalian,
  msJapanese,
  msPolish,
  msPortuguese,
  msRussian,
  msSpanish,
  msSwedish,
  msUser = 19
};

constexpr Integer EngineMessageLanguages = 20;
constexpr Integer EngineMessageCount = 139;

// Indexes outside the table are ignored.
void SetEngineMessage(TMsgLanguage Language, Integer Index, const std::string& Text);
// The entry, or the msEnglish entry when it is empty; msSystem takes the row of the user's
// locale (LC_ALL, LC_MESSAGES, LANG) without that fallback. Empty outside the table.
std::string GetEngineMessage(Integer Index, TMsgLanguage Language);
// The row msSystem stands for under a locale name such as "de_DE.UTF-8"; msSystem itself for a
// Chinese locale other than Taiwan or mainland China, which has no row.
TMsgLanguage LanguageOfLocale(const std::string& Locale);
