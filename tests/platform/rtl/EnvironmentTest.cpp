/*
 * Tests how the process's environment differs from the one handed to started programs.
 * SetOwnEnvironmentVariable sets a variable for this process but leaves one the user already set
 * untouched. EnvironmentForPrograms returns a null-terminated list that leaves the process's own
 * variables out. TakeEnvironmentVariable returns a variable's value and removes it.
 */
#include "platform/rtl/Environment.h"

#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {
// Skips the list's terminating null.
std::set<std::string> Entries(const std::vector<char*>& environment) {
  std::set<std::string> entries;
  for (const char* entry : environment)
    if (entry) entries.insert(entry);
  return entries;
}
}  // namespace

// What the program sets for itself stays out of the programs it starts; a variable the user set
// rules and is passed on.
TEST(Environment, WhatTheProgramSetsForItselfIsNotPassedOn) {
  // Clearing it first keeps a leftover value from passing as one the user set.
  unsetenv("PIXOLEN_OWN_TEST");
  setenv("PIXOLEN_USERS_TEST", "users", 1);
  SetOwnEnvironmentVariable("PIXOLEN_OWN_TEST", "own");
  SetOwnEnvironmentVariable("PIXOLEN_USERS_TEST", "own");
  EXPECT_STREQ(getenv("PIXOLEN_OWN_TEST"), "own");
  EXPECT_STREQ(getenv("PIXOLEN_USERS_TEST"), "users");

  const std::vector<char*> forPrograms = EnvironmentForPrograms();
  ASSERT_FALSE(forPrograms.empty());
  EXPECT_EQ(forPrograms.back(), nullptr);
  std::set<std::string> expected;
  for (char** e = environ; *e; ++e)
    if (std::strncmp(*e, "PIXOLEN_OWN_TEST=", 17) != 0) expected.insert(*e);
  EXPECT_EQ(Entries(forPrograms), expected);
  EXPECT_EQ(expected.count("PIXOLEN_USERS_TEST=users"), 1u);
  unsetenv("PIXOLEN_USERS_TEST");
}

TEST(Environment, ATakenVariableIsGoneAndItsValueGiven) {
  setenv("PIXOLEN_TAKEN_TEST", "id_TIME1", 1);
  EXPECT_EQ(TakeEnvironmentVariable("PIXOLEN_TAKEN_TEST"), "id_TIME1");
  EXPECT_EQ(getenv("PIXOLEN_TAKEN_TEST"), nullptr);
  // A variable that is not set gives an empty string.
  EXPECT_EQ(TakeEnvironmentVariable("PIXOLEN_TAKEN_TEST"), "");
}
